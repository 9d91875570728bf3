/*
 * Kills the private database server with SIGKILL part-way through glebrano-banco runs and checks
 * that each run leaves all of its work or none of it. The no-fault slots time a clean run first,
 * and the interrupted slots then kill the server at 15–90 % of that time, so the slots depend on
 * their declaration order. Each case rebuilds a 20 000-boleto portfolio from one issued boleto. It
 * compares the database and files with the states before and after a clean run, then expects a new
 * run to finish the work. This process's own connection must also come back after the restart.
 */
#include "data/DMPrincipal.h"
#include "tests/banking/RetornoDoBanco.h"
#include "tests/support/ServidorPrivado.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

// The database server killed (SIGKILL) in the middle of a bank run and started again: a return
// run of many events (glebrano-banco retorno) and a remittance of many boletos (glebrano-banco
// remessa), each stopped at several moments of a run measured beforehand. The database must
// hold the whole run or none of it; a return file is in "Processados" only with its events; a
// remittance file exists only with its boletos marked, and boletos are marked only with their
// file; the next run (a new process) and this program's own connection (which reconnects)
// work. The server is a private one (scripts/mariadb.sh) in a folder of this run. Too slow for
// every test run: scripts/reliability.sh faults.
class TstFalhasServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void retornoSemFalha();
    void retornoInterrompido_data();
    void retornoInterrompido();
    void remessaSemFalha();
    void remessaInterrompida_data();
    void remessaInterrompida();

private:
    // Result of one tool run: Status is the exit code, or -1 after a crash; Milissegundos includes
    // any wait for the fault; TerminouAntesDaFalha is set when the tool exited before the kill
    // moment.
    struct TExecucao
    {
        int Status = -1;
        QString Saida;
        QString Erro;
        qint64 Milissegundos = 0;
        bool TerminouAntesDaFalha = false;
    };

    // Passes start or stop to the private server.
    void Servidor(const QString& comando);
    void PreparaCarteira();
    void PreparaRetorno();
    QString Socket() const { return m_servidor.Socket(); }
    QString PastaRemessa() const { return m_trabalho.filePath(QStringLiteral("remessa")); }
    QString PastaRetorno() const { return m_trabalho.filePath(QStringLiteral("retorno")); }
    // Runs glebrano-banco; with a fault moment, kills the server that many milliseconds after
    // the start, waits for the tool and starts the server again.
    TExecucao Banco(const QStringList& comando, qint64 falhaEm = -1);
    void MataServidor();
    static QString EstadoDoBanco();
    QStringList ArquivosRemessa(const QString& filtro) const;

    // The private server lives in its own folder under the given name, which also holds its pid
    // file.
    TServidorPrivado m_servidor{QStringLiteral("glebrano-falhas")};
    QTemporaryDir m_trabalho;
    QString m_config;
    // Set by retornoSemFalha and remessaSemFalha; while they remain 0, the interrupted cases fail
    // at their first QVERIFY.
    qint64 m_duracaoRetorno = 0;
    qint64 m_duracaoRemessa = 0;
    // Fingerprints from EstadoDoBanco before and after a clean return run; an interrupted run must
    // end on one of the two.
    QString m_estadoAntesDoRetorno;
    QString m_estadoDepoisDoRetorno;
    // Counters that are only logged by cleanupTestCase.
    int m_falhas = 0;
    int m_inteiras = 0;
};

namespace {

const QString NomeDoBanco = QStringLiteral("tst_falhas");
// Boletos of the portfolio: a return run and a remittance of a few seconds.
constexpr int Boletos = 20000;
// Fractions of the measured duration. Example: a 8000 ms clean run and 0.35 kill the server at
// 2800 ms.
const QList<double> Momentos{0.15, 0.35, 0.55, 0.75, 0.9};

// Reads one integer through this process's own connection.
int Conta(const QString& sql)
{
    return DMPrincipal->ValorSelect(sql).toInt();
}

} // namespace

void TstFalhasServidor::Servidor(const QString& comando)
{
    m_servidor.Executa(comando);
}

void TstFalhasServidor::initTestCase()
{
    QVERIFY(m_servidor.Valido());
    QVERIFY(m_trabalho.isValid());
    Servidor(QStringLiteral("start"));
    // Exports the private server's socket in this process's environment before any database is
    // prepared.
    qputenv("GLEBRANO_TEST_SOCKET", Socket().toLocal8Bit());
    m_config = m_trabalho.filePath(QStringLiteral("glebrano.ini"));
    // The settings file used by every glebrano-banco run in this test: root over the private
    // socket, to the tst_falhas database.
    TestDatabase::GravaConfiguracao(m_config,
                                    TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"),
                                             QString(), Socket(), NomeDoBanco});
}

void TstFalhasServidor::cleanupTestCase()
{
    // Logs how many faults were injected and how many runs stayed whole before stopping the
    // server.
    qInfo("%d falhas do servidor injetadas, %d execuções ficaram inteiras (tudo ou nada)", m_falhas,
          m_inteiras);
    Servidor(QStringLiteral("stop"));
}

void TstFalhasServidor::PreparaCarteira()
{
    // Rebuilds the database for each case, so every case starts from the same state.
    TestDatabase::Prepara(NomeDoBanco, true);
    for (const QString& pasta : {PastaRemessa(), PastaRetorno()}) {
        // The folders are emptied and recreated so that files of an earlier case do not count in
        // this one.
        QDir(pasta).removeRecursively();
        QVERIFY(QDir().mkpath(pasta));
    }
    DMPrincipal->Executa(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1, CAMINHO_RETORNO = %2")
            .arg(fuQuotedStr(PastaRemessa()), fuQuotedStr(PastaRetorno())));
    // One boleto issued by the program is the model of the others: the lot of its installment
    // gets many more installments, each with a boleto like it under its own nosso número.
    const QVariant parcela = DMPrincipal->ValorSelect(QStringLiteral(
        "SELECT CONCAT(L.CONTRATO, '/', T.PARCELA) FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
        "WHERE T.ID_TITULO_SITUACAO = 1 AND T.NOSSO_NUMERO_BANCO IS NULL AND T.DATA_VENCIMENTO > "
        "CURDATE() AND L.ID_EMPRESA = 1 ORDER BY L.ID, T.PARCELA LIMIT 1"));
    // The query yields "CONTRATO/PARCELA". With no row the text is empty, split gives one part,
    // and the QCOMPARE fails.
    const QStringList contratoParcela = parcela.toString().split(QLatin1Char('/'));
    QCOMPARE(contratoParcela.size(), 2);
    const TExecucao emissao =
        Banco({QStringLiteral("emitir"), QStringLiteral("--contrato"), contratoParcela[0],
               QStringLiteral("--parcelas"), contratoParcela[1], QStringLiteral("--saida"),
               m_trabalho.filePath(QStringLiteral("pdf"))});
    QVERIFY2(emissao.Status == 0, qPrintable(emissao.Erro));
    // The first tab field of the issue output is the id of the boleto, which is used as the model.
    const int modelo = emissao.Saida.section(QLatin1Char('\t'), 0, 0).toInt();
    QVERIFY(modelo > 0);
    // The recursive CTE needs up to 19 999 iterations, so the session limit is raised above that.
    DMPrincipal->Executa(QStringLiteral("SET SESSION max_recursive_iterations = 100000"));
    // Adds Boletos - 1 titles to the model's lot with installments 1001 onwards. For i = 1:
    // installment 1001, due today + 31 days, value 101, nosso número "14" followed by
    // "0000001000001".
    DMPrincipal->Executa(
        QStringLiteral(
            "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
            "ID_MEIO_PAGAMENTO, DATA_VENCIMENTO, DATA_EMISSAO, VALOR_TITULO, BOLETO_EMITIDO, "
            "NOSSO_NUMERO_BANCO, ID_BANCO, ID_EMPRESA) "
            "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %2) "
            "SELECT T.ID_LOTE, 1000 + N.I, T.ID_CLIENTE, 1, T.ID_MEIO_PAGAMENTO, "
            "DATE_ADD(CURDATE(), INTERVAL 30 + N.I MOD 700 DAY), T.DATA_EMISSAO, "
            "100 + N.I MOD 900, T.BOLETO_EMITIDO, CONCAT('14', LPAD(1000000 + N.I, 13, '0')), "
            "T.ID_BANCO, "
            "T.ID_EMPRESA FROM N JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = %1 "
            "JOIN TITULO T ON T.ID = BA.ID_TITULO")
            .arg(modelo)
            .arg(Boletos - 1));
    // One boleto per added title (PARCELA > 1000). It copies the model's fields, and takes its due
    // date, value and nosso número from the title.
    DMPrincipal->Executa(
        QStringLiteral(
            "INSERT INTO BOLETO (ID_BANCO, ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO, "
            "DATA_EMISSAO, DATA_VENCIMENTO, VALOR_TITULO, VALOR_TOTAL, PERCENTUAL_MULTA, "
            "VALOR_MORA_JUROS, NOSSO_NUMERO_BANCO, MEU_NUMERO_BANCO, CARTEIRA, LOCAL_PAGAMENTO, "
            "DIAS_VALIDADE, NOME_SACADO, CPF_CNPJ, LOGRADOURO, NUMERO, BAIRRO, CIDADE, UF, CEP, "
            "EMAIL, MENSAGEM, INSTRUCAO_1, INSTRUCAO_2, BOLETO_EMITIDO, USUARIO_CADASTRO) "
            "SELECT M.ID_BANCO, M.ID_EMPRESA, M.ID_CLIENTE, 1, M.DATA_EMISSAO, T.DATA_VENCIMENTO, "
            "T.VALOR_TITULO, T.VALOR_TITULO, M.PERCENTUAL_MULTA, M.VALOR_MORA_JUROS, "
            "T.NOSSO_NUMERO_BANCO, CONCAT(L.CONTRATO, T.PARCELA), M.CARTEIRA, M.LOCAL_PAGAMENTO, "
            "M.DIAS_VALIDADE, M.NOME_SACADO, M.CPF_CNPJ, M.LOGRADOURO, M.NUMERO, M.BAIRRO, "
            "M.CIDADE, M.UF, M.CEP, M.EMAIL, M.MENSAGEM, M.INSTRUCAO_1, M.INSTRUCAO_2, "
            "M.BOLETO_EMITIDO, M.USUARIO_CADASTRO FROM BOLETO M JOIN TITULO T ON T.PARCELA > 1000 "
            "JOIN LOTE L ON L.ID = T.ID_LOTE WHERE M.ID_BOLETO = %1")
            .arg(modelo));
    // Links each added boleto to its title through the shared nosso número.
    DMPrincipal->Executa(QStringLiteral(
        "INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) SELECT B.ID_BOLETO, T.ID FROM "
        "BOLETO B JOIN TITULO T ON T.NOSSO_NUMERO_BANCO = B.NOSSO_NUMERO_BANCO WHERE T.PARCELA > "
        "1000"));
    // 19 999 copies plus the model must be open and unsent, the starting point for both remittance
    // and return.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO_SITUACAO = 1 AND "
                                  "COALESCE(ENVIADO_BANCO, '0') = '0'")),
             Boletos);
}

// The portfolio sent to the bank and the bank's return of it, every title paid, waiting in the
// return folder.
void TstFalhasServidor::PreparaRetorno()
{
    PreparaCarteira();
    // A failed QVERIFY inside a helper only leaves that helper, so the caller checks and stops
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Sends the whole portfolio first; the return file is then built from the titles that the
    // remittance file lists.
    const TExecucao remessa = Banco({QStringLiteral("remessa")});
    QVERIFY2(remessa.Status == 0, qPrintable(remessa.Erro));
    const std::vector<TTituloRemetido> titulos =
        TitulosDaRemessa(remessa.Saida.section(QLatin1Char('\t'), 0, 0));
    QCOMPARE(int(titulos.size()), Boletos);
    const auto texto = [](const char* sql) {
        return DMPrincipal->ValorSelect(QLatin1String(sql)).toString().toStdString();
    };
    // Builds a return file in which every remitted title is paid, using the company's CPF/CNPJ,
    // agency and cedente code and today's date as ddMMyyyy.
    const std::string bytes =
        RetornoTudoPago(titulos, false, texto("SELECT CPF_CNPJ FROM EMPRESA WHERE ID = 1"),
                        texto("SELECT AGENCIA FROM BANCO_CONFIGURACAO WHERE ID = 1"),
                        texto("SELECT CODIGO_CEDENTE FROM BANCO_CONFIGURACAO WHERE ID = 1"),
                        QDate::currentDate().toString(QStringLiteral("ddMMyyyy")).toStdString());
    // Written as RETORNO.ret into the return folder, where the retorno run takes it and, per the
    // checks below, moves it to Processados.
    QFile arquivo(QDir(PastaRetorno()).filePath(QStringLiteral("RETORNO.ret")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(bytes.data(), qint64(bytes.size()));
}

void TstFalhasServidor::MataServidor()
{
    // The pid comes from mysqld.pid in the server's own folder.
    QFile arquivoPid(m_servidor.Caminho(QStringLiteral("mysqld.pid")));
    QVERIFY(arquivoPid.open(QIODevice::ReadOnly));
    const pid_t pid = arquivoPid.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGKILL), 0);
    // Polls kill(pid, 0) up to 200 × 50 ms = 10 s, until the process no longer exists, so the
    // restart does not meet the old server.
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
        QThread::msleep(50);
    ++m_falhas;
}

TstFalhasServidor::TExecucao TstFalhasServidor::Banco(const QStringList& comando, qint64 falhaEm)
{
    TExecucao execucao;
    QProcess processo;
    QElapsedTimer relogio;
    relogio.start();
    processo.start(QStringLiteral(GLEBRANO_BANCO),
                   QStringList{QStringLiteral("--config"), m_config, QStringLiteral("--usuario"),
                               QStringLiteral("DEMO")} +
                       comando);
    if (falhaEm >= 0) {
        // Waits at most falhaEm ms. The server is killed even when the tool has already ended, and
        // the flag records that case for the log.
        execucao.TerminouAntesDaFalha = processo.waitForFinished(int(falhaEm));
        MataServidor();
    }
    // Up to ten minutes for the tool to end after meeting the dead server.
    processo.waitForFinished(600000);
    execucao.Milissegundos = relogio.elapsed();
    execucao.Status = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    execucao.Saida = QString::fromUtf8(processo.readAllStandardOutput()).trimmed();
    execucao.Erro = QString::fromUtf8(processo.readAllStandardError()).trimmed();
    // The server is restarted only after the tool has ended, so the interrupted run never sees it
    // come back.
    if (falhaEm >= 0)
        Servidor(QStringLiteral("start"));
    return execucao;
}

QString TstFalhasServidor::EstadoDoBanco()
{
    // Joins into one string: the counts of return rows, return files and written-off titles, the
    // total paid, a sum of CRC32 values per title and per boleto, and the file counter. The sums
    // do not depend on row order, and a partly applied run changes some part of the string.
    return DMPrincipal
        ->ValorSelect(QStringLiteral(
            "SELECT CONCAT_WS('/', (SELECT COUNT(*) FROM TITULO_RETORNO), "
            "(SELECT COUNT(*) FROM RETORNO_ARQUIVO), "
            "(SELECT COUNT(*) FROM TITULO WHERE DATA_BAIXA IS NOT NULL), "
            "(SELECT COALESCE(SUM(VALOR_PAGO), 0) FROM TITULO), "
            "(SELECT COALESCE(SUM(CRC32(CONCAT_WS(':', ID, ID_TITULO_SITUACAO, DATE(DATA_BAIXA), "
            "VALOR_PAGO))), 0) FROM TITULO), "
            "(SELECT COALESCE(SUM(CRC32(CONCAT_WS(':', ID_BOLETO, ID_BOLETO_SITUACAO, "
            "ENVIADO_BANCO, ARQUIVO_REMESSA))), 0) FROM BOLETO), "
            "(SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1))"))
        .toString();
}

QStringList TstFalhasServidor::ArquivosRemessa(const QString& filtro) const
{
    // Sorted by name, so that arquivos[0] is well defined when only one file exists.
    return QDir(PastaRemessa()).entryList({filtro}, QDir::Files, QDir::Name);
}

void TstFalhasServidor::retornoSemFalha()
{
    PreparaRetorno();
    if (QTest::currentTestFailed())
        return;
    m_estadoAntesDoRetorno = EstadoDoBanco();
    const TExecucao retorno = Banco({QStringLiteral("retorno")});
    QVERIFY2(retorno.Status == 0, qPrintable(retorno.Erro));
    // The tool must report all 20 000 installments written off.
    QVERIFY2(retorno.Saida.contains(QStringLiteral("%1 parcelas baixadas").arg(Boletos)),
             qPrintable(retorno.Saida));
    m_duracaoRetorno = retorno.Milissegundos;
    m_estadoDepoisDoRetorno = EstadoDoBanco();
    // A clean run must change the fingerprint, otherwise "nothing" and "everything" could not be
    // told apart.
    QVERIFY(m_estadoDepoisDoRetorno != m_estadoAntesDoRetorno);
    qInfo("retorno de %d eventos sem falha: %lld ms", Boletos,
          static_cast<long long>(m_duracaoRetorno));
}

void TstFalhasServidor::retornoInterrompido_data()
{
    QTest::addColumn<double>("momento");
    for (double momento : Momentos)
        QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(int(momento * 100)))) << momento;
}

void TstFalhasServidor::retornoInterrompido()
{
    QFETCH(double, momento);
    QVERIFY(m_duracaoRetorno > 0);
    PreparaRetorno();
    if (QTest::currentTestFailed())
        return;
    // A fresh preparation must reproduce the fingerprint taken before the clean run; otherwise the
    // comparison below would mean nothing.
    QCOMPARE(EstadoDoBanco(), m_estadoAntesDoRetorno);
    const TExecucao retorno =
        Banco({QStringLiteral("retorno")}, qint64(double(m_duracaoRetorno) * momento));

    // This program's connection died with the server: its next statement reconnects.
    const QString estado = EstadoDoBanco();
    const bool nada = estado == m_estadoAntesDoRetorno;
    const bool tudo = estado == m_estadoDepoisDoRetorno;
    // The return file must be either still in the folder or in Processados.
    const bool naPasta =
        QFile::exists(QDir(PastaRetorno()).filePath(QStringLiteral("RETORNO.ret")));
    const bool processado =
        QFile::exists(QDir(PastaRetorno()).filePath(QStringLiteral("Processados/RETORNO.ret")));
    qInfo("falha em %lld ms: programa terminou com %d%s; banco com %s; arquivo %s; %s",
          static_cast<long long>(double(m_duracaoRetorno) * momento), retorno.Status,
          retorno.TerminouAntesDaFalha ? " antes da falha" : "",
          nada   ? "nada do retorno"
          : tudo ? "o retorno inteiro"
                 : "PARTE do retorno",
          processado ? "em Processados"
          : naPasta  ? "na pasta de retorno"
                     : "SUMIDO",
          qPrintable(retorno.Erro.section(QLatin1Char('\n'), -1)));
    // The database must hold exactly the state before or after the clean run, never a part.
    QVERIFY2(nada || tudo, qPrintable(estado));
    QVERIFY(naPasta != processado);
    // A file may only be in Processados when all of its events were applied.
    QVERIFY2(!processado || tudo, "arquivo em Processados sem os seus eventos");
    // A run that failed must say why on stderr.
    QVERIFY(retorno.Status == 0 || !retorno.Erro.isEmpty());
    ++m_inteiras;

    // The next run finishes the work, once.
    const TExecucao seguinte = Banco({QStringLiteral("retorno")});
    QVERIFY2(seguinte.Status == 0, qPrintable(seguinte.Erro));
    // After the retry, the state must match the clean run exactly, so no event was applied twice.
    QCOMPARE(EstadoDoBanco(), m_estadoDepoisDoRetorno);
    // If the interrupted run applied nothing, the retry must have moved the file out of the
    // folder. After a full run the file may stay.
    QVERIFY(!QFile::exists(QDir(PastaRetorno()).filePath(QStringLiteral("RETORNO.ret"))) || tudo);
}

void TstFalhasServidor::remessaSemFalha()
{
    PreparaCarteira();
    if (QTest::currentTestFailed())
        return;
    const TExecucao remessa = Banco({QStringLiteral("remessa")});
    QVERIFY2(remessa.Status == 0, qPrintable(remessa.Erro));
    // The second tab field of the remittance output is the number of boletos sent.
    QCOMPARE(remessa.Saida.section(QLatin1Char('\t'), 1, 1).toInt(), Boletos);
    m_duracaoRemessa = remessa.Milissegundos;
    qInfo("remessa de %d boletos sem falha: %lld ms", Boletos,
          static_cast<long long>(m_duracaoRemessa));
}

void TstFalhasServidor::remessaInterrompida_data()
{
    // Uses the same kill moments as the return cases.
    retornoInterrompido_data();
}

void TstFalhasServidor::remessaInterrompida()
{
    QFETCH(double, momento);
    QVERIFY(m_duracaoRemessa > 0);
    PreparaCarteira();
    if (QTest::currentTestFailed())
        return;
    // The file counter before the run. "Everything" means exactly one step above it.
    const int sequencial =
        Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1"));
    const TExecucao remessa =
        Banco({QStringLiteral("remessa")}, qint64(double(m_duracaoRemessa) * momento));

    const int marcados =
        Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1'"));
    const QStringList arquivos = ArquivosRemessa(QStringLiteral("*"));
    const int numero =
        Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1"));
    // Nothing: no boleto marked, no file written and the counter unchanged.
    const bool nada = marcados == 0 && arquivos.isEmpty() && numero == sequencial;
    bool tudo = false;
    // Everything requires all boletos marked, one file and the counter advanced by one. The
    // boletos must then name that number, and the file must list all 20 000 titles.
    if (marcados == Boletos && arquivos.size() == 1 && numero == sequencial + 1) {
        const int doArquivo =
            Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ARQUIVO_REMESSA = %1")
                      .arg(fuQuotedStr(QString::number(numero))));
        tudo = doArquivo == Boletos &&
               int(TitulosDaRemessa(QDir(PastaRemessa()).filePath(arquivos[0])).size()) == Boletos;
    }
    qInfo("falha em %lld ms: programa terminou com %d%s; %d boletos marcados, arquivos %s, "
          "sequencial %d -> %d: %s; %s",
          static_cast<long long>(double(m_duracaoRemessa) * momento), remessa.Status,
          remessa.TerminouAntesDaFalha ? " antes da falha" : "", marcados,
          qPrintable(arquivos.join(QStringLiteral(", "))), sequencial, numero,
          nada   ? "nada da remessa"
          : tudo ? "a remessa inteira"
                 : "REMESSA PARTIDA",
          qPrintable(remessa.Erro.section(QLatin1Char('\n'), -1)));
    // Any other mix, such as marks without a file or a file without marks, fails the case.
    QVERIFY2(nada || tudo, qPrintable(remessa.Erro));
    ++m_inteiras;

    // The next run sends what is left, or finds nothing left to send.
    const TExecucao seguinte = Banco({QStringLiteral("remessa")});
    // After nothing the retry must send normally; after everything it must refuse with the
    // empty-list message. Either way all boletos end marked, with one file.
    if (nada)
        QVERIFY2(seguinte.Status == 0, qPrintable(seguinte.Erro));
    else
        QVERIFY2(seguinte.Erro.contains(QStringLiteral("Lista de Boletos está vazia")),
                 qPrintable(seguinte.Erro));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1'")),
             Boletos);
    QCOMPARE(ArquivosRemessa(QStringLiteral("*")).size(), 1);
}

QTEST_GUILESS_MAIN(TstFalhasServidor)
#include "tst_falhas_servidor.moc"
