/*
 * Checks the CNAB 400 shipment file made for a Caixa-configured collection by writing it to a
 * temporary folder and cutting it into 400-character records. Each test builds the collection with
 * ConfiguraCaixa and TituloPadrao, changes the title, calls Gerar400 and compares fields by
 * position. ConfereRegistro takes 1-based positions, while the substr checks use 0-based offsets,
 * so substr(56, 17) covers positions 57 to 73. The first test pins every field of header, detail,
 * message record and trailer; the others change one feature and look only at the columns it moves.
 */
#include "tests/collection/CobFixture.h"

#include <gtest/gtest.h>

namespace {

// Sets the 400 layout and a fixed file name so the output lands in the test folder; the 42 passed
// to GerarRemessa shows up as the file number "00042" at position 390 of the header.
std::vector<std::string> Gerar400(TCobBoleto& boleto, TPastaTemporaria& pasta)
{
    boleto.LayoutRemessa = c400;
    boleto.DirArqRemessa = pasta.Caminho().string();
    boleto.NomeArqRemessa = "E1300042.rem";
    return Registros(LerBytes(boleto.GerarRemessa(42)));
}

TEST(CobRemessa400, UmTituloComMensagemRegistroARegistro)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& titulo = TituloPadrao(boleto);
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar400(boleto, pasta);
    // Four records: header, the title's detail, a type 2 record holding the title's messages, and
    // the trailer; the protest test clears the messages and gets three.
    ASSERT_EQ(r.size(), 4u);

    // Names, address and messages in capitals without accents or "ç".
    ConfereRegistro(r[0], 400,
                    {{1, "01REMESSA01"},
                     {12, T("COBRANCA", 15)},
                     {27, "0284"},
                     {31, "123456 "},
                     {38, B(9)},
                     {47, T("LOTEADORA SAO JOSE LTDA", 30)},
                     {77, "104"},
                     {80, T("C ECON FEDERAL", 15)},
                     {95, "131226"},
                     {101, B(3)},
                     {104, B(286)},
                     {390, "00042"},
                     {395, "000001"}});

    // Sequence numbers at 395 run from 000001 to 000004, one per record. "14" with the 15-digit
    // nosso numero 1 at 57 contrasts with the "11" followed by zeros that the next test expects
    // when the bank numbers the title.
    ConfereRegistro(r[1], 400,
                    {{1, "1"},
                     {2, "02"},
                     {4, "11222333000181"},
                     {18, "0284"},
                     {22, "123456"},
                     {28, "20"},
                     {30, "00"},
                     {32, B(25)},
                     {57, "14"},
                     {59, "000000000000001"},
                     {74, B(3)},
                     {77, " "},
                     {78, "100326"},
                     {84, "0"},
                     {85, B(22)},
                     {107, "01"},
                     {109, "01"},
                     {111, T("000123", 10)},
                     {121, "100326"},
                     {127, "0000000050000"},
                     {140, "104"},
                     {143, "00000"},
                     {148, "01"},
                     {150, "N"},
                     {151, "010226"},
                     {157, "02"},
                     {159, "00"},
                     {161, "0000000000017"},
                     {174, "000000"},
                     {180, Z(13)},
                     {193, Z(13)},
                     {206, Z(13)},
                     {219, "01"},
                     {221, "00052998224725"},
                     {235, T("JOSE DA SILVA CONCEICAO", 40)},
                     {275, T("RUA DAS ACACIAS, 10 CASA 2", 40)},
                     {315, T("CENTRO", 12)},
                     {327, "01001000"},
                     {335, T("SAO PAULO", 15)},
                     {350, "SP"},
                     {352, "100326"},
                     {358, "0000001000"},
                     {368, B(22)},
                     {390, "00"},
                     {392, "30"},
                     {394, "1"},
                     {395, "000002"}});
    // Generation writes the instruction codes it placed at 157 and 159 back into the title's
    // Adicionais, so the title and the record must agree.
    EXPECT_EQ(titulo.Adicionais->Instrucao1, "02");
    EXPECT_EQ(titulo.Adicionais->Instrucao2, "00");

    // The two message lines take 40 columns each from 143 and 183; the beneficiary code at 22
    // takes seven columns here, against six in the detail.
    ConfereRegistro(r[2], 400,
                    {{1, "2"},
                     {2, "02"},
                     {4, "11222333000181"},
                     {18, "0284"},
                     {22, "123456 "},
                     {29, B(3)},
                     {32, B(25)},
                     {57, "14"},
                     {59, "000000000000001"},
                     {74, B(33)},
                     {107, "01"},
                     {109, "01"},
                     {111, B(29)},
                     {140, "104"},
                     {143, T("PARCELA 1/60", 40)},
                     {183, T("LOTE 5 QUADRA B", 40)},
                     {223, B(160)},
                     {383, B(12)},
                     {395, "000003"}});

    // The trailer holds only the type, blanks and its sequence number.
    ConfereRegistro(r[3], 400, {{1, "9"}, {2, B(393)}, {395, "000004"}});
}

TEST(CobRemessa400, ProtestoDescontoAntigoEBancoEmite)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = TituloPadrao(boleto);
    // Without messages no type 2 record is written, hence three records.
    t.Mensagem.clear();
    t.CarteiraEnvio = tceBanco;
    t.SetDataProtesto(t.Vencimento().AddDays(15));
    t.ValorDesconto = TCobMoney::FromText("1.50");
    t.DataDesconto = TCobDate::FromYMD(2000, 1, 1);
    t.TipoDesconto = tdValorAntecipacaoDiaUtil;
    t.Adicionais.Editar().Instrucao3 = "7";
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar400(boleto, pasta);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].substr(56, 17), "11" + Z(15)); // the bank numbers the title
    EXPECT_EQ(r[1].substr(83, 1), "4");
    EXPECT_EQ(r[1].substr(156, 4), "0100");
    // The discount dated 2000-01-01 is written with "777777" in the six date columns from 174,
    // followed by its value 1.50 as 150 in 13 digits.
    EXPECT_EQ(r[1].substr(173, 19), "7777770000000000150");
    // Columns 390 to 393 hold Instrucao3 "7" padded to "07" and the 15 protest days set above; the
    // first test had "00" and "30" there.
    EXPECT_EQ(r[1].substr(389, 4), "0715");
    // The trailer follows the detail directly, with sequence 000003.
    EXPECT_EQ(r[2].substr(394, 6), "000003");
}

// Names, address, guarantor and messages as the bank reads them (the manual's text rules).
TEST(CobRemessa400, TextoDoBancoEmMaiusculasSemAcentos)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TCobTitulo& t = TituloPadrao(boleto);
    // Accented input: each value must come out in capitals with accents and cedilla stripped,
    // padded to its field width.
    t.Sacado.Cidade = "Uberlândia";
    t.Sacado.Bairro = "Santa Mônica";
    t.Sacado.SacadoAvalista.Editar().NomeAvalista = "Conceição";
    t.Mensagem = {"Atenção: pagável até 30/04"};
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar400(boleto, pasta);
    EXPECT_EQ(r[1].substr(314, 12), T("SANTA MONICA", 12));
    EXPECT_EQ(r[1].substr(334, 15), T("UBERLANDIA", 15));
    EXPECT_EQ(r[1].substr(367, 22), T("CONCEICAO", 22));
    // The colon becomes a space, so two spaces separate ATENCAO and PAGAVEL.
    EXPECT_EQ(r[2].substr(142, 40), T("ATENCAO  PAGAVEL ATE 30/04", 40));
}

TEST(CobRemessa400, SemValidadeFicaForaDaRemessa)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // Two titles: the first keeps its validity, the second gets nosso numero 2 and an empty
    // DataBaixa.
    TituloPadrao(boleto).Mensagem.clear();
    TCobTitulo& semValidade = TituloPadrao(boleto);
    semValidade.SetNossoNumero("2");
    semValidade.Mensagem.clear();
    semValidade.DataBaixa = TCobDate();
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar400(boleto, pasta);
    ASSERT_EQ(r.size(), 3u) << "header, the title with validity, trailer";
    EXPECT_EQ(r[1].substr(58, 15), "000000000000001");
    EXPECT_EQ(r[1].substr(391, 2), "30");
    // The left-out title is reported by its zero-based place in the list, 1, with its nosso numero
    // zero-padded to 15 digits.
    ASSERT_EQ(boleto.TitulosForaDaRemessa.size(), 1u);
    EXPECT_EQ(boleto.TitulosForaDaRemessa[0].Indice, 1u);
    EXPECT_EQ(boleto.TitulosForaDaRemessa[0].NossoNumero, "000000000000002");
}

TEST(CobRemessa400, BeneficiarioDeSeteDigitos)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // With layout versions 107 and 67 and a seven-digit CodigoCedente, the code fills seven
    // columns from 31 in the header, is zero-padded to ten from 18 in the detail and takes seven
    // columns from 22 in the message record.
    boleto.Banco().SetLayoutVersaoArquivo(107);
    boleto.Banco().SetLayoutVersaoLote(67);
    boleto.Cedente().CodigoCedente = "1234567";
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    const std::vector<std::string> r = Gerar400(boleto, pasta);
    EXPECT_EQ(r[0].substr(30, 7), "1234567");
    EXPECT_EQ(r[1].substr(17, 10), "0001234567");
    EXPECT_EQ(r[2].substr(21, 7), "1234567");
}

} // namespace
