/*
 * Tests CarregarLote, which loads a whole JSON batch text into a TCobBoleto in one call. One test
 * checks how the Banco, Cedente and title fields are converted, ordered and given defaults. A
 * parameterised table checks that each bad batch throws ECobException with one exact message
 * naming the field path. Erro turns that exception into a string so the table can compare it
 * whole.
 */
#include "tools/cobranca/CobrancaLote.h"
#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"

#include <gtest/gtest.h>

namespace {

// Returns an empty string when the batch loads, so no expected message can match a batch that was
// accepted.
std::string Erro(const std::string& json)
{
    TCobBoleto boleto;
    try {
        CarregarLote(json, boleto);
    } catch (const ECobException& e) {
        return e.what();
    }
    return {};
}

// No Banco "Numero" is given, yet it comes out as 104. The text LayoutVersaoLote "67" becomes 67,
// and Agencia "284" is padded to "00284".
TEST(CobrancaLote, CamposDoModeloComOrdemDosVinculos)
{
    TCobBoleto boleto;
    CarregarLote(R"({
        "Banco": {"LayoutVersaoArquivo": 107, "LayoutVersaoLote": "67"},
        "Cedente": {"Nome": "Loteadora", "CNPJCPF": "11222333000181", "Agencia": "284"},
        "Titulos": [{"Vencimento": "2026-03-10", "DiasDeProtesto": 5, "ValorDocumento": "10.015",
                     "ValorMoraJuros": 0.17, "Carteira": "RG", "NossoNumero": "12.345-6",
                     "Mensagem": "Linha 1\r\nLinha 2", "OcorrenciaOriginal": "toRemessaBaixar",
                     "Aceite": "atSim", "NumeroDocumento": 123,
                     "Sacado": {"TipoPessoa": "pJuridica", "NomeSacado": "Ana"}},
                    {}]})",
                 boleto);
    EXPECT_EQ(boleto.Banco().Numero(), 104);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 107);
    EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 67);
    EXPECT_EQ(boleto.Cedente().CNPJCPF(), "11.222.333/0001-81");
    EXPECT_EQ(boleto.Cedente().Agencia(), "00284");
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2u);
    const TCobTitulo& t = boleto.ListadeBoletos()[0];
    // DiasDeProtesto is applied from Vencimento: 2026-03-10 plus 5 days is 2026-03-15, whatever
    // order the keys come in.
    EXPECT_EQ(t.DataProtesto().Iso(), "2026-03-15");
    // "10.015" is rounded to two places as 10.02. The number 0.17 is stored with a Raw of 1700.
    EXPECT_EQ(t.ValorDocumento().ToText(), "10.02");
    EXPECT_EQ(t.ValorMoraJuros.Raw(), 1700);
    // "12.345-6" keeps only its digits, 123456, padded to 15. A CRLF in Mensagem splits it into
    // two lines, and the number 123 becomes the text "123".
    EXPECT_EQ(t.NossoNumero(), "000000000123456");
    EXPECT_EQ(t.Mensagem, (std::vector<std::string>{"Linha 1", "Linha 2"}));
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, toRemessaBaixar);
    EXPECT_EQ(t.Aceite, atSim);
    EXPECT_EQ(t.NumeroDocumento, "123");
    EXPECT_EQ(t.Sacado.TipoPessoa, pJuridica);
    // An empty title object gets EspecieDoc "DM", atNao, toRemessaRegistrar and no Vencimento.
    const TCobTitulo& padrao = boleto.ListadeBoletos()[1];
    EXPECT_EQ(padrao.EspecieDoc, "DM");
    EXPECT_EQ(padrao.Aceite, atNao);
    EXPECT_EQ(padrao.OcorrenciaOriginal.Tipo, toRemessaRegistrar);
    EXPECT_FALSE(padrao.Vencimento().IsSet());
}

// Nome names the generated test; Mensagem is the full text expected from Erro.
struct TCasoErro
{
    const char* Nome;
    const char* Json;
    const char* Mensagem;
};

class CobrancaLoteErro : public testing::TestWithParam<TCasoErro>
{};

TEST_P(CobrancaLoteErro, MensagemClaraSemQuebrar)
{
    EXPECT_EQ(Erro(GetParam().Json), GetParam().Mensagem);
}

INSTANTIATE_TEST_SUITE_P(
    Lote, CobrancaLoteErro,
    testing::Values(
        TCasoErro{"JsonQuebrado", R"({"Titulos": [)",
                  "JSON inválido na posição 13: lista sem \"]\" de fechamento"},
        TCasoErro{"RaizNaoObjeto", "[]",
                  "JSON inválido: o lote deve ser um objeto com \"Cedente\" e \"Titulos\""},
        TCasoErro{"ChaveDesconhecida", R"({"Titulos": [{"Vencimeto": "2026-01-01"}]})",
                  "Campo desconhecido: \"Titulos[0].Vencimeto\""},
        TCasoErro{"DataInvalida", R"({"Titulos": [{"Vencimento": "10/03/2026"}]})",
                  "Campo \"Titulos[0].Vencimento\": Data inválida: \"10/03/2026\" (use "
                  "AAAA-MM-DD)"},
        TCasoErro{"ValorInvalido", R"({"Titulos": [{"ValorDocumento": true}]})",
                  "Campo \"Titulos[0].ValorDocumento\": esperado valor em texto decimal ou "
                  "número"},
        TCasoErro{"EnumeracaoInvalida", R"({"Titulos": [{"Aceite": "sim"}]})",
                  "Campo \"Titulos[0].Aceite\": esperado um de: atSim, atNao"},
        TCasoErro{"TituloNaoObjeto", R"({"Titulos": [1]})",
                  "Campo \"Titulos[0]\": esperado objeto"},
        TCasoErro{"RegraDoModelo", R"({"Titulos": [{"NossoNumero": "1234567890123456"}]})",
                  "Tamanho Máximo do Nosso Número é: 15\n(campo \"Titulos[0].NossoNumero\")"},
        TCasoErro{"RegraAninhada", R"({"Titulos": [{"Sacado": {"TipoPessoa": 1}}]})",
                  "Campo \"Titulos[0].Sacado.TipoPessoa\": esperado um de: pFisica, pJuridica, "
                  "pOutras, pNenhum"}),
    [](const auto& info) { return std::string(info.param.Nome); });

} // namespace
