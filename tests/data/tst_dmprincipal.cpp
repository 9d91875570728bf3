/*
 * Tests the main data module's connection setup and its value helpers against a prepared test
 * database. initTestCase installs a warning callback that collects each message text in m_avisos.
 * After every test, cleanup removes the ini file written beside the executable, resets the global
 * Conexao values, reconnects DMPrincipal if a test left it disconnected and clears the warnings.
 * The tests cover loading encrypted parameters from the ini file, driver checks, single-value
 * queries and their failures, quoting, non-nesting transactions, and the GERADORES key counters.
 * The counter tests include several threads drawing keys at once and a draw that loses a deadlock.
 */
#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <QThread>

#include <latch>
#include <thread>
#include <vector>

class TstDMPrincipal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void parametrosDoArquivo_data();
    void parametrosDoArquivo();
    void driverNaoSuportado();
    void dataDoServidorExigeNomeExato();
    void consultasDeValor();
    void literalNaoEscapaDasAspas();
    void transacoesNaoAninham();
    void gerador_data();
    void gerador();
    void criaGeradorExistenteIntacto();
    void geradorConcorrenteNaoRepete();
    void geradorSorteiaDeNovoAposDeadlock();

private:
    // Writes the given bytes to tst_dmprincipal.ini beside the executable. A failed QVERIFY here
    // returns only from this helper, so the calling test records the failure and then goes on.
    void EscreveIni(const QByteArray& conteudo);
    // Texts passed to the warning callback; tests count its entries to learn how many warnings a
    // call raised.
    QStringList m_avisos;
};

void TstDMPrincipal::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("tst_dmprincipal"));
    // The first argument of the callback is ignored; only the text is kept.
    DefineMostradorAviso([this](const QString&, const QString& texto) { m_avisos << texto; });
}

void TstDMPrincipal::cleanup()
{
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_dmprincipal.ini"));
    // Tests change the global Conexao, e.g. its driver name, so the values are reset before the
    // next test.
    Conexao = TestDatabase::Conexao(QStringLiteral("tst_dmprincipal"));
    // Reconnects only when the test left the module disconnected.
    if (!DMPrincipal->Connected())
        DMPrincipal->Conecta(Conexao);
    m_avisos.clear();
}

void TstDMPrincipal::EscreveIni(const QByteArray& conteudo)
{
    QFile ini(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_dmprincipal.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(conteudo);
}

// "completo" and the lowercase driver must connect. A missing password or a missing driver gives
// the missing-parameters message, and Oracle gives the unsupported-driver message. An empty erro
// means the connection must succeed.
void TstDMPrincipal::parametrosDoArquivo_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("semSenha");
    QTest::addColumn<QString>("erro");
    const QString faltando =
        QStringLiteral("Parametros de conexão com banco de dados não definidos\r"
                       "no arquivo de inicialização do sistema!");
    QTest::newRow("completo") << QStringLiteral("MYSQL") << false << QString();
    QTest::newRow("minusculo conecta") << QStringLiteral("mysql") << false << QString();
    QTest::newRow("sem senha") << QStringLiteral("MYSQL") << true << faltando;
    QTest::newRow("sem driver") << QString() << false << faltando;
    QTest::newRow("oracle") << QStringLiteral("Oracle") << false
                            << QStringLiteral("Driver Oracle não suportado!");
}

void TstDMPrincipal::parametrosDoArquivo()
{
    QFETCH(QString, driver);
    QFETCH(bool, semSenha);
    QFETCH(QString, erro);
    const TConexao teste = TestDatabase::Conexao(QStringLiteral("tst_dmprincipal"));
    // Every value but DRIVERNAME is written through CriptografaTexto; the DataBase comparison
    // below shows that the loader stores it decrypted.
    QByteArray ini = "[CONEXAO]\nDRIVERNAME=" + driver.toUtf8() +
                     "\nDATABASE=" + CriptografaTexto(teste.DataBase).toUtf8() +
                     "\nUSUARIO=" + CriptografaTexto(teste.UserName).toUtf8() +
                     "\nSERVER=" + CriptografaTexto(teste.ServerName).toUtf8() + "\n";
    if (!semSenha)
        ini += "SENHA=" + CriptografaTexto(QStringLiteral("qualquer")).toUtf8() + "\n";
    EscreveIni(ini);
    try {
        DMPrincipal->ConectaDBFireDac();
        // When the row expects an error, reaching this line fails with that message; otherwise the
        // catch compares the message it got.
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY(DMPrincipal->Connected());
        QCOMPARE(Conexao.DataBase, teste.DataBase);
        // The password held after loading must not equal the plain text written to the file.
        QVERIFY(Conexao.Password != QStringLiteral("qualquer"));
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(), erro);
    }
}

void TstDMPrincipal::driverNaoSuportado()
{
    TConexao conexao = TestDatabase::Conexao(QStringLiteral("tst_dmprincipal"));
    // ConfiguraConexao must reject this driver with EZfErro, even with a default QSqlDatabase.
    conexao.DriverName = QStringLiteral("FIREBIRD");
    QSqlDatabase db;
    QVERIFY_THROWS_EXCEPTION(EZfErro, ConfiguraConexao(db, conexao));
}

void TstDMPrincipal::dataDoServidorExigeNomeExato()
{
    QVERIFY(fuDataServidor().isValid());
    QVERIFY(fuDataHoraServidor().isValid());
    QCOMPARE(fuDataServidor(), fuGetFieldSelect(QStringLiteral("SELECT CURDATE()")).toDate());
    // fuDataServidor compares the driver name case-sensitively: lowercase "mysql" is rejected
    // here, although the connection itself accepts it.
    Conexao.DriverName = QStringLiteral("mysql");
    try {
        fuDataServidor();
        QFAIL("a data do servidor exige o nome do driver em maiúsculas");
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(), QStringLiteral("Driver não suportado!"));
    }
}

void TstDMPrincipal::consultasDeValor()
{
    // Blank SQL, and a query that returns no row, both give a null QVariant, and no warning is
    // raised before the check below.
    QVERIFY(fuGetFieldSelect(QStringLiteral("   ")).isNull());
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT 40+2")).toInt(), 42);
    QVERIFY(fuGetFieldSelect(QStringLiteral("SELECT 1 FROM GERADORES WHERE 1=0")).isNull());

    // A failing query returns an empty string, not null. The second argument decides the warning:
    // false adds none, true adds exactly one with this prefix.
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT * FROM TABELA_INEXISTENTE"), false),
             QVariant(QString()));
    QVERIFY(m_avisos.isEmpty());
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT * FROM TABELA_INEXISTENTE"), true),
             QVariant(QString()));
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY(m_avisos.first().startsWith(QStringLiteral(
        "A função não conseguiu realizar a consulta através da\rinstrução fornecida. "
        "Por favor verifique e tente novamente.\rErro Gerado: ")));

    try {
        // The Raise variant throws instead; its message names the function and must mention the
        // missing table.
        fuGetFieldSelectRaise(QStringLiteral("SELECT * FROM TABELA_INEXISTENTE"));
        QFAIL("devia lançar");
    } catch (const EZfErro& e) {
        QVERIFY(e.Mensagem().startsWith(QStringLiteral(
            "A função fuGetFieldSelectRaise não conseguiu realizar a consulta através da \r")));
        QVERIFY(e.Mensagem().contains(QLatin1String("TABELA_INEXISTENTE")));
    }
    // fuExecutaSQL reports the failure as false, while ExecutaSQL throws it.
    QVERIFY(!fuExecutaSQL(QStringLiteral("DELETE FROM TABELA_INEXISTENTE")));
    QVERIFY_THROWS_EXCEPTION(EZfErro, ExecutaSQL(QStringLiteral("DELETE FROM TABELA_INEXISTENTE")));
}

void TstDMPrincipal::literalNaoEscapaDasAspas()
{
    // The value holds a single quote, a backslash before a quote and a comment marker. fuQuotedStr
    // doubles quotes, e.g. a'b becomes 'a''b', and the selected literal must come back exactly as
    // written.
    const QString perigoso = QStringLiteral("O'Brien \\' OR 1=1 -- ");
    QCOMPARE(fuQuotedStr(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT ") + fuQuotedStr(perigoso)).toString(),
             perigoso);
}

void TstDMPrincipal::transacoesNaoAninham()
{
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA LIKE 'TX%'"));
    // Transactions do not nest: the second start adds no level, so one Rollback ends it, and the
    // extra Rollback and Commit with nothing open are accepted without error.
    DMPrincipal->StartTransaction();
    DMPrincipal->StartTransaction();
    ExecutaSQL(
        QStringLiteral("INSERT INTO GERADORES (TABELA, ID, TAMANHO) VALUES ('TX1', '1', 1)"));
    DMPrincipal->Rollback();
    QVERIFY(!DMPrincipal->EmTransacao());
    DMPrincipal->Rollback();
    DMPrincipal->Commit();
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA='TX1'"))
                 .toInt(),
             0);
    {
        // A TZfTransacao that leaves scope without Commit rolls back, so TX2 must be absent.
        TZfTransacao transacao;
        ExecutaSQL(
            QStringLiteral("INSERT INTO GERADORES (TABELA, ID, TAMANHO) VALUES ('TX2', '1', 1)"));
    }
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA='TX2'"))
                 .toInt(),
             0);
    {
        // With Commit before scope ends, TX3 must be kept.
        TZfTransacao transacao;
        ExecutaSQL(
            QStringLiteral("INSERT INTO GERADORES (TABELA, ID, TAMANHO) VALUES ('TX3', '1', 1)"));
        transacao.Commit();
    }
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA='TX3'"))
                 .toInt(),
             1);
}

void TstDMPrincipal::gerador_data()
{
    // The counter is stored as text, and the width of that text is kept, e.g. "0009" gives "0010".
    // A value past its width grows instead, e.g. "9999" gives "10000".
    QTest::addColumn<QString>("armazenado");
    QTest::addColumn<QString>("proximo");
    QTest::newRow("largura mantida") << QStringLiteral("0009") << QStringLiteral("0010");
    QTest::newRow("sem zeros") << QStringLiteral("41") << QStringLiteral("42");
    QTest::newRow("zeros a esquerda") << QStringLiteral("041") << QStringLiteral("042");
    QTest::newRow("cresce de 9") << QStringLiteral("9") << QStringLiteral("10");
    QTest::newRow("cresce de 9999") << QStringLiteral("9999") << QStringLiteral("10000");
}

void TstDMPrincipal::gerador()
{
    QFETCH(QString, armazenado);
    QFETCH(QString, proximo);
    // The name contains a quote, so every SQL statement built with it goes through fuQuotedStr.
    const QString tabela = QStringLiteral("TAB'ELA");
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA=") + fuQuotedStr(tabela));
    QVERIFY(!fuExisteGerador(tabela));
    // Created with the width of the stored text, e.g. 4 for "0009".
    QVERIFY(fuCriaGerador(tabela, armazenado.size()));
    QVERIFY(fuExisteGerador(tabela));
    // Overwrites the counter with the row's stored text before drawing.
    ExecutaSQL(QStringLiteral("UPDATE GERADORES SET ID=") + fuQuotedStr(armazenado) +
               QStringLiteral(" WHERE TABELA=") + fuQuotedStr(tabela));
    QCOMPARE(fuProximoValorGerador(tabela), proximo);
    // The draw must also store the value it returned.
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA=") +
                              fuQuotedStr(tabela))
                 .toString(),
             proximo);
    // Drawing leaves no transaction open on the main module.
    QVERIFY(!DMPrincipal->EmTransacao());
}

void TstDMPrincipal::criaGeradorExistenteIntacto()
{
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA='CLIENTE_X'"));
    // Created with width 4; the first draw after creation returns "2", not a padded value.
    QVERIFY(fuCriaGerador(QStringLiteral("CLIENTE_X"), 4));
    QCOMPARE(fuProximoValorGerador(QStringLiteral("CLIENTE_X")), QStringLiteral("2"));
    // Creating an existing counter again returns true but keeps its value and width, 2 and 4,
    // unchanged.
    QVERIFY(fuCriaGerador(QStringLiteral("CLIENTE_X"), 9));
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT CONCAT(ID, '/', TAMANHO) FROM GERADORES WHERE "
                                             "TABELA='CLIENTE_X'"))
                 .toString(),
             QStringLiteral("2/4"));
    // A name with no counter returns an empty string and raises exactly one warning.
    QCOMPARE(fuProximoValorGerador(QStringLiteral("SEM_GERADOR")), QString());
    QCOMPARE(m_avisos.size(), 1);
}

void TstDMPrincipal::geradorConcorrenteNaoRepete()
{
    // Several workstations, each with its own connection, draw keys of one table at once.
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA='CONCORRENTE'"));
    fuCriaGerador(QStringLiteral("CONCORRENTE"), 1);
    // 4 stations times 30 keys gives 120 keys that must all be distinct and non-empty. A new
    // counter's first draw is 2, so after 120 draws the stored value is 121.
    constexpr int Estacoes = 4;
    constexpr int ChavesPorEstacao = 30;
    std::vector<QStringList> chaves(Estacoes);
    std::vector<std::thread> estacoes;
    const TConexao conexao = TestDatabase::Conexao(QStringLiteral("tst_dmprincipal"));
    for (int i = 0; i < Estacoes; ++i)
        estacoes.emplace_back([&, i] {
            // One TDMPrincipal per thread gives each station its own server session.
            TDMPrincipal modulo;
            modulo.Conecta(conexao);
            for (int k = 0; k < ChavesPorEstacao; ++k)
                chaves[i] << modulo.ProximoValorGerador(QStringLiteral("CONCORRENTE"));
        });
    for (auto& estacao : estacoes)
        estacao.join();
    QSet<QString> unicas;
    for (const QStringList& lista : chaves)
        for (const QString& chave : lista) {
            QVERIFY(!chave.isEmpty());
            unicas.insert(chave);
        }
    QCOMPARE(unicas.size(), Estacoes * ChavesPorEstacao);
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA='CONCORRENTE'"))
                 .toInt(),
             1 + Estacoes * ChavesPorEstacao);
}

void TstDMPrincipal::geradorSorteiaDeNovoAposDeadlock()
{
    // Another workstation has written much in its transaction, reads the counter with a shared
    // lock and then writes it while this draw waits for the row: the server breaks the deadlock
    // by rolling back the lighter side, the draw, which draws again once the other commits.
    const QString tabela = QStringLiteral("DEADLOCK");
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA=") + fuQuotedStr(tabela));
    fuCriaGerador(tabela, 4);
    // The counter starts at '0001' with width 4.
    ExecutaSQL(QStringLiteral("UPDATE GERADORES SET ID='0001' WHERE TABELA=") +
               fuQuotedStr(tabela));
    // The 50 inserts into PESO give the other transaction much written data.
    ExecutaSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS PESO (ID INT AUTO_INCREMENT PRIMARY "
                              "KEY, X INT) ENGINE=InnoDB"));
    // Reads the server-wide InnoDB deadlock counter; the test expects it to rise by exactly one.
    const auto deadlocks = [] {
        return fuGetFieldSelectRaise(QStringLiteral("SELECT VARIABLE_VALUE FROM "
                                                    "information_schema.GLOBAL_STATUS WHERE "
                                                    "VARIABLE_NAME='INNODB_DEADLOCKS'"))
            .toInt();
    };
    const int deadlocksAntes = deadlocks();
    const TConexao conexao = TestDatabase::Conexao(QStringLiteral("tst_dmprincipal"));
    // The main thread waits until the other holds the shared lock. The catch also counts down, so
    // a failure there never leaves the main thread waiting.
    std::latch leituraFeita(1);
    QString erroDaOutra;
    std::thread outra([&] {
        TDMPrincipal modulo;
        modulo.Conecta(conexao);
        try {
            modulo.StartTransaction();
            for (int i = 0; i < 50; ++i)
                modulo.Executa(QStringLiteral("INSERT INTO PESO (X) VALUES (%1)").arg(i));
            // The shared lock on the counter row blocks the draw's write on that row.
            modulo.ValorSelect(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA='DEADLOCK' "
                                              "LOCK IN SHARE MODE"));
            leituraFeita.count_down();
            // Once the draw waits for the row, writing it closes the cycle.
            for (int i = 0;
                 i < 500 &&
                 modulo.ValorSelect(
                           QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                          "WHERE trx_state='LOCK WAIT'"))
                         .toInt() == 0;
                 ++i)
                QThread::msleep(10);
            // The polling stops after 500 tries of 10 ms, about 5 seconds, and this update runs
            // even if no waiting transaction was seen.
            modulo.Executa(
                QStringLiteral("UPDATE GERADORES SET ID='0050' WHERE TABELA='DEADLOCK'"));
            modulo.Commit();
        } catch (const EZfErro& erro) {
            erroDaOutra = erro.Mensagem();
            leituraFeita.count_down();
        }
    });
    leituraFeita.wait();
    // The draw runs on the main module while the other transaction holds the shared lock.
    const QString chave = fuProximoValorGerador(tabela);
    outra.join();
    // The other side committed without error, and the draw raised no warning.
    QCOMPARE(erroDaOutra, QString());
    QCOMPARE(m_avisos, QStringList());
    QCOMPARE(deadlocks(), deadlocksAntes + 1);
    // "0051" is the other side's "0050" plus one, showing that the draw read the counter again
    // after the other commit rather than drawing from "0001".
    QCOMPARE(chave, QStringLiteral("0051"));
    QCOMPARE(fuGetFieldSelect(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA='DEADLOCK'"))
                 .toString(),
             QStringLiteral("0051"));
    // The repeated draw leaves no transaction open on the main module.
    QVERIFY(!DMPrincipal->EmTransacao());
}

QTEST_GUILESS_MAIN(TstDMPrincipal)
#include "tst_dmprincipal.moc"
