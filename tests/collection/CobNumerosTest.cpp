/*
 * Tests of the numbers printed on a boleto for the bank chosen by cobCaixaEconomica: the nosso
 * número and beneficiary fields, the 44-digit barcode, the typed line, the check-digit routines
 * behind them, and the due-date factor. CobBoletoNumeros drives one title through
 * MontarCampoNossoNumero, MontarCampoCodigoCedente, MontarCodigoBarras and MontarLinhaDigitavel in
 * that order, building the typed line from the barcode just produced. The other tests cover
 * portfolio, issuer and beneficiary-code rules, including the cases that must throw before any
 * number is produced.
 */
#include "tests/collection/CobFixture.h"

#include "collection/CobBancoCaixa.h"
#include "collection/CobCalcDigito.h"
#include "collection/CobException.h"

#include <gtest/gtest.h>

namespace {

// One row per title: its inputs and the four expected printed values. Nome becomes the name of the
// generated test.
struct TCasoBoleto
{
    const char* Nome;
    const char* CodigoCedente;
    const char* NossoNumero;
    const char* Carteira;
    TCobCarteiraEnvio Envio;
    TCobDate Vencimento;
    const char* Valor;
    int VersaoArquivo;
    int VersaoLote;
    const char* CampoNossoNumero;
    const char* CampoCedente;
    const char* CodigoBarras;
    const char* LinhaDigitavel;
};

TCobDate D(int a, unsigned m, unsigned d)
{
    return TCobDate::FromYMD(a, m, d);
}

// Expected values worked out by hand from the FEBRABAN and Caixa SIGCB rules.
const TCasoBoleto CasosBoleto[] = {
    {"FatorReiniciaEm1000", "123456", "1", "RG", tceCedente, D(2025, 2, 22), "1234.56", 50, 30,
     "14000000000000001-4", "0284/123456-0", "10491100000001234561234560000100040000000013",
     "10491.23456 60000.100044 00000.000133 1 10000000123456"},
    {"UltimoFator9999", "654321", "12345678", "RG", tceCedente, D(2025, 2, 21), "100.00", 50, 30,
     "14000000012345678-4", "0284/654321-9", "10497999900000100006543219000100040123456787",
     "10496.54328 19000.100040 01234.567871 7 99990000010000"},
    {"SemRegistroFatorBase", "000001", "999999999999999", "SR", tceCedente, D(2000, 7, 3), "0.01",
     50, 30, "24999999999999999-8", "0284/000001-9", "10496100000000000010000019999299949999999994",
     "10490.00001 19999.299944 99999.999941 6 10000000000001"},
    {"SemVencimentoFator0000", "123456", "1", "RG", tceCedente, TCobDate(), "1234.56", 50, 30,
     "14000000000000001-4", "0284/123456-0", "10497000000001234561234560000100040000000013",
     "10491.23456 60000.100044 00000.000133 7 00000000123456"},
    {"RestoGeral1DaDigito1", "123456", "1", "RG", tceCedente, D(2026, 3, 10), "500.00", 50, 30,
     "14000000000000001-4", "0284/123456-0", "10491138100000500001234560000100040000000013",
     "10491.23456 60000.100044 00000.000133 1 13810000050000"},
    {"CodigoDeSeteDigitosCortadoEm050", "1234567", "42", "RG", tceCedente, D(2026, 12, 31),
     "1500.75", 50, 30, "14000000000000042-1", "0284/1234567-0",
     "10491167700001500751234560000100040000000420",
     "10491.23456 60000.100044 00000.004200 1 16770000150075"},
};

class CobBoletoNumeros : public testing::TestWithParam<TCasoBoleto>
{};

TEST_P(CobBoletoNumeros, CamposImpressosCodigoDeBarrasELinhaDigitavel)
{
    const TCasoBoleto& caso = GetParam();
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // Every row uses layout 050/030. Under it a seven-digit beneficiary code is cut to six in the
    // barcode, while 107/067 keeps it whole, as the next test shows.
    boleto.Banco().SetLayoutVersaoArquivo(caso.VersaoArquivo);
    boleto.Banco().SetLayoutVersaoLote(caso.VersaoLote);
    boleto.Cedente().CodigoCedente = caso.CodigoCedente;
    TCobTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(caso.Carteira);
    t.CarteiraEnvio = caso.Envio;
    t.SetNossoNumero(caso.NossoNumero);
    t.SetVencimento(caso.Vencimento);
    t.SetValorDocumento(TCobMoney::FromText(caso.Valor));

    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), caso.CampoNossoNumero);
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), caso.CampoCedente);
    // The barcode is kept so the typed line is built from this exact value.
    const std::string barras = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(barras, caso.CodigoBarras);
    EXPECT_EQ(boleto.Banco().MontarLinhaDigitavel(barras, t), caso.LinhaDigitavel);
}

INSTANTIATE_TEST_SUITE_P(Caixa, CobBoletoNumeros, testing::ValuesIn(CasosBoleto),
                         [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobBoletoNumeros, SeteDigitosEmLayout107067EntramInteirosSemDigito)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    boleto.Banco().SetLayoutVersaoArquivo(107);
    boleto.Banco().SetLayoutVersaoLote(67);
    boleto.Cedente().CodigoCedente = "1234567";
    TCobTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("RG");
    t.SetNossoNumero("42");
    t.SetVencimento(D(2026, 12, 31));
    t.SetValorDocumento(TCobMoney::FromText("1500.75"));
    const std::string barras = boleto.Banco().MontarCodigoBarras(t);
    // Free field: 1234567, 000, 1, 000, 4, 000000042, check digit.
    EXPECT_EQ(barras.substr(19), "1234567000100040000000421");
    // With the seven-digit code the free field still fills 25 positions, so the barcode stays at
    // 44 digits.
    EXPECT_EQ(barras.size(), 44u);
}

struct TCasoDigito
{
    const char* Documento;
    int Digito;
};

class CobModulo11Caixa : public testing::TestWithParam<TCasoDigito>
{};

TEST_P(CobModulo11Caixa, DigitoEhORestoComDezVirandoZero)
{
    EXPECT_EQ(TCobCaixaEconomica::Modulo11Caixa(GetParam().Documento), GetParam().Digito);
}

// Modulo11Caixa returns the remainder itself as the digit, with a remainder of 10 becoming 0, so
// the table covers both ways of getting 0.
INSTANTIATE_TEST_SUITE_P(Caixa, CobModulo11Caixa,
                         testing::Values(TCasoDigito{"123456", 0},            // remainder 0
                                         TCasoDigito{"14000000000000009", 0}, // remainder 10
                                         TCasoDigito{"14000000000000001", 4},
                                         TCasoDigito{"654321", 9}, TCasoDigito{"100008", 0}));

class CobModulo10 : public testing::TestWithParam<TCasoDigito>
{};

TEST_P(CobModulo10, DigitoDosCamposDaLinhaDigitavel)
{
    // Multipliers alternate 2 and 1 from the rightmost digit, and products above 9 add their
    // digits. For 104912345 the products give 1, 4, 6, 2, 2, 9, 8, 0, 2, which sum to 34, and 10
    // minus the remainder 4 gives 6.
    TCobCalcDigito calculo;
    calculo.MultiplicadorInicial = 2;
    calculo.MultiplicadorFinal = 1;
    calculo.Formula = frModulo10;
    calculo.Calcular(GetParam().Documento);
    EXPECT_EQ(calculo.DigitoFinal, GetParam().Digito);
}

// A remainder of 0 gives digit 0, not 10: 1049000003 sums to 20.
INSTANTIATE_TEST_SUITE_P(Febraban, CobModulo10,
                         testing::Values(TCasoDigito{"104912345", 6}, TCasoDigito{"0000100040", 5},
                                         TCasoDigito{"0000000013", 3},
                                         TCasoDigito{"1049000003", 0}, // remainder 0
                                         TCasoDigito{"0000000000", 0}));

struct TCasoFator
{
    TCobDate Data;
    const char* Fator;
};

class CobFatorVencimento : public testing::TestWithParam<TCasoFator>
{};

TEST_P(CobFatorVencimento, FatorDoVencimento)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // The factor is read straight from BancoClass. An unset date and dates before the base give
    // 0000, and the count restarts: the day after the date that gives 9999 gives 1000.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarFatorVencimento(GetParam().Data), GetParam().Fator);
}

INSTANTIATE_TEST_SUITE_P(
    Febraban, CobFatorVencimento,
    testing::Values(TCasoFator{TCobDate(), "0000"}, TCasoFator{D(2000, 7, 3), "1000"},
                    TCasoFator{D(2025, 2, 21), "9999"}, TCasoFator{D(2025, 2, 22), "1000"},
                    TCasoFator{D(2026, 3, 10), "1381"}, TCasoFator{D(1997, 10, 7), "0000"},
                    TCasoFator{D(1999, 1, 1), "0451"}, TCasoFator{D(1990, 1, 1), "0000"}));

TEST(CobCaixa, CarteiraInvalidaRecusaNumerosECodigoDeBarras)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = TituloPadrao(boleto);
    // CR is not an accepted portfolio, so each of the three bank operations must throw the same
    // message, and ADD_FAILURE marks any call that returns.
    t.SetCarteira("CR");
    const char* mensagem = "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"";
    // Pointers to TCobBanco members let one loop run all three operations on the same title.
    for (auto operacao : {&TCobBanco::MontarCampoNossoNumero, &TCobBanco::MontarCodigoBarras,
                          &TCobBanco::CalcularDigitoVerificador}) {
        try {
            (boleto.Banco().*operacao)(t);
            ADD_FAILURE() << "a carteira CR foi aceita";
        } catch (const ECobException& e) {
            EXPECT_STREQ(e.what(), mensagem);
        }
    }
}

TEST(CobCaixa, CarteiraDoBancoEmiteUsaCodigo11e21)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = TituloPadrao(boleto);
    // When the bank issues (tceBanco), the 17-digit nosso número starts with 11 for RG and 21 for
    // SR, against 14 and 24 for beneficiary-issued titles in the table above.
    t.CarteiraEnvio = tceBanco;
    EXPECT_EQ(TCobCaixaEconomica::NossoNumeroCompleto(t), "11000000000000001");
    t.SetCarteira("SR");
    EXPECT_EQ(TCobCaixaEconomica::NossoNumeroCompleto(t), "21000000000000001");
}

TEST(CobCaixa, LocalDePagamentoPadraoDoBanco)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // A new title takes its payment-place text from the selected bank.
    EXPECT_EQ(boleto.CriarTituloNaLista().LocalPagamento,
              "Preferencialmente nas Casas Lotéricas até o valor limite");
}

TEST(CobCaixa, CodigoCedenteComLetraNaoEntraNoCodigoDeBarras)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    boleto.Cedente().CodigoCedente = "12A456";
    TCobTitulo& t = TituloPadrao(boleto);
    // A beneficiary code with a letter cannot go into the numeric barcode, so MontarCodigoBarras
    // throws.
    EXPECT_THROW(boleto.Banco().MontarCodigoBarras(t), ECobException);
}

} // namespace
