/*
 * Checks how reading a return file recognises its layout and bank, and the messages given when it
 * cannot. ErroAoLer writes the given bytes into a temporary retorno.ret, reads it with a
 * Caixa-configured collection that already holds one title, and returns the exception message with
 * the file path replaced by "<arquivo>" so the expected texts do not depend on the temporary
 * folder. The parameterised cases build lines with Linha and vary length, line ending, the byte at
 * position 143 and the bank code.
 */
#include "tests/collection/CobFixture.h"

#include "collection/CobException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The message raised by reading `conteudo` as the return file "retorno.ret" of a Caixa collection.
std::string ErroAoLer(const std::string& conteudo)
{
    TPastaTemporaria pasta;
    const std::string caminho = (pasta.Caminho() / "retorno.ret").string();
    std::ofstream(caminho, std::ios::binary) << conteudo;
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    boleto.DirArqRetorno = pasta.Caminho().string();
    boleto.NomeArqRetorno = "retorno.ret";
    try {
        boleto.LerRetorno();
    } catch (const ECobException& e) {
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0u) << "a lista deve ser limpa antes de ler";
        std::string mensagem = e.what();
        const std::size_t p = mensagem.find(caminho);
        // Only the first occurrence of the path is replaced; a message without it is returned
        // unchanged.
        return p == std::string::npos ? mensagem : mensagem.replace(p, caminho.size(), "<arquivo>");
    }
    // An empty string means the read raised no ECobException.
    return {};
}

// Builds a blank line of the given width with texto at the 1-based posicao; Linha(240, 1, "104")
// puts the bank code in the first three columns.
std::string Linha(std::size_t tamanho, std::size_t posicao, const std::string& texto)
{
    std::string linha(tamanho, ' ');
    linha.replace(posicao - 1, texto.size(), texto);
    return linha;
}

struct TCasoRetorno
{
    const char* Nome;
    std::string Conteudo;
    std::string Mensagem;
};

class CobRetornoArquivo : public testing::TestWithParam<TCasoRetorno>
{};

TEST_P(CobRetornoArquivo, ReconheceLayoutEBanco)
{
    EXPECT_EQ(ErroAoLer(GetParam().Conteudo), GetParam().Mensagem);
}

// replace offsets are 0-based, so offset 142 is position 143, where "1" is refused as a shipment
// and "2" passes on to the bank check; offset 76 is the bank code at 77 of the 400 header.
const std::string Header240Remessa = Linha(240, 1, "104").replace(142, 1, "1");
const std::string Header240Outro = Linha(240, 1, "001").replace(142, 1, "2");
const std::string Header400Outro = Linha(400, 1, "02RETORNO").replace(76, 3, "237");

// Line endings vary between "\r\n", "\n" and "\r", and the later cases still reach the return and
// bank checks; Header240Curto is taken as CNAB 240 despite its 239 columns, so the length error
// comes after layout detection, while 239 zeros are not recognised at all.
INSTANTIATE_TEST_SUITE_P(
    Retorno, CobRetornoArquivo,
    testing::Values(
        TCasoRetorno{"Vazio", "",
                     "O Arquivo de Retorno:\r\n<arquivo>\r\nestá vazio.\r\n Não há dados para "
                     "processar"},
        TCasoRetorno{"Linha239", std::string(239, '0') + "\r\n",
                     "<arquivo>\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"},
        TCasoRetorno{"Header240Curto", Linha(239, 1, "10400000").replace(142, 1, "2") + "\r\n",
                     "Linha 1 do arquivo de retorno: o registro tem 239 caracteres; o layout CNAB "
                     "240 exige 240."},
        TCasoRetorno{"Header400Longo", Linha(402, 1, "02RETORNO").replace(76, 3, "104") + "\r\n",
                     "Linha 1 do arquivo de retorno: o registro tem 402 caracteres; o layout CNAB "
                     "400 exige 400."},
        TCasoRetorno{"Remessa240", Header240Remessa + "\r\n",
                     "<arquivo>\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240"},
        TCasoRetorno{"Sem02RETORNO", Linha(400, 1, "01REMESSA") + "\n",
                     "<arquivo>\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400"},
        TCasoRetorno{"OutroBanco240", Header240Outro + "\r\n",
                     "Arquivo de retorno de banco diferente do Cedente"},
        TCasoRetorno{"OutroBanco400", Header400Outro + "\r",
                     "Arquivo de retorno de banco diferente do Cedente"}),
    [](const auto& info) { return std::string(info.param.Nome); });

TEST(CobRetornoArquivo, NomeObrigatorioEArquivoInexistente)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    try {
        // Without NomeArqRetorno the read fails before any folder is looked at; with a name, the
        // missing path is reported as folder and name joined by "/".
        boleto.LerRetorno();
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(), "NomeArqRetorno deve ser informado.");
    }
    boleto.DirArqRetorno = "/nao/existe";
    boleto.NomeArqRetorno = "r.ret";
    try {
        boleto.LerRetorno();
        ADD_FAILURE();
    } catch (const ECobException& e) {
        EXPECT_STREQ(e.what(), "Arquivo não encontrado:\r\n/nao/existe/r.ret");
    }
}

TEST(CobRetornoArquivo, LayoutReconhecidoPeloTamanhoEmCaracteres)
{
    // A 240-character line with an accented name is 240 characters in Windows-1252 and in UTF-8
    // after a byte-order mark: both are recognised as CNAB 240 of the configured bank.
    std::string linha = Linha(240, 1, "104");
    linha.replace(142, 1, "2");
    // "ã" is one byte in Windows-1252 and two in UTF-8, which also gets the three-byte mark, so
    // counting bytes would give 240 and 244 for the same 240-character line.
    std::string cp1252 = linha;
    cp1252.replace(72, 4, "S\xE3o ");
    std::string utf8 = linha;
    utf8.replace(72, 4, "S\xC3\xA3o ");
    for (const std::string& conteudo : {cp1252, "\xEF\xBB\xBF" + utf8}) {
        TCobBoleto boleto;
        ConfiguraCaixa(boleto);
        // Starting from c400 lets the check below show that the read switched the layout to c240.
        boleto.LayoutRemessa = c400;
        std::istringstream entrada(conteudo + "\r\n");
        try {
            boleto.LerRetorno(entrada);
        } catch (const ECobException&) {
            // The layout class may refuse the short file; the framework's part is done.
        }
        EXPECT_EQ(boleto.LayoutRemessa, c240);
    }
}

} // namespace
