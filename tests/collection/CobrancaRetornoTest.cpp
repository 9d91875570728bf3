// "glebrano-cobranca retorno ARQUIVO", run as a process: the JSON printed for CNAB 240 and 400
// return files, the messages and exit codes of bad files.

#include "tests/collection/CobRetornoFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fstream>
#include <random>

namespace {

// The defaults (Codigo -1, Caiu true) stay when the process does not finish within the wait, so
// the tests' ASSERT_FALSE(Caiu) fails then.
struct TSaida
{
    int Codigo = -1;
    bool Caiu = true;
    QByteArray Saida;
    QString Erro;
};

TSaida Executar(const QStringList& argumentos)
{
    QProcess processo;
    processo.start(QStringLiteral(GLEBRANO_COBRANCA), argumentos);
    TSaida r;
    // waitForFinished also returns false when the program fails to start, so that case leaves the
    // defaults too.
    if (!processo.waitForFinished(60000))
        return r;
    // Caiu is true for QProcess::CrashExit; only a normal exit gives a meaningful exit code.
    r.Caiu = processo.exitStatus() != QProcess::NormalExit;
    r.Codigo = processo.exitCode();
    r.Saida = processo.readAllStandardOutput();
    r.Erro = QString::fromUtf8(processo.readAllStandardError());
    return r;
}

// Writes the bytes as a file of the folder and runs "retorno" on it.
TSaida Retorno(const TPastaTemporaria& pasta, const std::string& bytes,
               const std::string& nome = "retorno.ret")
{
    const std::string caminho = (pasta.Caminho() / nome).string();
    // The temporary stream is flushed and closed at the end of this statement, before the process
    // starts. Binary mode writes "\r\n" bytes unchanged. Each call reuses the same default name,
    // so it overwrites the previous file.
    std::ofstream(caminho, std::ios::binary) << bytes;
    return Executar({QStringLiteral("retorno"), QString::fromStdString(caminho)});
}

QJsonObject Json(const TSaida& saida)
{
    QJsonParseError erro{};
    // When the output is not valid JSON, the test fails with the raw output and an empty object is
    // returned.
    const QJsonDocument documento = QJsonDocument::fromJson(saida.Saida, &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << saida.Saida.toStdString();
    return documento.object();
}

QString Q(const char* texto)
{
    // Literals are decoded as UTF-8 so accented texts such as "Liquidação" compare correctly.
    return QString::fromUtf8(texto);
}

TEST(CobrancaRetorno, Cnab240ComTodosOsCamposDoTitulo)
{
    TPastaTemporaria pasta;
    const TSaida saida = Retorno(
        pasta, Retorno240({SegmentoT(), SegmentoU(),
                           SegmentoT({{16, "03"}, {214, "08        "}, {42, "000000000000002"}}),
                           SegmentoW("03", "45")}));
    ASSERT_FALSE(saida.Caiu);
    ASSERT_EQ(saida.Codigo, 0) << saida.Erro.toStdString();
    const QJsonObject raiz = Json(saida);
    EXPECT_EQ(raiz.value(Q("Layout")).toString(), Q("CNAB240"));
    EXPECT_EQ(raiz.value(Q("NumeroArquivo")).toInt(), 42);
    EXPECT_EQ(raiz.value(Q("DataArquivo")).toString(), Q("2026-12-14"));
    EXPECT_EQ(raiz.value(Q("DataCreditoLanc")).toString(), Q("2026-12-15"));
    const QJsonObject cedenteEsperado{{Q("Nome"), Q("LOTEADORA SÃO JOSÉ LTDA")},
                                      {Q("TipoInscricao"), Q("pJuridica")},
                                      {Q("CNPJCPF"), Q("11.222.333/0001-81")},
                                      {Q("Agencia"), Q("00284")},
                                      {Q("AgenciaDigito"), Q("0")},
                                      {Q("Conta"), Q("0000012345")},
                                      {Q("ContaDigito"), Q("6")},
                                      {Q("CodigoCedente"), Q("123456")}};
    // The Cedente is compared as a whole object, so any missing or extra key fails it.
    EXPECT_EQ(raiz.value(Q("Cedente")).toObject(), cedenteEsperado);

    const QJsonArray titulos = raiz.value(Q("Titulos")).toArray();
    ASSERT_EQ(titulos.size(), 2);
    // The values agree with each other: 500.00 plus 1.70 of mora is ValorPago 511.70, and 511.70
    // minus the 2.50 charge is ValorRecebido 509.20. NumeroDocumento and NomeSacado keep their
    // trailing spaces.
    const QJsonObject liquidado{
        {Q("Ocorrencia"), Q("toRetornoLiquidado")},
        {Q("CodigoOcorrencia"), Q("06")},
        {Q("DescricaoOcorrencia"), Q("Liquidação")},
        {Q("Carteira"), Q("14")},
        {Q("NossoNumero"), Q("000000000000001")},
        {Q("NumeroDocumento"), Q("000123     ")},
        {Q("SeuNumero"), Q("000123")},
        {Q("Vencimento"), Q("2026-03-10")},
        {Q("ValorDocumento"), Q("500.00")},
        {Q("Sacado"),
         QJsonObject{{Q("TipoPessoa"), Q("pFisica")},
                     {Q("CNPJCPF"), Q("000052998224725")},
                     {Q("NomeSacado"), Q("JOSÉ DA SILVA CONCEIÇÃO                 ")}}},
        {Q("Liquidacao"), QJsonObject{{Q("Banco"), 104},
                                      {Q("Agencia"), Q("00123")},
                                      {Q("Origem"), Q("")},
                                      {Q("FormaPagto"), Q("Dinheiro")}}},
        {Q("CodigoLiquidacao"), Q("03")},
        {Q("CodigoLiquidacaoDescricao"), Q("Agências CAIXA")},
        {Q("MotivoRejeicaoComando"), QJsonArray()},
        {Q("DescricaoMotivoRejeicaoComando"), QJsonArray()},
        {Q("ValorDespesaCobranca"), Q("2.50")},
        {Q("ValorMoraJuros"), Q("1.70")},
        {Q("ValorDesconto"), Q("0.00")},
        {Q("ValorAbatimento"), Q("0.00")},
        {Q("ValorIOF"), Q("0.00")},
        {Q("ValorPago"), Q("511.70")},
        {Q("ValorRecebido"), Q("509.20")},
        {Q("ValorOutrasDespesas"), Q("0.00")},
        {Q("ValorOutrosCreditos"), Q("0.00")},
        {Q("DataOcorrencia"), Q("2026-03-12")},
        {Q("DataCredito"), Q("2026-03-13")}};
    // On a mismatch the whole title is printed as JSON.
    EXPECT_EQ(titulos.at(0).toObject(), liquidado)
        << QJsonDocument(titulos.at(0).toObject()).toJson().toStdString();

    const QJsonObject recusado = titulos.at(1).toObject();
    EXPECT_EQ(recusado.value(Q("Ocorrencia")).toString(), Q("toRetornoRegistroRecusado"));
    EXPECT_EQ(recusado.value(Q("CodigoOcorrencia")).toString(), Q("03"));
    EXPECT_EQ(recusado.value(Q("MotivoRejeicaoComando")).toArray(), (QJsonArray{Q("8"), Q("45")}));
    EXPECT_EQ(recusado.value(Q("DescricaoMotivoRejeicaoComando")).toArray(),
              (QJsonArray{Q("Nosso Número Inválido"), Q("Nome do Pagador Não Informado")}));
    // The second title has no U segment after its T, so its dates are null and ValorRecebido is
    // 0.00.
    EXPECT_TRUE(recusado.value(Q("DataOcorrencia")).isNull()) << "sem segmento U";
    EXPECT_EQ(recusado.value(Q("ValorRecebido")).toString(), Q("0.00"));
}

TEST(CobrancaRetorno, Cnab400ComFimDeLinhaLF)
{
    TPastaTemporaria pasta;
    const TSaida saida = Retorno(
        pasta,
        Arquivo({Header400(), Detalhe400(), Detalhe400({{109, "99"}, {80, "010"}}), Trailer400()},
                "\n"));
    ASSERT_EQ(saida.Codigo, 0) << saida.Erro.toStdString();
    const QJsonObject raiz = Json(saida);
    EXPECT_EQ(raiz.value(Q("Layout")).toString(), Q("CNAB400"));
    EXPECT_EQ(raiz.value(Q("NumeroArquivo")).toInt(), 42);
    EXPECT_EQ(raiz.value(Q("DataArquivo")).toString(), Q("2026-12-14"));
    // DataCreditoLanc is null in CNAB 400 output.
    EXPECT_TRUE(raiz.value(Q("DataCreditoLanc")).isNull());
    EXPECT_EQ(raiz.value(Q("Cedente")).toObject().value(Q("CodigoCedente")).toString(),
              Q("123456"));
    const QJsonArray titulos = raiz.value(Q("Titulos")).toArray();
    ASSERT_EQ(titulos.size(), 2);
    const QJsonObject t = titulos.at(0).toObject();
    EXPECT_EQ(t.value(Q("Ocorrencia")).toString(), Q("toRetornoLiquidado"));
    EXPECT_EQ(t.value(Q("CodigoOcorrencia")).toString(), Q("21"));
    EXPECT_EQ(t.value(Q("ValorDocumento")).toString(), Q("500.00"));
    EXPECT_EQ(t.value(Q("ValorRecebido")).toString(), Q("509.20"));
    EXPECT_EQ(t.value(Q("ValorMoraJuros")).toString(), Q("1.70"));
    EXPECT_EQ(t.value(Q("Vencimento")).toString(), Q("2026-03-10"));
    EXPECT_EQ(t.value(Q("DataOcorrencia")).toString(), Q("2026-03-12"));
    EXPECT_EQ(t.value(Q("DataCredito")).toString(), Q("2026-03-13"));
    EXPECT_EQ(titulos.at(1).toObject().value(Q("CodigoOcorrencia")).toString(), Q("99"));
    EXPECT_EQ(titulos.at(1).toObject().value(Q("MotivoRejeicaoComando")).toArray(),
              QJsonArray{Q("10")});
}

// Codigo is the expected exit code of the program.
struct TCasoErro
{
    const char* Nome;
    std::string Bytes;
    int Codigo;
    std::string Mensagem; // "<arquivo>" stands for the file's path
};

// Keeps the test names readable in the test runner's listing.
void PrintTo(const TCasoErro& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

class CobrancaRetornoErro : public testing::TestWithParam<TCasoErro>
{};

// On failure, standard output must stay empty and standard error must hold the message exactly,
// followed by one newline.
TEST_P(CobrancaRetornoErro, MensagemNaSaidaDeErroECodigo)
{
    TPastaTemporaria pasta;
    const TSaida saida = Retorno(pasta, GetParam().Bytes);
    ASSERT_FALSE(saida.Caiu);
    EXPECT_EQ(saida.Codigo, GetParam().Codigo);
    EXPECT_TRUE(saida.Saida.isEmpty());
    QString esperado = QString::fromStdString(GetParam().Mensagem + "\n");
    // The placeholder is replaced by the real path that Retorno wrote.
    esperado.replace(Q("<arquivo>"),
                     QString::fromStdString((pasta.Caminho() / "retorno.ret").string()));
    EXPECT_EQ(saida.Erro.toStdString(), esperado.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CobrancaRetornoErro,
    testing::Values(
        TCasoErro{"Vazio", "", 1,
                  "O Arquivo de Retorno:\r\n<arquivo>\r\nestá vazio.\r\n Não há dados para "
                  "processar"},
        TCasoErro{"NemUmNemOutro", "104", 1,
                  "<arquivo>\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"},
        TCasoErro{"Truncado", Retorno240({SegmentoT(), SegmentoU()}).substr(0, 1000), 1,
                  "Linha 5 do arquivo de retorno: o registro tem 32 caracteres; o layout CNAB "
                  "240 exige 240."},
        TCasoErro{"CnpjInvalido",
                  Arquivo({Header240(), Lote240({{19, "011222333000182"}}), Trailer240()}), 1,
                  "Linha 2 do arquivo de retorno: CPF/CNPJ do beneficiário nas posições 19-33: "
                  "CNPJ inválido."},
        TCasoErro{"NossoNumeroComLetra", Retorno240({SegmentoT({{42, "00000000003244X"}})}), 1,
                  "Linha 3 do arquivo de retorno: o nosso número \"00000000003244X\" (posições "
                  "42-56) não é um número."},
        TCasoErro{"HeaderCurto", Header240().substr(0, 239) + "\r\n", 1,
                  "Linha 1 do arquivo de retorno: o registro tem 239 caracteres; o layout CNAB "
                  "240 exige 240."}),
    [](const auto& info) { return std::string(info.param.Nome); });

// The bank's pre-critique: the JSON carries the rejection, standard error says it, status 3.
TEST(CobrancaRetorno, PreCriticaDaRemessaSaiComCodigoProprio)
{
    TPastaTemporaria pasta;
    const TSaida saida =
        Retorno(pasta, Arquivo({Header240({{143, "5"}, {172, "REMESSA REJEITADA"}}), Lote240(),
                                CriticaW("CEDENTE NAO CADASTRADO"), CriticaW("CONVENIO INVALIDO"),
                                TrailerLote240(), Trailer240()}));
    ASSERT_FALSE(saida.Caiu);
    EXPECT_EQ(saida.Codigo, 3);
    EXPECT_EQ(saida.Erro.toStdString(), "O banco rejeitou a remessa: REMESSA REJEITADA.\n"
                                        "Linha 3: CEDENTE NAO CADASTRADO\n"
                                        "Linha 4: CONVENIO INVALIDO\n");
    const QJsonObject raiz = Json(saida);
    EXPECT_TRUE(raiz.value(Q("Titulos")).toArray().isEmpty());
    const QJsonObject rejeicao{
        {Q("Situacao"), Q("REMESSA REJEITADA")},
        {Q("Motivos"),
         QJsonArray{QJsonObject{{Q("Linha"), 3}, {Q("Texto"), Q("CEDENTE NAO CADASTRADO")}},
                    QJsonObject{{Q("Linha"), 4}, {Q("Texto"), Q("CONVENIO INVALIDO")}}}}};
    EXPECT_EQ(raiz.value(Q("Rejeicao")).toObject(), rejeicao);

    // Only "W" segments under an ordinary return header: rejected too.
    const TSaida soW = Retorno(pasta, Retorno240({CriticaW("CEDENTE NAO CADASTRADO")}));
    EXPECT_EQ(soW.Codigo, 3);
    EXPECT_EQ(soW.Erro.toStdString(),
              "O banco rejeitou a remessa.\nLinha 3: CEDENTE NAO CADASTRADO\n");
}

TEST(CobrancaRetorno, AvisosSoNosTitulosQueOsTem)
{
    TPastaTemporaria pasta;
    const TSaida saida = Retorno(
        pasta, Retorno240({SegmentoT(), SegmentoU({{93, "00000000005X920"}}), SegmentoT()}));
    ASSERT_EQ(saida.Codigo, 0) << saida.Erro.toStdString();
    const QJsonArray titulos = Json(saida).value(Q("Titulos")).toArray();
    ASSERT_EQ(titulos.size(), 2);
    EXPECT_EQ(titulos.at(0).toObject().value(Q("Avisos")).toArray(),
              QJsonArray{Q("Linha 4, posições 93-107: \"00000000005X920\" não é um valor; lido "
                           "como 0,00.")});
    EXPECT_FALSE(titulos.at(1).toObject().contains(Q("Avisos")));
    EXPECT_FALSE(Json(saida).contains(Q("Rejeicao")));
}

TEST(CobrancaRetorno, UsoEArquivoInexistente)
{
    // A missing argument is a usage error with exit 2; a file that does not exist gives exit 1.
    const TSaida semArquivo = Executar({QStringLiteral("retorno")});
    EXPECT_EQ(semArquivo.Codigo, 2);
    EXPECT_EQ(semArquivo.Erro.toStdString(),
              "informe um único arquivo de retorno\nUso: glebrano-cobranca retorno ARQUIVO\n");
    const TSaida inexistente =
        Executar({QStringLiteral("retorno"), QStringLiteral("/nao/existe.ret")});
    EXPECT_EQ(inexistente.Codigo, 1);
    EXPECT_EQ(inexistente.Erro.toStdString(), "Arquivo não encontrado:\r\n/nao/existe.ret\n");
}

// Damaged files never bring the tool down: it prints the titles or a message, exit 0 or 1.
TEST(CobrancaRetorno, ArquivosDanificadosNuncaDerrubam)
{
    TPastaTemporaria pasta;
    const std::string valido = Retorno240({SegmentoT(), SegmentoU(), SegmentoW("03", "09")});
    // The fixed seed makes every run damage the file the same way.
    std::mt19937 gerador(1312);
    for (int volta = 0; volta < 40; ++volta) {
        std::string bytes = valido;
        // Each round cuts the valid file to a random length from 0 up to its full size. It then
        // overwrites as many random bytes as the round number, so round 0 only truncates.
        bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(gerador));
        for (int i = 0; i < volta && !bytes.empty(); ++i)
            bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(gerador)] =
                static_cast<char>(std::uniform_int_distribution<int>(0, 255)(gerador));
        const TSaida saida = Retorno(pasta, bytes);
        ASSERT_FALSE(saida.Caiu) << "volta " << volta;
        // Exit 0 must come with an empty standard error and a non-empty JSON object. Any other
        // exit must be 1 with a message.
        if (saida.Codigo == 0) {
            EXPECT_TRUE(saida.Erro.isEmpty()) << "volta " << volta;
            EXPECT_FALSE(Json(saida).isEmpty()) << "volta " << volta;
        } else {
            EXPECT_EQ(saida.Codigo, 1) << "volta " << volta;
            EXPECT_FALSE(saida.Erro.isEmpty()) << "volta " << volta;
        }
    }
}

} // namespace

// Titles are written as they are read: an error in a later title leaves the earlier ones printed,
// and the status says the file failed.
TEST(CobrancaRetorno, ErroNumTituloPosteriorDepoisDosAnteriores)
{
    TPastaTemporaria pasta;
    const TSaida saida =
        Retorno(pasta, Retorno240({SegmentoT({{42, "000000000000001"}}), SegmentoU(),
                                   SegmentoT({{42, "00000000000000X"}})}));
    ASSERT_FALSE(saida.Caiu);
    EXPECT_EQ(saida.Codigo, 1);
    EXPECT_EQ(saida.Erro.toStdString(), "Linha 5 do arquivo de retorno: o nosso número "
                                        "\"00000000000000X\" (posições 42-56) não é um número.\n");
    EXPECT_TRUE(saida.Saida.startsWith("{\n    \"Cedente\": {")) << saida.Saida.toStdString();
    EXPECT_TRUE(saida.Saida.contains("\"NossoNumero\": \"000000000000001\""));
    EXPECT_FALSE(saida.Saida.contains("00000000000000X"));
}
