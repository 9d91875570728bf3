#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "tests/support/ServidorPrivado.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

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
    void servidorForaDoArAvisaEmPortugues();

private:
    void Servidor(const QString& comando);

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
    QVERIFY(fuGetFieldSelectRaise(QStringLiteral("SELECT @@SESSION.sql_mode"))
                .toString()
                .contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
}

void TstReinicioServidor::servidorForaDoArAvisaEmPortugues()
{
    Servidor(QStringLiteral("stop"));
    for (int vez = 0; vez < 2; ++vez) {
        try {
            ExecutaSQL(QStringLiteral("SELECT 1"));
            QFAIL("sem servidor o comando não pode dar certo");
        } catch (const EZfErro& erro) {
            QVERIFY2(erro.Mensagem().startsWith(QStringLiteral(
                         "Não foi possível restabelecer a conexão com o banco de dados. Verifique "
                         "a rede e o servidor e tente novamente.")),
                     qPrintable(erro.Mensagem()));
        }
    }
    Servidor(QStringLiteral("start"));
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT 40 + 2")).toInt(), 42);
}

QTEST_GUILESS_MAIN(TstReinicioServidor)
#include "tst_reinicio_servidor.moc"
