/*
 * Runs eight stations at once against one or more database servers and checks that the shared
 * counters they draw from neither repeat nor lose a value. Each station is a key-drawing helper
 * process plus a boleto issue through glebrano-banco. Its remittance is started as soon as its own
 * issue ends. The test collects their standard output and compares the keys, nosso números and
 * file names with each other and with the database rows. initTestCase must run first: it prepares
 * the database, the generator row, the remittance folder and the settings files the stations point
 * at.
 */
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Eight workstations at once, each drawing 200 table keys, issuing boletos with glebrano-banco
// emitir and sending them with glebrano-banco remessa, all at the same moment. No key, nosso
// número or remittance file number may repeat, no draw may be lost, no boleto may be sent in
// two files and every process ends without error (a remittance may only find that another
// station sent its boletos first). The servers are GLEBRANO_CONCORRENCIA_SERVIDORES (unix
// sockets separated by commas: the nodes of a cluster, the stations spread over them), else
// the test server.
class TstConcorrencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oitoEstacoesAoMesmoTempo();

private:
    // Temporary folder for the settings files, the PDFs and the remittance folder, so the file
    // counts below only see this run's files.
    QTemporaryDir m_pasta;
    // Entry i belongs to Servidores()[i]; a station takes entry estacao % size, so stations are
    // spread round-robin over the servers.
    QStringList m_configuracoes; // one settings file per server
};

namespace {

const QString Banco = QStringLiteral("tst_concorrencia");
const QString Tabela = QStringLiteral("TESTE_CONCORRENCIA");
// Together with ChavesPorEstacao this fixes the expected key total: 8 × 200 = 1600 draws.
constexpr int Estacoes = 8;
constexpr int ChavesPorEstacao = 200;
// 8 stations × 3 boletos gives the 24 nosso números and BOLETO rows checked at the end;
// ParcelasAbertas must find 8 contracts for this.
constexpr int BoletosPorEstacao = 3;

// Reads the list from the environment and drops empty entries, so "a,,b" gives two servers.
// Without the variable it gives one entry, the test socket, which may itself be empty.
QStringList Servidores()
{
    const QString lista = qEnvironmentVariable("GLEBRANO_CONCORRENCIA_SERVIDORES");
    if (!lista.isEmpty())
        return lista.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {qEnvironmentVariable("GLEBRANO_TEST_SOCKET")};
}

// Write conflicts the servers resolved by refusing a transaction so far: InnoDB deadlocks, and
// on a cluster the certification failures and the transactions aborted by replication.
qint64 Conflitos()
{
    qint64 total = 0;
    // Sums over every server, because on a cluster each node keeps its own counters.
    for (const QString& socket : Servidores()) {
        QProcess cliente;
        cliente.start(QStringLiteral("mariadb"),
                      {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                       QStringLiteral("-uroot"), QStringLiteral("-N"), QStringLiteral("-B"),
                       QStringLiteral("-e"),
                       QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ("
                                      "'Innodb_deadlocks', 'wsrep_local_cert_failures', "
                                      "'wsrep_local_bf_aborts')")});
        // The wait result is not checked: a client that fails or hangs adds nothing, and the
        // figure is only logged, never asserted.
        cliente.waitForFinished(30000);
        // With -N -B each line is "name<TAB>value"; the trailing empty line has no second field,
        // value(1) is empty and toLongLong gives 0, so it adds nothing.
        for (const QByteArray& linha : cliente.readAllStandardOutput().split('\n'))
            total += linha.split('\t').value(1).toLongLong();
    }
    return total;
}

// Starts the program without waiting, so all stations run together. The unique_ptr keeps each
// QProcess alive in the vectors until it is waited on.
std::unique_ptr<QProcess> Inicia(const QString& programa, const QStringList& argumentos)
{
    auto processo = std::make_unique<QProcess>();
    processo->start(programa, argumentos);
    return processo;
}

// Outcome of one child: Ok only for a normal exit with code 0, Linhas the non-empty stdout lines,
// Erro a timeout note followed by stderr.
struct TSaida
{
    bool Ok = false;
    QStringList Linhas;
    QString Erro;
};

TSaida Espera(QProcess& processo)
{
    TSaida saida;
    // Five minutes per process. On timeout the process is killed, and Erro starts with the note;
    // the stderr text is then appended to it.
    if (!processo.waitForFinished(300000)) {
        processo.kill();
        saida.Erro = QStringLiteral("não terminou em 5 minutos");
    }
    saida.Ok = processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    saida.Linhas = QString::fromUtf8(processo.readAllStandardOutput())
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // stderr is trimmed and cut to 1000 characters so that one failing process cannot flood the
    // failure report.
    saida.Erro += QString::fromUtf8(processo.readAllStandardError()).trimmed().left(1000);
    return saida;
}

// Contracts of demo lots with open installments due later and no boleto yet.
QList<QPair<QString, QStringList>> ParcelasAbertas(int contratos, int porContrato)
{
    // Open installments (situação 1) with no nosso número, due after today, of company 1, ordered
    // by lot and installment so that rows of one contract come together.
    auto cursor = fuGetCursor(
        QStringLiteral("SELECT L.CONTRATO, T.PARCELA FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
                       "WHERE T.ID_TITULO_SITUACAO = 1 AND T.NOSSO_NUMERO_BANCO IS NULL AND "
                       "T.DATA_VENCIMENTO > CURDATE() AND L.ID_EMPRESA = 1 "
                       "ORDER BY L.ID, T.PARCELA"));
    QList<QPair<QString, QStringList>> escolhidas;
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        const QString contrato = cursor->FieldByName(QStringLiteral("CONTRATO")).AsString();
        // A new contract opens a new entry; once `contratos` entries exist, the first row of a
        // further contract ends the scan. Example: contratos 8, porContrato 3, rows A1 A2 A3 A4 B1
        // give A:[1,2,3] and then B:[1,…].
        if (escolhidas.isEmpty() || escolhidas.last().first != contrato) {
            if (escolhidas.size() == contratos)
                break;
            escolhidas.append({contrato, {}});
        }
        // Installments beyond porContrato are skipped. A contract with fewer open installments
        // keeps fewer; if the data runs out, fewer than `contratos` entries are returned.
        if (escolhidas.last().second.size() < porContrato)
            escolhidas.last().second << cursor->FieldByName(QStringLiteral("PARCELA")).AsString();
    }
    return escolhidas;
}

// Recognises by message text the two refusals a remittance may give when another station already
// sent the boletos it had listed.
bool RemessaRecusadaSemMudar(const TSaida& saida)
{
    return saida.Erro.contains(QStringLiteral("A lista de boletos mudou desde a pesquisa")) ||
           saida.Erro.contains(QStringLiteral("Lista de Boletos está vazia"));
}

} // namespace

void TstConcorrencia::initTestCase()
{
    TestDatabase::Prepara(Banco, true);
    // The generator row starts at ten zeros with size 10, so the draws are expected to run
    // 0000000001 … 0000001600.
    ExecutaSQL(QStringLiteral("INSERT INTO GERADORES (TABELA, ID, TAMANHO) VALUES (") +
               fuQuotedStr(Tabela) + QStringLiteral(", '0000000000', 10)"));
    // Points the remittance path into the temporary folder, where the end of the test counts and
    // reads the files.
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = ") +
               fuQuotedStr(m_pasta.filePath(QStringLiteral("remessa"))));
    for (const QString& servidor : Servidores()) {
        // Settings files are named by index (glebrano-0.ini, glebrano-1.ini, …) and each holds a
        // root connection to one server.
        const QString nome =
            m_pasta.filePath(QStringLiteral("glebrano-%1.ini").arg(m_configuracoes.size()));
        TestDatabase::GravaConfiguracao(
            nome,
            TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), servidor, Banco});
        m_configuracoes << nome;
    }
}

void TstConcorrencia::oitoEstacoesAoMesmoTempo()
{
    const QStringList servidores = Servidores();
    const auto parcelas = ParcelasAbertas(Estacoes, BoletosPorEstacao);
    // Every station needs its own contract; with fewer open contracts the test stops here.
    QCOMPARE(parcelas.size(), Estacoes);
    // Taken before any station starts, so the logged figure covers only this run.
    const qint64 conflitosAntes = Conflitos();
    // Starts glebrano-banco for a station with that station's settings file and the DEMO user,
    // followed by the given command.
    const auto banco = [&](int estacao, const QStringList& comando) {
        return Inicia(QStringLiteral(GLEBRANO_BANCO),
                      QStringList{QStringLiteral("--config"),
                                  m_configuracoes.at(estacao % m_configuracoes.size()),
                                  QStringLiteral("--usuario"), QStringLiteral("DEMO")} +
                          comando);
    };

    std::vector<std::unique_ptr<QProcess>> sorteios;
    std::vector<std::unique_ptr<QProcess>> emissoes;
    // Key draws and issues are started in the same loop, so all sixteen processes overlap.
    for (int i = 0; i < Estacoes; ++i) {
        sorteios.push_back(Inicia(QStringLiteral(GLEBRANO_CONCORRENCIA_CHAVES),
                                  {servidores.at(i % servidores.size()), Banco, Tabela,
                                   QString::number(ChavesPorEstacao)}));
        emissoes.push_back(banco(
            i, {QStringLiteral("emitir"), QStringLiteral("--contrato"), parcelas[i].first,
                QStringLiteral("--parcelas"), parcelas[i].second.join(QLatin1Char(',')),
                QStringLiteral("--saida"), m_pasta.filePath(QStringLiteral("pdf%1").arg(i))}));
    }
    // Each station sends its remittance as soon as its boletos are issued, while the others
    // are still issuing and drawing.
    QStringList falhas;
    QStringList nossosNumeros;
    std::vector<std::unique_ptr<QProcess>> remessas;
    for (int i = 0; i < Estacoes; ++i) {
        // Issues are awaited in station order. As each one ends, that station's remittance starts
        // while later issues and the key draws may still be running.
        const TSaida emissao = Espera(*emissoes[static_cast<std::size_t>(i)]);
        if (!emissao.Ok)
            falhas << QStringLiteral("emitir: ") + emissao.Erro;
        // Each issue output line is tab-separated, and its second field is the nosso número.
        for (const QString& linha : emissao.Linhas)
            nossosNumeros << linha.split(QLatin1Char('\t')).value(1);
        // The remittance starts even when the issue failed; that failure is already recorded in
        // falhas.
        remessas.push_back(banco(i, {QStringLiteral("remessa")}));
    }
    QStringList chaves;
    for (auto& p : sorteios) {
        const TSaida sorteio = Espera(*p);
        if (!sorteio.Ok)
            falhas << QStringLiteral("sorteio de chaves: ") + sorteio.Erro;
        chaves += sorteio.Linhas;
    }
    QStringList arquivos;
    int recusadas = 0;
    for (auto& p : remessas) {
        const TSaida remessa = Espera(*p);
        // On success the first field of the first output line is the path of the file written; it
        // is opened with QFile below.
        if (remessa.Ok)
            arquivos << remessa.Linhas.value(0).split(QLatin1Char('\t')).value(0);
        else if (RemessaRecusadaSemMudar(remessa))
            ++recusadas;
        else
            falhas << QStringLiteral("remessa: ") + remessa.Erro;
    }
    // What a refused station finds on its next try.
    if (fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO "
                                             "IS NULL OR ENVIADO_BANCO <> '1'"))
            .toInt() > 0) {
        const TSaida ultima = Espera(*banco(0, {QStringLiteral("remessa")}));
        if (!ultima.Ok)
            falhas << QStringLiteral("última remessa: ") + ultima.Erro;
        arquivos << ultima.Linhas.value(0).split(QLatin1Char('\t')).value(0);
    }

    // Sets give the distinct counts: total minus distinct is the number of repeats that is logged.
    const QSet<QString> chavesDistintas(chaves.begin(), chaves.end());
    const QSet<QString> numerosDistintos(nossosNumeros.begin(), nossosNumeros.end());
    const QSet<QString> arquivosDistintos(arquivos.begin(), arquivos.end());
    qInfo("%d estações em %lld servidor(es): %lld chaves sorteadas (%lld repetidas), %lld "
          "boletos emitidos (%lld nossos números repetidos), %lld remessas gravadas (%lld "
          "arquivos repetidos), %d recusadas porque outra estação enviou antes, %lld conflitos "
          "resolvidos pelo servidor, %lld processos com erro",
          Estacoes, static_cast<long long>(servidores.size()),
          static_cast<long long>(chaves.size()),
          static_cast<long long>(chaves.size() - chavesDistintas.size()),
          static_cast<long long>(nossosNumeros.size()),
          static_cast<long long>(nossosNumeros.size() - numerosDistintos.size()),
          static_cast<long long>(arquivos.size()),
          static_cast<long long>(arquivos.size() - arquivosDistintos.size()), recusadas,
          static_cast<long long>(Conflitos() - conflitosAntes),
          static_cast<long long>(falhas.size()));
    // Process failures are reported first, because the counts below would only echo them.
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));

    // Keys: exactly the next 1 600 values, each once.
    QCOMPARE(chaves.size(), Estacoes * ChavesPorEstacao);
    // 1600 values that are all distinct, and each of 1…1600 present, means every value was handed
    // out exactly once.
    QCOMPARE(chavesDistintas.size(), chaves.size());
    // Values are zero-padded to the generator's size 10, so 7 must appear as 0000000007.
    for (int valor = 1; valor <= Estacoes * ChavesPorEstacao; ++valor)
        QVERIFY2(chavesDistintas.contains(QString::number(valor).rightJustified(10, u'0')),
                 qPrintable(QStringLiteral("chave %1 perdida").arg(valor)));
    // The generator must stop at 1600: a higher value means a draw was consumed without reaching
    // any station.
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA = ") +
                                   fuQuotedStr(Tabela))
                 .toString(),
             QStringLiteral("0000001600"));

    // Nosso números: one per boleto, never twice, the counter advanced by exactly that many.
    QCOMPARE(nossosNumeros.size(), Estacoes * BoletosPorEstacao);
    // Checks distinctness in the tool output and also in the BOLETO table.
    QCOMPARE(numerosDistintos.size(), nossosNumeros.size());
    QCOMPARE(fuGetFieldSelectRaise(
                 QStringLiteral("SELECT COUNT(DISTINCT NOSSO_NUMERO_BANCO) FROM BOLETO"))
                 .toInt(),
             Estacoes * BoletosPorEstacao);
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM BOLETO")).toInt(),
             Estacoes * BoletosPorEstacao);
    // The counter must read 24, one step per boleto counted up from the prepared database.
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM "
                                                  "BANCO_CONFIGURACAO WHERE ID = 1"))
                 .toLongLong(),
             Estacoes * BoletosPorEstacao);

    // Remittances: one number per file, every boleto sent in exactly one file, the file that
    // its row names; no file left half-written.
    QCOMPARE(arquivosDistintos.size(), arquivos.size());
    // The file counter must equal the number of files reported, so no number was taken without a
    // file.
    QCOMPARE(fuGetFieldSelectRaise(
                 QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
                 .toInt(),
             arquivos.size());
    const QDir pasta(m_pasta.filePath(QStringLiteral("remessa")));
    // The folder must hold exactly those files, so no extra or half-written file is left behind.
    QCOMPARE(pasta.entryList(QDir::Files).size(), arquivos.size());
    QByteArray todos;
    for (const QString& arquivo : arquivos) {
        QFile f(arquivo);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
        todos += f.readAll();
    }
    auto boletos = fuGetCursor(
        QStringLiteral("SELECT NOSSO_NUMERO_BANCO, ENVIADO_BANCO, ARQUIVO_REMESSA FROM BOLETO"));
    for (boletos->First(); !boletos->Eof(); boletos->Next()) {
        const QString numero =
            boletos->FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).AsString();
        QCOMPARE(boletos->FieldByName(QStringLiteral("ENVIADO_BANCO")).AsString(),
                 QStringLiteral("1"));
        // Each nosso número, preceded by "14", must occur exactly once across all remittance
        // bytes, so no boleto is missing or sent twice.
        QCOMPARE(todos.count("14" + numero.toLatin1()), 1);
        const QString arquivo = boletos->FieldByName(QStringLiteral("ARQUIVO_REMESSA")).AsString();
        bool achou = false;
        for (const QString& nome : arquivos)
            achou = achou || QFileInfo(nome).fileName().mid(3, 5).toInt() == arquivo.toInt();
        QVERIFY2(achou, qPrintable(numero + QStringLiteral(" na remessa ") + arquivo));
    }
}

// Builds main with a QCoreApplication and no GUI, running the slots in declaration order.
QTEST_GUILESS_MAIN(TstConcorrencia)
#include "tst_concorrencia.moc"
