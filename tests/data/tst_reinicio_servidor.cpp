/*
 * Checks that the global database module recovers when its server goes down and comes back.
 * initTestCase starts a private server and connects the global DMPrincipal to its socket through
 * the global Conexao. Each test stops or restarts that server through Servidor, and
 * cleanupTestCase deletes the module before stopping the server. The data-driven test runs a
 * direct select, a parameterized dataset and a select inside a transaction before, during and
 * after an outage.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "tests/support/ServidorPrivado.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <functional>

// This declaration lets std::function<int()> be used as a QTest data column.
Q_DECLARE_METATYPE(std::function<int()>)

// The program's connection across a restart of the database server. The
// test starts a private server in a folder of its own (scripts/mariadb.sh),
// so the server the other tests share is never restarted.
class TstReinicioServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void voltaDepoisDoReinicio();
    void servidorForaDoArAvisaEmPortugues_data();
    void servidorForaDoArAvisaEmPortugues();

private:
    void Servidor(const QString& comando);

    // It is built with the test object, so initTestCase only checks that it is valid and starts
    // it.
    TServidorPrivado m_servidor{QStringLiteral("glebrano-reinicio")};
};

void TstReinicioServidor::Servidor(const QString& comando)
{
    m_servidor.Executa(comando);
}

void TstReinicioServidor::initTestCase()
{
    QVERIFY(m_servidor.Valido());
    Servidor(QStringLiteral("start"));
    DMPrincipal = new TDMPrincipal();
    Conexao = TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(),
                       m_servidor.Socket(), QStringLiteral("mysql")};
    DMPrincipal->Conecta(Conexao);
}

void TstReinicioServidor::cleanupTestCase()
{
    delete DMPrincipal;
    Servidor(QStringLiteral("stop"));
}

void TstReinicioServidor::voltaDepoisDoReinicio()
{
    Servidor(QStringLiteral("stop"));
    Servidor(QStringLiteral("start"));
    // The first action after the restart works: the connection is opened again.
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT 40 + 2")).toInt(), 42);
    // The new session must again have NO_BACKSLASH_ESCAPES, so the settings made on connecting are
    // applied to the reopened connection too.
    QVERIFY(fuGetFieldSelectRaise(QStringLiteral("SELECT @@SESSION.sql_mode"))
                .toString()
                .contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
}

void TstReinicioServidor::servidorForaDoArAvisaEmPortugues_data()
{
    QTest::addColumn<std::function<int()>>("comando");
    QTest::newRow("comando") << std::function<int()>(
        [] { return DMPrincipal->ValorSelect(QStringLiteral("SELECT 40 + 2")).toInt(); });
    // A screen's search: the dataset opens on a connection the lost server closed.
    QTest::newRow("consulta da tela") << std::function<int()>([] {
        TZfQuery consulta;
        consulta.SetSQL(QStringLiteral("SELECT 40 + :DOIS AS RESPOSTA"));
        consulta.ParamByName(QStringLiteral("DOIS")).SetValue(2);
        consulta.Open();
        return consulta.FieldByName(QStringLiteral("RESPOSTA")).AsInteger();
    });
    QTest::newRow("transacao") << std::function<int()>([] {
        TZfTransacao transacao;
        const int resposta = DMPrincipal->ValorSelect(QStringLiteral("SELECT 40 + 2")).toInt();
        transacao.Commit();
        return resposta;
    });
}

void TstReinicioServidor::servidorForaDoArAvisaEmPortugues()
{
    QFETCH(std::function<int()>, comando);
    QCOMPARE(comando(), 42);
    Servidor(QStringLiteral("stop"));
    // The second try must give the same message, so a failed reconnect must leave nothing behind
    // that changes the error.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            comando();
            QFAIL("sem servidor o comando não pode dar certo");
        } catch (const EZfErro& erro) {
            QVERIFY2(erro.Mensagem().startsWith(QStringLiteral(
                         "Não foi possível restabelecer a conexão com o banco de dados. Verifique "
                         "a rede e o servidor e tente novamente.")),
                     qPrintable(erro.Mensagem()));
        }
    }
    // For the transaction row, the failed commands must not leave the module inside a transaction.
    QVERIFY(!DMPrincipal->EmTransacao());
    Servidor(QStringLiteral("start"));
    // Once the server is back, the same command must work without reconnecting by hand.
    QCOMPARE(comando(), 42);
}

QTEST_GUILESS_MAIN(TstReinicioServidor)
#include "tst_reinicio_servidor.moc"
