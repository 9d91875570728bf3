/*
 * End-to-end tests of 240-column remittance files. Each test fills a boleto through the fixtures,
 * writes remittance 42 to a temporary folder with Gerar240, reads it back as CR LF records and
 * checks fixed positions. The record order asserted is file header, batch header, segments P, Q
 * and R per title plus S when the title has a message, then batch trailer and file trailer, so
 * indexes into r move by three or four per title. The substr checks use 0-based offsets, one less
 * than the 1-based positions in the layout and in the ConfereRegistro tables.
 */
#include "tests/collection/CobFixture.h"

#include "collection/CobException.h"

#include <gtest/gtest.h>

namespace {

// As the file carries it: capitals without accents.
const std::string NomeCedente = "LOTEADORA SAO JOSE LTDA";

// Writes the CNAB 240 remittance number 42 of the collection and returns its records.
std::vector<std::string> Gerar240(TCobBoleto& boleto, TPastaTemporaria& pasta)
{
    boleto.LayoutRemessa = c240;
    // The remessa subfolder does not exist yet, so GerarRemessa has to create it for the file to
    // be read back.
    boleto.DirArqRemessa = (pasta.Caminho() / "remessa").string();
    boleto.NomeArqRemessa = "E1300042.rem";
    const std::string caminho = boleto.GerarRemessa(42);
    // GerarRemessa returns the full path, built from folder and name joined by '/'.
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
    // Eight records: file header, batch header, segments P, Q, R and S of the single title, batch
    // trailer and file trailer.
    ASSERT_EQ(r.size(), 8u);

    // File header: bank 104, inscription type 2 with the 14-digit CNPJ, agency 00284, the
    // six-digit beneficiary code followed by its check digit, generation date and time, file
    // number 000042, layout 050, and the REMESSA-PRODUCAO label used outside homologation.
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

    // Batch header: operation R, service 01 and layout 030. The CNPJ widens to 15 digits here, and
    // the remittance number appears again as 00000042 next to the generation date.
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

    // Segment P: modality 14 with the 15-digit nosso número, document number, due date, and value
    // 500.00 written in cents. It also carries interest code 1 from the due date at 0.17 a day,
    // protest code 3 with 00 days, and write-off code 1 after 030 days.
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

    // Segment Q: inscription type 1 with the payer's 15-digit CPF, and name and address in
    // capitals without accents. The number and complement are joined to the street, and the postal
    // code loses its hyphen.
    ConfereRegistro(r[3], 240,
                    {{1, "10400013"},
                     {9, "00002"},
                     {14, "Q"},
                     {15, " "},
                     {16, "01"},
                     {18, "1"},
                     {19, "000052998224725"},
                     {34, T("JOSE DA SILVA CONCEICAO", 40)},
                     {74, T("RUA DAS ACACIAS 10 CASA 2", 40)},
                     {114, T("CENTRO", 15)},
                     {129, "01001000"},
                     {137, T("SAO PAULO", 15)},
                     {152, "SP"},
                     {154, "0"},
                     {155, Z(15)},
                     {170, B(40)},
                     {210, B(3)},
                     {213, B(20)},
                     {233, B(8)}});

    // Segment R: zeros for both discounts, then fine code 2 from the day after the due date, with
    // 2 percent written as 000000000000200, and the payer's e-mail.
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

    // Segment S of type 2: the two message lines are joined by " / " into one 140-column text in
    // capitals.
    ConfereRegistro(r[5], 240,
                    {{1, "10400013"},
                     {9, "00004"},
                     {14, "S"},
                     {15, " "},
                     {16, "01"},
                     {18, "2"},
                     {19, "00"},
                     {21, T("PARCELA 1/60 / LOTE 5 QUADRA B", 140)},
                     {161, "00"},
                     {163, B(78)}});

    // Batch trailer: six records (batch header, four segments, batch trailer), one title, and a
    // total of 500.00 in cents.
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

    // File trailer: one batch and eight records in the whole file.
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

// Every alphanumeric field the bank reads in capitals, without accents, "ç" or special characters
// (item 3.2 of the manual); the title keeps its own text.
TEST(CobRemessa240, TextoDoBancoEmMaiusculasSemAcentos)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // Ampersand, colon, dollar sign, parentheses and apostrophe each become a space, accents are
    // removed, and º becomes O, while points, commas and slashes stay.
    boleto.Cedente().Nome = "Açaí & Cia. Loteamentos";
    TCobTitulo& t = TituloPadrao(boleto);
    t.Sacado.NomeSacado = "Ângela Conceição Müller €";
    t.Sacado.Logradouro = "Av. João Naves d'Ávila";
    t.Sacado.Numero = "nº 1.200";
    t.Sacado.Complemento = "(fundos)";
    t.Sacado.Bairro = "Jardim Karaíba";
    t.Sacado.Cidade = "Uberlândia";
    t.Sacado.UF = "mg";
    t.Sacado.Email = "Angela@Example.com";
    t.Mensagem = {"Juros: R$ 0,50 ao dia", "Não receber após 30/04/2026"};
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    // Offset 72 is file-header position 73, and offset 73 is batch-header position 74; both hold
    // the converted beneficiary name.
    EXPECT_EQ(r[0].substr(72, 30), T("ACAI   CIA. LOTEAMENTOS", 30));
    EXPECT_EQ(r[1].substr(73, 30), T("ACAI   CIA. LOTEAMENTOS", 30));
    EXPECT_EQ(r[3].substr(33, 40), T("ANGELA CONCEICAO MULLER", 40));
    EXPECT_EQ(r[3].substr(73, 40), T("AV. JOAO NAVES D AVILA NO 1.200  FUNDOS", 40));
    EXPECT_EQ(r[3].substr(113, 15), T("JARDIM KARAIBA", 15));
    // The state code, upper-cased, follows the 15-column city directly.
    EXPECT_EQ(r[3].substr(136, 17), T("UBERLANDIA", 15) + "MG");
    EXPECT_EQ(r[4].substr(179, 50), T("Angela@Example.com", 50)) << "an e-mail keeps its text";
    EXPECT_EQ(r[5].substr(20, 140), T("JUROS  R  0,50 AO DIA / NAO RECEBER APOS 30/04/2026", 140));
    // The conversion happens only on the way out: the title and the beneficiary keep their
    // original text.
    EXPECT_EQ(t.Sacado.Cidade, "Uberlândia");
    EXPECT_EQ(boleto.Cedente().Nome, "Açaí & Cia. Loteamentos");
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
    // Without messages each title has three segments, so the second title's P is record 5 with
    // sequence 00004, and its R carries 00006.
    EXPECT_EQ(r[5].substr(8, 6), "00004P");
    EXPECT_EQ(r[7].substr(8, 6), "00006R");
    // Batch trailer: 8 records, 2 titles, and a total of 30.50 (10.00 + 20.50) in cents.
    EXPECT_EQ(r[8].substr(17, 29), "000008"
                                   "000002"
                                   "00000000000003050");
    // File trailer: 1 batch and 10 records.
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
    // S is record 5. Its type sits at offset 17 and its text starts at offset 18, and the last
    // check makes sure only blanks follow the expected text.
    const std::string& s = r[5];
    EXPECT_EQ(s.substr(13, 1), "S");
    EXPECT_EQ(s.substr(17, 1), GetParam().Tipo);
    EXPECT_EQ(s.substr(18, GetParam().Texto.size()), GetParam().Texto);
    EXPECT_EQ(s.find_last_not_of(' ') + 1, 18 + GetParam().Texto.size());
}

INSTANTIATE_TEST_SUITE_P(
    Mensagem, CobRemessa240SegmentoS,
    testing::Values(TCasoMensagem{{"Uma linha"}, "2", "00UMA LINHA" + B(131) + "00"},
                    TCasoMensagem{{"A", "B"}, "2", "00A / B" + B(135) + "00"},
                    TCasoMensagem{{"L1", "L2", "Terceira"}, "3", "TERCEIRA"},
                    TCasoMensagem{{"1", "2", "3", "4", "5", "6", "7", "8"},
                                  "3",
                                  T("3", 40) + T("4", 40) + T("5", 40) + T("6", 40) + "7"},
                    TCasoMensagem{
                        {"Quebra\r\nno meio"}, "2", "00QUEBRA  NO MEIO" + B(125) + "00"}));

TEST(CobRemessa240, ProtestoBaixaEVersao101)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // Layout 101/060 and homologation change the version fields and turn the file label into
    // REMESSA-TESTE.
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
    // Discount: type 2 at P 142, then its date, then the value 5.00 in cents.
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
    // Under layout 107/067 the seven-digit code is written whole in the file header, the batch
    // header and segment P, and the batch-header field that held the six-digit code becomes zeros.
    EXPECT_EQ(r[0].substr(58, 7), "1234567");
    EXPECT_EQ(r[1].substr(33, 7), "1234567");
    EXPECT_EQ(r[1].substr(59, 6), "000000");
    EXPECT_EQ(r[2].substr(23, 7), "1234567");
}

TEST(CobRemessa240, SemJurosNemMulta)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = TituloPadrao(boleto);
    t.ValorMoraJuros = TCobMoney();
    t.PercentualMulta = 0;
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    // Without interest, P 118 carries code 3 with a zero date and value, and the write-off part
    // stays code 1 with 030 days. Without a fine, R carries code 0 followed by zeros.
    EXPECT_EQ(r[2].substr(117, 24), "3" + Z(23));
    EXPECT_EQ(r[2].substr(223, 4), "1030");
    EXPECT_EQ(r[4].substr(65, 24), "0" + Z(23));
}

// "000" days at P 225-227 would have the bank write the boleto off on its due date (C029): a
// registration without a write-off date after the due date stays out of the file, named.
TEST(CobRemessa240, SemValidadeFicaForaDaRemessa)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& semValidade = TituloPadrao(boleto);
    semValidade.DataBaixa = TCobDate();
    TCobTitulo& noVencimento = TituloPadrao(boleto);
    noVencimento.SetNossoNumero("2");
    // A write-off on the due date itself counts as having no validity, just like an empty one.
    noVencimento.DataBaixa = noVencimento.Vencimento();
    TCobTitulo& valido = TituloPadrao(boleto);
    valido.SetNossoNumero("3");
    TCobTitulo& protestado = TituloPadrao(boleto);
    protestado.SetNossoNumero("4");
    protestado.DataBaixa = TCobDate();
    protestado.SetDataProtesto(protestado.Vencimento().AddDays(10));
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar240(boleto, pasta);
    // Only titles 3 and 4 go out: two header records, four segments for each title and two
    // trailers.
    ASSERT_EQ(r.size(), 2u + 4 + 4 + 2u);
    EXPECT_EQ(r[2].substr(42, 15), "000000000000003");
    EXPECT_EQ(r[2].substr(223, 4), "1030");
    EXPECT_EQ(r[6].substr(42, 15), "000000000000004");
    EXPECT_EQ(r[6].substr(220, 7), "1102000") << "protest: not written off, days do not count";
    EXPECT_EQ(r[10].substr(23, 6), "000002") << "two titles in the batch";
    // Indice is the title's position in the boleto's list, so the two titles left out are reported
    // as 0 and 1.
    ASSERT_EQ(boleto.TitulosForaDaRemessa.size(), 2u);
    EXPECT_EQ(boleto.TitulosForaDaRemessa[0].Indice, 0u);
    EXPECT_EQ(boleto.TitulosForaDaRemessa[0].NossoNumero, "000000000000001");
    EXPECT_EQ(boleto.TitulosForaDaRemessa[0].NumeroDocumento, "000123");
    EXPECT_EQ(boleto.TitulosForaDaRemessa[0].Motivo,
              "não tem prazo de validade depois do vencimento: sem ele o banco baixaria o boleto "
              "no próprio dia do vencimento");
    EXPECT_EQ(boleto.TitulosForaDaRemessa[1].Indice, 1u);

    // Nothing left to send: no file, and the reason of each title.
    TCobBoleto nenhum;
    ConfiguraCaixa(nenhum);
    TituloPadrao(nenhum).DataBaixa = TCobDate();
    nenhum.LayoutRemessa = c240;
    nenhum.DirArqRemessa = pasta.Caminho().string();
    nenhum.NomeArqRemessa = "E1300043.rem";
    try {
        // When every title is left out, GerarRemessa throws with the nosso número and reason of
        // each one and writes no file.
        nenhum.GerarRemessa(43);
        ADD_FAILURE() << "remessa sem títulos gerada";
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(), "Nenhum título pôde ir para a remessa:\r\nNosso número "
                               "000000000000001: não tem prazo de validade depois do vencimento: "
                               "sem ele o banco baixaria o boleto no próprio dia do vencimento");
    }
    EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() / "E1300043.rem"));
}

// Alterations of other data (31), of the face value (47) and of the minimum/maximum (48) say at
// P 61 whether the bank issues the boleto again: "4" or "5" (C004, C009).
TEST(CobRemessa240, Posicao61DasAlteracoes)
{
    // P 61-62 read 50 for alterations 31 and 47 when the client issues, and 41 when the bank
    // issues or reissues. Registration and the due-date alteration keep 20.
    const struct
    {
        TCobTipoOcorrencia Movimento;
        TCobResponEmissao Emissao;
        std::string Codigo;   // P 16-17
        std::string Posicoes; // P 61-62
    } casos[] = {{toRemessaRegistrar, tbCliEmite, "01", "20"},
                 {toRemessaAlterarNomeEnderecoSacado, tbCliEmite, "31", "50"},
                 {toRemessaAlterarValorTitulo, tbCliEmite, "47", "50"},
                 {toRemessaAlterarNomeEnderecoSacado, tbBancoEmite, "31", "41"},
                 {toRemessaAlterarValorTitulo, tbBancoReemite, "47", "41"},
                 {toRemessaAlterarVencimento, tbCliEmite, "06", "20"}};
    for (const auto& caso : casos) {
        TCobBoleto boleto;
        ConfiguraCaixa(boleto);
        boleto.Cedente().ResponEmissao = caso.Emissao;
        TituloPadrao(boleto).OcorrenciaOriginal.Tipo = caso.Movimento;
        // A fresh boleto and folder for each case keep the occurrence and issuer settings of one
        // case out of the next.
        TPastaTemporaria pasta;
        const std::vector<std::string> r = Gerar240(boleto, pasta);
        EXPECT_EQ(r[2].substr(15, 2), caso.Codigo);
        EXPECT_EQ(r[2].substr(60, 2), caso.Posicoes) << caso.Codigo;
    }
}

} // namespace
