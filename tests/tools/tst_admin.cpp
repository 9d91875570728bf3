#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// glebrano-admin senha stores only passwords the login dialog can type.
class TstAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void senha_data();
    void senha();

private:
    QTemporaryDir m_pasta;
    QString m_ini;
};

void TstAdmin::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("tst_admin"), true);
    const TConexao valores = TestDatabase::Conexao(QStringLiteral("tst_admin"));
    m_ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    TestDatabase::GravaConfiguracao(m_ini, valores);
}

void TstAdmin::senha_data()
{
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("naTelaDeLogin");
    QTest::newRow("minusculas") << QStringLiteral("segredo1") << 0
                                << QStringLiteral("A senha foi gravada em letras maiúsculas, como "
                                                  "a tela de login a digita.")
                                << QStringLiteral("SEGREDO1");
    QTest::newRow("maiusculas") << QStringLiteral("ABC123") << 0 << QString()
                                << QStringLiteral("ABC123");
    QTest::newRow("dez caracteres")
        << QStringLiteral("ABCDEFGHIJ") << 0 << QString() << QStringLiteral("ABCDEFGHIJ");
    QTest::newRow("longa demais")
        << QStringLiteral("senhamuitolonga") << 1
        << QStringLiteral("A senha tem 15 caracteres; a tela de login aceita no máximo 10. "
                          "Escolha uma senha mais curta.")
        << QString();
}

void TstAdmin::senha()
{
    QFETCH(QString, digitada);
    QFETCH(int, saida);
    QFETCH(QString, aviso);
    QFETCH(QString, naTelaDeLogin);
    ExecutaSQL(QStringLiteral("UPDATE USUARIO SET SENHA = 'anterior' WHERE LOGIN = 'DEMO'"));

    QProcess admin;
    admin.start(QStringLiteral(GLEBRANO_ADMIN), {QStringLiteral("--config"), m_ini,
                                                 QStringLiteral("senha"), QStringLiteral("DEMO")});
    admin.write(digitada.toUtf8() + "\n");
    admin.closeWriteChannel();
    QVERIFY(admin.waitForFinished(60000));
    const QString saidaPadrao = QString::fromUtf8(admin.readAllStandardOutput());
    const QString erros = QString::fromUtf8(admin.readAllStandardError());
    QCOMPARE(admin.exitCode(), saida);
    if (!aviso.isEmpty())
        QVERIFY2((saida == 0 ? saidaPadrao : erros).contains(aviso),
                 qPrintable(saidaPadrao + erros));

    const QString gravada =
        fuGetFieldSelectRaise(QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'DEMO'"))
            .toString();
    if (naTelaDeLogin.isEmpty()) {
        QCOMPARE(gravada, QStringLiteral("anterior"));
    } else {
        QVERIFY(fuConfereSenha(naTelaDeLogin, gravada));
        QCOMPARE(fuConfereSenha(digitada, gravada), digitada == naTelaDeLogin);
    }
}

QTEST_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
