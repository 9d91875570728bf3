#include "tests/collection/CobFixture.h"

#include "collection/CobException.h"

#include <gtest/gtest.h>

namespace {

const std::string NomeCedente = "Loteadora São José Ltda";

// Writes the CNAB 240 remittance number 42 of the collection and returns its records.
std::vector<std::string> Gerar240(TCobBoleto& boleto, TPastaTemporaria& pasta)
{
    boleto.LayoutRemessa = c240;
    boleto.DirArqRemessa = (pasta.Caminho() / "remessa").string();
    boleto.NomeArqRemessa = "E1300042.rem";
    const std::string caminho = boleto.GerarRemessa(42);
    EXPECT_EQ(caminho, boleto.DirArqRemessa + "/E1300042.rem");
    return Registros(LerBytes(caminho));
}

TEST(CobRemessa240, UmTituloComMensagemRegistroARegistro)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    ASSERT_EQ(r.size(), 8u);

    ConfereRegistro(r[0], 240,
                    {{1, "104"},
                     {4, "0000"},
                     {8, "0"},
                     {9, B(9)},
                     {18, "2"},
                     {19, "11222333000181"},
                     {33, Z(20)},
                     {53, "00284"},
                     {58, "0"},
                     {59, "1234560"},
                     {66, Z(6)},
                     {72, "0"},
                     {73, T(NomeCedente, 30)},
                     {103, T("CAIXA ECONOMICA FEDERAL", 30)},
                     {133, B(10)},
                     {143, "1"},
                     {144, "13122026"},
                     {152, "102030"},
                     {158, "000042"},
                     {164, "050"},
                     {167, "00000"},
                     {172, B(20)},
                     {192, T("REMESSA-PRODUCAO", 20)},
                     {212, B(4)},
                     {216, B(25)}});

    ConfereRegistro(r[1], 240, {{1, "104"},        {4, "0001"},
                                {8, "1"},          {9, "R"},
                                {10, "01"},        {12, "00"},
                                {14, "030"},       {17, " "},
                                {18, "2"},         {19, "011222333000181"},
                                {34, "1234560"},   {41, Z(13)},
                                {54, "00284"},     {59, "0"},
                                {60, "123456"},    {66, Z(7)},
                                {73, "0"},         {74, T(NomeCedente, 30)},
                                {104, B(40)},      {144, B(40)},
                                {184, "00000042"}, {192, "13122026"},
                                {200, Z(8)},       {208, B(33)}});

    ConfereRegistro(r[2], 240,
                    {{1, "104"},
                     {4, "0001"},
                     {8, "3"},
                     {9, "00001"},
                     {14, "P"},
                     {15, " "},
                     {16, "01"},
                     {18, "00284"},
                     {23, "0"},
                     {24, "1234560"},
                     {31, Z(10)},
                     {41, "14"},
                     {43, "000000000000001"},
                     {58, "1"},
                     {59, "1"},
                     {60, "2"},
                     {61, "20"},
                     {63, T("000123", 11)},
                     {74, B(4)},
                     {78, "10032026"},
                     {86, "000000000050000"},
                     {101, "00000"},
                     {106, "0"},
                     {107, "02"},
                     {109, "N"},
                     {110, "01022026"},
                     {118, "1"},
                     {119, "10032026"},
                     {127, "000000000000017"},
                     {142, "0"},
                     {143, Z(8)},
                     {151, Z(15)},
                     {166, Z(15)},
                     {181, Z(15)},
                     {196, T("000123", 25)},
                     {221, "3"},
                     {222, "00"},
                     {224, "1"},
                     {225, "030"},
                     {228, "09"},
                     {230, Z(10)},
                     {240, " "}});

    ConfereRegistro(r[3], 240,
                    {{1, "10400013"},
                     {9, "00002"},
                     {14, "Q"},
                     {15, " "},
                     {16, "01"},
                     {18, "1"},
                     {19, "000052998224725"},
                     {34, T("José da Silva Conceição", 40)},
                     {74, T("Rua das Acácias 10 Casa 2", 40)},
                     {114, T("Centro", 15)},
                     {129, "01001000"},
                     {137, T("São Paulo", 15)},
                     {152, "SP"},
                     {154, "0"},
                     {155, Z(15)},
                     {170, B(40)},
                     {210, B(3)},
                     {213, B(20)},
                     {233, B(8)}});

    ConfereRegistro(r[4], 240,
                    {{1, "10400013"},
                     {9, "00003"},
                     {14, "R"},
                     {15, " "},
                     {16, "01"},
                     {18, "0"},
                     {19, Z(8)},
                     {27, Z(15)},
                     {42, "0"},
                     {43, Z(8)},
                     {51, Z(15)},
                     {66, "2"},
                     {67, "11032026"},
                     {75, "000000000000200"},
                     {90, B(10)},
                     {100, B(40)},
                     {140, B(40)},
                     {180, T("jose@example.com", 50)},
                     {230, B(11)}});

    ConfereRegistro(r[5], 240,
                    {{1, "10400013"},
                     {9, "00004"},
                     {14, "S"},
                     {15, " "},
                     {16, "01"},
                     {18, "2"},
                     {19, "00"},
                     {21, T("Parcela 1/60 / Lote 5 quadra B", 140)},
                     {161, "00"},
                     {163, B(78)}});

    ConfereRegistro(r[6], 240,
                    {{1, "104"},
                     {4, "0001"},
                     {8, "5"},
                     {9, B(9)},
                     {18, "000006"},
                     {24, "000001"},
                     {30, "00000000000050000"},
                     {47, Z(6)},
                     {53, Z(17)},
                     {70, Z(6)},
                     {76, Z(17)},
                     {93, B(31)},
                     {124, B(117)}});

    ConfereRegistro(r[7], 240,
                    {{1, "104"},
                     {4, "9999"},
                     {8, "9"},
                     {9, B(9)},
                     {18, "000001"},
                     {24, "000008"},
                     {30, B(6)},
                     {36, B(205)}});
}

TEST(CobRemessa240, AcentosEmWindows1252)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto).Sacado.NomeSacado = "Ângela Conceição Müller €";
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    EXPECT_EQ(r[3].substr(33, 25), "\xC2ngela Concei\xE7\xE3o M\xFCller \x80");
    EXPECT_EQ(r[0].substr(72, 23), "Loteadora S\xE3o Jos\xE9 Ltda");
}

TEST(CobRemessa240, DoisTitulosSemMensagemSomamNoTrailerDoLote)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& a = TituloPadrao(boleto);
    a.Mensagem.clear();
    a.SetValorDocumento(TCobMoney::FromText("10.00"));
    TCobTitulo& b = TituloPadrao(boleto);
    b.Mensagem.clear();
    b.SetValorDocumento(TCobMoney::FromText("20.50"));
    b.SetNossoNumero("2");
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[5].substr(8, 6), "00004P");
    EXPECT_EQ(r[7].substr(8, 6), "00006R");
    EXPECT_EQ(r[8].substr(17, 29), "000008"
                                   "000002"
                                   "00000000000003050");
    EXPECT_EQ(r[9].substr(17, 12), "000001000010");

    // A second file from the same collection counts from zero again.
    const std::vector<std::string> outra = Gerar240(boleto, pasta);
    EXPECT_EQ(outra[8].substr(17, 29), "000008"
                                       "000002"
                                       "00000000000003050");
}

struct TCasoMensagem
{
    std::vector<std::string> Linhas;
    std::string Tipo;
    std::string Texto; // positions 19 onwards, trimmed
};

class CobRemessa240SegmentoS : public testing::TestWithParam<TCasoMensagem>
{};

TEST_P(CobRemessa240SegmentoS, TipoETextoDaMensagem)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto).Mensagem = GetParam().Linhas;
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    ASSERT_EQ(r.size(), 8u);
    const std::string& s = r[5];
    EXPECT_EQ(s.substr(13, 1), "S");
    EXPECT_EQ(s.substr(17, 1), GetParam().Tipo);
    EXPECT_EQ(s.substr(18, GetParam().Texto.size()), GetParam().Texto);
    EXPECT_EQ(s.find_last_not_of(' ') + 1, 18 + GetParam().Texto.size());
}

INSTANTIATE_TEST_SUITE_P(
    Mensagem, CobRemessa240SegmentoS,
    testing::Values(TCasoMensagem{{"Uma linha"}, "2", "00Uma linha" + B(131) + "00"},
                    TCasoMensagem{{"A", "B"}, "2", "00A / B" + B(135) + "00"},
                    TCasoMensagem{{"L1", "L2", "Terceira"}, "3", "Terceira"},
                    TCasoMensagem{{"1", "2", "3", "4", "5", "6", "7", "8"},
                                  "3",
                                  T("3", 40) + T("4", 40) + T("5", 40) + T("6", 40) + "7"},
                    TCasoMensagem{
                        {"Quebra\r\nno meio"}, "2", "00Quebra  no meio" + B(125) + "00"}));

TEST(CobRemessa240, ProtestoBaixaEVersao101)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    boleto.Banco().SetLayoutVersaoArquivo(101);
    boleto.Banco().SetLayoutVersaoLote(60);
    boleto.Homologacao = true;
    TCobTitulo& t = TituloPadrao(boleto);
    t.DataBaixa = TCobDate();
    t.SetDataProtesto(t.Vencimento().AddDays(10));
    t.ValorDesconto = TCobMoney::FromText("5.00");
    t.DataDesconto = TCobDate::FromYMD(2026, 3, 5);
    t.TipoDesconto = tdPercentualAteDataInformada;
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    EXPECT_EQ(r[0].substr(163, 3), "101");
    EXPECT_EQ(r[0].substr(191, 20), T("REMESSA-TESTE", 20));
    EXPECT_EQ(r[1].substr(13, 3), "060");
    EXPECT_EQ(r[2].substr(141, 24), "205032026000000000000500");
    EXPECT_EQ(r[2].substr(220, 7), "1102000"); // protest in 10 days, write-off code 2
    EXPECT_EQ(r[3].substr(209, 3), "000");     // Q 210-212 with layout other than 050
}

TEST(CobRemessa240, BeneficiarioDeSeteDigitosEmLayout107067)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    boleto.Banco().SetLayoutVersaoArquivo(107);
    boleto.Banco().SetLayoutVersaoLote(67);
    boleto.Cedente().CodigoCedente = "1234567";
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    EXPECT_EQ(r[0].substr(58, 7), "1234567");
    EXPECT_EQ(r[1].substr(33, 7), "1234567");
    EXPECT_EQ(r[1].substr(59, 6), "000000");
    EXPECT_EQ(r[2].substr(23, 7), "1234567");
}

TEST(CobRemessa240, SemJurosMultaNemValidade)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = TituloPadrao(boleto);
    t.ValorMoraJuros = TCobMoney();
    t.PercentualMulta = 0;
    t.DataBaixa = TCobDate();
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    EXPECT_EQ(r[2].substr(117, 24), "3" + Z(23));
    EXPECT_EQ(r[2].substr(223, 4), "1000");
    EXPECT_EQ(r[4].substr(65, 24), "0" + Z(23));
}

} // namespace
