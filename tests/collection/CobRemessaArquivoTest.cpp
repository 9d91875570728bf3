/*
 * Checks the file handling around GerarRemessa: which failures leave the target folder empty or an
 * earlier file untouched, how missing folders and default names are made, and how an existing file
 * is replaced. Erro runs the generation and turns an ECobException into its message, so each test
 * compares the exact text the user sees.
 */
#include "tests/collection/CobFixture.h"

#include "collection/CobException.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Returns the message of the ECobException thrown by GerarRemessa(1), or an empty string when
// generation succeeds; other exception types pass through to the test.
std::string Erro(TCobBoleto& boleto)
{
    try {
        boleto.GerarRemessa(1);
    } catch (const ECobException& e) {
        return e.what();
    }
    return {};
}

TEST(CobRemessaArquivo, ListaVaziaNaoGeraArquivo)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TPastaTemporaria pasta;
    boleto.DirArqRemessa = pasta.Caminho().string();
    // With no titles, generation fails before anything is written.
    EXPECT_EQ(Erro(boleto), "Lista de Boletos está vazia");
    EXPECT_TRUE(std::filesystem::is_empty(pasta.Caminho()));
}

// The records are written as they are made: a title refused after others leaves no file either.
TEST(CobRemessaArquivo, CarteiraInvalidaNaoGeraArquivo)
{
    // Each layout is tried with the bad title alone and after two valid titles, so a refusal after
    // records were already built must still leave the folder empty.
    for (const auto& [layout, validosAntes] :
         {std::pair{c240, 0}, std::pair{c400, 0}, std::pair{c240, 2}, std::pair{c400, 2}}) {
        TCobBoleto boleto;
        ConfiguraCaixa(boleto);
        for (int i = 0; i < validosAntes; ++i)
            TituloPadrao(boleto);
        TituloPadrao(boleto).SetCarteira("XX");
        TPastaTemporaria pasta;
        boleto.LayoutRemessa = layout;
        boleto.DirArqRemessa = pasta.Caminho().string();
        boleto.NomeArqRemessa = "E1300001.rem";
        EXPECT_EQ(Erro(boleto), "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
        EXPECT_TRUE(std::filesystem::is_empty(pasta.Caminho()));
    }
}

TEST(CobRemessaArquivo, ValorNegativoNaoEntraNoArquivo)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    // A negative rebate stops the 240 layout with a message naming the title as "000123".
    TituloPadrao(boleto).ValorAbatimento = TCobMoney::FromText("-1.00");
    TPastaTemporaria pasta;
    boleto.LayoutRemessa = c240;
    boleto.DirArqRemessa = pasta.Caminho().string();
    EXPECT_EQ(Erro(boleto), "Valor negativo no título \"000123\": não é possível gerar a remessa");
    EXPECT_TRUE(std::filesystem::is_empty(pasta.Caminho()));
}

TEST(CobRemessaArquivo, PastaCriadaENomesDoDiaComContador)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    // Neither a nor b exists yet; generation creates both levels.
    boleto.DirArqRemessa = (pasta.Caminho() / "a" / "b").string();
    const std::string primeiro = boleto.GerarRemessa(1);
    const std::string segundo = boleto.GerarRemessa(2);
    // With no NomeArqRemessa the two names differ only in their last two digits, which follow the
    // numbers 1 and 2 passed in.
    EXPECT_EQ(primeiro, boleto.DirArqRemessa + "/cb131201.rem");
    EXPECT_EQ(segundo, boleto.DirArqRemessa + "/cb131202.rem");
}

TEST(CobRemessaArquivo, PastaInvalida)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    const std::string arquivo = (pasta.Caminho() / "ocupado").string();
    // A plain file stands where the folder should be, so the path is refused as a directory.
    std::ofstream(arquivo) << "x";
    boleto.DirArqRemessa = arquivo;
    EXPECT_EQ(Erro(boleto), "Diretório inválido:\r\n" + arquivo);
}

TEST(CobRemessaArquivo, ArquivoExistenteEhSubstituidoERemoveAcentos)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    boleto.LayoutRemessa = c240;
    boleto.RemoveAcentosArqRemessa = true;
    boleto.DirArqRemessa = pasta.Caminho().string();
    boleto.NomeArqRemessa = "E1300001.rem";
    // A 5000-byte file of the same name already exists; reading back exactly eight records shows
    // nothing of the longer old content remains.
    std::ofstream(pasta.Caminho() / "E1300001.rem") << std::string(5000, 'x');
    const std::vector<std::string> r = Registros(LerBytes(boleto.GerarRemessa(1)));
    ASSERT_EQ(r.size(), 8u);
    // With RemoveAcentosArqRemessa the names come out without accents in the 240 layout.
    EXPECT_EQ(r[0].substr(72, 23), "LOTEADORA SAO JOSE LTDA");
    EXPECT_EQ(r[3].substr(33, 23), "JOSE DA SILVA CONCEICAO");
}

TEST(CobRemessaArquivo, FalhaAoGravarMantemOArquivoAnterior)
{
    TCobBoleto boleto;
    ConfiguraCaixa(boleto);
    TituloPadrao(boleto);
    TPastaTemporaria pasta;
    boleto.DirArqRemessa = pasta.Caminho().string();
    boleto.NomeArqRemessa = "E1300001.rem";
    std::ofstream(pasta.Caminho() / "E1300001.rem") << "anterior";
    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(pasta.Caminho() / "E1300001.rem.tmp");
    // Generation writes to the name plus ".tmp" first; when that fails, the error names the final
    // file and its earlier content stays.
    EXPECT_EQ(Erro(boleto),
              "Não foi possível gravar o arquivo:\r\n" + boleto.DirArqRemessa + "/E1300001.rem");
    EXPECT_EQ(LerBytes((pasta.Caminho() / "E1300001.rem").string()), "anterior");
}

} // namespace
