/*
 * Tests how the main data module behaves when the MySQL server ends its session, and how
 * transactions are repeated or abandoned. initTestCase builds two InnoDB tables. init rolls back
 * any transaction a failed test left open and resets CONTA to two accounts of 100 with MARCA
 * empty, so every test starts from a sum of 200. DerrubaConexao reads the current session id and
 * kills it from a second TDMPrincipal. The tests then check that standalone commands reconnect,
 * that work inside a lost transaction is never replayed, and that a commit cut off midway is
 * reported as uncertain. The deadlock test runs two threads, each with its own TDMPrincipal, kept
 * in step by a latch.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

// Registers the type so QTest data columns can hold the commands built in
// comandoForaDeTransacaoReconecta_data.
Q_DECLARE_METATYPE(std::function<int()>)

// The connection when the server drops it (KILL from another connection,
// the idle timeout) and the transaction helper under a real deadlock of two
// workstations.
class TstConexao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void comandoForaDeTransacaoReconecta_data();
    void comandoForaDeTransacaoReconecta();
    void inatividadeDoServidorReconecta();
    void quedaDentroDaTransacaoNadaGrava();
    void quedaNaGravacaoDeUmaConsultaPermiteGravarDeNovo();
    void quedaNoCommit();
    void deadlockRepeteATransacao_data();
    void deadlockRepeteATransacao();
    void ajudanteDesfazTudoNumErro();
    void ajudanteNaoRodaDentroDeOutraTransacao();

private:
    // Connection values of the tst_conexao database, used to open the second module that issues
    // KILL and the per-thread modules of the deadlock test.
    static TConexao Valores() { return TestDatabase::Conexao(QStringLiteral("tst_conexao")); }
    static int IdDaConexao()
    {
        // The server id of the main module's session. A different value after a command shows that
        // the module opened a new session.
        return fuGetFieldSelectRaise(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
    }
    static int Conta(const QString& sql) { return fuGetFieldSelectRaise(sql).toInt(); }
    // Ends the program's connection from another connection, as the
    // server's administrator (or a restart) does.
    static void DerrubaConexao();
};

void TstConexao::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("tst_conexao"));
    ExecutaSQL(QStringLiteral("CREATE TABLE CONTA (ID INT PRIMARY KEY, SALDO INT NOT NULL) "
                              "ENGINE=InnoDB"));
    ExecutaSQL(QStringLiteral("CREATE TABLE MARCA (ID INT AUTO_INCREMENT PRIMARY KEY, "
                              "ORIGEM VARCHAR(10) NOT NULL) ENGINE=InnoDB"));
}

void TstConexao::init()
{
    // A test that failed mid-transaction would otherwise leave the main module inside it, and the
    // resets below would run in that transaction.
    if (DMPrincipal->EmTransacao())
        DMPrincipal->Rollback();
    ExecutaSQL(QStringLiteral("DELETE FROM CONTA"));
    ExecutaSQL(QStringLiteral("DELETE FROM MARCA"));
    // Both accounts start at 100, the balance the reconnect commands return and the base for the
    // sum of 200.
    ExecutaSQL(QStringLiteral("INSERT INTO CONTA VALUES (1, 100), (2, 100)"));
}

void TstConexao::DerrubaConexao()
{
    // The id is read on the main module's session before the second module connects, since KILL
    // must name that session.
    const int id = IdDaConexao();
    // The KILL goes through a separate TDMPrincipal opened with the same values, so the statement
    // is issued from another server session.
    TDMPrincipal administrador;
    administrador.Conecta(Valores());
    administrador.Executa(QStringLiteral("KILL %1").arg(id));
}

void TstConexao::comandoForaDeTransacaoReconecta_data()
{
    // Each row reads or writes account 1 and yields 100, so one comparison covers a plain select,
    // a statement, a screen query, a prepared statement and a TZfTransacao.
    QTest::addColumn<std::function<int()>>("comando");
    QTest::newRow("fuGetFieldSelect") << std::function<int()>([] {
        return fuGetFieldSelect(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=1")).toInt();
    });
    QTest::newRow("ExecutaSQL") << std::function<int()>([] {
        ExecutaSQL(QStringLiteral("UPDATE CONTA SET SALDO = 100 WHERE ID = 1"));
        // The UPDATE returns nothing, so the lambda returns the value it has just set.
        return 100;
    });
    QTest::newRow("consulta da tela") << std::function<int()>([] {
        TZfQuery conta;
        conta.SetSQL(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID = :ID"));
        conta.ParamByName(QStringLiteral("ID")).SetValue(1);
        conta.Open();
        return conta.FieldByName(QStringLiteral("SALDO")).AsInteger();
    });
    QTest::newRow("comando preparado") << std::function<int()>([] {
        QSqlQuery comando = fuPreparaComando(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=?"));
        comando.addBindValue(1);
        fuExecutaPreparada(comando);
        // A missing row yields -1, which fails the comparison with 100.
        return comando.next() ? comando.value(0).toInt() : -1;
    });
    QTest::newRow("transacao") << std::function<int()>([] {
        // The transaction starts after the kill, so none of its work ran on the lost session, and
        // the test expects it to reconnect and succeed.
        TZfTransacao transacao;
        const int saldo =
            fuGetFieldSelectRaise(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=1")).toInt();
        transacao.Commit();
        return saldo;
    });
}

void TstConexao::comandoForaDeTransacaoReconecta()
{
    QFETCH(std::function<int()>, comando);
    const int antes = IdDaConexao();
    DerrubaConexao();
    // The command must succeed on its first call after the kill, without raising.
    QCOMPARE(comando(), 100);
    QVERIFY(IdDaConexao() != antes);
    // The new session gets the session settings again.
    QVERIFY(fuGetFieldSelectRaise(QStringLiteral("SELECT @@SESSION.sql_mode"))
                .toString()
                .contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
}

void TstConexao::inatividadeDoServidorReconecta()
{
    // A workstation left open overnight: the server ends the idle session.
    ExecutaSQL(QStringLiteral("SET SESSION wait_timeout = 1"));
    // Sleeping 2.5 seconds exceeds the one-second timeout, so the server has closed the session
    // before the count runs. The timeout was set on that session only; the count must still see 2
    // rows.
    QThread::msleep(2500);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM CONTA")), 2);
}

void TstConexao::quedaDentroDaTransacaoNadaGrava()
{
    // 'antes' is written inside the transaction and is lost with the killed session.
    DMPrincipal->StartTransaction();
    ExecutaSQL(QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('antes')"));
    DerrubaConexao();
    // Both failures below must begin with this text; startsWith allows further detail after it.
    const auto caiu = [](const QString& mensagem) {
        return mensagem.startsWith(
            QStringLiteral("A conexão com o banco de dados caiu durante a operação. Nada dela foi "
                           "gravado; repita a operação."));
    };
    try {
        // The next statement of the transaction must raise rather than reconnect and run alone.
        ExecutaSQL(QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('depois')"));
        QFAIL("a transação perdida não pode seguir");
    } catch (const EZfErro& erro) {
        QVERIFY2(caiu(erro.Mensagem()), qPrintable(erro.Mensagem()));
    }
    // Nothing of the transaction runs on a new connection by itself, also
    // when the caller ignores the error.
    QVERIFY(!fuExecutaSQL(QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('ignorado')")));
    try {
        // The commit of the lost transaction also raises the same message, and afterwards the
        // module must no longer report an open transaction.
        DMPrincipal->Commit();
        QFAIL("o commit da transação perdida não pode dar certo");
    } catch (const EZfErro& erro) {
        QVERIFY2(caiu(erro.Mensagem()), qPrintable(erro.Mensagem()));
    }
    QVERIFY(!DMPrincipal->EmTransacao());
    // Zero rows: none of 'antes', 'depois' or 'ignorado' reached the table.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM MARCA")), 0);
}

void TstConexao::quedaNaGravacaoDeUmaConsultaPermiteGravarDeNovo()
{
    TZfQuery conta;
    conta.SetSQL(QStringLiteral("SELECT * FROM CONTA ORDER BY ID"));
    conta.SetUpdateData(true);
    conta.Loaded();
    conta.Open();
    conta.Edit();
    conta.FieldByName(QStringLiteral("SALDO")).SetValue(150);
    // Post keeps the edit in the query; it is written only when AplicaAtualizacoes runs.
    conta.Post();
    try {
        TZfTransacao transacao;
        // The kill comes after the transaction has started, so the apply runs inside a lost
        // transaction and must raise the connection-drop error instead of writing.
        DerrubaConexao();
        AplicaAtualizacoes(conta);
        transacao.Commit();
        QFAIL("a gravação devia falhar com a conexão derrubada");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().startsWith(QStringLiteral("A conexão com o banco de dados caiu")),
                 qPrintable(erro.Mensagem()));
    }
    // The typed change is still held: saving again reconnects and writes it.
    QVERIFY(conta.UpdatesPending());
    {
        // A new transaction after the failure reconnects and applies the same pending edit.
        TZfTransacao transacao;
        AplicaAtualizacoes(conta);
        transacao.Commit();
    }
    conta.CommitUpdates();
    // A balance of 150 shows that the second apply wrote the edit.
    QCOMPARE(Conta(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=1")), 150);
}

void TstConexao::quedaNoCommit()
{
    DMPrincipal->StartTransaction();
    ExecutaSQL(QStringLiteral("UPDATE CONTA SET SALDO = 0 WHERE ID = 1"));
    const int id = IdDaConexao();
    TDMPrincipal administrador;
    administrador.Conecta(Valores());
    // The session is killed between the UPDATE and the commit. The server rolls back a killed
    // session's open transaction, so the balance below is still 100, while the message can only
    // say the outcome is unknown.
    administrador.Executa(QStringLiteral("KILL %1").arg(id));
    try {
        DMPrincipal->Commit();
        QFAIL("o commit numa conexão derrubada não pode dar certo");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().startsWith(
                     QStringLiteral("A conexão com o banco de dados caiu enquanto a gravação era "
                                    "confirmada; não é possível saber se ela foi concluída.")),
                 qPrintable(erro.Mensagem()));
    }
    // The failed commit must still leave the module out of its transaction.
    QVERIFY(!DMPrincipal->EmTransacao());
    QCOMPARE(Conta(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=1")), 100);
}

void TstConexao::deadlockRepeteATransacao_data()
{
    // "repete" expects 3 executions, one per station plus one repeat by the deadlock's loser, and
    // no error. "desiste" allows one attempt, so the loser gives up: 2 executions and 1 error.
    QTest::addColumn<int>("tentativas");
    QTest::addColumn<bool>("engoleErro");
    QTest::addColumn<int>("execucoes");
    QTest::addColumn<int>("falhas");
    QTest::newRow("repete") << TentativasTransacao << false << 3 << 0;
    // The losing side catches the 1213 and goes on: nothing after it may
    // run outside the rolled-back transaction, and the helper still repeats.
    QTest::newRow("erro engolido") << TentativasTransacao << true << 3 << 0;
    QTest::newRow("desiste") << 1 << false << 2 << 1;
}

void TstConexao::deadlockRepeteATransacao()
{
    QFETCH(int, tentativas);
    QFETCH(bool, engoleErro);
    QFETCH(int, execucoes);
    QFETCH(int, falhas);
    // Two workstations move money between the same two accounts in opposite
    // order; both stop after their first update until the other has made
    // its own, so the server sees a real deadlock and rolls one back.
    std::latch primeirasAtualizacoes(2);
    // Both threads increment this counter, so it is atomic; it holds the number of block runs
    // across both stations.
    std::atomic<int> totalExecucoes{0};
    // Errors from both threads go into this one list under mutexErros.
    QStringList erros;
    std::mutex mutexErros;
    // Each call creates its own TDMPrincipal, so each thread has its own server session and its
    // own transaction.
    const auto estacao = [&](int origem, int destino, const QString& nome) {
        TDMPrincipal modulo;
        modulo.Conecta(Valores());
        // Per-thread run counter. Only the first run waits at the latch: a repeat has no partner
        // left to wait for, and arriving again on a latch already at zero is not allowed.
        int execucao = 0;
        try {
            modulo.ExecutaTransacao(
                [&] {
                    ++execucao;
                    ++totalExecucoes;
                    modulo.Executa(
                        QStringLiteral("UPDATE CONTA SET SALDO = SALDO - 10 WHERE ID = %1")
                            .arg(origem));
                    if (execucao == 1)
                        primeirasAtualizacoes.arrive_and_wait();
                    try {
                        // This update needs the row the other station locked first. The server
                        // breaks the cycle by failing one side's statement.
                        modulo.Executa(
                            QStringLiteral("UPDATE CONTA SET SALDO = SALDO + 10 WHERE ID = %1")
                                .arg(destino));
                        modulo.Executa(
                            QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('%1')").arg(nome));
                    } catch (const EZfErro&) {
                        // Rethrowing lets ExecutaTransacao see the deadlock and decide whether to
                        // repeat the block.
                        if (!engoleErro)
                            throw;
                        // After a deadlock the server has already rolled the transaction back, so
                        // this insert must not be written on its own; the 'engolido' count below
                        // must be 0.
                        try {
                            modulo.Executa(
                                QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('engolido')"));
                        } catch (const EZfErro&) {
                        }
                    }
                },
                tentativas);
        } catch (const EZfErro& erro) {
            // Guards the shared list against both threads appending at once.
            const std::lock_guard<std::mutex> trava(mutexErros);
            erros << erro.Mensagem();
        }
    };
    std::thread a(estacao, 1, 2, QStringLiteral("a"));
    std::thread b(estacao, 2, 1, QStringLiteral("b"));
    a.join();
    b.join();

    QCOMPARE(totalExecucoes.load(), execucoes);
    QCOMPARE(erros.size(), falhas);
    // With one attempt the message reads "1 tentativas"; only the "desiste" row has errors to
    // check here.
    for (const QString& erro : erros)
        QCOMPARE(erro, QStringLiteral("Outra estação gravou os mesmos dados ao mesmo tempo e a "
                                      "operação não pôde ser concluída em 1 tentativas. Nada foi "
                                      "gravado; tente novamente em instantes."));
    // Each completed transfer inserts exactly one MARCA row, e.g. 2 - 1 = 1 row in "desiste".
    const int concluidas = 2 - falhas;
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM MARCA")), concluidas);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM MARCA WHERE ORIGEM='engolido'")), 0);
    // The sum stays 200 in every row: a transfer is either kept whole or not at all.
    QCOMPARE(Conta(QStringLiteral("SELECT SUM(SALDO) FROM CONTA")), 200);
    // Both transfers of 10 ran in opposite directions, so each account is back at 100.
    if (falhas == 0) {
        QCOMPARE(Conta(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=1")), 100);
        QCOMPARE(Conta(QStringLiteral("SELECT SALDO FROM CONTA WHERE ID=2")), 100);
    }
}

void TstConexao::ajudanteDesfazTudoNumErro()
{
    int execucoes = 0;
    try {
        fuExecutaTransacao([&] {
            ++execucoes;
            ExecutaSQL(QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('um')"));
            // A routine that commits its own work does not end the helper's transaction.
            DMPrincipal->Commit();
            QVERIFY(DMPrincipal->EmTransacao());
            ExecutaSQL(QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('dois')"));
            // The error must reach the caller unchanged, the block must run only once because this
            // is not a deadlock, and both 'um' and 'dois' must be undone, leaving 0 rows.
            throw EZfErro(QStringLiteral("Informe o valor"));
        });
        QFAIL("o erro devia chegar ao chamador");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Informe o valor"));
    }
    QCOMPARE(execucoes, 1);
    QVERIFY(!DMPrincipal->EmTransacao());
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM MARCA")), 0);

    // After the failure the helper works again: this insert commits, giving 1 row.
    fuExecutaTransacao(
        [&] { ExecutaSQL(QStringLiteral("INSERT INTO MARCA (ORIGEM) VALUES ('tres')")); });
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM MARCA")), 1);
}

void TstConexao::ajudanteNaoRodaDentroDeOutraTransacao()
{
    // Opens a transaction so that the helper is called while one is already active.
    TZfTransacao externa;
    bool rodou = false;
    // The helper must throw without running the block at all.
    QVERIFY_THROWS_EXCEPTION(EZfErro, fuExecutaTransacao([&] { rodou = true; }));
    QVERIFY(!rodou);
}

QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"
