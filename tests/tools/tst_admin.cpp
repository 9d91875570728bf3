/*
 * Runs the glebrano-admin executable as a child process against a database prepared with demo
 * data, then checks its exit code, its messages and what it left in the tables. initTestCase
 * builds the database and writes the settings file that every case passes with --config. The
 * data-driven cases share that one database, so each row starts from the state the previous row
 * left, and the expected values of the empresa rows follow that chain. The permissions case opens
 * a second connection as a restricted user and keeps it by name across its rows.
 */
#include "base/ZfCrypt.h"
#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// glebrano-admin senha stores only passwords the login dialog can type;
// glebrano-admin empresa shows and sets the company's DIMOB declarant data;
// permissoes leaves the program's user unable to change audit rows; auditoria lists them.
class TstAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void senha_data();
    void senha();
    void empresa_data();
    void empresa();
    void permissoesDoUsuarioDoPrograma_data();
    void permissoesDoUsuarioDoPrograma();
    void listaAuditoria();

private:
    // Holds the settings file and is removed together with the test object.
    QTemporaryDir m_pasta;
    QString m_ini;
};

void TstAdmin::initTestCase()
{
    // Demo data is loaded, so user DEMO, company 1 and the lots exist for the cases below.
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
    // Lowercase input is stored in uppercase with a notice on stdout; only the uppercase form must
    // then match.
    QTest::newRow("minusculas") << QStringLiteral("segredo1") << 0
                                << QStringLiteral("A senha foi gravada em letras maiúsculas, como "
                                                  "a tela de login a digita.")
                                << QStringLiteral("SEGREDO1");
    QTest::newRow("maiusculas") << QStringLiteral("ABC123") << 0 << QString()
                                << QStringLiteral("ABC123");
    // Ten characters is the limit the next row's notice names, so this row checks the boundary.
    QTest::newRow("dez caracteres")
        << QStringLiteral("ABCDEFGHIJ") << 0 << QString() << QStringLiteral("ABCDEFGHIJ");
    // Fifteen characters give exit 1 and the notice on stderr; the empty naTelaDeLogin means the
    // stored password must stay as it was.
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
    // A known placeholder lets a refused row prove that nothing was written.
    ExecutaSQL(QStringLiteral("UPDATE USUARIO SET SENHA = 'anterior' WHERE LOGIN = 'DEMO'"));

    QProcess admin;
    admin.start(QStringLiteral(GLEBRANO_ADMIN), {QStringLiteral("--config"), m_ini,
                                                 QStringLiteral("senha"), QStringLiteral("DEMO")});
    // The password goes on standard input ending with a newline; closing the channel sends end of
    // input, so the tool does not wait for more.
    admin.write(digitada.toUtf8() + "\n");
    admin.closeWriteChannel();
    QVERIFY(admin.waitForFinished(60000));
    const QString saidaPadrao = QString::fromUtf8(admin.readAllStandardOutput());
    const QString erros = QString::fromUtf8(admin.readAllStandardError());
    QCOMPARE(admin.exitCode(), saida);
    // Success notices are searched on stdout and failure notices on stderr; an empty aviso skips
    // the check.
    if (!aviso.isEmpty())
        QVERIFY2((saida == 0 ? saidaPadrao : erros).contains(aviso),
                 qPrintable(saidaPadrao + erros));

    const QString gravada =
        fuGetFieldSelectRaise(QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'DEMO'"))
            .toString();
    if (naTelaDeLogin.isEmpty()) {
        QCOMPARE(gravada, QStringLiteral("anterior"));
    } else {
        // The login form must always match; the typed form must match only when it is the same
        // text, e.g. segredo1 must fail against the stored SEGREDO1 while ABC123 passes.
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
    // The row expected after a full write, fields in the query's order: CPF and CEP without
    // punctuation, UF and zone in uppercase.
    const QString completo = QStringLiteral(
        "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde|38400000|MG|5403|U");
    // The options arrive formatted and in lowercase (529.982.247-25, 38400-000, mg, u); the report
    // and the stored row must show the normalized forms.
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
    // With no options the tool only prints, and the row stays as the previous row left it.
    QTest::newRow("só mostra") << QStringList{} << 0
                               << QString::fromUtf8("Zona do empreendimento: U\n") << completo;
    // An empty value after --cep clears that field, so the CEP slot of the expected row is empty
    // and the zone becomes R.
    QTest::newRow("muda um, apaga outro")
        << QStringList{QStringLiteral("--zona"), QStringLiteral("R"), QStringLiteral("--cep"),
                       QString()}
        << 0 << QString::fromUtf8("CEP do empreendimento: (não informado)\n")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
    // The valid --zona U comes first, yet the invalid CPF fails the whole run with exit 1 and the
    // zone stays R: nothing is written in part.
    QTest::newRow("CPF inválido não grava nada")
        << QStringList{QStringLiteral("--zona"), QStringLiteral("U"),
                       QStringLiteral("--cpf-responsavel"), QStringLiteral("111.111.111-11")}
        << 1
        << QString::fromUtf8("CPF do responsável inválido: 111.111.111-11. Confira os dígitos.")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
    // A seven-digit code is refused with exit 1, and the row is unchanged.
    QTest::newRow("código do IBGE no lugar do da Receita")
        << QStringList{QStringLiteral("--municipio"), QStringLiteral("3170206")} << 1
        << QString::fromUtf8("Código do município da empresa inválido: 3170206.")
        << QStringLiteral(
               "52998224725|5403|Rodovia BR-050, km 70 - Chácaras Vale Verde||MG|5403|R");
    // An unknown option gives exit 2 and the usage text on stderr.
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
    // --usuario DEMO precedes the subcommand; the row's options are appended after empresa.
    admin.start(QStringLiteral(GLEBRANO_ADMIN),
                QStringList{QStringLiteral("--config"), m_ini, QStringLiteral("--usuario"),
                            QStringLiteral("DEMO"), QStringLiteral("empresa")} +
                    argumentos);
    QVERIFY(admin.waitForFinished(60000));
    const QString saidaPadrao = QString::fromUtf8(admin.readAllStandardOutput());
    const QString erros = QString::fromUtf8(admin.readAllStandardError());
    QCOMPARE(admin.exitCode(), saida);
    // The expected text is searched on stdout on success and on stderr otherwise.
    QVERIFY2((saida == 0 ? saidaPadrao : erros).contains(texto), qPrintable(saidaPadrao + erros));
    // Flattens the company row into one pipe-separated string. CONCAT_WS skips NULLs, so COALESCE
    // turns them into empty fields and every position stays in place. The UF comes from CEP_UF,
    // joined by code.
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

void TstAdmin::permissoesDoUsuarioDoPrograma_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("recusa");
    // Rows that must succeed leave recusa empty; the last two expect the server's denial text.
    QTest::newRow("inclui auditoria")
        << QStringLiteral("INSERT INTO AUDITORIA (DATA_HORA, OPERACAO) VALUES (NOW(), 'X')")
        << QString();
    QTest::newRow("lê auditoria") << QStringLiteral("SELECT COUNT(*) FROM AUDITORIA") << QString();
    QTest::newRow("altera lote") << QStringLiteral("UPDATE LOTE SET OBSERVACAO = OBSERVACAO")
                                 << QString();
    QTest::newRow("apaga de outra tabela")
        << QStringLiteral("DELETE FROM LOGIN_BLOQUEIO WHERE LOGIN = 'ninguém'") << QString();
    QTest::newRow("altera auditoria") << QStringLiteral("UPDATE AUDITORIA SET VALOR_NOVO = 'x'")
                                      << QStringLiteral("UPDATE command denied");
    QTest::newRow("apaga auditoria")
        << QStringLiteral("DELETE FROM AUDITORIA") << QStringLiteral("DELETE command denied");
}

void TstAdmin::permissoesDoUsuarioDoPrograma()
{
    QFETCH(QString, sql);
    QFETCH(QString, recusa);
    // A fixed user and password; the user is dropped and recreated on the first row.
    const QString usuario = QStringLiteral("tst_admin_prog");
    const QString senha = QStringLiteral("Senha-Prog-2");
    // The named connection exists only after the first row's setup, so the user is created,
    // narrowed and connected once, and the later rows reuse it.
    if (!QSqlDatabase::contains(QStringLiteral("programa"))) {
        // Created as the run command creates it, then narrowed by the tool.
        for (const QString& comando :
             {QStringLiteral("DROP USER IF EXISTS %1@'localhost'"),
              QStringLiteral("CREATE USER %1@'localhost' IDENTIFIED BY %2"),
              QStringLiteral(
                  "GRANT SELECT, INSERT, UPDATE, DELETE ON tst_admin.* TO %1@'localhost'")})
            ExecutaSQL(comando.arg(fuQuotedStr(usuario), fuQuotedStr(senha)));
        // Run twice, so a second run on a user already narrowed must also exit with 0.
        for (int vez = 0; vez < 2; ++vez) {
            QProcess admin;
            admin.start(QStringLiteral(GLEBRANO_ADMIN),
                        {QStringLiteral("--config"), m_ini, QStringLiteral("permissoes"), usuario});
            QVERIFY(admin.waitForFinished(60000));
            QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
        }
        QSqlDatabase conexao =
            QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("programa"));
        // The password is passed through CriptografaTexto, the form TConexao carries here; the
        // database is tst_admin over the test socket.
        ConfiguraConexao(conexao,
                         TConexao{QStringLiteral("MYSQL"), usuario, CriptografaTexto(senha),
                                  qEnvironmentVariable("GLEBRANO_TEST_SOCKET"),
                                  QStringLiteral("tst_admin")});
        QVERIFY2(conexao.open(), qPrintable(conexao.lastError().text()));
    }
    QSqlQuery comando(QSqlDatabase::database(QStringLiteral("programa")));
    // A denial shows as a failed exec whose error text contains the expected phrase.
    const bool executou = comando.exec(sql);
    if (recusa.isEmpty())
        QVERIFY2(executou, qPrintable(comando.lastError().text()));
    else
        QVERIFY2(!executou && comando.lastError().text().contains(recusa),
                 qPrintable(comando.lastError().text()));
}

void TstAdmin::listaAuditoria()
{
    // The listing's second field is expected to be DEMO, so the signed-in user is set before the
    // audit rows are written.
    UsuarioLogado.Id = 1;
    UsuarioLogado.Login = QStringLiteral("DEMO");
    UsuarioLogado.IdEmpresa = 1;
    const QString contrato =
        fuGetFieldSelectRaise(QStringLiteral("SELECT CONTRATO FROM LOTE WHERE ID = 1")).toString();
    // Two audit rows in one transaction; the listing filtered by lot 1's contract must show only
    // the first.
    fuExecutaTransacao([] {
        RegistraAuditoria(OperacaoAuditoria::BaixarParcelas, {1, 0, 0}, QStringLiteral("antes"),
                          QStringLiteral("depois\tcom tab"));
        RegistraAuditoria(OperacaoAuditoria::AlterarValores, {2}, QString(), QString());
    });
    QProcess admin;
    // Filtered from the server's current date, written as dd/MM/yyyy, and by that contract.
    admin.start(QStringLiteral(GLEBRANO_ADMIN),
                {QStringLiteral("--config"), m_ini, QStringLiteral("auditoria"),
                 QStringLiteral("--desde"), fuDataServidor().toString(QStringLiteral("dd/MM/yyyy")),
                 QStringLiteral("--contrato"), contrato});
    QVERIFY(admin.waitForFinished(60000));
    QCOMPARE(admin.exitCode(), 0);
    const QStringList linhas =
        QString::fromUtf8(admin.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Exactly one line, so the second audit row must be filtered out.
    QCOMPARE(linhas.size(), 1);
    const QStringList campos = linhas.first().split(u'\t');
    // Ten tab-separated fields; the first is left out of the comparison by mid(1).
    QCOMPARE(campos.size(), 10);
    // The tab inside the new value comes out as a space, so a value cannot split its line into
    // extra fields.
    QCOMPARE(
        campos.mid(1),
        (QStringList{QStringLiteral("DEMO"), fuEstacaoAuditoria(),
                     OperacaoAuditoria::BaixarParcelas, contrato, QStringLiteral("1"), QString(),
                     QString(), QStringLiteral("antes"), QStringLiteral("depois com tab")}));
}

QTEST_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
