#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// glebrano-admin senha stores only passwords the login dialog can type;
// glebrano-admin empresa shows and sets the company's DIMOB declarant data.
class TstAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void senha_data();
    void senha();
    void empresa_data();
    void empresa();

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

void TstAdmin::empresa_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("gravado");
    const QString completo = QStringLiteral(
        "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde|38400000|MG|5403|U");
    QTest::newRow("grava tudo")
        << QStringList{QStringLiteral("--cpf-responsavel"),
                       QStringLiteral("529.982.247-25"),
                       QStringLiteral("--municipio"),
                       QStringLiteral("5403"),
                       QStringLiteral("--endereco-empreendimento"),
                       QString::fromUtf8("Rodovia BR-050, km 70 - Chácaras Vale Verde"),
                       QStringLiteral("--cep"),
                       QStringLiteral("38400-000"),
                       QStringLiteral("--uf"),
                       QStringLiteral("mg"),
                       QStringLiteral("--municipio-empreendimento"),
                       QStringLiteral("5403"),
                       QStringLiteral("--zona"),
                       QStringLiteral("u")}
        << 0
        << QString::fromUtf8("CPF do responsável: 529.982.247-25\n"
                             "Município da empresa (código da Receita): 5403\n"
                             "Endereço do empreendimento: Rodovia BR-050, km 70 - Chácaras Vale "
                             "Verde\nCEP do empreendimento: 38400000\nUF do empreendimento: MG\n"
                             "Município do empreendimento (código da Receita): 5403\n"
                             "Zona do empreendimento: U\n")
        << completo;
    QTest::newRow("só mostra") << QStringList{} << 0
                               << QString::fromUtf8("Zona do empreendimento: U\n") << completo;
    QTest::newRow("muda um, apaga outro")
        << QStringList{QStringLiteral("--zona"), QStringLiteral("R"), QStringLiteral("--cep"),
                       QString()}
        << 0 << QString::fromUtf8("CEP do empreendimento: (não informado)\n")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
    QTest::newRow("CPF inválido não grava nada")
        << QStringList{QStringLiteral("--zona"), QStringLiteral("U"),
                       QStringLiteral("--cpf-responsavel"), QStringLiteral("111.111.111-11")}
        << 1
        << QString::fromUtf8("CPF do responsável inválido: 111.111.111-11. Confira os dígitos.")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
    QTest::newRow("código do IBGE no lugar do da Receita")
        << QStringList{QStringLiteral("--municipio"), QStringLiteral("3170206")} << 1
        << QString::fromUtf8("Código do município da empresa inválido: 3170206.")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
    QTest::newRow("opção desconhecida")
        << QStringList{QStringLiteral("--bairro"), QStringLiteral("Centro")} << 2
        << QStringLiteral("uso: glebrano-admin")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
}

void TstAdmin::empresa()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, saida);
    QFETCH(QString, texto);
    QFETCH(QString, gravado);
    QProcess admin;
    admin.start(QStringLiteral(GLEBRANO_ADMIN),
                QStringList{QStringLiteral("--config"), m_ini, QStringLiteral("--usuario"),
                            QStringLiteral("DEMO"), QStringLiteral("empresa")} +
                    argumentos);
    QVERIFY(admin.waitForFinished(60000));
    const QString saidaPadrao = QString::fromUtf8(admin.readAllStandardOutput());
    const QString erros = QString::fromUtf8(admin.readAllStandardError());
    QCOMPARE(admin.exitCode(), saida);
    QVERIFY2((saida == 0 ? saidaPadrao : erros).contains(texto), qPrintable(saidaPadrao + erros));
    QCOMPARE(fuGetFieldSelectRaise(
                 QStringLiteral("SELECT CONCAT_WS('|', COALESCE(E.CPF_RESPONSAVEL, ''), "
                                "COALESCE(E.MUNICIPIO_RECEITA, ''), "
                                "COALESCE(E.EMPREENDIMENTO_ENDERECO, ''), "
                                "COALESCE(E.EMPREENDIMENTO_CEP, ''), COALESCE(U.UF, ''), "
                                "COALESCE(E.EMPREENDIMENTO_MUNICIPIO_RECEITA, ''), "
                                "COALESCE(E.EMPREENDIMENTO_ZONA, '')) FROM EMPRESA E "
                                "LEFT JOIN CEP_UF U ON U.CODIGO_CEP_UF = "
                                "E.EMPREENDIMENTO_CODIGO_CEP_UF WHERE E.ID = 1"))
                 .toString(),
             gravado);
}

QTEST_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
