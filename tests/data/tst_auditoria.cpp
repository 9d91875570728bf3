/*
 * Tests the audit log written by RegistraAuditoria and read by fuConsultaAuditoria against a
 * prepared MySQL test database. initTestCase sets the shared UsuarioLogado once, so every recorded
 * row carries user 1, login DEMO and company 1. It also creates a second server account that has
 * only the four row rights. ConexaoDoPrograma opens that account lazily under the connection name
 * "programa", and cleanupTestCase unregisters the connection and drops the account. The tests
 * check that an audit row commits or rolls back with the surrounding fuExecutaTransacao, that
 * recording outside a transaction throws, what the row-rights account may do to AUDITORIA, and how
 * the query filters combine.
 */
#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfConsultaAuditoria.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The audit row goes with the change that it describes, and nobody connected
// with the program's grants changes or deletes it.
class TstAuditoria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void gravaNaTransacaoDoChamador_data();
    void gravaNaTransacaoDoChamador();
    void recusaForaDeTransacao();
    void usuarioDoProgramaSoIncluiELe_data();
    void usuarioDoProgramaSoIncluiELe();
    void consultaFiltra();

private:
    static int Linhas(const QString& operacao);
    QSqlDatabase ConexaoDoPrograma();
};

namespace {
const QString Banco = QStringLiteral("tst_auditoria");
const QString UsuarioPrograma = QStringLiteral("tst_auditoria_prog");
const QString SenhaPrograma = QStringLiteral("Senha-de-teste-1");
} // namespace

// Counts audit rows with the given operation text through a prepared statement on the main
// connection. The bound value keeps texts with spaces and accents out of the SQL. Each test uses
// its own operation text, so one test's count never includes another test's rows.
int TstAuditoria::Linhas(const QString& operacao)
{
    QSqlQuery conta =
        fuPreparaComando(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = ?"));
    conta.addBindValue(operacao);
    fuExecutaPreparada(conta);
    // The result of next() is not checked because COUNT(*) always returns exactly one row, even
    // when no row matches.
    conta.next();
    return conta.value(0).toInt();
}

void TstAuditoria::initTestCase()
{
    TestDatabase::Prepara(Banco, true);
    // Audit rows take their user id, login and company from this global, and
    // gravaNaTransacaoDoChamador compares the stored row against exactly these values: 1, DEMO and
    // 1.
    UsuarioLogado.Id = 1;
    UsuarioLogado.Login = QStringLiteral("DEMO");
    UsuarioLogado.IdEmpresa = 1;
    // The program's user as the run command creates it: the four row rights on the database.
    for (const QString& sql :
         {QStringLiteral("DROP USER IF EXISTS %1@'localhost'"),
          QStringLiteral("CREATE USER %1@'localhost' IDENTIFIED BY %2"),
          QStringLiteral(
              "GRANT SELECT, INSERT, UPDATE, DELETE ON tst_auditoria.* TO %1@'localhost'")})
        ExecutaSQL(sql.arg(fuQuotedStr(UsuarioPrograma), fuQuotedStr(SenhaPrograma)));
}

void TstAuditoria::cleanupTestCase()
{
    // Unregisters the connection that ConexaoDoPrograma opened before its account is dropped.
    QSqlDatabase::removeDatabase(QStringLiteral("programa"));
    ExecutaSQL(
        QStringLiteral("DROP USER IF EXISTS %1@'localhost'").arg(fuQuotedStr(UsuarioPrograma)));
}

// With no error the block commits and exactly one audit row exists. When an error is thrown after
// the audit is recorded, the count is 0 and the company name is unchanged, which shows that the
// audit insert and the UPDATE share one transaction.
void TstAuditoria::gravaNaTransacaoDoChamador_data()
{
    QTest::addColumn<bool>("falha");
    QTest::addColumn<int>("linhas");
    QTest::newRow("confirmada") << false << 1;
    QTest::newRow("falha forçada") << true << 0;
}

void TstAuditoria::gravaNaTransacaoDoChamador()
{
    QFETCH(bool, falha);
    QFETCH(int, linhas);
    // The data tag goes into the text, e.g. "Teste confirmada", so the two rows of this test never
    // count each other's audit lines.
    const QString operacao = QStringLiteral("Teste %1").arg(QTest::currentDataTag());
    // The name is read first so the test can check the rollback and then write it back, leaving
    // EMPRESA as the other tests expect it.
    const QVariant nomeAntes =
        fuGetFieldSelectRaise(QStringLiteral("SELECT NOME FROM EMPRESA WHERE ID = 1"));
    try {
        fuExecutaTransacao([&] {
            ExecutaSQL(QStringLiteral("UPDATE EMPRESA SET NOME = 'Mudado' WHERE ID = 1"));
            // The ids 7, 8 and 9 are read back later as ID_LOTE, ID_TITULO and ID_BOLETO, in that
            // order.
            RegistraAuditoria(operacao, {7, 8, 9}, QStringLiteral("antes"),
                              QStringLiteral("depois"));
            // Throwing after both writes makes fuExecutaTransacao undo them both; the error then
            // leaves the helper and reaches the catch below.
            if (falha)
                throw EZfErro(QStringLiteral("falha forçada"));
        });
        // Reached only when no exception escaped the helper, which must be the "confirmada" row.
        QVERIFY(!falha);
    } catch (const EZfErro& erro) {
        QVERIFY2(falha, erro.what());
    }
    QCOMPARE(Linhas(operacao), linhas);
    const QVariant nome =
        fuGetFieldSelectRaise(QStringLiteral("SELECT NOME FROM EMPRESA WHERE ID = 1"));
    QCOMPARE(nome.toString(), falha ? nomeAntes.toString() : QStringLiteral("Mudado"));
    // Runs in both rows; after a rollback it simply writes the same name back.
    ExecutaSQL(QStringLiteral("UPDATE EMPRESA SET NOME = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(nomeAntes.toString())));
    if (!falha) {
        // The last column is 1 when DATA_HORA lies within 60 seconds of the server clock in either
        // direction, so the check does not depend on an exact timestamp.
        QSqlQuery linha = fuPreparaComando(QStringLiteral(
            "SELECT ID_USUARIO, LOGIN, ID_EMPRESA, ESTACAO, ID_LOTE, ID_TITULO, ID_BOLETO, "
            "VALOR_ANTERIOR, VALOR_NOVO, ABS(TIMESTAMPDIFF(SECOND, DATA_HORA, NOW())) < 60 "
            "FROM AUDITORIA WHERE OPERACAO = ?"));
        linha.addBindValue(operacao);
        fuExecutaPreparada(linha);
        QVERIFY(linha.next());
        QCOMPARE(linha.value(0).toInt(), 1);
        QCOMPARE(linha.value(1).toString(), QStringLiteral("DEMO"));
        QCOMPARE(linha.value(2).toInt(), 1);
        // The station is compared with whatever fuEstacaoAuditoria returns on this machine, not
        // with a fixed text.
        QCOMPARE(linha.value(3).toString(), fuEstacaoAuditoria());
        QCOMPARE(linha.value(4).toInt(), 7);
        QCOMPARE(linha.value(5).toInt(), 8);
        QCOMPARE(linha.value(6).toInt(), 9);
        QCOMPARE(linha.value(7).toString(), QStringLiteral("antes"));
        QCOMPARE(linha.value(8).toString(), QStringLiteral("depois"));
        QCOMPARE(linha.value(9).toInt(), 1);
    }
}

void TstAuditoria::recusaForaDeTransacao()
{
    const QString operacao = QStringLiteral("Fora de transação");
    // An empty id list and null texts: the call must throw because no transaction is open, and the
    // count confirms that nothing was written.
    QVERIFY_THROWS_EXCEPTION(EZfErro, RegistraAuditoria(operacao, {}, QString(), QString()));
    QCOMPARE(Linhas(operacao), 0);
}

// Opens the connection once and reuses it on later data rows. It logs in as the row-rights
// account, with the password passed through CriptografaTexto before it reaches ConfiguraConexao. A
// failed open throws EZfErro carrying the driver's text, which fails the current test.
QSqlDatabase TstAuditoria::ConexaoDoPrograma()
{
    if (QSqlDatabase::contains(QStringLiteral("programa")))
        return QSqlDatabase::database(QStringLiteral("programa"));
    QSqlDatabase conexao =
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("programa"));
    ConfiguraConexao(conexao, TConexao{QStringLiteral("MYSQL"), UsuarioPrograma,
                                       CriptografaTexto(SenhaPrograma),
                                       qEnvironmentVariable("GLEBRANO_TEST_SOCKET"), Banco});
    if (!conexao.open())
        throw EZfErro(conexao.lastError().text());
    return conexao;
}

void TstAuditoria::usuarioDoProgramaSoIncluiELe_data()
{
    // Insert and select must be accepted; update, delete and truncate must be refused.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("inclui")
        << QStringLiteral("INSERT INTO AUDITORIA (DATA_HORA, OPERACAO) VALUES (NOW(), 'Programa')")
        << true;
    QTest::newRow("lê") << QStringLiteral("SELECT COUNT(*) FROM AUDITORIA") << true;
    QTest::newRow("altera") << QStringLiteral("UPDATE AUDITORIA SET VALOR_NOVO = 'adulterado'")
                            << false;
    QTest::newRow("apaga") << QStringLiteral("DELETE FROM AUDITORIA") << false;
    QTest::newRow("esvazia") << QStringLiteral("TRUNCATE TABLE AUDITORIA") << false;
}

void TstAuditoria::usuarioDoProgramaSoIncluiELe()
{
    QFETCH(QString, sql);
    QFETCH(bool, aceita);
    // Counts are read on the main connection, which has full rights, so the refused statements
    // cannot affect the reading.
    const int antes =
        fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt();
    QSqlQuery comando(ConexaoDoPrograma());
    // exec returns false when the server rejects the statement, and the server's error text
    // becomes the failure message when acceptance differs from the row.
    const bool executou = comando.exec(sql);
    QVERIFY2(executou == aceita, qPrintable(comando.lastError().text()));
    const int depois =
        fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt();
    // Only the INSERT row may add a row, e.g. from 3 to 4. For the refused DELETE and TRUNCATE the
    // count must not change at all.
    QCOMPARE(depois, antes + (sql.startsWith(QLatin1String("INSERT")) ? 1 : 0));
    // No row may carry the value that the refused UPDATE tried to write.
    QCOMPARE(fuGetFieldSelectRaise(
                 QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE VALOR_NOVO = 'adulterado'"))
                 .toInt(),
             0);
}

void TstAuditoria::consultaFiltra()
{
    // Gives lot 1 the contract AUD-1. Only the row recorded with lot id 1 matches the contract
    // filter, and the result reports that contract.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET CONTRATO = 'AUD-1' WHERE ID = 1"));
    fuExecutaTransacao([] {
        RegistraAuditoria(OperacaoAuditoria::BaixarParcelas, {1}, QStringLiteral("a"),
                          QStringLiteral("b"));
        RegistraAuditoria(OperacaoAuditoria::AlterarValores, {2}, QStringLiteral("c"),
                          QStringLiteral("d"));
    });
    TFiltroAuditoria filtro;
    filtro.Contrato = QStringLiteral("AUD-1");
    filtro.Desde = fuDataServidor();
    // Login is written in lowercase while the rows were recorded as DEMO, and the row must still
    // match.
    filtro.Login = QStringLiteral("demo");
    const std::vector<TLinhaAuditoria> linhas = fuConsultaAuditoria(filtro);
    QCOMPARE(linhas.size(), std::size_t(1));
    QCOMPARE(linhas.front().Operacao, OperacaoAuditoria::BaixarParcelas);
    QCOMPARE(linhas.front().Contrato, QStringLiteral("AUD-1"));
    // Resetting to a default filter clears the contract, date and login set above before the next
    // query.
    filtro = TFiltroAuditoria();
    filtro.Operacao = OperacaoAuditoria::AlterarValores;
    // An end date of yesterday excludes the AlterarValores row just recorded, so no rows come
    // back.
    filtro.Ate = fuDataServidor().addDays(-1);
    QCOMPARE(fuConsultaAuditoria(filtro).size(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
