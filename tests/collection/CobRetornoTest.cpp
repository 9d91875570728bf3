/*
 * Checks, field by field, what the return reader puts into the boleto and its titles for CNAB 240
 * and CNAB 400 files. Files are built with the fixture's record builders, overriding fields by
 * position, and read through LerRetornoDe. Tests that must compare the file with a configured
 * beneficiary call ConfiguraCaixa and LerRetorno instead. The tests cover the file and beneficiary
 * data of the headers, each amount and date position with its fallback, how T, U and W segments
 * pair up, reason and channel codes, the occurrence tables in both directions, the effect of each
 * event on money and on the remittance, the pre-critique rejection summary and warnings for
 * unreadable numbers. Round-trip tests copy fields from records the remittance generator wrote
 * into return records and read them back.
 */
#include "tests/collection/CobRetornoFixture.h"

#include "collection/CobEncoding.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

TCobDate D(int ano, unsigned mes, unsigned dia)
{
    // A short helper so expected dates read as D(2026, 3, 10).
    return TCobDate::FromYMD(ano, mes, dia);
}

TCobMoney M(const char* texto)
{
    // Builds expected amounts from decimal text with a point, as in M("500.00").
    return TCobMoney::FromText(texto);
}

// --- CNAB 240 ---

struct TCasoHeader240
{
    const char* Nome;
    std::string Versao;
    std::string Codigo; // beneficiary code as written at position 59
    // The expected account is the code without its last digit, padded with zeros to 10 digits, and
    // that last digit is the account digit. For example, "123456" gives 0000012345 and digit 6,
    // and "1234567" gives 0000123456 and digit 7.
    std::string Conta;
    std::string ContaDigito;
};

class CobRetorno240Header : public testing::TestWithParam<TCasoHeader240>
{};

// The file has headers and trailers only. The file number, dates and beneficiary must still be
// read, and no title is created.
TEST_P(CobRetorno240Header, DadosDoArquivoECedente)
{
    const TCasoHeader240& caso = GetParam();
    TCobBoleto boleto;
    LerRetornoDe(boleto, Arquivo({Header240({}, caso.Versao, caso.Codigo), Lote240(),
                                  TrailerLote240(), Trailer240()}));
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo, D(2026, 12, 14));
    EXPECT_EQ(boleto.DataCreditoLanc, D(2026, 12, 15));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0u);
    const TCobCedente& c = boleto.Cedente();
    // The name comes from the file as written, in capitals. This differs from the configured
    // mixed-case name that ConfereCedenteQuandoNaoLeDoArquivo keeps.
    EXPECT_EQ(c.Nome, "LOTEADORA SÃO JOSÉ LTDA");
    EXPECT_EQ(c.TipoInscricao, pJuridica);
    EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
    EXPECT_EQ(c.Agencia(), "00284");
    EXPECT_EQ(c.AgenciaDigito, "0");
    EXPECT_EQ(c.Conta(), caso.Conta);
    EXPECT_EQ(c.ContaDigito, caso.ContaDigito);
    EXPECT_EQ(c.CodigoCedente, caso.Codigo);
}

// Versions 040, 050 and 101 carry a six-digit code, and 107 and 047 a seven-digit one. The
// expected account depends only on the code's length.
INSTANTIATE_TEST_SUITE_P(
    Versoes, CobRetorno240Header,
    testing::Values(TCasoHeader240{"V040", "040", "123456", "0000012345", "6"},
                    TCasoHeader240{"V050", "050", "123456", "0000012345", "6"},
                    TCasoHeader240{"V101", "101", "123456", "0000012345", "6"},
                    TCasoHeader240{"V107", "107", "1234567", "0000123456", "7"},
                    TCasoHeader240{"V047", "047", "1234567", "0000123456", "7"}),
    [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobRetorno240, BeneficiarioPessoaFisica)
{
    TCobBoleto boleto;
    // Type 1 at 18 marks a person, in both the file header and the batch header. The batch
    // header's 15-digit document field holds the CPF with leading zeros, and CNPJCPF formats its
    // last 11 digits.
    LerRetornoDe(boleto, Arquivo({Header240({{18, "1"}, {19, "00052998224725"}}),
                                  Lote240({{18, "1"}, {19, "000052998224725"}}), TrailerLote240(),
                                  Trailer240()}));
    EXPECT_EQ(boleto.Cedente().TipoInscricao, pFisica);
    EXPECT_EQ(boleto.Cedente().CNPJCPF(), "529.982.247-25");
}

TEST(CobRetorno240, ConfereCedenteQuandoNaoLeDoArquivo)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // With LeCedenteRetorno false the reader must compare the file with the configured beneficiary
    // instead of replacing it, so LerRetorno is called directly. LerRetornoDe would take the
    // beneficiary from the file.
    boleto.LeCedenteRetorno = false;
    std::istringstream certo(Retorno240({SegmentoT(), SegmentoU()}));
    boleto.LerRetorno(certo);
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1u);
    // A matching file leaves the configured mixed-case name in place, which shows the beneficiary
    // was not overwritten.
    EXPECT_EQ(boleto.Cedente().Nome, "Loteadora São José Ltda") << "cedente configurado mantido";

    // Only the agency at 53 differs. The message repeats the file's agency and the beneficiary
    // code as the account.
    std::istringstream outraAgencia(
        Arquivo({Header240({{53, "00285"}}), Lote240(), TrailerLote240(), Trailer240()}));
    try {
        boleto.LerRetorno(outraAgencia);
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(),
                     "Agencia: 00285 \\ Conta: 123456 do arquivo não correspondem aos dados do "
                     "Cedente!");
    }
    // Only the CNPJ in the batch header differs, and the mismatch is reported with its digits
    // unformatted.
    std::istringstream outroCnpj(
        Arquivo({Header240(), Lote240({{19, "011444777000161"}}), TrailerLote240(), Trailer240()}));
    try {
        boleto.LerRetorno(outroCnpj);
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(),
                     "CNPJ\\CPF: 11444777000161 do arquivo não corresponde aos dados do Cedente!");
    }
}

TEST(CobRetorno240, CnpjInvalidoDoArquivoLevantaErroDoValidador)
{
    TCobBoleto boleto;
    try {
        // The CPF ends in 4 where the valid one used elsewhere ends in 5, so the check digit
        // fails. Because the CPF is placed at 23, the message names positions 23-33 inside the
        // 15-digit field 19-33.
        LerRetornoDe(boleto,
                     Arquivo({Header240({{18, "1"}}), Lote240({{18, "1"}, {23, "52998224724"}}),
                              TrailerLote240(), Trailer240()}));
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(), "Linha 2 do arquivo de retorno: CPF/CNPJ do beneficiário nas "
                               "posições 23-33: CPF inválido.");
    }
    // The same boleto is reused. The earlier failed read must not stop this one from raising its
    // own error, about a CNPJ ending in 82 instead of the valid 81.
    try {
        LerRetornoDe(boleto, Arquivo({Header240(), Lote240({{19, "011222333000182"}}),
                                      TrailerLote240(), Trailer240()}));
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(), "Linha 2 do arquivo de retorno: CPF/CNPJ do beneficiário nas "
                               "posições 19-33: CNPJ inválido.");
    }
}

TEST(CobRetorno240, SegmentosTeUFormamUmTituloComTodosOsCampos)
{
    TCobBoleto boleto;
    // Default T and U segments must merge into one liquidated title. The paid amount 511.70 and
    // the received amount 509.20 are separate fields, read from U positions 78 and 93 as the
    // Valores cases show.
    LerRetornoDe(boleto, Retorno240({SegmentoT(), SegmentoU()}));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    const TCobTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(t.Carteira(), "14");
    EXPECT_EQ(t.NossoNumero(), "000000000000001");
    EXPECT_EQ(t.NumeroDocumento, "000123     ");
    EXPECT_EQ(t.Vencimento(), D(2026, 3, 10));
    EXPECT_EQ(t.ValorDocumento(), M("500.00"));
    EXPECT_EQ(t.Retorno->Liquidacao.Banco, 104);
    EXPECT_EQ(t.Retorno->Liquidacao.Agencia, "00123");
    EXPECT_EQ(t.Retorno->Liquidacao.Origem, "");
    // The form of payment comes from the liquidation channel digits at 214 of T.
    EXPECT_EQ(t.Retorno->Liquidacao.FormaPagto, "Dinheiro");
    EXPECT_EQ(t.SeuNumero, "000123");
    EXPECT_EQ(t.Sacado.TipoPessoa, pFisica);
    EXPECT_EQ(t.Sacado.CNPJCPF, "000052998224725");
    EXPECT_EQ(t.Sacado.NomeSacado, T("JOSÉ DA SILVA CONCEIÇÃO", 40));
    EXPECT_EQ(t.Retorno->ValorDespesaCobranca, M("2.50"));
    EXPECT_EQ(t.Retorno->CodigoLiquidacao, "03");
    EXPECT_EQ(t.Retorno->CodigoLiquidacaoDescricao, "Agências CAIXA");
    EXPECT_TRUE(t.Retorno->MotivoRejeicaoComando.empty());
    EXPECT_EQ(t.ValorMoraJuros, M("1.70"));
    EXPECT_EQ(t.Retorno->ValorPago, M("511.70"));
    EXPECT_EQ(t.Retorno->ValorRecebido, M("509.20"));
    EXPECT_EQ(t.Retorno->DataOcorrencia, D(2026, 3, 12));
    EXPECT_EQ(t.Retorno->DataCredito, D(2026, 3, 13));
    // Mapping the read type back must give the file's code 06.
    EXPECT_EQ(boleto.Banco().BancoClass().TipoOCorrenciaToCod(t.OcorrenciaOriginal.Tipo), "06");
}

// Every amount of T and U: the position of the field and the title member it fills.
// An amount the readers fill: a field of the title itself, or of its return part.
struct TValorDoTitulo
{
    // Exactly one of the two pointers is set. operator() reads the title member when DoTitulo is
    // set, and otherwise the member of the title's return part through Retorno.
    TCobMoney TCobTitulo::*DoTitulo = nullptr;
    TCobMoney TCobTituloRetorno::*DoRetorno = nullptr;

    TCobMoney operator()(const TCobTitulo& t) const
    {
        return DoTitulo != nullptr ? t.*DoTitulo : (*t.Retorno).*DoRetorno;
    }
};

struct TCampoValor
{
    const char* Nome;
    char Segmento;
    // The 1-based position of the 15-digit amount inside its segment.
    int Posicao;
    TValorDoTitulo Valor;
};

class CobRetorno240Valores : public testing::TestWithParam<TCampoValor>
{};

// Amounts are 15 digits in cents, and leading blanks are allowed. The largest value,
// 999999999999999 cents, must be read in full. Any letter, sign or comma inside, or an all-blank
// field, gives zero instead of an error.
TEST_P(CobRetorno240Valores, LidoEmCentavosOuZeroQuandoNaoNumero)
{
    const TCampoValor& campo = GetParam();
    const struct
    {
        std::string Texto;
        TCobMoney Valor;
    } leituras[] = {{"000000000012345", M("123.45")},
                    {"999999999999999", TCobMoney::FromCentavos(999999999999999)},
                    {"000000000000001", M("0.01")},
                    {"   000000012345", M("123.45")},
                    {"000000000000000", M("0")},
                    {"               ", M("0")},
                    {"0000000000123A5", M("0")},
                    {"-00000000012345", M("0")},
                    {"00000000012,345", M("0")}};
    for (const auto& leitura : leituras) {
        const std::vector<TCampo> extras{{campo.Posicao, leitura.Texto}};
        TCobBoleto boleto;
        // Only the segment under test gets the override. The other one stays default, so the pair
        // still forms exactly one title.
        LerRetornoDe(boleto, Retorno240({campo.Segmento == 'T' ? SegmentoT(extras) : SegmentoT(),
                                         campo.Segmento == 'U' ? SegmentoU(extras) : SegmentoU()}));
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
        EXPECT_EQ(campo.Valor(boleto.ListadeBoletos()[0]), leitura.Valor)
            << "campo \"" << leitura.Texto << "\"";
    }
}

// The nine U amounts sit 15 characters apart, from 18 to 123. The fee is in T at 199.
INSTANTIATE_TEST_SUITE_P(
    Campos, CobRetorno240Valores,
    testing::Values(
        TCampoValor{"DespesaCobranca", 'T', 199,
                    TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorDespesaCobranca}},
        TCampoValor{"MoraJuros", 'U', 18, TValorDoTitulo{&TCobTitulo::ValorMoraJuros}},
        TCampoValor{"Desconto", 'U', 33, TValorDoTitulo{&TCobTitulo::ValorDesconto}},
        TCampoValor{"Abatimento", 'U', 48, TValorDoTitulo{&TCobTitulo::ValorAbatimento}},
        TCampoValor{"IOF", 'U', 63, TValorDoTitulo{&TCobTitulo::ValorIOF}},
        TCampoValor{"Pago", 'U', 78, TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorPago}},
        TCampoValor{"Recebido", 'U', 93,
                    TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorRecebido}},
        TCampoValor{"OutrasDespesas", 'U', 108,
                    TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorOutrasDespesas}},
        TCampoValor{"OutrosCreditos", 'U', 123,
                    TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorOutrosCreditos}}),
    [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobRetorno240, ValorDoDocumentoEmCentavos)
{
    // The document amount is at 82 of T in cents, so "000000000000005" is 0.05, and a letter gives
    // zero.
    for (const auto& [texto, valor] :
         std::map<std::string, TCobMoney>{{"000000000050000", M("500.00")},
                                          {"000000000000005", M("0.05")},
                                          {"00000000000X000", M("0")}}) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, Retorno240({SegmentoT({{82, texto}})}));
        EXPECT_EQ(boleto.ListadeBoletos()[0].ValorDocumento(), valor) << texto;
    }
}

struct TCasoData
{
    std::string Texto;
    TCobDate Data;
};

// The day, month and year parts must form a real date, or the due date is left unset. Only two
// year digits are read, so letters in the century pair are ignored, while letters in the month
// unset the date.
TEST(CobRetorno240, DatasDoTituloEDoSegmentoU)
{
    // Due date: dd/mm/yy from 74-75, 76-77 and 80-81.
    for (const TCasoData& caso :
         {TCasoData{"10032026", D(2026, 3, 10)},
          TCasoData{"29021999", TCobDate()}, // 29/02/99 does not exist
          TCasoData{"29022024", D(2024, 2, 29)}, TCasoData{"00000000", TCobDate()},
          TCasoData{"31042026", TCobDate()},
          TCasoData{"1003AB26", D(2026, 3, 10)}, // century not read
          TCasoData{"10AB2026", TCobDate()}, TCasoData{"        ", TCobDate()}}) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, Retorno240({SegmentoT({{74, caso.Texto}})}));
        EXPECT_EQ(boleto.ListadeBoletos()[0].Vencimento(), caso.Data) << caso.Texto;
    }
    // Occurrence and credit dates: ddmmyyyy, not set when the first six digits are zeros.
    for (const TCasoData& caso :
         {TCasoData{"12032026", D(2026, 3, 12)}, TCasoData{"00000000", TCobDate()},
          TCasoData{"00000026", TCobDate()}, TCasoData{"01011999", D(1999, 1, 1)},
          TCasoData{"32012026", TCobDate()}, TCasoData{"12-03-26", TCobDate()}}) {
        TCobBoleto boleto;
        LerRetornoDe(boleto,
                     Retorno240({SegmentoT(), SegmentoU({{138, caso.Texto}, {146, caso.Texto}})}));
        const TCobTitulo& t = boleto.ListadeBoletos()[0];
        EXPECT_EQ(t.Retorno->DataOcorrencia, caso.Data) << caso.Texto;
        EXPECT_EQ(t.Retorno->DataCredito, caso.Data) << caso.Texto;
    }
}

TEST(CobRetorno240, DatasDoHeaderDeLote)
{
    TCobBoleto boleto;
    // The file date at 192 is all zeros and the credit date at 200 has month 13, so both must come
    // out unset rather than raise an error.
    LerRetornoDe(boleto, Arquivo({Header240(), Lote240({{192, "00000000"}, {200, "31139926"}}),
                                  TrailerLote240(), Trailer240()}));
    EXPECT_FALSE(boleto.DataArquivo.IsSet());
    EXPECT_FALSE(boleto.DataCreditoLanc.IsSet());
}

TEST(CobRetorno240, PareamentoDeSegmentos)
{
    TCobBoleto boleto;
    // A U or W before the first T has no title to attach to and is dropped. Each U fills the
    // closest T before it. A T followed by another T keeps zero amounts and unset dates. A record
    // with segment letter Y at 14 is passed over. So three titles come from eight records.
    LerRetornoDe(
        boleto,
        Retorno240({SegmentoU({{93, "000000000099999"}}), // before any T: ignored
                    SegmentoW("03", "08"),                // before any T: ignored
                    SegmentoT({{42, "000000000000001"}}), SegmentoU({{93, "000000000000100"}}),
                    SegmentoT({{42, "000000000000002"}, {16, "02"}, {214, "00        "}}),
                    SegmentoT({{42, "000000000000003"}}), SegmentoU({{93, "000000000000300"}}),
                    Registro(240, {{1, "104"}, {8, "3"}, {14, "Y"}, {93, "7"}})}));
    const TListadeBoletos& lista = boleto.ListadeBoletos();
    ASSERT_EQ(lista.Count(), 3u);
    EXPECT_EQ(lista[0].NossoNumero(), "000000000000001");
    EXPECT_EQ(lista[0].Retorno->ValorRecebido, M("1.00"));
    EXPECT_EQ(lista[1].NossoNumero(), "000000000000002");
    EXPECT_EQ(lista[1].OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    EXPECT_EQ(lista[1].Retorno->ValorRecebido, M("0")) << "título sem segmento U";
    EXPECT_FALSE(lista[1].Retorno->DataOcorrencia.IsSet());
    EXPECT_EQ(lista[2].NossoNumero(), "000000000000003");
    EXPECT_EQ(lista[2].Retorno->ValorRecebido, M("3.00"));
    // The W with reason 08 came before any T, and the second T's reason field holds only "00", so
    // no title gets a reason.
    for (const auto& titulo : lista)
        EXPECT_TRUE(titulo->Retorno->MotivoRejeicaoComando.empty());
}

struct TCasoMotivo
{
    const char* Nome;
    std::vector<std::string> Detalhes;
    TCobTipoOcorrencia Tipo;
    std::vector<std::string> Motivos;
    std::vector<std::string> Descricoes;
    std::string CodigoLiquidacao;
    std::string DescricaoLiquidacao;
    // Expected form of payment, which is filled only for liquidations.
    std::string FormaPagto;
};

class CobRetorno240Motivos : public testing::TestWithParam<TCasoMotivo>
{};

TEST_P(CobRetorno240Motivos, MotivosELiquidacao)
{
    const TCasoMotivo& caso = GetParam();
    TCobBoleto boleto;
    LerRetornoDe(boleto, Retorno240(caso.Detalhes));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    const TCobTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, caso.Tipo);
    // Each title's reasons and their descriptions are compared as whole vectors, so order and
    // count both matter.
    EXPECT_EQ(t.Retorno->MotivoRejeicaoComando, caso.Motivos);
    EXPECT_EQ(t.Retorno->DescricaoMotivoRejeicaoComando, caso.Descricoes);
    EXPECT_EQ(t.Retorno->CodigoLiquidacao, caso.CodigoLiquidacao);
    EXPECT_EQ(t.Retorno->CodigoLiquidacaoDescricao, caso.DescricaoLiquidacao);
    EXPECT_EQ(t.Retorno->Liquidacao.FormaPagto, caso.FormaPagto);
}

// The reason field at 214 holds five two-character codes. "00" and blanks are skipped, and a
// numeric code loses its leading zero ("08" becomes "8") while letter codes stay as they are. A
// code with no description keeps an empty entry. For code 14 the field is not read as reasons. For
// liquidations and write-offs its first pair is the channel and the second pair the form of
// payment, so "0402" gives channel 04 and "Cheque". W reasons follow the T's.
INSTANTIATE_TEST_SUITE_P(
    Codigos, CobRetorno240Motivos,
    testing::Values(TCasoMotivo{"Recusado08",
                                {SegmentoT({{16, "03"}, {214, "08        "}})},
                                toRetornoRegistroRecusado,
                                {"8"},
                                {"Nosso Número Inválido"},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"Confirmado00",
                                {SegmentoT({{16, "02"}, {214, "00        "}})},
                                toRetornoRegistroConfirmado,
                                {},
                                {},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"InstrucaoRejeitada48",
                                {SegmentoT({{16, "26"}, {214, "48        "}})},
                                toRetornoInstrucaoRejeitada,
                                {"48"},
                                {"CEP Inválido"},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"AlteracaoRejeitadaCodigoDeLetras",
                                {SegmentoT({{16, "30"}, {214, "A4        "}})},
                                toRetornoAlteracaoOutrosDadosRejeitada,
                                {"A4"},
                                {"Pagador DDA"},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"CincoMotivos",
                                {SegmentoT({{16, "03"}, {214, "08A400B299"}})},
                                toRetornoRegistroRecusado,
                                {"8", "A4", "B2", "99"},
                                {"Nosso Número Inválido", "Pagador DDA",
                                 "Valor Nominal do Título Conflitante", "Código de DDD inválido"},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"ConfirmadoComMotivoNaoImpeditivo",
                                {SegmentoT({{16, "02"}, {214, "  A4      "}})},
                                toRetornoRegistroConfirmado,
                                {"A4"},
                                {"Pagador DDA"},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"CodigoForaDoManual",
                                {SegmentoT({{16, "03"}, {214, "X1        "}})},
                                toRetornoRegistroRecusado,
                                {"X1"},
                                {""},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"VencimentoAlteradoIgnoraMotivo",
                                {SegmentoT({{16, "14"}, {214, "08"}})},
                                toRetornoRecebimentoInstrucaoAlterarVencimento,
                                {},
                                {},
                                "",
                                "",
                                ""},
                    TCasoMotivo{"LiquidadoCheque",
                                {SegmentoT({{16, "06"}, {214, "0402"}})},
                                toRetornoLiquidado,
                                {},
                                {},
                                "04",
                                "Compensação Eletrônica",
                                "Cheque"},
                    TCasoMotivo{"LiquidadoAposBaixa",
                                {SegmentoT({{16, "17"}, {214, "0699"}})},
                                toRetornoLiquidadoAposBaixaOuNaoRegistro,
                                {},
                                {},
                                "06",
                                "Internet Banking",
                                ""},
                    TCasoMotivo{"Baixado",
                                {SegmentoT({{16, "09"}, {214, "10  "}})},
                                toRetornoBaixado,
                                {},
                                {},
                                "10",
                                "Comandada Cliente via Arquivo",
                                ""},
                    TCasoMotivo{
                        "SegmentoW",
                        {SegmentoT({{16, "03"}, {214, "09        "}}), SegmentoW("03", "45"),
                         SegmentoW("26", "A4")},
                        toRetornoRegistroRecusado,
                        {"9", "45", "A4"},
                        {"Nosso Número Duplicado", "Nome do Pagador Não Informado", "Pagador DDA"},
                        "",
                        "",
                        ""}),
    [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobRetorno240, TipoDoPagadorEBancoDaLiquidacao)
{
    const struct
    {
        std::string TipoPagador;
        TCobPessoa Pessoa;
        std::string Banco;
        int BancoLido;
    } casos[] = {{"0", pOutras, "000", 104},
                 {"1", pFisica, "237", 237},
                 {"2", pJuridica, "   ", -1},
                 {"9", pOutras, "1X4", -1}};
    for (const auto& caso : casos) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, Retorno240({SegmentoT({{133, caso.TipoPagador}, {97, caso.Banco}})}));
        const TCobTitulo& t = boleto.ListadeBoletos()[0];
        EXPECT_EQ(t.Sacado.TipoPessoa, caso.Pessoa) << caso.TipoPagador;
        EXPECT_EQ(t.Retorno->Liquidacao.Banco, caso.BancoLido) << caso.Banco;
    }
}

TEST(CobRetorno240, FinsDeLinhaECodificacao)
{
    // The same six records are joined with CR LF, LF alone or CR alone, and each join must give
    // one title with the full name.
    const std::vector<std::string> registros{Header240(), Lote240(),        SegmentoT(),
                                             SegmentoU(), TrailerLote240(), Trailer240()};
    for (const std::string fim : {"\r\n", "\n", "\r"}) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, Arquivo(registros, fim));
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
        EXPECT_EQ(boleto.ListadeBoletos()[0].Sacado.NomeSacado, T("JOSÉ DA SILVA CONCEIÇÃO", 40));
    }
    // The last record without a line end, and blank lines and an end-of-file mark after it.
    TCobBoleto semFim;
    std::string bytes = Arquivo(registros);
    // Drops the final CR LF, so the last record ends without a line end.
    LerRetornoDe(semFim, bytes.substr(0, bytes.size() - 2));
    EXPECT_EQ(semFim.ListadeBoletos().Count(), 1u);
    TCobBoleto comSobra;
    // A blank line, a line of spaces and a 0x1A end-of-file mark after the trailer must be
    // ignored.
    LerRetornoDe(comSobra, bytes + "\r\n   \r\n\x1A");
    EXPECT_EQ(comSobra.ListadeBoletos().Count(), 1u);
    // UTF-8 after a byte-order mark: the names are characters, not bytes.
    TCobBoleto utf8;
    std::string texto;
    for (const std::string& r : registros)
        texto += Cp1252ToUtf8(r) + "\r\n";
    LerRetornoDe(utf8, "\xEF\xBB\xBF" + texto);
    ASSERT_EQ(utf8.ListadeBoletos().Count(), 1u);
    EXPECT_EQ(utf8.ListadeBoletos()[0].Sacado.NomeSacado, T("JOSÉ DA SILVA CONCEIÇÃO", 40));
    // The fee at 199 lies after the accented name. It reads right only if positions count
    // characters and not bytes, since counting bytes would shift it.
    EXPECT_EQ(utf8.ListadeBoletos()[0].Retorno->ValorDespesaCobranca, M("2.50"));
}

// --- Occurrence tables ---

const std::map<int, TCobTipoOcorrencia> Tabela240 = {
    {1, toRetornoSolicitacaoImpressaoTituloConfirmada},
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {4, toRetornoTransferenciaCarteiraEntrada},
    {5, toRetornoTransferenciaCarteiraBaixa},
    {6, toRetornoLiquidado},
    {7, toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, toRetornoBaixado},
    {12, toRetornoRecebimentoInstrucaoConcederAbatimento},
    {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {14, toRetornoRecebimentoInstrucaoAlterarVencimento},
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {24, toRetornoRetiradoDeCartorio},
    {25, toRetornoBaixaPorProtesto},
    {26, toRetornoInstrucaoRejeitada},
    {27, toRetornoAlteracaoUsoCedente},
    {28, toRetornoDebitoTarifas},
    {30, toRetornoAlteracaoOutrosDadosRejeitada},
    {35, toRetornoConfirmacaoInclusaoBancoSacado},
    {36, toRetornoConfirmacaoAlteracaoBancoSacado},
    {37, toRetornoConfirmacaoExclusaoBancoSacado},
    {38, toRetornoEmissaoBloquetoBancoSacado},
    {39, toRetornoManutencaoSacadoRejeitada},
    {40, toRetornoEntradaTituloBancoSacadoRejeitada},
    {41, toRetornoManutencaoBancoSacadoRejeitada},
    {44, toRetornoBaixaOuLiquidacaoEstornada},
    {45, toRetornoRecebimentoInstrucaoAlterarDados},
    {46, toRetornoLiquidadoOnLine},
    {47, toRetornoEstornoLiquidacaoOnLine},
    {51, toRetornoTituloDDAReconhecidoPagador},
    {52, toRetornoTituloDDANaoReconhecidoPagador},
    {53, toRetornoTituloDDARecusadoCIP},
    {61, toRetornoConfirmacaoAlteracaoValorNominal},
    {62, toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo}};

// The expected CNAB 400 code table. In both tables, codes that are not listed must map to
// toTipoOcorrenciaNenhum.
const std::map<int, TCobTipoOcorrencia> Tabela400 = {
    {1, toRetornoRegistroConfirmado},
    {2, toRetornoBaixaManualConfirmada},
    {3, toRetornoAbatimentoConcedido},
    {4, toRetornoAbatimentoCancelado},
    {5, toRetornoVencimentoAlterado},
    {6, toRetornoAlteracaoUsoCedente},
    {7, toRetornoPrazoProtestoAlterado},
    {8, toRetornoPrazoDevolucaoAlterado},
    {9, toRetornoDadosAlterados},
    {10, toRetornoAlteracaoReemissaoBloquetoConfirmada},
    {11, toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada},
    {12, toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada},
    {20, toRetornoTituloEmSer},
    {21, toRetornoLiquidado},
    {22, toRetornoLiquidadoEmCartorio},
    {23, toRetornoBaixadoPorDevolucao},
    {25, toRetornoBaixaPorProtesto},
    {26, toRetornoEncaminhadoACartorio},
    {27, toRetornoProtestoSustado},
    {28, toRetornoEstornoProtesto},
    {29, toRetornoProtestoOuSustacaoEstornado},
    {30, toRetornoRecebimentoInstrucaoAlterarDados},
    {31, toRetornoTarifaDeManutencaoDeTitulosVencidos},
    {32, toRetornoOutrasTarifasAlteracao},
    {33, toRetornoEstornoBaixaLiquidacao},
    {34, toRetornoDebitoTarifas},
    {35, toRetornoLiquidadoOnLine},
    {36, toRetornoEstornoLiquidacaoOnLine},
    {37, toRetornoTransferenciaCarteiraEntrada},
    {38, toRetornoTransferenciaCarteiraBaixa},
    {51, toRetornoTituloDDAReconhecidoPagador},
    {52, toRetornoTituloDDANaoReconhecidoPagador},
    {53, toRetornoTituloDDARecusadoCIP},
    {99, toRetornoRegistroRecusado}};

struct TCasoTabela
{
    const char* Nome;
    TCobLayoutRemessa Layout;
    const std::map<int, TCobTipoOcorrencia>* Tabela;
    // The other layout's table, used to check that its types have no code in this layout.
    const std::map<int, TCobTipoOcorrencia>* Outra;
};

class CobRetornoOcorrencias : public testing::TestWithParam<TCasoTabela>
{};

TEST_P(CobRetornoOcorrencias, CodigoParaTipoEDeVolta)
{
    const TCasoTabela& caso = GetParam();
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    boleto.LayoutRemessa = caso.Layout;
    const TCobBancoClass& banco = boleto.Banco().BancoClass();
    // Covers -1 to 100 so that codes just outside the tables are checked too. Known codes must map
    // back to two digits, as IntToStrZero(6, 2) gives "06". The exception is CNAB 240 code 17,
    // whose type maps back to "".
    for (int codigo = -1; codigo <= 100; ++codigo) {
        const auto item = caso.Tabela->find(codigo);
        const TCobTipoOcorrencia esperado =
            item == caso.Tabela->end() ? toTipoOcorrenciaNenhum : item->second;
        EXPECT_EQ(banco.CodOcorrenciaToTipo(codigo), esperado) << "código " << codigo;
        if (item == caso.Tabela->end())
            continue;
        const bool semVolta = caso.Layout == c240 && codigo == 17;
        EXPECT_EQ(banco.TipoOCorrenciaToCod(esperado), semVolta ? "" : IntToStrZero(codigo, 2));
        // Every type in the table must have a description.
        EXPECT_NE(banco.TipoOcorrenciaToDescricao(esperado), "") << "código " << codigo;
    }
    for (const auto& [codigo, tipo] : *caso.Outra) {
        // Types the two tables share, such as toRetornoLiquidado, are left out of the empty-code
        // check.
        const bool tambemNesta = std::any_of(caso.Tabela->begin(), caso.Tabela->end(),
                                             [&](const auto& item) { return item.second == tipo; });
        if (!tambemNesta) {
            EXPECT_EQ(banco.TipoOCorrenciaToCod(tipo), "") << "código " << codigo;
        }
    }
    EXPECT_EQ(banco.TipoOCorrenciaToCod(toTipoOcorrenciaNenhum), "");
    EXPECT_EQ(banco.TipoOCorrenciaToCod(toRemessaRegistrar), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, CobRetornoOcorrencias,
                         testing::Values(TCasoTabela{"Cnab240", c240, &Tabela240, &Tabela400},
                                         TCasoTabela{"Cnab400", c400, &Tabela400, &Tabela240}),
                         [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobRetornoOcorrencias, DescricoesDosMotivos)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    const TCobBancoClass& banco = boleto.Banco().BancoClass();
    // The layout is set after the bank class reference is taken, and the descriptions change with
    // it, so the bank class reads the layout at each call. Codes may be given as numbers or as
    // text. For a liquidation, code 2 is the channel.
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 8),
              "Nosso Número Inválido");
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, "08"),
              "Nosso Número Inválido");
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 2), "Casa Lotérica");
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoBaixado, "13"), "Decurso Prazo - Banco");
    // Code 0 and the unknown "X8" give no description.
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 0), "");
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, "X8"), "");
    boleto.LayoutRemessa = c400;
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 10),
              "Inclusão de Título já Existente na Base");
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoLiquidado), "Liquidação");
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoRegistroRecusado), "Rejeição do Título");
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toTipoOcorrenciaNenhum), "");
}

// What each event means for the money, by the manual's tables (C044, NE033), and the code as the
// file has it, also when the tables do not know it.
struct TCasoEfeito
{
    const char* Nome;
    std::string Arquivo;
    TCobTipoOcorrencia Tipo;
    TCobEfeitoOcorrencia Efeito;
    // The code text as it stands in the file. Codes that are not in the tables get the description
    // "Ocorrência <code>".
    std::string Codigo;
    std::string Descricao;
};

class CobRetornoEfeito : public testing::TestWithParam<TCasoEfeito>
{};

TEST_P(CobRetornoEfeito, CodigoDescricaoEEfeito)
{
    const TCasoEfeito& caso = GetParam();
    TCobBoleto boleto;
    LerRetornoDe(boleto, caso.Arquivo);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    const TCobTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, caso.Tipo);
    EXPECT_EQ(t.Retorno->Efeito, caso.Efeito);
    EXPECT_EQ(t.Retorno->CodigoOcorrencia, caso.Codigo);
    EXPECT_EQ(t.Retorno->DescricaoOcorrencia, caso.Descricao);
}

TCasoEfeito Efeito240(const char* nome, const std::string& codigo, TCobTipoOcorrencia tipo,
                      TCobEfeitoOcorrencia efeito, const std::string& descricao)
{
    // The code goes at 16 of both T and U, so the pair stays consistent.
    return {nome,   Retorno240({SegmentoT({{16, codigo}}), SegmentoU({{16, codigo}})}),
            tipo,   efeito,
            codigo, descricao};
}

TCasoEfeito Efeito400(const char* nome, const std::string& codigo, TCobTipoOcorrencia tipo,
                      TCobEfeitoOcorrencia efeito, const std::string& descricao)
{
    // In CNAB 400 the occurrence code is at 109 of the detail.
    return {nome, Retorno400({Detalhe400({{109, codigo}})}), tipo, efeito, codigo, descricao};
}

// The same text can mean different events per layout: "06" in CNAB 400 is a change of the
// company's use field, with no effect on money. Codes missing from the tables ("99" in 240, "A4"
// in 400) give no type and no effect, and keep their text.
INSTANTIATE_TEST_SUITE_P(
    Codigos, CobRetornoEfeito,
    testing::Values(
        Efeito240("Liquidacao06", "06", toRetornoLiquidado, efLiquidacao, "Liquidação"),
        Efeito240("LiquidacaoAposBaixa17", "17", toRetornoLiquidadoAposBaixaOuNaoRegistro,
                  efLiquidacao, "Liquidação Após Baixa ou Liquidação Título Não Registrado"),
        Efeito240("LiquidacaoOnLine46", "46", toRetornoLiquidadoOnLine, efLiquidacao,
                  "Liquidação On-line"),
        Efeito240("Baixa09", "09", toRetornoBaixado, efBaixa, "Baixa"),
        Efeito240("Protestado25", "25", toRetornoBaixaPorProtesto, efBaixa,
                  "Protestado e Baixado (Baixa por Ter Sido Protestado)"),
        Efeito240("Confirmado02", "02", toRetornoRegistroConfirmado, efNenhum,
                  "Entrada Confirmada"),
        Efeito240("EstornoOnLine47", "47", toRetornoEstornoLiquidacaoOnLine, efNenhum,
                  "Estorno de Liquidação On-line"),
        Efeito240("ForaDoManual99", "99", toTipoOcorrenciaNenhum, efNenhum, "Ocorrência 99"),
        Efeito400("Liquidacao21", "21", toRetornoLiquidado, efLiquidacao, "Liquidação"),
        Efeito400("EmCartorio22", "22", toRetornoLiquidadoEmCartorio, efLiquidacao,
                  "Liquidação em Cartório"),
        Efeito400("LiquidacaoOnLine35", "35", toRetornoLiquidadoOnLine, efLiquidacao,
                  "Liquidação On-line"),
        Efeito400("BaixaManual02", "02", toRetornoBaixaManualConfirmada, efBaixa,
                  "Baixa Manual Confirmada"),
        Efeito400("Devolucao23", "23", toRetornoBaixadoPorDevolucao, efBaixa,
                  "Baixa por Devolução"),
        Efeito400("Protesto25", "25", toRetornoBaixaPorProtesto, efBaixa, "Baixa por Protesto"),
        Efeito400("Liquidacao240NaoE06", "06", toRetornoAlteracaoUsoCedente, efNenhum,
                  "Uso da Empresa Alterado"),
        Efeito400("DDA53", "53", toRetornoTituloDDARecusadoCIP, efNenhum, "Recusado no DDA"),
        Efeito400("PagadorDDAA4", "A4", toTipoOcorrenciaNenhum, efNenhum, "Ocorrência A4")),
    [](const auto& info) { return std::string(info.param.Nome); });

// What each event answers to the remittance (C044 with C004; NE033 with NE017): the entry
// confirmed, a request refused, a due-date or value change confirmed.
struct TCasoResposta
{
    const char* Nome;
    std::string Arquivo;
    TCobRespostaRemessa Resposta;
};

class CobRetornoResposta : public testing::TestWithParam<TCasoResposta>
{};

TEST_P(CobRetornoResposta, RespostaARemessa)
{
    TCobBoleto boleto;
    LerRetornoDe(boleto, GetParam().Arquivo);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    // Resposta tells whether the event confirms an entry, refuses a request or confirms an
    // instruction. Liquidations and write-offs answer nothing.
    EXPECT_EQ(boleto.ListadeBoletos()[0].Retorno->Resposta, GetParam().Resposta);
}

TCasoResposta Resposta240(const char* nome, const std::string& codigo, TCobRespostaRemessa r)
{
    return {nome, Retorno240({SegmentoT({{16, codigo}}), SegmentoU({{16, codigo}})}), r};
}

TCasoResposta Resposta400(const char* nome, const std::string& codigo, TCobRespostaRemessa r)
{
    return {nome, Retorno400({Detalhe400({{109, codigo}})}), r};
}

INSTANTIATE_TEST_SUITE_P(
    Codigos, CobRetornoResposta,
    testing::Values(Resposta240("EntradaConfirmada02", "02", rrEntradaConfirmada),
                    Resposta240("EntradaRejeitada03", "03", rrRecusa),
                    Resposta240("InstrucaoRejeitada26", "26", rrRecusa),
                    Resposta240("AlteracaoRejeitada30", "30", rrRecusa),
                    Resposta240("Vencimento14", "14", rrInstrucaoConfirmada),
                    Resposta240("ValorNominal61", "61", rrInstrucaoConfirmada),
                    Resposta240("Baixa09", "09", rrNenhuma),
                    Resposta240("Liquidacao06", "06", rrNenhuma),
                    Resposta400("EntradaConfirmada01", "01", rrEntradaConfirmada),
                    Resposta400("VencimentoAlterado05", "05", rrInstrucaoConfirmada),
                    Resposta400("Rejeicao99", "99", rrRecusa),
                    Resposta400("BaixaManual02", "02", rrNenhuma),
                    Resposta400("Liquidacao21", "21", rrNenhuma)),
    [](const auto& info) { return std::string(info.param.Nome); });

// --- CNAB 400 ---

TEST(CobRetorno400, HeaderEDetalheComTodosOsCampos)
{
    TCobBoleto boleto;
    LerRetornoDe(boleto, Retorno400({Detalhe400()}));
    EXPECT_EQ(boleto.LayoutRemessa, c400);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo, D(2026, 12, 14));
    // The CNAB 400 header has no credit date, so it stays unset.
    EXPECT_FALSE(boleto.DataCreditoLanc.IsSet());
    EXPECT_EQ(boleto.Cedente().Nome, "LOTEADORA SÃO JOSÉ LTDA");
    EXPECT_EQ(boleto.Cedente().Agencia(), "00284");
    EXPECT_EQ(boleto.Cedente().CodigoCedente, "123456");
    // After a CNAB 400 read the bank takes nosso números of up to 15 digits.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 15);

    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    const TCobTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.SeuNumero, T("SEU NUMERO 123", 25));
    EXPECT_EQ(t.Carteira(), "14");
    EXPECT_EQ(t.NossoNumero(), "000000000000001");
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(boleto.Banco().BancoClass().TipoOCorrenciaToCod(t.OcorrenciaOriginal.Tipo), "21");
    EXPECT_TRUE(t.Retorno->MotivoRejeicaoComando.empty());
    EXPECT_EQ(t.Retorno->DataOcorrencia, D(2026, 3, 12));
    EXPECT_EQ(t.NumeroDocumento, T("000123", 10));
    EXPECT_EQ(t.Vencimento(), D(2026, 3, 10));
    EXPECT_EQ(t.ValorDocumento(), M("500.00"));
    EXPECT_EQ(t.Retorno->ValorDespesaCobranca, M("2.50"));
    EXPECT_EQ(t.Retorno->ValorRecebido, M("509.20"));
    EXPECT_EQ(t.ValorMoraJuros, M("1.70"));
    EXPECT_EQ(t.Retorno->DataCredito, D(2026, 3, 13));
}

TEST(CobRetorno400, CadaValorNaSuaPosicao)
{
    const struct
    {
        int Posicao;
        TValorDoTitulo Valor;
    } campos[] = {{176, TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorDespesaCobranca}},
                  {215, TValorDoTitulo{&TCobTitulo::ValorIOF}},
                  {228, TValorDoTitulo{&TCobTitulo::ValorAbatimento}},
                  {241, TValorDoTitulo{&TCobTitulo::ValorDesconto}},
                  {254, TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorRecebido}},
                  {267, TValorDoTitulo{&TCobTitulo::ValorMoraJuros}},
                  {280, TValorDoTitulo{nullptr, &TCobTituloRetorno::ValorOutrosCreditos}}};
    for (const auto& campo : campos) {
        for (const auto& [texto, valor] : std::map<std::string, TCobMoney>{
                 {"0000000012345", M("123.45")}, {"00000000A2345", M("0")}}) {
            TCobBoleto boleto;
            LerRetornoDe(boleto, Retorno400({Detalhe400({{campo.Posicao, texto}})}));
            EXPECT_EQ(campo.Valor(boleto.ListadeBoletos()[0]), valor)
                << "posição " << campo.Posicao << " \"" << texto << "\"";
        }
    }
}

TEST(CobRetorno400, DetalhesTipo1E7RecusaEDatas)
{
    TCobBoleto boleto;
    // Detail types 1 and 7 both become titles, while type 2 is passed over, so three titles come
    // from four details. The reason at 80 is read only on refusal code 99. The last detail has
    // occurrence date zeros, due date 31/02/26 and a blank credit date at 294, all of which must
    // come out unset.
    LerRetornoDe(
        boleto,
        Retorno400(
            {Detalhe400({{109, "99"}, {80, "010"}}),
             Detalhe400({{1, "7"}, {109, "99"}, {80, "000"}}),
             Detalhe400({{1, "2"}}), // message record: passed over
             Detalhe400(
                 {{109, "02"}, {80, "010"}, {111, "000000"}, {147, "310226"}, {294, "      "}})}));
    const TListadeBoletos& lista = boleto.ListadeBoletos();
    ASSERT_EQ(lista.Count(), 3u);
    EXPECT_EQ(lista[0].OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(lista[0].Retorno->MotivoRejeicaoComando, std::vector<std::string>{"10"});
    EXPECT_EQ(lista[0].Retorno->DescricaoMotivoRejeicaoComando,
              std::vector<std::string>{"Inclusão de Título já Existente na Base"});
    // A type 7 refusal with reason "000" has no reason.
    EXPECT_TRUE(lista[1].Retorno->MotivoRejeicaoComando.empty());
    EXPECT_EQ(lista[2].OcorrenciaOriginal.Tipo, toRetornoBaixaManualConfirmada);
    EXPECT_TRUE(lista[2].Retorno->MotivoRejeicaoComando.empty()) << "motivo só na recusa";
    EXPECT_FALSE(lista[2].Retorno->DataOcorrencia.IsSet());
    EXPECT_FALSE(lista[2].Vencimento().IsSet()) << "31/02/26 não existe";
    EXPECT_FALSE(lista[2].Retorno->DataCredito.IsSet());
}

// The reason of a refusal is the 3-digit field at 80-82 (NE032): "001" is reason 1 and "084"
// reason 84, never the first two digits of the field.
TEST(CobRetorno400, MotivoDaRecusaEmTresDigitos)
{
    const struct
    {
        std::string Campo, Codigo, Descricao;
    } casos[] = {
        {"001", "01", "Movimento sem Beneficiário Correspondente"},
        {"084", "84", "Protesto Inválido para Título sem Número do Documento"},
        {"010", "10", "Inclusão de Título já Existente na Base"},
    };
    // Unlike CNAB 240, which drops a leading zero, the three-digit field gives a two-digit code
    // that keeps its zero: "001" becomes "01".
    for (const auto& caso : casos) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, Retorno400({Detalhe400({{109, "99"}, {80, caso.Campo}})}));
        const TListadeBoletos& lista = boleto.ListadeBoletos();
        ASSERT_EQ(lista.Count(), 1u) << caso.Campo;
        EXPECT_EQ(lista[0].Retorno->MotivoRejeicaoComando, std::vector<std::string>{caso.Codigo})
            << caso.Campo;
        EXPECT_EQ(lista[0].Retorno->DescricaoMotivoRejeicaoComando,
                  std::vector<std::string>{caso.Descricao})
            << caso.Campo;
    }
}

TEST(CobRetorno400, FinsDeLinha)
{
    // Two details between header and trailer must give two titles with every line-end style.
    for (const std::string fim : {"\r\n", "\n", "\r"}) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, Arquivo({Header400(), Detalhe400(), Detalhe400(), Trailer400()}, fim));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 2u);
    }
}

TEST(CobRetorno400, CedenteConferidoQuandoNaoLeDoArquivo)
{
    TCobBoleto boleto;
    // ConfiguraCaixa sets a beneficiary. A file with the same one reads, and a different code at
    // 31 must be refused. The CNAB 400 message shows a four-digit agency.
    ConfiguraCaixa(boleto);
    std::istringstream certo(Retorno400({Detalhe400()}));
    boleto.LerRetorno(certo);
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1u);
    std::istringstream outroCodigo(Arquivo({Header400({{31, "654321"}}), Trailer400()}));
    try {
        boleto.LerRetorno(outroCodigo);
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(),
                     "Agencia: 0284 \\ Conta: 654321 do arquivo não correspondem aos dados do "
                     "Cedente!");
    }
}

// --- Round trip: titles written by the remittance writer come back from the bank ---

// The collection of TituloPadrao plus two titles with other numbers, amounts and payers.
void TresTitulos(TCobBoleto& boleto)
{
    // The first title is TituloPadrao's as is. The second has a 15-digit number, a long accented
    // name and a later due date. The third has a short number, one cent and a company payer, so
    // padding, extremes and the payer type are all covered.
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TCobTitulo& b = TituloPadrao(boleto);
    b.SetNossoNumero("987654321012345");
    b.NumeroDocumento = "77";
    b.SeuNumero = "PARCELA 2/60";
    b.SetVencimento(D(2027, 1, 31));
    // A write-off date 30 days after the due date, set after the new due date so it follows it.
    b.DataBaixa = b.Vencimento().AddDays(30);
    b.SetValorDocumento(M("1234.56"));
    b.Sacado.NomeSacado = "Ana Lúcia Gonçalves de Albuquerque e Vasconcelos";
    TCobTitulo& c = TituloPadrao(boleto);
    c.SetNossoNumero("42");
    c.SetValorDocumento(M("0.01"));
    c.Sacado.TipoPessoa = pJuridica;
    c.Sacado.CNPJCPF = "11.444.777/0001-61";
}

std::vector<std::string> Remessa(TCobBoleto& boleto, TCobLayoutRemessa layout,
                                 TPastaTemporaria& pasta)
{
    // Writes file number 42 into the temporary folder, then reads the bytes back and splits them
    // into records.
    boleto.LayoutRemessa = layout;
    boleto.DirArqRemessa = pasta.Caminho().string();
    boleto.NomeArqRemessa = "remessa.rem";
    return Registros(LerBytes(boleto.GerarRemessa(42)));
}

// The text of a remittance record at the given positions, ready to be placed in a return record.
std::string De(const std::string& registro, std::size_t posicao, std::size_t n)
{
    // posicao is 1-based. The remittance bytes are Windows-1252, and the record builders take
    // UTF-8, so the slice is converted before use.
    return Cp1252ToUtf8(registro.substr(posicao - 1, n));
}

TEST(CobRetornoIdaEVolta, Cnab240)
{
    TCobBoleto origem;
    TresTitulos(origem);
    TPastaTemporaria pasta;
    std::vector<std::string> detalhes;
    const std::vector<std::string> remessa = Remessa(origem, c240, pasta);
    for (std::size_t i = 0; i < remessa.size(); ++i) {
        const std::string& p = remessa[i];
        // Index 13 is position 14, the segment letter. The Q segment must come right after its P,
        // and at() throws if it is missing.
        if (p[13] != 'P')
            continue;
        const std::string& q = remessa.at(i + 1);
        // Each P field is copied to the T position the reader expects: portfolio, nosso número,
        // document number, due date, amount and company number. The payer's type, document and
        // name come from Q. Liquidation code 06 makes the title a payment.
        detalhes.push_back(SegmentoT({{16, "06"},
                                      {40, De(p, 41, 2)},
                                      {42, De(p, 43, 15)},
                                      {59, De(p, 63, 11)},
                                      {74, De(p, 78, 8)},
                                      {82, De(p, 86, 15)},
                                      {106, De(p, 196, 25)},
                                      {133, De(q, 18, 1)},
                                      {134, De(q, 19, 15)},
                                      {149, De(q, 34, 40)}}));
        // The paid and received amounts are set to the document amount, so both can be compared
        // with the original.
        detalhes.push_back(SegmentoU({{78, De(p, 86, 15)}, {93, De(p, 86, 15)}}));
    }
    TCobBoleto retorno;
    LerRetornoDe(retorno, Retorno240(detalhes));
    ASSERT_EQ(retorno.ListadeBoletos().Count(), origem.ListadeBoletos().Count());
    for (std::size_t i = 0; i < origem.ListadeBoletos().Count(); ++i) {
        const TCobTitulo& o = origem.ListadeBoletos()[i];
        const TCobTitulo& r = retorno.ListadeBoletos()[i];
        // The remittance writes the document number when there is no SeuNumero, so that is what
        // must come back.
        const std::string seuNumero = o.SeuNumero.empty() ? o.NumeroDocumento : o.SeuNumero;
        EXPECT_EQ(r.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
        EXPECT_EQ(r.Carteira(), "14");
        EXPECT_EQ(r.NossoNumero(), o.NossoNumero());
        EXPECT_EQ(r.NumeroDocumento, T(o.NumeroDocumento, 11));
        EXPECT_EQ(r.SeuNumero, seuNumero);
        EXPECT_EQ(r.Vencimento(), o.Vencimento());
        EXPECT_EQ(r.ValorDocumento(), o.ValorDocumento());
        EXPECT_EQ(r.Retorno->ValorPago, o.ValorDocumento());
        EXPECT_EQ(r.Retorno->ValorRecebido, o.ValorDocumento());
        EXPECT_EQ(r.Sacado.TipoPessoa, o.Sacado.TipoPessoa);
        // The return holds the payer's digits padded with zeros to 15.
        EXPECT_EQ(r.Sacado.CNPJCPF, PadLeft(OnlyNumber(o.Sacado.CNPJCPF), 15, '0'));
        // The name as the remittance wrote it: capitals without accents.
        EXPECT_EQ(r.Sacado.NomeSacado, T(TextoParaBanco(o.Sacado.NomeSacado), 40));
    }
}

TEST(CobRetornoIdaEVolta, Cnab400)
{
    TCobBoleto origem;
    TresTitulos(origem);
    TPastaTemporaria pasta;
    std::vector<std::string> detalhes;
    for (const std::string& d : Remessa(origem, c400, pasta)) {
        // Only detail records, which start with '1', are turned into return details.
        if (d[0] != '1')
            continue;
        // The remittance's positions 111, 121 and 127 (document number, due date and amount) move
        // to 117, 147 and 153 in the return. The amount is also copied to the received amount at
        // 254.
        detalhes.push_back(Detalhe400({{57, De(d, 57, 2)},
                                       {59, De(d, 59, 15)},
                                       {109, "21"},
                                       {117, De(d, 111, 10)},
                                       {147, De(d, 121, 6)},
                                       {153, De(d, 127, 13)},
                                       {254, De(d, 127, 13)}}));
    }
    TCobBoleto retorno;
    LerRetornoDe(retorno, Retorno400(detalhes));
    ASSERT_EQ(retorno.ListadeBoletos().Count(), origem.ListadeBoletos().Count());
    for (std::size_t i = 0; i < origem.ListadeBoletos().Count(); ++i) {
        const TCobTitulo& o = origem.ListadeBoletos()[i];
        const TCobTitulo& r = retorno.ListadeBoletos()[i];
        EXPECT_EQ(r.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
        EXPECT_EQ(r.NossoNumero(), o.NossoNumero());
        EXPECT_EQ(r.NumeroDocumento, T(o.NumeroDocumento, 10));
        EXPECT_EQ(r.Vencimento(), o.Vencimento());
        EXPECT_EQ(r.ValorDocumento(), o.ValorDocumento());
        EXPECT_EQ(r.Retorno->ValorRecebido, o.ValorDocumento());
    }
}

// --- The bank's pre-critique of a remittance ---

struct TCasoPreCritica
{
    const char* Nome;
    std::vector<std::string> Registros;
    bool Rejeitada;
    std::string Situacao;
    // Each reason is compared as a line number and text pair.
    std::vector<std::pair<std::size_t, std::string>> Motivos; // line, text
    // How many titles the file must still produce besides the rejection.
    std::size_t Titulos;
};

class CobRetornoPreCritica : public testing::TestWithParam<TCasoPreCritica>
{};

TEST_P(CobRetornoPreCritica, RejeicaoEMotivosNuncaSucessoVazio)
{
    const TCasoPreCritica& caso = GetParam();
    TCobBoleto boleto;
    LerRetornoDe(boleto, Arquivo(caso.Registros));
    const TCobRejeicaoRemessa& rejeicao = boleto.RejeicaoRemessa;
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    // Rejeitada is compared in every case, including false, so a rejected remittance can never
    // show up as a success with no reasons.
    EXPECT_EQ(rejeicao.Rejeitada, caso.Rejeitada);
    EXPECT_EQ(rejeicao.Situacao, caso.Situacao);
    std::vector<std::pair<std::size_t, std::string>> motivos;
    for (const TCobMotivoRejeicaoRemessa& m : rejeicao.Motivos)
        motivos.emplace_back(m.Linha, m.Texto);
    EXPECT_EQ(motivos, caso.Motivos);
    EXPECT_EQ(boleto.ListadeBoletos().Count(), caso.Titulos);
}

// Situation code 5 at 143 and its text at 172 of the file header.
const std::vector<TCampo> Rejeitada5{{143, "5"}, {172, "REMESSA REJEITADA"}};

// W critique texts are trimmed and reported with their line numbers. W records alone mark the file
// as rejected even without a code. Code 5 means rejected, with or without reasons, and titles
// still read. Code 4 is rejected too: each refused T becomes one reason on its own line, naming
// the nosso número, seu número and every code, with its two digits kept, and description. Code 3
// and a W reason in an ordinary return are not rejections.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, CobRetornoPreCritica,
    testing::Values(
        TCasoPreCritica{"SoSegmentosW",
                        {Header240(), Lote240(), CriticaW("CEDENTE NAO CADASTRADO"),
                         CriticaW("  CODIGO DO CONVENIO INVALIDO  "), TrailerLote240(),
                         Trailer240()},
                        true,
                        "",
                        {{3, "CEDENTE NAO CADASTRADO"}, {4, "CODIGO DO CONVENIO INVALIDO"}},
                        0},
        TCasoPreCritica{"Codigo5",
                        {Header240(Rejeitada5), Lote240(), CriticaW("CEDENTE NAO CADASTRADO"),
                         TrailerLote240(), Trailer240()},
                        true,
                        "REMESSA REJEITADA",
                        {{3, "CEDENTE NAO CADASTRADO"}},
                        0},
        TCasoPreCritica{"Codigo5SemHeaderDeLote",
                        {Header240(Rejeitada5), CriticaW("LOTE INVALIDO"), Trailer240()},
                        true,
                        "REMESSA REJEITADA",
                        {{2, "LOTE INVALIDO"}},
                        0},
        TCasoPreCritica{"Codigo5SemMotivos",
                        {Header240(Rejeitada5), Lote240(), TrailerLote240(), Trailer240()},
                        true,
                        "REMESSA REJEITADA",
                        {},
                        0},
        TCasoPreCritica{"Codigo5ComTitulosAceitos",
                        {Header240(Rejeitada5), Lote240(), SegmentoT({{16, "02"}}), SegmentoU(),
                         CriticaW("SACADO SEM ENDERECO"), TrailerLote240(), Trailer240()},
                        true,
                        "REMESSA REJEITADA",
                        {{5, "SACADO SEM ENDERECO"}},
                        1},
        TCasoPreCritica{"Codigo4ComTituloRecusado",
                        {Header240({{143, "4"}, {172, "REMESSA PROCESSADA P"}}), Lote240(),
                         SegmentoT({{16, "02"}}), SegmentoU(),
                         SegmentoT({{16, "03"}, {42, "000000000000007"}, {214, "08A4  B2  "}}),
                         SegmentoU(), TrailerLote240(), Trailer240()},
                        true,
                        "REMESSA PROCESSADA P",
                        {{5, "Entrada Rejeitada do nosso número 000000000000007 (seu número "
                             "000123): 08 Nosso Número Inválido; A4 Pagador DDA; B2 Valor "
                             "Nominal do Título Conflitante"}},
                        2},
        TCasoPreCritica{"Codigo3Processada",
                        {Header240({{143, "3"}, {172, "REMESSA PROCESSADA"}}), Lote240(),
                         SegmentoT({{16, "02"}}), SegmentoU(), TrailerLote240(), Trailer240()},
                        false,
                        "REMESSA PROCESSADA",
                        {},
                        1},
        TCasoPreCritica{"RetornoComum",
                        {Header240(), Lote240(), SegmentoT(), SegmentoU(), SegmentoW("03", "08"),
                         TrailerLote240(), Trailer240()},
                        false,
                        "",
                        {},
                        1},
        TCasoPreCritica{"SoHeaders",
                        {Header240(), Lote240(), TrailerLote240(), Trailer240()},
                        false,
                        "",
                        {},
                        0}),
    [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobRetornoPreCritica, LeituraSeguinteEsqueceARejeicao)
{
    TCobBoleto boleto;
    LerRetornoDe(boleto, Arquivo({Header240(Rejeitada5), Lote240(), CriticaW("X"), TrailerLote240(),
                                  Trailer240()}));
    ASSERT_TRUE(boleto.RejeicaoRemessa.Rejeitada);
    // The text gives the situation, then one "Linha n: text" line for each reason.
    EXPECT_EQ(TextoRejeicaoRemessa(boleto.RejeicaoRemessa),
              "O banco rejeitou a remessa: REMESSA REJEITADA.\nLinha 3: X\n");
    // A second read on the same boleto must clear the earlier rejection and its reasons.
    LerRetornoDe(boleto, Retorno240({SegmentoT(), SegmentoU()}));
    EXPECT_FALSE(boleto.RejeicaoRemessa.Rejeitada);
    EXPECT_TRUE(boleto.RejeicaoRemessa.Motivos.empty());
}

// --- Numeric fields that hold no number ---

TEST(CobRetornoCamposNumericos, NossoNumeroComLetraParaALeitura)
{
    const struct
    {
        std::string Arquivo;
        std::string Mensagem;
    } casos[] = {
        {Retorno240({SegmentoT({{42, "00000000003244X"}}), SegmentoU()}),
         "Linha 3 do arquivo de retorno: o nosso número \"00000000003244X\" (posições 42-56) não é "
         "um número."},
        {Retorno240({SegmentoT(), SegmentoU(), SegmentoT({{42, "0000000 0003244"}})}),
         "Linha 5 do arquivo de retorno: o nosso número \"0000000 0003244\" (posições 42-56) não é "
         "um número."},
        {Retorno400({Detalhe400({{59, "0000000000-3244"}})}),
         "Linha 2 do arquivo de retorno: o nosso número \"0000000000-3244\" (posições 59-73) não é "
         "um número."}};
    for (const auto& caso : casos) {
        TCobBoleto boleto;
        try {
            LerRetornoDe(boleto, caso.Arquivo);
            ADD_FAILURE() << caso.Mensagem;
        } catch (const ECobException& e) {
            EXPECT_EQ(e.what(), caso.Mensagem);
        }
    }
    // All blanks: not informed, as before.
    TCobBoleto boleto;
    // A blank nosso número is not an error and reads as 15 zeros.
    LerRetornoDe(boleto, Retorno240({SegmentoT({{42, std::string(15, ' ')}})}));
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), std::string(15, '0'));
}

TEST(CobRetornoCamposNumericos, ValorEDataSemNumeroSaoAvisosDoTitulo)
{
    const struct
    {
        const char* Nome;
        std::string Arquivo;
        std::vector<std::string> Avisos;
    } casos[] = {
        {"Limpo240", Retorno240({SegmentoT(), SegmentoU()}), {}},
        {"Limpo400", Retorno400({Detalhe400()}), {}},
        {"ZerosNaoSaoAviso",
         Retorno240(
             {SegmentoT({{74, "00000000"}}), SegmentoU({{138, "00000000"}, {146, "00000026"}})}),
         {}},
        {"ValorDoDocumento240",
         Retorno240({SegmentoT({{82, "00000000005X000"}}), SegmentoU()}),
         {"Linha 3, posições 82-96: \"00000000005X000\" não é um valor; lido como 0,00."}},
        {"PagoEDataDaOcorrencia240",
         Retorno240({SegmentoT(), SegmentoU({{78, "0000000000511 0"}, {138, "3203202A"}})}),
         {"Linha 4, posições 78-92: \"0000000000511 0\" não é um valor; lido como 0,00.",
          "Linha 4, posições 138-145: \"3203202A\" não é uma data; lida como não informada."}},
        {"EmBrancoNaoInformado",
         Retorno240({SegmentoT({{74, "        "}, {82, std::string(15, ' ')}}),
                     SegmentoU({{78, std::string(15, ' ')}, {138, "        "}})}),
         {}},
        {"Recebido400",
         Retorno400({Detalhe400({{254, "00000000509.2"}, {111, "310226"}})}),
         {"Linha 2, posições 111-116: \"310226\" não é uma data; lida como não informada.",
          "Linha 2, posições 254-266: \"00000000509.2\" não é um valor; lido como 0,00."}}};
    for (const auto& caso : casos) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, caso.Arquivo);
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u) << caso.Nome;
        EXPECT_EQ(boleto.ListadeBoletos()[0].Retorno->Avisos, caso.Avisos) << caso.Nome;
    }
    // The reading itself is the layout's: 0 and no date.
    TCobBoleto boleto;
    LerRetornoDe(
        boleto, Retorno240({SegmentoT(), SegmentoU({{78, "0000000000511 0"}, {138, "3203202A"}})}));
    // With warnings present, the values read are the same as without them: zero and no date.
    EXPECT_TRUE(boleto.ListadeBoletos()[0].Retorno->ValorPago.IsZero());
    EXPECT_FALSE(boleto.ListadeBoletos()[0].Retorno->DataOcorrencia.IsSet());
}

// --- The same payment reads the same in both layouts ---

TEST(CobRetorno400, LiquidacaoComoNoCnab240)
{
    TCobBoleto cnab240;
    // The CNAB 240 channel and form "0402" match the CNAB 400 "0042" below. CodigoLiquidacao keeps
    // each layout's width ("04" against "004"), while the descriptions match.
    LerRetornoDe(cnab240, Retorno240({SegmentoT({{97, "237"}, {100, "01234"}, {214, "0402"}}),
                                      SegmentoU({{78, "000000000050920"}})}));
    TCobBoleto cnab400;
    // The channel has three digits at 189-191 (NE035), the form of payment one at 192.
    LerRetornoDe(cnab400, Retorno400({Detalhe400({{166, "237"}, {169, "01234"}, {189, "0042"}})}));
    const TCobTitulo& a = cnab240.ListadeBoletos()[0];
    const TCobTitulo& b = cnab400.ListadeBoletos()[0];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(b.Retorno->ValorPago, M("509.20"));
    EXPECT_EQ(b.Retorno->ValorPago, a.Retorno->ValorPago);
    EXPECT_EQ(b.Retorno->ValorRecebido, a.Retorno->ValorRecebido);
    EXPECT_EQ(b.Retorno->Liquidacao.Banco, 237);
    EXPECT_EQ(b.Retorno->Liquidacao.Banco, a.Retorno->Liquidacao.Banco);
    EXPECT_EQ(b.Retorno->Liquidacao.Agencia, "01234");
    EXPECT_EQ(b.Retorno->Liquidacao.Agencia, a.Retorno->Liquidacao.Agencia);
    EXPECT_EQ(b.Retorno->Liquidacao.Origem, a.Retorno->Liquidacao.Origem);
    EXPECT_EQ(b.Retorno->Liquidacao.FormaPagto, "Cheque");
    EXPECT_EQ(b.Retorno->Liquidacao.FormaPagto, a.Retorno->Liquidacao.FormaPagto);
    // The three digits at 189-191 keep their leading zeros.
    EXPECT_EQ(b.Retorno->CodigoLiquidacao, "004");
    EXPECT_EQ(b.Retorno->CodigoLiquidacaoDescricao, "Compensação Eletrônica");
    EXPECT_EQ(b.Retorno->CodigoLiquidacaoDescricao, a.Retorno->CodigoLiquidacaoDescricao);

    // The settlement bank as in CNAB 240: 000 is the Caixa, a non-number -1.
    for (const auto& [texto, banco] : std::map<std::string, int>{{"000", 104}, {"1X4", -1}}) {
        TCobBoleto boleto;
        // As in CNAB 240, "000" at 166 reads as 104 and letters as -1.
        LerRetornoDe(boleto, Retorno400({Detalhe400({{166, texto}})}));
        EXPECT_EQ(boleto.ListadeBoletos()[0].Retorno->Liquidacao.Banco, banco) << texto;
    }
    // Not a payment: no channel.
    TCobBoleto recusado;
    // On refusal 99 the channel field is not read, so there is no channel or form.
    LerRetornoDe(recusado, Retorno400({Detalhe400({{109, "99"}, {80, "010"}, {189, "0042"}})}));
    EXPECT_EQ(recusado.ListadeBoletos()[0].Retorno->CodigoLiquidacao, "");
    EXPECT_EQ(recusado.ListadeBoletos()[0].Retorno->Liquidacao.FormaPagto, "");
}

TEST(CobRetorno400, CanalDaLiquidacaoOuBaixaEFormaDePagamento)
{
    const struct
    {
        std::string Ocorrencia;
        std::string Campos; // 189-192
        std::string Canal;
        std::string Descricao;
        std::string Forma;
    } casos[] = {{"21", "0041", "004", "Compensação Eletrônica", "Dinheiro"},
                 {"21", "0060", "006", "Internet Banking", ""},
                 {"21", "0032", "003", "Agências CAIXA", "Cheque"},
                 {"22", "0081", "008", "Em Cartório", "Dinheiro"},
                 {"35", "0020", "002", "Unidade Lotérica", ""},
                 {"35", "0070", "007", "Correspondente CAIXA Aqui", ""},
                 {"02", "0100", "010", "Comandada Cliente via Arquivo", ""},
                 {"23", "0090", "009", "Comandada Banco", ""},
                 {"25", "0110", "011", "Comandada Cliente On-line", ""},
                 {"21", "0050", "005", "", ""}};
    for (const auto& caso : casos) {
        TCobBoleto boleto;
        LerRetornoDe(boleto,
                     Retorno400({Detalhe400({{109, caso.Ocorrencia}, {189, caso.Campos}})}));
        const TCobTituloRetorno& r = *boleto.ListadeBoletos()[0].Retorno;
        EXPECT_EQ(r.CodigoLiquidacao, caso.Canal) << caso.Ocorrencia << " " << caso.Campos;
        EXPECT_EQ(r.CodigoLiquidacaoDescricao, caso.Descricao) << caso.Campos;
        EXPECT_EQ(r.Liquidacao.FormaPagto, caso.Forma) << caso.Campos;
    }
}

TEST(CobRetorno400, DocumentoDoCedenteNosDetalhes)
{
    TCobBoleto cnpj;
    // The CNAB 400 beneficiary document comes from the details: type at 2 and 14 digits at 4-17.
    // The default is a CNPJ.
    LerRetornoDe(cnpj, Retorno400({Detalhe400()}));
    EXPECT_EQ(cnpj.Cedente().TipoInscricao, pJuridica);
    EXPECT_EQ(cnpj.Cedente().CNPJCPF(), "11.222.333/0001-81");
    TCobBoleto cpf;
    LerRetornoDe(cpf, Retorno400({Detalhe400({{2, "01"}, {4, "00052998224725"}})}));
    EXPECT_EQ(cpf.Cedente().TipoInscricao, pFisica);
    EXPECT_EQ(cpf.Cedente().CNPJCPF(), "529.982.247-25");
    TCobBoleto invalido;
    try {
        // The CNPJ ends in 82 instead of 81, so the check digits fail with a message naming
        // positions 4-17.
        LerRetornoDe(invalido, Retorno400({Detalhe400({{4, "11222333000182"}})}));
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(), "Linha 2 do arquivo de retorno: CPF/CNPJ do beneficiário nas "
                               "posições 4-17: CNPJ inválido.");
    }
}

} // namespace
