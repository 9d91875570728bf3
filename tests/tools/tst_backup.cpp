/*
 * Runs glebrano-banco and glebrano-admin as child processes. initTestCase prepares a demo database
 * grown to Boletos registered boletos and leaves a bank return file that pays them all. The first
 * case starts the return run, takes a backup while it writes, then restores the copy into a new
 * database and checks it. The later cases reuse the copy path kept in m_copia and the restored
 * database, so they must run after it, in declaration order.
 */
#include "data/DMPrincipal.h"
#include "tests/banking/RetornoDoBanco.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// glebrano-admin backup copies the database while a return run writes, and
// restaurar brings the copy back into a new database and checks it against
// the manifest; a corrupted copy and an existing database are refused.
class TstBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void copiaDuranteORetornoERestaura();
    void bancoExistenteNaoETocado();
    void copiaCorrompidaRecusada();

private:
    // Status holds the exit code when the process ended normally and -1 when it crashed; Saida and
    // Erro hold the trimmed outputs.
    struct TSaida
    {
        int Status = -1;
        QString Saida;
        QString Erro;
    };
    static TSaida Espera(QProcess& processo);
    TSaida Admin(const QStringList& argumentos);
    void Inicia(QProcess& processo, const QString& programa, const QStringList& argumentos);
    void PreparaRetorno();
    // Reads the first column of the first row as an integer through the program's connection.
    int Conta(const QString& sql) { return DMPrincipal->ValorSelect(sql).toInt(); }

    QTemporaryDir m_pasta;
    QString m_config;
    QString m_copia;
};

namespace {
const QString Banco = QStringLiteral("tst_backup");
const QString Restaurado = QStringLiteral("tst_backup_restaurado");
// Enough boletos for a return run of a few seconds on the test server.
constexpr int Boletos = 8000;
} // namespace

// Every program gets --config first, so each child reads the same settings file; a failed start
// marks the test failed.
void TstBackup::Inicia(QProcess& processo, const QString& programa, const QStringList& argumentos)
{
    processo.start(programa, QStringList{QStringLiteral("--config"), m_config} + argumentos);
    QVERIFY(processo.waitForStarted());
}

TstBackup::TSaida TstBackup::Espera(QProcess& processo)
{
    // Waits up to ten minutes; the status read below decides the outcome.
    processo.waitForFinished(600000);
    TSaida saida;
    saida.Status = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    saida.Saida = QString::fromUtf8(processo.readAllStandardOutput()).trimmed();
    saida.Erro = QString::fromUtf8(processo.readAllStandardError()).trimmed();
    return saida;
}

TstBackup::TSaida TstBackup::Admin(const QStringList& argumentos)
{
    QProcess admin;
    Inicia(admin, QStringLiteral(GLEBRANO_ADMIN), argumentos);
    return Espera(admin);
}

void TstBackup::initTestCase()
{
    QVERIFY(m_pasta.isValid());
    m_config = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    TestDatabase::GravaConfiguracao(m_config, TestDatabase::Conexao(Banco));
    PreparaRetorno();
}

// The demo portfolio grown to Boletos open boletos of one lot, sent to the
// bank, and the bank's return with all of them paid, in the return folder.
void TstBackup::PreparaRetorno()
{
    // A fresh database with demo data; initTestCase has already pointed the settings file at it.
    TestDatabase::Prepara(Banco, true);
    const QString remessa = m_pasta.filePath(QStringLiteral("remessa"));
    const QString retorno = m_pasta.filePath(QStringLiteral("retorno"));
    QVERIFY(QDir().mkpath(remessa) && QDir().mkpath(retorno));
    // Both folders live in the temporary directory, so the bank tool writes the remessa there and
    // reads the return from there.
    DMPrincipal->Executa(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1, CAMINHO_RETORNO = %2")
            .arg(fuQuotedStr(remessa), fuQuotedStr(retorno)));
    // Picks the first open installment of company 1 that is not yet registered at the bank and
    // falls due in the future, as contrato/parcela; e.g. C/5 is split below into contract C and
    // installment 5.
    const QString parcela = DMPrincipal
                                ->ValorSelect(QStringLiteral(
                                    "SELECT CONCAT(L.CONTRATO, '/', T.PARCELA) FROM TITULO T "
                                    "JOIN LOTE L ON L.ID = T.ID_LOTE WHERE T.ID_TITULO_SITUACAO "
                                    "= 1 AND T.NOSSO_NUMERO_BANCO IS NULL AND T.DATA_VENCIMENTO "
                                    "> CURDATE() AND L.ID_EMPRESA = 1 ORDER BY L.ID, T.PARCELA "
                                    "LIMIT 1"))
                                .toString();
    QProcess emissao;
    // Issuing that single installment gives the model boleto; the first tab-separated field of the
    // output is taken as its id.
    Inicia(emissao, QStringLiteral(GLEBRANO_BANCO),
           {QStringLiteral("--usuario"), QStringLiteral("DEMO"), QStringLiteral("emitir"),
            QStringLiteral("--contrato"), parcela.section(u'/', 0, 0), QStringLiteral("--parcelas"),
            parcela.section(u'/', 1, 1), QStringLiteral("--saida"),
            m_pasta.filePath(QStringLiteral("pdf"))});
    const TSaida emitida = Espera(emissao);
    QVERIFY2(emitida.Status == 0, qPrintable(emitida.Erro));
    const int modelo = emitida.Saida.section(u'\t', 0, 0).toInt();
    // Raised so that the recursive series below can reach its 7999 rows.
    DMPrincipal->Executa(QStringLiteral("SET SESSION max_recursive_iterations = 100000"));
    DMPrincipal->Executa(
        QStringLiteral(
            "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
            "ID_MEIO_PAGAMENTO, DATA_VENCIMENTO, DATA_EMISSAO, VALOR_TITULO, BOLETO_EMITIDO, "
            "NOSSO_NUMERO_BANCO, ID_BANCO, ID_EMPRESA) "
            "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %2) "
            "SELECT T.ID_LOTE, 1000 + N.I, T.ID_CLIENTE, 1, T.ID_MEIO_PAGAMENTO, "
            "DATE_ADD(CURDATE(), INTERVAL 30 + N.I MOD 700 DAY), T.DATA_EMISSAO, "
            "100 + N.I MOD 900, T.BOLETO_EMITIDO, CONCAT('14', LPAD(1000000 + N.I, 13, '0')), "
            "T.ID_BANCO, T.ID_EMPRESA FROM N JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = %1 "
            "JOIN TITULO T ON T.ID = BA.ID_TITULO")
            .arg(modelo)
            .arg(Boletos - 1));
    // One boleto per added installment (PARCELA > 1000), cloned from the model but with the
    // installment's due date, value and nosso número, and with contract followed by installment as
    // MEU_NUMERO_BANCO.
    DMPrincipal->Executa(
        QStringLiteral(
            "INSERT INTO BOLETO (ID_BANCO, ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO, "
            "DATA_EMISSAO, DATA_VENCIMENTO, VALOR_TITULO, VALOR_TOTAL, PERCENTUAL_MULTA, "
            "VALOR_MORA_JUROS, NOSSO_NUMERO_BANCO, MEU_NUMERO_BANCO, CARTEIRA, LOCAL_PAGAMENTO, "
            "DIAS_VALIDADE, NOME_SACADO, CPF_CNPJ, LOGRADOURO, NUMERO, BAIRRO, CIDADE, UF, CEP, "
            "EMAIL, MENSAGEM, BOLETO_EMITIDO, USUARIO_CADASTRO) "
            "SELECT M.ID_BANCO, M.ID_EMPRESA, M.ID_CLIENTE, 1, M.DATA_EMISSAO, T.DATA_VENCIMENTO, "
            "T.VALOR_TITULO, T.VALOR_TITULO, M.PERCENTUAL_MULTA, M.VALOR_MORA_JUROS, "
            "T.NOSSO_NUMERO_BANCO, CONCAT(L.CONTRATO, T.PARCELA), M.CARTEIRA, M.LOCAL_PAGAMENTO, "
            "M.DIAS_VALIDADE, M.NOME_SACADO, M.CPF_CNPJ, M.LOGRADOURO, M.NUMERO, M.BAIRRO, "
            "M.CIDADE, M.UF, M.CEP, M.EMAIL, M.MENSAGEM, M.BOLETO_EMITIDO, M.USUARIO_CADASTRO "
            "FROM BOLETO M JOIN TITULO T ON T.PARCELA > 1000 JOIN LOTE L ON L.ID = T.ID_LOTE "
            "WHERE M.ID_BOLETO = %1")
            .arg(modelo));
    // Links each new boleto to its installment through the shared nosso número, so with the model
    // there are Boletos boletos to send.
    DMPrincipal->Executa(QStringLiteral(
        "INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) SELECT B.ID_BOLETO, T.ID FROM "
        "BOLETO B JOIN TITULO T ON T.NOSSO_NUMERO_BANCO = B.NOSSO_NUMERO_BANCO WHERE T.PARCELA > "
        "1000"));
    // The remessa must carry exactly Boletos titles: the model plus the 7999 copies.
    QProcess envio;
    Inicia(envio, QStringLiteral(GLEBRANO_BANCO),
           {QStringLiteral("--usuario"), QStringLiteral("DEMO"), QStringLiteral("remessa")});
    const TSaida enviada = Espera(envio);
    QVERIFY2(enviada.Status == 0, qPrintable(enviada.Erro));
    const std::vector<TTituloRemetido> titulos =
        TitulosDaRemessa(enviada.Saida.section(u'\t', 0, 0));
    QCOMPARE(int(titulos.size()), Boletos);
    // Reads one text value through the program's connection for the header of the return file.
    const auto texto = [](const char* sql) {
        return DMPrincipal->ValorSelect(QLatin1String(sql)).toString().toStdString();
    };
    // A return in which every remitted title is paid, dated today as ddMMyyyy.
    const std::string bytes =
        RetornoTudoPago(titulos, false, texto("SELECT CPF_CNPJ FROM EMPRESA WHERE ID = 1"),
                        texto("SELECT AGENCIA FROM BANCO_CONFIGURACAO WHERE ID = 1"),
                        texto("SELECT CODIGO_CEDENTE FROM BANCO_CONFIGURACAO WHERE ID = 1"),
                        QDate::currentDate().toString(QStringLiteral("ddMMyyyy")).toStdString());
    // Written into the folder the retorno command reads; the file is closed when arquivo leaves
    // scope.
    QFile arquivo(QDir(retorno).filePath(QStringLiteral("RETORNO.ret")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(bytes.data(), qint64(bytes.size()));
}

void TstBackup::copiaDuranteORetornoERestaura()
{
    // Counted before the run, so the expected totals are relative and the demo's own rows do not
    // matter.
    const int eventosAntes = Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO"));
    QProcess retorno;
    Inicia(retorno, QStringLiteral(GLEBRANO_BANCO),
           {QStringLiteral("--usuario"), QStringLiteral("DEMO"), QStringLiteral("retorno")});
    // The copy starts once the run has written rows it has not committed yet.
    QElapsedTimer espera;
    espera.start();
    // Polls every 20 ms until a transaction on tst_backup has modified rows, that is, until the
    // run is writing without having committed. It also stops when the run ends or after a minute.
    while (Conta(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX T JOIN "
                                "information_schema.PROCESSLIST P ON P.ID = "
                                "T.trx_mysql_thread_id WHERE P.DB = 'tst_backup' AND "
                                "T.trx_rows_modified > 0")) == 0 &&
           retorno.state() == QProcess::Running && espera.elapsed() < 60000)
        QThread::msleep(20);
    // Taken before the backup starts, so the check below can tell that the run was still going
    // when the copy began.
    const bool escrevendo = retorno.state() == QProcess::Running;
    const TSaida copia = Admin({QStringLiteral("backup"), QStringLiteral("--saida"),
                                m_pasta.filePath(QStringLiteral("copias"))});
    // The run is awaited only after the backup returns, so the two overlap.
    const TSaida run = Espera(retorno);
    QVERIFY2(run.Status == 0, qPrintable(run.Erro));
    QVERIFY2(copia.Status == 0, qPrintable(copia.Erro));
    QVERIFY2(escrevendo, "o retorno terminou antes da cópia começar");
    // The run itself completed, adding one event per boleto.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO")), eventosAntes + Boletos);

    // Backup prints four tab-separated fields: the .sql.gz path first and a 64-character value
    // fourth.
    const QStringList campos = copia.Saida.split(u'\t');
    QCOMPARE(campos.size(), 4);
    m_copia = campos[0];
    QVERIFY2(m_copia.endsWith(QLatin1String(".sql.gz")), qPrintable(m_copia));
    QVERIFY(QFile::exists(m_copia));
    // chopped(7) removes .sql.gz, so name.sql.gz has its manifest at name.manifesto.json.
    QVERIFY(QFile::exists(m_copia.chopped(7) + QStringLiteral(".manifesto.json")));
    // No .parcial file is left next to the copy once it is done.
    QVERIFY(!QFile::exists(m_copia + QStringLiteral(".parcial")));
    QCOMPARE(campos[3].size(), 64);

    // The restore target must not exist beforehand, since the next case shows that an existing
    // database is refused.
    DMPrincipal->Executa(QStringLiteral("DROP DATABASE IF EXISTS ") + Restaurado);
    const TSaida restaurada =
        Admin({QStringLiteral("restaurar"), m_copia, QStringLiteral("--banco"), Restaurado});
    QVERIFY2(restaurada.Status == 0, qPrintable(restaurada.Erro + restaurada.Saida));
    QVERIFY2(restaurada.Saida.contains(QStringLiteral("conferida com o manifesto")),
             qPrintable(restaurada.Saida));
    // The copy holds the return run whole or not at all, never a part of it.
    const int eventos =
        Conta(QStringLiteral("SELECT COUNT(*) FROM %1.TITULO_RETORNO").arg(Restaurado));
    // Only two counts are accepted: the count before the run, or that count plus 8000.
    QVERIFY2(eventos == eventosAntes || eventos == eventosAntes + Boletos,
             qPrintable(QString::number(eventos)));
    const int baixadas = Conta(QStringLiteral("SELECT COUNT(*) FROM %1.TITULO WHERE PARCELA > 1000 "
                                              "AND DATA_BAIXA IS NOT NULL")
                                   .arg(Restaurado));
    // The installments added for the test (the model keeps its own number).
    QCOMPARE(baixadas, eventos == eventosAntes ? 0 : Boletos - 1);
    // The audit rows and their guard came along.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                  "TRIGGER_SCHEMA = '%1' AND EVENT_OBJECT_TABLE = 'AUDITORIA'")
                       .arg(Restaurado)),
             2);
}

void TstBackup::bancoExistenteNaoETocado()
{
    // Relies on the previous case having set m_copia.
    QVERIFY(!m_copia.isEmpty());
    // A marker row shows whether the restore touched the existing database.
    DMPrincipal->Executa(
        QStringLiteral("INSERT INTO %1.SCHEMA_VERSAO (VERSAO, DESCRICAO) VALUES (9999, 'marca')")
            .arg(Restaurado));
    const TSaida recusada =
        Admin({QStringLiteral("restaurar"), m_copia, QStringLiteral("--banco"), Restaurado});
    // Refused with exit 1, and the marker must still be there, once.
    QCOMPARE(recusada.Status, 1);
    QVERIFY2(recusada.Erro.contains(
                 QStringLiteral("O banco %1 já existe e não foi alterado").arg(Restaurado)),
             qPrintable(recusada.Erro));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM %1.SCHEMA_VERSAO WHERE VERSAO = 9999")
                       .arg(Restaurado)),
             1);
    // Told in so many words, the copy takes its place.
    const TSaida substituida =
        Admin({QStringLiteral("restaurar"), m_copia, QStringLiteral("--banco"), Restaurado,
               QStringLiteral("--substituir-banco-existente")});
    // Success and the marker gone mean the database now holds the copy's content.
    QVERIFY2(substituida.Status == 0, qPrintable(substituida.Erro));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM %1.SCHEMA_VERSAO WHERE VERSAO = 9999")
                       .arg(Restaurado)),
             0);
}

void TstBackup::copiaCorrompidaRecusada()
{
    QVERIFY(!m_copia.isEmpty());
    const QString corrompida = m_pasta.filePath(QStringLiteral("corrompida.sql.gz"));
    // The manifest is copied under the matching name, so the altered file is checked against the
    // real manifest.
    QVERIFY(QFile::copy(m_copia, corrompida));
    QVERIFY(QFile::copy(m_copia.chopped(7) + QStringLiteral(".manifesto.json"),
                        m_pasta.filePath(QStringLiteral("corrompida.manifesto.json"))));
    {
        QFile arquivo(corrompida);
        QVERIFY(arquivo.open(QIODevice::ReadWrite));
        // The middle byte is read with peek, which leaves the position where it was, then
        // overwritten by itself XORed with a nonzero mask, so it always changes.
        QVERIFY(arquivo.seek(arquivo.size() / 2));
        const char byte = arquivo.peek(1).at(0);
        arquivo.write(QByteArray(1, char(byte ^ 0x5A)));
    }
    const QString novo = QStringLiteral("tst_backup_corrompido");
    // Dropped first, so that no leftover database can pass for the result of a restore.
    DMPrincipal->Executa(QStringLiteral("DROP DATABASE IF EXISTS ") + novo);
    const TSaida recusada =
        Admin({QStringLiteral("restaurar"), corrompida, QStringLiteral("--banco"), novo});
    QCOMPARE(recusada.Status, 1);
    QVERIFY2(recusada.Erro.contains(QStringLiteral("não confere com o seu manifesto")),
             qPrintable(recusada.Erro));
    QVERIFY2(recusada.Erro.contains(QStringLiteral("Nada foi restaurado")),
             qPrintable(recusada.Erro));
    // The database must not exist afterwards: a refused restore leaves no schema behind.
    QCOMPARE(Conta(QStringLiteral(
                       "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'")
                       .arg(novo)),
             0);
}

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
