/*
 * Unit tests of the collection model below remittance generation: exact money parsing and
 * rounding, dates with an unset state, padding helpers, Windows-1252 and UTF-8 conversions, title
 * and beneficiary setters with their validation messages, and the bank switch. Most tests build a
 * TCobBoleto, select the bank through ConfiguraCaixa or SetTipoCobranca, and then work through its
 * title list and beneficiary. Failures are compared by their exact message text through Erro, so
 * rewording a message in the model breaks these tests.
 */
#include "tests/collection/CobFixture.h"

#include "collection/CobEncoding.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The message of the ECobException the action raises ("" when it raises none).
std::string Erro(const std::function<void()>& acao)
{
    // Only ECobException is caught, so any other exception escapes and fails the test. An action
    // that succeeds yields the empty string, which the parameter tables use to mean "valid".
    try {
        acao();
    } catch (const ECobException& e) {
        return e.what();
    }
    return {};
}

struct TCasoArredondamento
{
    const char* Valor;
    const char* Esperado;
};

class CobRoundABNT : public testing::TestWithParam<TCasoArredondamento>
{};

TEST_P(CobRoundABNT, ArredondaParaDuasCasas)
{
    // Rounding goes to two decimals, and an exact half goes to the even cent: 10.005 stays 10.00
    // because 0 is even, and 10.015 becomes 10.02. Any digit past the half rounds up (10.0051
    // gives 10.01), and negative values mirror positive ones.
    EXPECT_EQ(RoundABNT(TCobMoney::FromText(GetParam().Valor)).ToText(), GetParam().Esperado);
}

INSTANTIATE_TEST_SUITE_P(Abnt, CobRoundABNT,
                         testing::Values(TCasoArredondamento{"10.005", "10.00"},
                                         TCasoArredondamento{"10.015", "10.02"},
                                         TCasoArredondamento{"10.0051", "10.01"},
                                         TCasoArredondamento{"10.0049", "10.00"},
                                         TCasoArredondamento{"10.0099", "10.01"},
                                         TCasoArredondamento{"-10.015", "-10.02"},
                                         TCasoArredondamento{"-10.005", "-10.00"},
                                         TCasoArredondamento{"0.995", "1.00"}));

TEST(CobMoney, TextoEhLidoExatamente)
{
    // Raw keeps four decimal places, so 1234.56 is 12345600. A comma is also read as the decimal
    // separator: 0,1 is 1000.
    EXPECT_EQ(TCobMoney::FromText("1234.56").Raw(), 12345600);
    EXPECT_EQ(TCobMoney::FromText("0,1").Raw(), 1000);
    EXPECT_EQ(TCobMoney::FromText("-7").Raw(), -70000);
    // The Raw here is above 2^53, the limit of exact integers in a double, and it must still come
    // out exact.
    EXPECT_EQ(TCobMoney::FromText("90071992547409.93").Raw(), 900719925474099300);
    EXPECT_EQ(TCobMoney::FromText("0.00005").Raw(), 0);  // half, ties to even
    EXPECT_EQ(TCobMoney::FromText("0.00015").Raw(), 2);  // half, ties to even
    EXPECT_EQ(TCobMoney::FromText("0.000051").Raw(), 1); // above half
    // FromDouble also rounds to four places, so the inexact 0.1 + 0.2 gives exactly 3000.
    EXPECT_EQ(TCobMoney::FromDouble(0.1 + 0.2).Raw(), 3000);
    // Centavos rounds to whole cents with ties to even: 12.345 gives 1234 and 12.355 gives 1236.
    EXPECT_EQ(TCobMoney::FromText("12.345").Centavos(), 1234); // half, ties to even
    EXPECT_EQ(TCobMoney::FromText("12.355").Centavos(), 1236);
    // The empty text, a lone sign, a second point, letters, inner spaces and exponent notation are
    // all rejected, and the message quotes the text.
    for (const char* ruim : {"", "-", "1.2.3", "12a", "1 000", "1e5"})
        EXPECT_EQ(Erro([&] { TCobMoney::FromText(ruim); }),
                  "Valor monetário inválido: \"" + std::string(ruim) + "\"")
            << ruim;
    // A value too large for the internal integer raises an error instead of wrapping around; only
    // the presence of a message is checked.
    EXPECT_FALSE(Erro([] { TCobMoney::FromText("99999999999999999999"); }).empty());
}

TEST(CobDate, DataNaoInformadaEhZeroEVemAntes)
{
    // A default TCobDate is unset, sorts before any set date and prints as zeros, the form the
    // files use for a missing date.
    const TCobDate vazia;
    const TCobDate d = TCobDate::FromIso("2026-02-28");
    EXPECT_FALSE(vazia.IsSet());
    EXPECT_LT(vazia, d);
    EXPECT_EQ(vazia.DDMMAAAA(), "00000000");
    EXPECT_EQ(d.DDMMAAAA(), "28022026");
    EXPECT_EQ(d.DDMMAA(), "280226");
    EXPECT_EQ(d.AddDays(1).Iso(), "2026-03-01");
    // DiasAte counts calendar days across the month end, 30 here.
    EXPECT_EQ(d.DiasAte(TCobDate::FromYMD(2026, 3, 30)), 30);
    // Both a day that does not exist and a non-ISO format throw.
    EXPECT_FALSE(Erro([] { TCobDate::FromIso("2026-02-29"); }).empty());
    EXPECT_FALSE(Erro([] { TCobDate::FromIso("28/02/2026"); }).empty());
}

TEST(CobUtil, PreenchimentoECorteContamCaracteres)
{
    // Padding and cutting count characters, not bytes. PadLeft keeps the leftmost characters of a
    // text that is too long, PadRight cuts an accented word at 8 characters, and IntToStrZero
    // never cuts.
    EXPECT_EQ(OnlyNumber("12.345-6"), "123456");
    EXPECT_EQ(PadLeft("123", 6, '0'), "000123");
    EXPECT_EQ(PadLeft("1234567", 6, '0'), "123456");
    EXPECT_EQ(PadRight("São", 5), "São  ");
    EXPECT_EQ(PadRight("Conceição", 8), "Conceiçã");
    EXPECT_EQ(IntToStrZero(42, 5), "00042");
    EXPECT_EQ(IntToStrZero(123456, 3), "123456");
    EXPECT_EQ(RightStr("00284", 4), "0284");
    // Copy is 1-based and counts characters: three characters from the second on.
    EXPECT_EQ(Copy("AçãoX", 2, 3), "ção");
    // UpperAscii changes only ASCII letters and leaves accented letters as they are.
    EXPECT_EQ(UpperAscii("josé"), "JOSé");
}

TEST(CobEncoding, Windows1252IdaEVolta)
{
    // A character with no Windows-1252 code becomes '?', and so does each byte of malformed UTF-8.
    EXPECT_EQ(Utf8ToCp1252("Ação €"), "A\xE7\xE3o \x80");
    EXPECT_EQ(Utf8ToCp1252("日本"), "??");
    EXPECT_EQ(Utf8ToCp1252("a\xFF"
                           "b"),
              "a?b"); // malformed UTF-8
    EXPECT_EQ(Cp1252ToUtf8("A\xE7\xE3o \x80"), "Ação €");
    EXPECT_EQ(RemoverAcentos("Conceição ÁÉÍÓÚ ñ"), "Conceicao AEIOU n");
}

TEST(CobEncoding, Utf8MalFormadoViraCaractereDeSubstituicao)
{
    // Utf8ValidoNoLugar rewrites the string in place. Each invalid byte of a stray, cut, overlong
    // or surrogate sequence becomes U+FFFD, while valid text and the empty string pass through
    // unchanged.
    const std::vector<std::pair<std::string, std::string>> casos{
        {"Ação €", "Ação €"},
        {"JOS\xC9 DA SILVA", "JOS\uFFFD DA SILVA"}, // a Windows-1252 byte
        {"fim cortado \xC3", "fim cortado \uFFFD"}, // sequence cut at the end
        {"\xC0\xAF", "\uFFFD\uFFFD"},               // overlong "/"
        {"\xED\xA0\x80x", "\uFFFD\uFFFD\uFFFDx"},   // surrogate
        {"", ""}};
    for (const auto& [entrada, esperado] : casos) {
        std::string texto = entrada;
        Utf8ValidoNoLugar(texto);
        EXPECT_EQ(texto, esperado) << entrada;
    }
}

TEST(CobTitulo, NossoNumeroGuardaQuinzeDigitos)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = boleto.CriarTituloNaLista();
    t.SetNossoNumero("123");
    // The nosso número is kept as 15 digits: non-digits are stripped and the rest is zero-padded
    // on the left. Sixteen digits throw instead of being cut.
    EXPECT_EQ(t.NossoNumero(), "000000000000123");
    t.SetNossoNumero("12.345-6");
    EXPECT_EQ(t.NossoNumero(), "000000000123456");
    EXPECT_EQ(Erro([&] { t.SetNossoNumero("1234567890123456"); }),
              "Tamanho Máximo do Nosso Número é: 15");
}

TEST(CobTitulo, CarteiraValorEDatasVinculadas)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("1");
    // A numeric portfolio is zero-padded to two characters, while a letter code is kept as given.
    EXPECT_EQ(t.Carteira(), "01");
    t.SetCarteira("RG");
    EXPECT_EQ(t.Carteira(), "RG");
    t.SetValorDocumento(TCobMoney::FromText("10.015"));
    // The document value is rounded the same way RoundABNT rounds, so 10.015 becomes 10.02.
    EXPECT_EQ(t.ValorDocumento().ToText(), "10.02");

    // DiasDeProtesto and the protest date are tied both ways. Five days after the due date gives
    // the protest date, and setting a protest date 10 days after the due date brings the day count
    // back as 10.
    t.DiasDeProtesto = 5;
    t.SetVencimento(TCobDate::FromYMD(2026, 3, 10));
    EXPECT_EQ(t.DataProtesto().Iso(), "2026-03-15");
    t.SetDataProtesto(TCobDate::FromYMD(2026, 3, 20));
    EXPECT_EQ(t.DiasDeProtesto, 10);

    // Mora code 4 and generation code X are refused for this bank. The checks that follow show the
    // defaults of a new title: registration as the original occurrence, DM as the document kind,
    // and no acceptance.
    EXPECT_EQ(Erro([&] { t.SetCodigoMora("4"); }),
              "Código de Mora/Juros informado não é permitido para este banco!");
    EXPECT_EQ(Erro([&] { t.SetCodigoGeracao("X"); }), "Código de Geração Inválido!");
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, toRemessaRegistrar);
    EXPECT_EQ(t.EspecieDoc, "DM");
    EXPECT_EQ(t.Aceite, atNao);
}

TEST(CobCedente, AgenciaContaECNPJ)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobCedente& c = boleto.Cedente();
    // The agency is padded to five characters and the account to ten. An agency given with its
    // digit is kept as typed, and an empty CNPJ clears the field without being validated.
    EXPECT_EQ(c.Agencia(), "00284");
    EXPECT_EQ(c.Conta(), "0000001234");
    c.SetAgencia("0284-5");
    EXPECT_EQ(c.Agencia(), "0284-5");
    EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
    c.SetCNPJCPF("");
    EXPECT_EQ(c.CNPJCPF(), "");
}

struct TCasoDocumento
{
    TCobPessoa Tipo;
    const char* Numero;
    const char* Mensagem; // "" when valid
};

class CobCedenteDocumento : public testing::TestWithParam<TCasoDocumento>
{};

TEST_P(CobCedenteDocumento, ValidaComAsMensagensDoValidador)
{
    TCobBoleto boleto;
    // Only the bank is selected, so no CNPJ is set beforehand, and the case's TipoInscricao
    // decides whether the number is checked as a CNPJ or as a CPF.
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.Cedente().TipoInscricao = GetParam().Tipo;
    EXPECT_EQ(Erro([&] { boleto.Cedente().SetCNPJCPF(GetParam().Numero); }), GetParam().Mensagem);
}

// The table covers length errors and check-digit errors for both kinds of document; a CPF made of
// repeated digits gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Validador, CobCedenteDocumento,
    testing::Values(TCasoDocumento{pJuridica, "11.222.333/0001-81", ""},
                    TCasoDocumento{pJuridica, "529.982.247-25",
                                   "CNPJ deve ter 14 dígitos. (Apenas números)"},
                    TCasoDocumento{pJuridica, "11.222.333/0001-82", "CNPJ inválido."},
                    TCasoDocumento{pFisica, "529.982.247-25", ""},
                    TCasoDocumento{pFisica, "529.982.247-26", "CPF inválido."},
                    TCasoDocumento{pFisica, "111.111.111-11", "CPF inválido !"},
                    TCasoDocumento{pFisica, "1234", "CPF deve ter 11 dígitos. (Apenas números)"}));

struct TCasoCedente
{
    const char* Campo;
    const char* Mensagem;
};

class CobCedenteObrigatorio : public testing::TestWithParam<TCasoCedente>
{};

TEST_P(CobCedenteObrigatorio, RemessaRecusaDadoFaltando)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TCobCedente& c = boleto.Cedente();
    const std::string campo = GetParam().Campo;
    // Each case blanks one field after a complete setup. AgenciaDigito is left as ConfiguraCaixa
    // set it, already empty, and the file must still be written, which shows the agency digit is
    // optional.
    if (campo == "Nome")
        c.Nome.clear();
    else if (campo == "Conta")
        c.SetConta("");
    else if (campo == "ContaDigito")
        c.ContaDigito.clear();
    else if (campo == "Agencia")
        c.SetAgencia("");
    TPastaTemporaria pasta;
    boleto.DirArqRemessa = pasta.Caminho().string();
    boleto.NomeArqRemessa = "E1300001.rem";
    // The check must fail before anything is written: the file exists exactly when no message is
    // expected.
    EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), GetParam().Mensagem);
    EXPECT_EQ(std::filesystem::exists(pasta.Caminho() / "E1300001.rem"),
              std::string(GetParam().Mensagem).empty());
}

INSTANTIATE_TEST_SUITE_P(Cedente, CobCedenteObrigatorio,
                         testing::Values(TCasoCedente{"Nome", "Nome do cedente não informado"},
                                         TCasoCedente{"Conta", "Conta não informada"},
                                         TCasoCedente{"ContaDigito",
                                                      "Dígito da conta não informado"},
                                         TCasoCedente{"Agencia", "Agência não informada"},
                                         TCasoCedente{"AgenciaDigito", ""}));

TEST(CobBanco, TrocarParaOMesmoBancoMantemAClasse)
{
    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    // Selecting the same bank type again keeps the same bank object, so a layout version set on it
    // survives.
    TCobBancoClass* antes = &boleto.Banco().BancoClass();
    boleto.Banco().SetLayoutVersaoArquivo(101);
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    EXPECT_EQ(&boleto.Banco().BancoClass(), antes);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 101);
    EXPECT_EQ(boleto.Banco().Numero(), 104);
    // Occurrence names convert to and from their enum by text, and toRemessaConcederAbatimento is
    // pinned at 3. An unknown name gives an empty optional.
    EXPECT_EQ(TipoOcorrenciaNome(toRemessaConcederAbatimento), "toRemessaConcederAbatimento");
    EXPECT_EQ(static_cast<int>(toRemessaConcederAbatimento), 3);
    EXPECT_EQ(TipoOcorrenciaPorNome("toRetornoLiquidado"), toRetornoLiquidado);
    EXPECT_FALSE(TipoOcorrenciaPorNome("toNada").has_value());
}

} // namespace
