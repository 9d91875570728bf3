/*
 * Damaged return files must either raise an ECobException whose message names the line and the
 * fault, or read through with zero amounts and unset dates; they must never crash or throw
 * anything else. Mensagem turns either outcome into a string, so the table in CobRetornoQuebrado
 * can compare exact messages, with "" meaning the file was read. The other tests call the bank's
 * readers directly to check the header bank, look at the values that garbage fields leave behind,
 * decode Windows-1252 bytes under a UTF-8 byte-order mark, and apply thousands of seeded random
 * mutations. The last two tests pin down how TCobRegistroRetorno slices one record by character
 * position in UTF-8 and in one-byte-per-character mode.
 */
#include "tests/collection/CobRetornoFixture.h"

#include "collection/CobCaixaRetorno.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// The message raised while reading `bytes`, or "" when the file was read.
std::string Mensagem(const std::string& bytes)
{
    // A new boleto for each call, so every case starts from the configuration LerRetornoDe gives
    // it and not from an earlier read.
    TCobBoleto boleto;
    try {
        LerRetornoDe(boleto, bytes);
    } catch (const ECobException& e) {
        // Only ECobException is caught. Any other exception leaves Mensagem and fails the test,
        // which is part of what the table checks.
        return e.what();
    }
    // An empty result is how table rows state that the file must be read without error.
    return {};
}

// One table row: Nome becomes the test name suffix, Bytes is the whole file, and Mensagem is the
// exact text what() must return, or "" when the read must succeed.
struct TCasoQuebrado
{
    const char* Nome;
    std::string Bytes;
    std::string Mensagem;
};

class CobRetornoQuebrado : public testing::TestWithParam<TCasoQuebrado>
{};

TEST_P(CobRetornoQuebrado, ErroClaroComALinha)
{
    // The whole message is compared, so the line number and the wording are both part of what the
    // reader must keep.
    EXPECT_EQ(Mensagem(GetParam().Bytes), GetParam().Mensagem);
}

// Built once and shared by the rows; rows cut them with substr to get short records or append to
// them to get long ones.
const std::string T240 = SegmentoT();
const std::string U240 = SegmentoU();
const std::string D400 = Detalhe400();

// A fixed, repeatable run of n non-text bytes to use as a record body. Byte i is (i * 37 + 11) %
// 256, so it starts 11, 48, 85.
std::string Binario(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 37 + 11) % 256);
    // A CR or LF inside would split the record into two lines. Turning them into NUL keeps one
    // line of exactly n characters, so the length check passes and the reader has to deal with the
    // content itself.
    for (char& c : bytes)
        if (c == '\r' || c == '\n')
            c = '\0';
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CobRetornoQuebrado,
    testing::Values(
        TCasoQuebrado{"T240Curto", Retorno240({T240.substr(0, 120), U240}),
                      "Linha 3 do arquivo de retorno: o registro tem 120 caracteres; o layout "
                      "CNAB 240 exige 240."},
        TCasoQuebrado{"U240Longo", Retorno240({T240, U240 + "X"}),
                      "Linha 4 do arquivo de retorno: o registro tem 241 caracteres; o layout "
                      "CNAB 240 exige 240."},
        TCasoQuebrado{"LinhaVaziaNoMeio240", Retorno240({T240, "", U240}),
                      "Linha 4 do arquivo de retorno: o registro tem 0 caracteres; o layout "
                      "CNAB 240 exige 240."},
        TCasoQuebrado{"Truncado240NoMeioDoT",
                      Arquivo({Header240(), Lote240()}) + T240.substr(0, 200),
                      "Linha 3 do arquivo de retorno: o registro tem 200 caracteres; o layout "
                      "CNAB 240 exige 240."},
        TCasoQuebrado{"Truncado240EntreRegistros", Arquivo({Header240(), Lote240(), T240, U240}),
                      "Linha 4 do arquivo de retorno: o último registro não é o trailer do "
                      "arquivo (tipo 9); o arquivo está incompleto."},
        TCasoQuebrado{"SoHeader240", Arquivo({Header240()}),
                      "Linha 1 do arquivo de retorno: o último registro não é o trailer do "
                      "arquivo (tipo 9); o arquivo está incompleto."},
        TCasoQuebrado{"SemHeaderDeLote", Arquivo({Header240(), T240, U240, Trailer240()}),
                      "Linha 2 do arquivo de retorno: o segundo registro não é o header de lote "
                      "(tipo 1)."},
        TCasoQuebrado{"HeaderETrailer240", Arquivo({Header240(), Trailer240()}),
                      "Linha 2 do arquivo de retorno: o segundo registro não é o header de lote "
                      "(tipo 1)."},
        TCasoQuebrado{"Binario240", Retorno240({Binario(240)}), ""},
        TCasoQuebrado{"BinarioCurto240", Retorno240({T240, Binario(77)}),
                      "Linha 4 do arquivo de retorno: o registro tem 77 caracteres; o layout "
                      "CNAB 240 exige 240."},
        TCasoQuebrado{"MotivoWNaoCodigo", Retorno240({T240, SegmentoW("03", "x#")}),
                      "Linha 4 do arquivo de retorno: o motivo \"x#\" do segmento W não é um "
                      "código de motivo."},
        TCasoQuebrado{"ValoresEDatasLixo240",
                      Retorno240({SegmentoT({{74, "ABCDEFGH"}, {82, std::string(15, '\xFF')}}),
                                  SegmentoU({{18, std::string(120, '#')}, {138, "99999999"}})}),
                      ""},
        TCasoQuebrado{"D400Curto", Retorno400({D400.substr(0, 399)}),
                      "Linha 2 do arquivo de retorno: o registro tem 399 caracteres; o layout "
                      "CNAB 400 exige 400."},
        TCasoQuebrado{"Truncado400", Arquivo({Header400(), D400, D400}),
                      "Linha 3 do arquivo de retorno: o último registro não é o trailer do "
                      "arquivo (tipo 9); o arquivo está incompleto."},
        TCasoQuebrado{"SoHeader400", Arquivo({Header400()}),
                      "Linha 1 do arquivo de retorno: o último registro não é o trailer do "
                      "arquivo (tipo 9); o arquivo está incompleto."},
        TCasoQuebrado{"Binario400", Retorno400({"1" + Binario(399)}),
                      "Linha 2 do arquivo de retorno: CPF/CNPJ do beneficiário nas posições 4-17: "
                      "CNPJ deve ter 14 dígitos. (Apenas números)"},
        TCasoQuebrado{"LinhaDe240Em400", Retorno400({D400, T240}),
                      "Linha 3 do arquivo de retorno: o registro tem 240 caracteres; o layout "
                      "CNAB 400 exige 400."}),
    [](const auto& info) { return std::string(info.param.Nome); });

// LerRetorno240 and LerRetorno400 are called on the bank class directly, without the framework's
// own bank check in front, so the reader's header check is what must refuse these files.
TEST(CobRetornoQuebrado, BancoDoHeaderConferidoPeloLeitor)
{
    // The framework lets a correspondent bank's file through; the Caixa reader still refuses it.
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // The file name goes into the expected message, right before the text with no separator.
    boleto.NomeArqRetorno = "retorno.ret";
    TCobBancoClass& caixa = boleto.Banco().BancoClass();
    // The flag picks the layout: a CNAB 240 header with "001" at position 1, and CNAB 400 headers
    // with "237" or with the letter-bearing "1O4" at 77.
    const std::vector<std::pair<std::vector<std::string>, bool>> casos{
        {{Header240({{1, "001"}}), Lote240(), Trailer240()}, true},
        {{Header400({{77, "237"}}), Trailer400()}, false},
        {{Header400({{77, "1O4"}}), Trailer400()}, false}};
    for (const auto& [linhas, cnab240] : casos) {
        try {
            if (cnab240)
                caixa.LerRetorno240(linhas);
            else
                caixa.LerRetorno400(linhas);
            // Reached only if the reader accepted the file, which every case here must refuse.
            ADD_FAILURE();
        } catch (const ECobException& e) {
            EXPECT_STREQ(e.what(),
                         "retorno.retnão é um arquivo de retorno do Caixa Economica Federal");
        }
    }
}

TEST(CobRetornoQuebrado, LixoEmCamposLeZeroEDataNaoInformada)
{
    TCobBoleto boleto;
    // The same garbage as the ValoresEDatasLixo240 row, which only checks that the file reads.
    // Here the resulting values are checked.
    LerRetornoDe(boleto, Retorno240({SegmentoT({{74, "ABCDEFGH"}, {82, std::string(15, '\xFF')}}),
                                     SegmentoU({{18, std::string(120, '#')}, {138, "99999999"}})}));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    const TCobTitulo& t = boleto.ListadeBoletos()[0];
    // Letters at the due date and an impossible date at 138 leave the dates unset, and non-numeric
    // amounts give zero instead of an error.
    EXPECT_FALSE(t.Vencimento().IsSet());
    EXPECT_TRUE(t.ValorDocumento().IsZero());
    EXPECT_TRUE(t.ValorMoraJuros.IsZero());
    EXPECT_TRUE(t.Retorno->ValorOutrosCreditos.IsZero());
    EXPECT_FALSE(t.Retorno->DataOcorrencia.IsSet());
}

TEST(CobRetornoQuebrado, BomUtf8ComBytesWindows1252NaoChegaAosTitulos)
{
    // A file that announces UTF-8 but holds Windows-1252 letters: each such byte becomes U+FFFD
    // instead of broken text in the titles (and in the rows the return run stores).
    struct TCaso
    {
        std::string Arquivo;
        std::string TextoLido; // the payer name (240) or the own number (400), trimmed
    };
    // The fixture's accented letters are single Windows-1252 bytes. Behind a UTF-8 byte-order mark
    // those bytes are malformed UTF-8, so each one must become one U+FFFD. The payer name has
    // three accented letters, so it shows three replacement characters.
    const std::vector<TCaso> casos{
        {Retorno240({SegmentoT(), SegmentoU()}), "JOS\uFFFD DA SILVA CONCEI\uFFFD\uFFFDO"},
        {Retorno400({Detalhe400({{32, "SEU NÚMERO 123"}})}), "SEU N\uFFFDMERO 123"}};
    for (const TCaso& caso : casos) {
        TCobBoleto boleto;
        LerRetornoDe(boleto, "\xEF\xBB\xBF" + caso.Arquivo);
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
        const TCobTitulo& t = boleto.ListadeBoletos()[0];
        // LayoutRemessa is set by the read, so it tells which of the two cases was just read.
        const bool cnab240 = boleto.LayoutRemessa == c240;
        EXPECT_EQ(Trim(cnab240 ? t.Sacado.NomeSacado : t.SeuNumero), caso.TextoLido);
        // The amount is still read as 500.00, because replacing letters must not change the
        // digits.
        EXPECT_EQ(t.ValorDocumento().Centavos(), 50000);
    }
}

// Random damage to valid files: whatever the bytes, the reader ends with the titles read or with
// an ECobException, never with a crash or another exception.
TEST(CobRetornoQuebrado, VariantesAleatoriasNuncaDerrubam)
{
    // Two valid files are mutated. The CNAB 240 file has a liquidated pair, a refused T with
    // reason 08, a W segment and another pair. The CNAB 400 file has a refusal detail between two
    // defaults.
    const std::string validos[] = {Retorno240({T240, U240, SegmentoT({{16, "03"}, {214, "08"}}),
                                               SegmentoW("03", "09"), SegmentoT(), U240}),
                                   Retorno400({D400, Detalhe400({{109, "99"}, {80, "010"}}), D400})};
    // A fixed seed makes every run use the same 3000 variants, so a failure can be reproduced.
    std::mt19937 gerador(20261213);
    // Returns an index in [0, n - 1]. When n is 0 it returns 0, because n - 1 would wrap to the
    // largest size_t.
    auto ate = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n == 0 ? 0 : n - 1)(gerador);
    };
    // The length is given explicitly because the literal holds a NUL, which would otherwise end
    // the string. The 15 characters include line ends, an end-of-file mark, a stray byte, a UTF-8
    // "é", digits and segment letters.
    const std::string especiais = std::string("\r\n\x1A\0\xFF\xC3\xA9 09T U W", 15);
    int lidos = 0;
    int recusados = 0;
    for (int volta = 0; volta < 3000; ++volta) {
        std::string bytes = validos[volta % 2];
        switch (volta % 6) {
        case 0: // truncated anywhere
            // The bound is size + 1 so the file can also be kept whole.
            bytes.resize(ate(bytes.size() + 1));
            break;
        case 1: // random bytes overwritten
            for (int i = 0; i < 8; ++i)
                bytes[ate(bytes.size())] = static_cast<char>(ate(256));
            break;
        case 2: // bytes inserted, line ends among them
            for (int i = 0; i < 4; ++i)
                bytes.insert(ate(bytes.size() + 1), 1, especiais[ate(especiais.size())]);
            break;
        case 3: // a slice removed
        {
            const std::size_t de = ate(bytes.size());
            // erase clamps the count to what remains after de, so cutting up to 600 bytes never
            // goes past the end.
            bytes.erase(de, ate(600));
            break;
        }
        case 4: // a record's digits overwritten by characters of the special set
            for (int i = 0; i < 30; ++i)
                bytes[ate(bytes.size())] = especiais[ate(especiais.size())];
            break;
        default: // pure noise
            bytes.assign(ate(2000), '\0');
            for (char& c : bytes)
                c = static_cast<char>(ate(256));
        }
        // About one round in seven gets the UTF-8 byte-order mark, so damaged bytes are also read
        // as malformed UTF-8.
        if (volta % 7 == 0) // taken as UTF-8: the damage leaves malformed sequences
            bytes.insert(0, "\xEF\xBB\xBF");
        TCobBoleto boleto;
        try {
            LerRetornoDe(boleto, bytes);
            ++lidos;
        } catch (const ECobException&) {
            ++recusados;
        }
    }
    // Each round ends in exactly one of the two counters. Requiring both to be above zero shows
    // the mix produces both accepted files and refused files.
    EXPECT_EQ(lidos + recusados, 3000);
    EXPECT_GT(lidos, 0);
    EXPECT_GT(recusados, 0);
}

// Fixed positions of one record, in characters: accents (two UTF-8 bytes), a stray byte (one
// character), fields that run past the end or start beyond it, and fields read out of order.
TEST(CobRegistroRetorno, CamposPorCaractereNuncaForaDaLinha)
{
    // Nine characters: each two-byte UTF-8 letter counts as one character, and the stray \xFF,
    // which is not valid UTF-8, also counts as one.
    const std::string linha = "AB\xC3\x89"
                              "CD\xFF"
                              "EF\xC3\xA7"; // A B É C D <FF> E F ç
    // The 7 is the line number that Erro puts in front of its message.
    const TCobRegistroRetorno r(linha, 7);
    EXPECT_EQ(r.Tamanho(), 9u);
    // Texto(inicio, n) is 1-based and counts characters. It returns only the part inside the line:
    // (8, 5) gives the last two characters, while start 10, start 400, start 0 and n 0 all give
    // "". Reading out of order, as the last row does, gives the same result as reading in order.
    const struct
    {
        std::size_t Inicio;
        std::size_t N;
        std::string Esperado;
    } campos[] = {{7, 3, "EF\xC3\xA7"},
                  {1, 2, "AB"},
                  {3, 1, "\xC3\x89"},
                  {2, 3,
                   "B\xC3\x89"
                   "C"},
                  {6, 1, "\xFF"},
                  {8, 5, "F\xC3\xA7"},
                  {9, 1, "\xC3\xA7"},
                  {10, 1, ""},
                  {400, 15, ""},
                  {0, 3, ""},
                  {1, 0, ""},
                  {1, 1000, linha},
                  {4, 2, "CD"}};
    for (const auto& campo : campos)
        EXPECT_EQ(r.Texto(campo.Inicio, campo.N), campo.Esperado) << campo.Inicio << "," << campo.N;
    EXPECT_EQ(r.Erro("teste").what(), std::string("Linha 7 do arquivo de retorno: teste"));

    // An empty record must answer every accessor with an empty, unset or zero value instead of
    // throwing.
    const TCobRegistroRetorno vazio("", 1);
    EXPECT_EQ(vazio.Tamanho(), 0u);
    EXPECT_EQ(vazio.Texto(1, 3), "");
    EXPECT_FALSE(vazio.Inteiro(1, 3).has_value());
    EXPECT_TRUE(vazio.Centavos(1, 15).IsZero());
    EXPECT_FALSE(vazio.DataDMA(1, 3, 5).IsSet());
    EXPECT_FALSE(vazio.DataDDMMAAAA(1).IsSet());

    // Positions are 1-based. Inteiro(1, 5) reads " 0042", where a leading blank is allowed, and
    // gives 42. Inteiro(6, 5) reads " 12x4", whose letter makes the result empty. Inteiro(7, 2)
    // reads "12". A width of 0 gives no number.
    const TCobRegistroRetorno numeros(" 0042 12x4", 1);
    EXPECT_EQ(numeros.Inteiro(1, 5), 42);
    EXPECT_FALSE(numeros.Inteiro(6, 5).has_value());
    EXPECT_EQ(numeros.Inteiro(7, 2), 12);
    EXPECT_FALSE(numeros.Inteiro(1, 0).has_value());
}

// A record of a Windows-1252 file: one character a byte, fields given in UTF-8. "Ã©" is two
// characters in Windows-1252 though its bytes would read as one UTF-8 "é".
TEST(CobRegistroRetorno, LinhaEmCp1252UmCaracterePorByte)
{
    const std::string linha = "12\xC3\xA9"
                              "3JOS\xC9 4"; // 1 2 Ã © 3 J O S É space 4
    // The third argument selects one character per byte, so the 11 bytes are 11 characters. Texto
    // turns each byte into UTF-8: \xC3 becomes "Ã" (C3 83), \xA9 becomes "©" (C2 A9) and \xC9
    // becomes "É" (C3 89).
    const TCobRegistroRetorno r(linha, 2, true);
    EXPECT_EQ(r.Tamanho(), 11u);
    EXPECT_EQ(r.Texto(1, 2), "12");
    EXPECT_EQ(r.Texto(3, 2), "\xC3\x83\xC2\xA9");
    EXPECT_EQ(r.Inteiro(5, 1), 3);
    EXPECT_EQ(r.Texto(6, 4), "JOS\xC3\x89");
    EXPECT_EQ(r.Inteiro(11, 1), 4);
    EXPECT_EQ(r.Texto(1, 1000), "12\xC3\x83\xC2\xA9"
                                "3JOS\xC3\x89 4");
}

} // namespace
