/*
 * Keeps a query screen open over a private database server while that server stops and starts
 * again. initTestCase starts the server, connects to its "mysql" database to create "tela", then
 * reconnects to "tela" to create and fill PESSOA; cleanupTestCase deletes the data module before
 * stopping the server. The test checks that each search made while the server is down shows the
 * reconnection message and leaves the screen on its filters, ready to search again, and that once
 * the server is back, searching and clearing give the same results as before the stop.
 */
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "tests/support/ServidorPrivado.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// A query screen over the people of a private server.
class TFrmPessoas : public TZfForm
{
public:
    // Query, form type and filter are all set before FormCreate, which comes last.
    TFrmPessoas()
    {
        setWindowTitle(QStringLiteral("Pessoas"));
        QuPessoa = new TZfQuery(this);
        QuPessoa->setObjectName(QStringLiteral("QuPessoa"));
        QuPessoa->SetSQL(QStringLiteral("SELECT P.ID, P.NOME FROM PESSOA P ORDER BY P.NOME"));
        QuPessoa->Loaded();
        FormQuery = QuPessoa;
        TipoFormulario = tfConsulta;
        FcNome = new TZfFiltro(TsFiltros);
        FcNome->SetCampo(QStringLiteral("P.NOME"));
        FcNome->SetOperador(TOperador::Contendo);
        AdicionaFiltro(QStringLiteral("Nome"), FcNome);
        // As the client screen does with its list of states: clearing reads
        // from the server too.
        AntesLimpar = [](TZfCustomForm&) {
            fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM PESSOA"));
        };
        FormCreate();
    }

    TZfQuery* QuPessoa;
    TZfFiltro* FcNome;
};

} // namespace

// A screen open while the database server stops and starts again: the clerk
// is told, and searches again once the server is back, without restarting
// the program.
class TstReinicioTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pesquisaDeNovoQuandoOServidorVolta();

private:
    // The server is built with the test's name; initTestCase stops the whole case if it is not
    // valid.
    TServidorPrivado m_servidor{QStringLiteral("glebrano-tela")};
};

void TstReinicioTela::initTestCase()
{
    QVERIFY(m_servidor.Valido());
    m_servidor.Executa(QStringLiteral("start"));
    InstalaFramework();
    DMPrincipal = new TDMPrincipal();
    // The first connection goes to "mysql", because the "tela" database does not exist yet.
    Conexao = TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(),
                       m_servidor.Socket(), QStringLiteral("mysql")};
    DMPrincipal->Conecta(Conexao);
    ExecutaSQL(QStringLiteral("CREATE DATABASE tela"));
    Conexao.DataBase = QStringLiteral("tela");
    DMPrincipal->Conecta(Conexao);
    ExecutaSQL(QStringLiteral("CREATE TABLE PESSOA (ID INT PRIMARY KEY, NOME VARCHAR(60))"));
    ExecutaSQL(QStringLiteral("INSERT INTO PESSOA VALUES (1, 'ANA'), (2, 'BRUNO'), (3, 'ANAÍS')"));
    UsuarioLogado.IdEmpresa = 1;
}

void TstReinicioTela::cleanupTestCase()
{
    delete DMPrincipal;
    DMPrincipal = nullptr;
    m_servidor.Executa(QStringLiteral("stop"));
}

void TstReinicioTela::pesquisaDeNovoQuandoOServidorVolta()
{
    auto tela = std::make_unique<TFrmPessoas>();
    tela->show();
    tela->FcNome->SetItens({QStringLiteral("ANA")});
    tela->AcPesquisar->trigger();
    // "ANA" under Contendo matches ANA and ANAÍS.
    QCOMPARE(tela->TotalRegistros(), 2);
    // Clears while the server is still up, so the stop finds the screen on its filters.
    tela->AcLimpar->trigger();

    m_servidor.Executa(QStringLiteral("stop"));
    TFechaMensagens mensagens;
    // Two rounds: the second shows that the first failure left the screen able to try again.
    for (int vez = 0; vez < 2; ++vez) {
        tela->FcNome->SetItens({QStringLiteral("ANA")});
        tela->AcPesquisar->trigger();
        QVERIFY2(mensagens.UltimoTexto().startsWith(
                     QStringLiteral("Não foi possível restabelecer a conexão com o banco de "
                                    "dados.")),
                 qPrintable(mensagens.UltimoTexto()));
        // Back on the filters, the search offered again.
        QCOMPARE(tela->StatusForm(), sfLimpo);
        QCOMPARE(tela->PageFormMain->currentWidget(), tela->TsFiltros);
        QVERIFY(tela->AcPesquisar->isEnabled());
        QVERIFY(tela->FcNome->isEnabled());
    }

    m_servidor.Executa(QStringLiteral("start"));
    mensagens.Limpa();
    tela->FcNome->SetItens({QStringLiteral("ANA")});
    tela->AcPesquisar->trigger();
    // After the restart, one search is expected to reconnect with no message at all.
    QCOMPARE(mensagens.Textos(), QStringList());
    QCOMPARE(tela->StatusForm(), sfPesquisando);
    QCOMPARE(tela->TotalRegistros(), 2);
    // Clearing and searching go on as before the stop.
    tela->AcLimpar->trigger();
    QCOMPARE(tela->StatusForm(), sfLimpo);
    tela->AcPesquisar->trigger();
    // The empty filter after clearing brings all three people.
    QCOMPARE(tela->TotalRegistros(), 3);
}

QTEST_MAIN(TstReinicioTela)
#include "tst_reinicio_tela.moc"
