/*
 * Checks the migration machinery: splitting SQL text into statements, the list of migrations the
 * program carries against the files of db/migrations, the versions recorded in SCHEMA_VERSAO, the
 * refusal of a first-release database until "glebrano-admin migrar" runs, and what a failing
 * migration leaves behind. initTestCase prepares the tst_migracoes database, and every test must
 * leave DMPrincipal connected to it. The one test that switches to a second database reconnects
 * before dropping it. The failure tests use versions above 9000 and delete those rows again, so
 * the recorded list stays equal to the program's for the other tests.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfMigracoes.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The schema changes of db/migrations: applied in order, recorded, re-runnable
// after a failure, applied by "glebrano-admin migrar" to an older database,
// and required by the program.
class TstMigracoes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void instrucoes_data();
    void instrucoes();
    void migracoesDoPrograma();
    void bancoDeTesteNaVersaoAtual();
    void bancoAntigoRecusadoEAtualizadoPeloAdmin();
    void falhaNaoRegistraEPodeSerRefeita();
    void migracaoDeDadosFalhaSemMeioTermo();
};

namespace {

const QString Banco = QStringLiteral("tst_migracoes");
// A separate database, so the main test database stays at the current version while this one stays
// at version 1.
const QString Antigo = QStringLiteral("tst_migracoes_antigo");

// Shorthand for the COUNT and single-column lookups below. Each query goes through DMPrincipal's
// current connection.
QVariant Valor(const QString& sql)
{
    return DMPrincipal->ValorSelect(sql);
}

// Builds an in-memory migration that is never written to disk. The file name follows
// "<versao>_teste.sql" and the description "teste <versao>", so version 9002 gives
// "9002_teste.sql" and "teste 9002". The error text and report lines checked below expect exactly
// these.
TZfMigracao Migracao(int versao, const QString& sql)
{
    TZfMigracao m;
    m.Versao = versao;
    m.Arquivo = QStringLiteral("%1_teste.sql").arg(versao);
    m.Descricao = QStringLiteral("teste %1").arg(versao);
    m.Sql = sql;
    return m;
}

// A database of the first release: db/schema.sql and db/seed.sql.
void CriaBancoAntigo()
{
    // Dropping first lets a database left by an interrupted run be rebuilt instead of making
    // CREATE fail.
    DMPrincipal->Executa(QStringLiteral("DROP DATABASE IF EXISTS ") + Antigo);
    DMPrincipal->Executa(QStringLiteral("CREATE DATABASE ") + Antigo +
                         QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
    // These two files, in this order, make the version-1 database that the migrations start from.
    for (const char* arquivo : {"db/schema.sql", "db/seed.sql"})
        TestDatabase::CarregaArquivo(Antigo,
                                     TestDatabase::ArquivoDoProjeto(QString::fromLatin1(arquivo)));
    // From here DMPrincipal works on the old database, so the caller must reconnect to Banco when
    // done.
    DMPrincipal->Conecta(TestDatabase::Conexao(Antigo));
}

} // namespace

void TstMigracoes::initTestCase()
{
    TestDatabase::Prepara(Banco);
}

void TstMigracoes::instrucoes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperadas");
    QTest::newRow("uma") << QStringLiteral("-- Descrição\nALTER TABLE A ADD COLUMN B INT;\n")
                         << QStringList{QStringLiteral("ALTER TABLE A ADD COLUMN B INT")};
    // A comment line inside a statement is dropped and blank lines are ignored. The semicolon
    // inside the quoted 'x;y' does not split the statement.
    QTest::newRow("várias linhas e comentários no meio")
        << QStringLiteral("-- a\n\nUPDATE A\n  -- por quê\n   SET B = 1\n WHERE C = 'x;y';\n"
                          "DELETE FROM A;\n")
        << QStringList{QStringLiteral("UPDATE A\n   SET B = 1\n WHERE C = 'x;y'"),
                       QStringLiteral("DELETE FROM A")};
    // A final statement without a semicolon is still returned.
    QTest::newRow("sem ponto e vírgula no fim")
        << QStringLiteral("DELETE FROM A") << QStringList{QStringLiteral("DELETE FROM A")};
    // The \r of Windows line ends must not stay on the statements.
    QTest::newRow("linhas do Windows")
        << QStringLiteral("DELETE FROM A;\r\nDELETE FROM B;\r\n")
        << QStringList{QStringLiteral("DELETE FROM A"), QStringLiteral("DELETE FROM B")};
    // Text with only comments yields no statements at all.
    QTest::newRow("só comentários") << QStringLiteral("-- nada\n") << QStringList{};
}

void TstMigracoes::instrucoes()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, esperadas);
    QCOMPARE(fuInstrucoesSQL(texto), esperadas);
}

void TstMigracoes::migracoesDoPrograma()
{
    const std::vector<TZfMigracao> migracoes = fuMigracoesDoPrograma();
    QVERIFY(!migracoes.empty());
    // Migration versions must start above 1 and strictly increase. Using ">" also rejects two
    // files with the same version.
    int anterior = 1; // db/schema.sql is version 1
    for (const TZfMigracao& m : migracoes) {
        QVERIFY2(m.Versao > anterior, qPrintable(m.Arquivo));
        // An empty or comment-only file would be recorded without changing anything.
        QVERIFY2(!fuInstrucoesSQL(m.Sql).isEmpty(), qPrintable(m.Arquivo));
        // The description must come from the file's content, not fall back to its name.
        QVERIFY2(!m.Descricao.isEmpty() && m.Descricao != m.Arquivo, qPrintable(m.Arquivo));
        anterior = m.Versao;
    }
    // The program carries exactly the files of db/migrations.
    const QStringList arquivos =
        QDir(TestDatabase::ArquivoDoProjeto(QStringLiteral("db/migrations")))
            .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // Only the counts are compared, so a file missing from the program shows up as a mismatch, but
    // a renamed one does not.
    QCOMPARE(qsizetype(migracoes.size()), arquivos.size());
}

void TstMigracoes::bancoDeTesteNaVersaoAtual()
{
    // The database should record version 1 followed by every program migration, in that order.
    QList<int> esperadas{1};
    for (const TZfMigracao& m : fuMigracoesDoPrograma())
        esperadas << m.Versao;
    QCOMPARE(fuVersoesAplicadas(), esperadas);
    VerificaVersaoEsquema();
    // Called without arguments, AplicaMigracoes is expected to find nothing left to apply on an
    // up-to-date database.
    QVERIFY(AplicaMigracoes().empty());
    // The description stored when a migration is applied must equal the one the program carries.
    const QString descricao =
        Valor(QStringLiteral("SELECT DESCRICAO FROM SCHEMA_VERSAO WHERE VERSAO = %1")
                  .arg(fuMigracoesDoPrograma().front().Versao))
            .toString();
    QCOMPARE(descricao, fuMigracoesDoPrograma().front().Descricao);
}

void TstMigracoes::bancoAntigoRecusadoEAtualizadoPeloAdmin()
{
    CriaBancoAntigo();
    try {
        // The check must throw on the old database, and its message must name the admin command
        // that fixes it.
        VerificaVersaoEsquema();
        QFAIL("um banco sem as migrações foi aceito");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().contains(QStringLiteral("glebrano-admin migrar")),
                 qPrintable(erro.Mensagem()));
    }

    // The admin tool reads its connection from a config file, written here to point at the old
    // database.
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const TConexao valores = TestDatabase::Conexao(Antigo);
    const QString config = pasta.filePath(QStringLiteral("admin.ini"));
    TestDatabase::GravaConfiguracao(config, valores);

    // The first run must report each migration file it applies. The second must do nothing and say
    // the database is already up to date, which shows that the command can be re-run.
    for (int vez = 0; vez < 2; ++vez) {
        QProcess admin;
        admin.start(QStringLiteral(GLEBRANO_ADMIN),
                    {QStringLiteral("--config"), config, QStringLiteral("migrar")});
        // This allows 60 seconds for the admin run. Standard error is added to the failure text so
        // the admin's own error shows up.
        QVERIFY(admin.waitForFinished(60000));
        const QString saida = QString::fromUtf8(admin.readAllStandardOutput());
        QVERIFY2(admin.exitCode() == 0,
                 qPrintable(saida + QString::fromUtf8(admin.readAllStandardError())));
        if (vez == 0) {
            for (const TZfMigracao& m : fuMigracoesDoPrograma())
                QVERIFY2(saida.contains(m.Arquivo), qPrintable(saida));
        } else {
            QCOMPARE(saida.trimmed(), QStringLiteral("O banco de dados já está atualizado."));
        }
    }
    // The program's check, still on the old database, must now pass.
    VerificaVersaoEsquema();
    // Reconnect before dropping, so that the following tests run on the main test database and not
    // on a dropped one.
    DMPrincipal->Conecta(TestDatabase::Conexao(Banco));
    DMPrincipal->Executa(QStringLiteral("DROP DATABASE ") + Antigo);
}

void TstMigracoes::falhaNaoRegistraEPodeSerRefeita()
{
    // Removes a table left by an earlier interrupted run, so the CREATE in the first migration can
    // succeed.
    DMPrincipal->Executa(QStringLiteral("DROP TABLE IF EXISTS TESTE_MIGRACAO"));
    const TZfMigracao cria =
        Migracao(9001, QStringLiteral("CREATE TABLE TESTE_MIGRACAO (ID INT PRIMARY KEY);"));
    // This migration names a table that does not exist, so its ALTER fails and stops the run at
    // 9002.
    const TZfMigracao errada =
        Migracao(9002, QStringLiteral("ALTER TABLE TESTE_MIGRACA ADD COLUMN X INT;"));
    const TZfMigracao seguinte =
        Migracao(9003, QStringLiteral("ALTER TABLE TESTE_MIGRACAO ADD COLUMN Y INT;"));
    try {
        AplicaMigracoes({cria, errada, seguinte});
        QFAIL("a migração errada passou");
    } catch (const EZfErro& erro) {
        // The error must name the failing file.
        QVERIFY2(erro.Mensagem().startsWith(QStringLiteral("A migração 9002_teste.sql falhou: ")),
                 qPrintable(erro.Mensagem()));
    }
    // Only 9001 stays recorded: 9002 failed and 9003 was never reached.
    QCOMPARE(
        Valor(QStringLiteral("SELECT COUNT(*) FROM SCHEMA_VERSAO WHERE VERSAO > 9000")).toInt(), 1);

    // Mended, the same run goes on from the failed file.
    const TZfMigracao corrigida =
        Migracao(9002, QStringLiteral("ALTER TABLE TESTE_MIGRACAO ADD COLUMN X INT;"));
    QStringList relato;
    const auto feitas = AplicaMigracoes({cria, corrigida, seguinte},
                                        [&relato](const QString& linha) { relato << linha; });
    QCOMPARE(feitas.size(), std::size_t(2));
    QCOMPARE(relato, (QStringList{QStringLiteral("9002_teste.sql aplicada: teste 9002"),
                                  QStringLiteral("9003_teste.sql aplicada: teste 9003")}));
    // Three columns: ID from 9001, X from the mended 9002 and Y from 9003.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE "
                                  "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'TESTE_MIGRACAO'"))
                 .toInt(),
             3);
    DMPrincipal->Executa(QStringLiteral("DROP TABLE TESTE_MIGRACAO"));
    // Deleting these rows keeps SCHEMA_VERSAO equal to the program's list, which
    // bancoDeTesteNaVersaoAtual checks on the next run.
    DMPrincipal->Executa(QStringLiteral("DELETE FROM SCHEMA_VERSAO WHERE VERSAO > 9000"));
}

void TstMigracoes::migracaoDeDadosFalhaSemMeioTermo()
{
    DMPrincipal->Executa(
        QStringLiteral("CREATE TABLE TESTE_DADOS (ID INT PRIMARY KEY) ENGINE=InnoDB"));
    // The second INSERT repeats ID 1, so the primary key rejects it after the first row went in.
    const TZfMigracao dados = Migracao(
        9101, QStringLiteral("INSERT INTO TESTE_DADOS VALUES (1);\nINSERT INTO TESTE_DADOS "
                             "VALUES (1);\n"));
    QVERIFY_THROWS_EXCEPTION(EZfErro, AplicaMigracoes({dados}));
    // The first row must be gone too: a data migration applies all of its statements or none. The
    // version is not recorded, and no transaction is left open on the connection.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_DADOS")).toInt(), 0);
    QCOMPARE(
        Valor(QStringLiteral("SELECT COUNT(*) FROM SCHEMA_VERSAO WHERE VERSAO = 9101")).toInt(), 0);
    QVERIFY(!DMPrincipal->EmTransacao());
    DMPrincipal->Executa(QStringLiteral("DROP TABLE TESTE_DADOS"));
}

QTEST_GUILESS_MAIN(TstMigracoes)
#include "tst_migracoes.moc"
