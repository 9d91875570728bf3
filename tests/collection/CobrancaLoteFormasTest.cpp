// The batch read in blocks, as one JSON document and as NDJSON: the same titles either way, each
// handed over as soon as it is read, and malformed batches named by position whatever the blocks.

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaLote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hands the text over in blocks of `bloco` bytes, counting what was read.
struct TFonteEmBlocos
{
    // Texto is the whole batch, Bloco caps each read, and Lidos is both the offset of the next
    // unread byte and the count of bytes already handed over.
    std::string Texto;
    std::size_t Bloco;
    std::size_t Lidos = 0;

    // The returned reader captures this, so the TFonteEmBlocos must outlive every call to it. Each
    // call gives at most Bloco bytes and returns 0 once the whole text has been handed over.
    TLeitura Leitura()
    {
        return [this](char* destino, std::size_t maximo) {
            // Lidos only grows by n, and n is never more than what is left, so Texto.size() -
            // Lidos never wraps. For example, 10 bytes with Bloco 7 and maximo 4096 give 7, then
            // 3, then 0.
            const std::size_t n = std::min({maximo, Bloco, Texto.size() - Lidos});
            std::memcpy(destino, Texto.data() + Lidos, n);
            Lidos += n;
            return n;
        };
    }
};

// Inicio is the header with Banco and Cedente but no Titulos. Ndjson uses it whole as its first
// line. Json uses it without its last "}" as the start of the one document.
const std::string Inicio =
    R"({"Banco": {"LayoutVersaoArquivo": 50}, "Cedente": {"Nome": "Loteadora", )"
    R"("CNPJCPF": "11222333000181", "CodigoCedente": "123456", "Agencia": "284"}})";

std::string Titulo(int i)
{
    // Only NossoNumero differs between titles. Mensagem holds escaped quotes, a brace, a bracket
    // and non-ASCII text. NomeSacado ends in an escaped backslash, so the closing quote right
    // after it must still end the text.
    return R"({"NossoNumero": ")" + std::to_string(i) +
           R"(", "Vencimento": "2026-03-10", )"
           R"("ValorDocumento": "10.5", "Mensagem": ["linha \"1\" {[", "ção"], )"
           R"("Sacado": {"NomeSacado": "Ana \\ Lúcia \\"}})";
}

std::string Json(int titulos)
{
    // Inicio ends in "}}": the last brace closes the outer object and the one before closes
    // Cedente. Cutting the last one lets "Titulos" join the same outer object, which "]}" then
    // closes.
    std::string json = Inicio.substr(0, Inicio.size() - 1) + R"(, "Titulos": [)";
    for (int i = 1; i <= titulos; ++i)
        json += (i > 1 ? ",\n  " : "") + Titulo(i);
    return json + "]}";
}

std::string Ndjson(int titulos)
{
    std::string ndjson = Inicio + "\n";
    for (int i = 1; i <= titulos; ++i)
        ndjson += Titulo(i) + (i % 2 ? "\r\n" : "\n\n");
    return ndjson;
}

struct TLido
{
    // Kept in the order the titles were handed over.
    std::vector<std::string> NossosNumeros;
    std::size_t LidosNoPrimeiro = 0; // bytes read when the first title was handed over
};

// Reads texto in blocks of bloco bytes, checks each title's shared fields as it arrives, and after
// the read checks that the header fields were applied.
TLido Le(const std::string& texto, TFormaLote forma, std::size_t bloco)
{
    TFonteEmBlocos fonte{texto, bloco};
    TCobBoleto boleto;
    TLido lido;
    LerLote(fonte.Leitura(), forma, boleto, [&](TCobTitulo& t) {
        // Only the first title records Lidos, which gives the bytes consumed before any title came
        // out.
        if (lido.NossosNumeros.empty())
            lido.LidosNoPrimeiro = fonte.Lidos;
        // Brackets, quotes and backslashes inside texts do not end the title.
        EXPECT_EQ(t.Mensagem, (std::vector<std::string>{"linha \"1\" {[", "ção"}));
        EXPECT_EQ(t.Sacado.NomeSacado, "Ana \\ Lúcia \\");
        EXPECT_EQ(t.ValorDocumento().ToText(), "10.50");
        EXPECT_EQ(t.Vencimento().Iso(), "2026-03-10");
        lido.NossosNumeros.push_back(t.NossoNumero());
        // The callback is done with t here; the list is emptied after every title, so the read
        // goes on with no earlier title left in the boleto's list.
        boleto.ListadeBoletos().Clear();
    });
    // "11222333000181" comes back as "11.222.333/0001-81", so the Cedente from the header was
    // applied and formatted.
    EXPECT_EQ(boleto.Cedente().CNPJCPF(), "11.222.333/0001-81");
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 50);
    return lido;
}

TEST(CobrancaLoteFormas, JsonENdjsonDaoOsMesmosTitulosEmQualquerBloco)
{
    constexpr int Titulos = 300;
    std::vector<std::string> esperados;
    for (int i = 1; i <= Titulos; ++i)
        esperados.push_back(std::string(15 - std::to_string(i).size(), '0') + std::to_string(i));
    for (const std::size_t bloco :
         {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(1) << 22}) {
        for (const auto& [forma, texto] :
             {std::pair{TFormaLote::Json, Json(Titulos)}, {TFormaLote::Ndjson, Ndjson(Titulos)}}) {
            const TLido lido = Le(texto, forma, bloco);
            EXPECT_EQ(lido.NossosNumeros, esperados) << "bloco " << bloco;
            // Titles go out while the batch is still being read.
            if (bloco < texto.size() / 4) {
                EXPECT_LT(lido.LidosNoPrimeiro, texto.size() / 2) << "bloco " << bloco;
            }
        }
    }
}

// Here the title comes before Cedente and Banco. CarteiraEnvio (from ResponEmissao) and
// LocalPagamento (from Banco) still reach it, so the title is finished only after the header
// fields are known.
TEST(CobrancaLoteFormas, TitulosAntesDoCedenteEsperamPorEle)
{
    const std::string json =
        R"({"Titulos": [{"NossoNumero": "7"}], "Cedente": {"Nome": "X", )"
        R"("ResponEmissao": "tbBancoEmite"}, "Banco": {"LocalPagamento": "Onde"}})";
    TCobBoleto boleto;
    CarregarLote(json, boleto);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1u);
    EXPECT_EQ(boleto.ListadeBoletos()[0].CarteiraEnvio, tceBanco);
    EXPECT_EQ(boleto.ListadeBoletos()[0].LocalPagamento, "Onde");
}

// Nome becomes the test name; Mensagem is the exact what() text expected.
struct TCasoMalformado
{
    const char* Nome;
    TFormaLote Forma;
    std::string Texto;
    std::string Mensagem;
};

class CobrancaLoteMalformado : public testing::TestWithParam<TCasoMalformado>
{};

TEST_P(CobrancaLoteMalformado, MesmaMensagemEmQualquerBloco)
{
    const TCasoMalformado& caso = GetParam();
    // Block sizes of 1, 5 and 1 MiB must all give the same message, so the reported position never
    // depends on where a block boundary falls.
    for (const std::size_t bloco : {std::size_t(1), std::size_t(5), std::size_t(1) << 20}) {
        TFonteEmBlocos fonte{caso.Texto, bloco};
        TCobBoleto boleto;
        try {
            LerLote(fonte.Leitura(), caso.Forma, boleto, {});
            // Reached only when LerLote accepted the malformed text.
            ADD_FAILURE() << "bloco " << bloco;
        } catch (const ECobException& e) {
            EXPECT_EQ(e.what(), caso.Mensagem) << "bloco " << bloco;
        }
    }
}

// T1 is a minimal valid title.
const std::string T1 = R"({"NossoNumero": "1"})";

INSTANTIATE_TEST_SUITE_P(
    Lote, CobrancaLoteMalformado,
    testing::Values(
        TCasoMalformado{"JsonCortadoNaLista", TFormaLote::Json, R"({"Titulos": [)",
                        "JSON inválido na posição 13: lista sem \"]\" de fechamento"},
        TCasoMalformado{"JsonCortadoNoTitulo", TFormaLote::Json,
                        R"({"Cedente": {}, "Banco": {}, "Titulos": [)" + T1 + R"(, {"Nosso)",
                        "JSON inválido na posição 70: texto sem aspas de fechamento"},
        TCasoMalformado{"JsonSemVirgulaEntreTitulos", TFormaLote::Json,
                        R"({"Cedente": {}, "Banco": {}, "Titulos": [)" + T1 + " " + T1 + "]}",
                        "JSON inválido na posição 62: falta \",\" entre os valores"},
        TCasoMalformado{"JsonDoisPontosNoTitulo", TFormaLote::Json,
                        R"({"Cedente": {}, "Banco": {}, "Titulos": [{"NossoNumero" "1"}]})",
                        "JSON inválido na posição 56: falta \":\" depois do nome do campo"},
        TCasoMalformado{"JsonTextoAbertoNumEscalar", TFormaLote::Json,
                        "{\"Titulos\": [rteira\": \"SR\"}]}\n",
                        "JSON inválido na posição 13: valor inválido"},
        TCasoMalformado{"JsonSobraDepoisDoFim", TFormaLote::Json, R"({"Titulos": []} x)",
                        "JSON inválido na posição 16: conteúdo a mais depois do fim do documento"},
        TCasoMalformado{"JsonRaizLista", TFormaLote::Json, "[1, 2]",
                        "JSON inválido: o lote deve ser um objeto com \"Cedente\" e \"Titulos\""},
        TCasoMalformado{"JsonVazio", TFormaLote::Json, " \n",
                        "Entrada vazia: envie o lote em JSON pela entrada padrão"},
        TCasoMalformado{"JsonCampoDoTitulo", TFormaLote::Json,
                        R"({"Cedente": {}, "Banco": {}, "Titulos": [)" + T1 +
                            R"(, {"Vencimento": 5.5}]})",
                        "Campo \"Titulos[1].Vencimento\": esperado texto"},
        TCasoMalformado{"NdjsonLinhaQuebrada", TFormaLote::Ndjson,
                        "{}\n" + T1 + "\n{\"NossoNumero\": \"2\",}\n",
                        "JSON inválido na linha 3, posição 20: objeto sem \"}\" de fechamento"},
        TCasoMalformado{"NdjsonPrimeiraLinhaNaoObjeto", TFormaLote::Ndjson, "[]\n" + T1,
                        "NDJSON inválido: a primeira linha deve ser um objeto com \"Banco\" e "
                        "\"Cedente\""},
        TCasoMalformado{"NdjsonPrimeiraLinhaComTitulos", TFormaLote::Ndjson,
                        R"({"Cedente": {}, "Titulos": []})", "Campo desconhecido: \"Titulos\""},
        TCasoMalformado{"NdjsonTituloNaoObjeto", TFormaLote::Ndjson, "{}\n" + T1 + "\n42\n",
                        "Campo \"Titulos[1]\": esperado objeto"},
        TCasoMalformado{"NdjsonCampoDesconhecido", TFormaLote::Ndjson,
                        "{}\n{\"Vencimeto\": \"2026-01-01\"}",
                        "Campo desconhecido: \"Titulos[0].Vencimeto\""},
        TCasoMalformado{"NdjsonVazio", TFormaLote::Ndjson, "\n\n",
                        "Entrada vazia: envie o lote em NDJSON pela entrada padrão"}),
    [](const auto& info) { return std::string(info.param.Nome); });

} // namespace
