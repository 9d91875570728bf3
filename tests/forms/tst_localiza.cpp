/*
 * Drives the record-search dialog TZfLocalizaRegistro and the filter's lookup button over a
 * CLIENTE table of five names. Each test first arms ExecutaQuandoModal with a callback that works
 * the dialog once it is modal, then calls fuResultadoPesquisa or fuSelecaoPesquisa, which open the
 * dialog over an open TZfQuery and return the chosen key or the selected rows. The last test
 * checks that names sort in Portuguese order in three places: the server's ORDER BY, the dataset's
 * in-memory index and the dialog's grid.
 */
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

class TstLocaliza : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void escolheUmaLinha();
    void cancelarNaoMexeNaConsulta();
    void selecaoMultipla();
    void botaoDeListaDoFiltro();
    void nomesEmOrdemPortuguesa();
};

namespace {

// Rows come in ID order; the tests expect IDs in insertion order, so CARLA, the fourth name
// inserted, is looked for with ID 4.
std::unique_ptr<TZfQuery> Clientes()
{
    auto query = std::make_unique<TZfQuery>();
    query->SetSQL(QStringLiteral("SELECT ID, NOME FROM CLIENTE ORDER BY ID"));
    query->Open();
    return query;
}

} // namespace

void TstLocaliza::initTestCase()
{
    InstalaFramework();
    TestDatabase::Prepara(QStringLiteral("forms_localiza"));
    // The counter is incremented before use, so the five clients get CPFs 11 to 15, one each.
    int cpf = 10;
    for (const char* nome : {"DANI", "ANA", "EDU", "CARLA", "BETO"}) {
        QSqlQuery query(DMPrincipal->ConGeral());
        query.prepare(QStringLiteral(
            "INSERT INTO CLIENTE (CPF_CNPJ, NOME, ID_EMPRESA) VALUES (:CPF, :NOME, 1)"));
        query.bindValue(QStringLiteral(":CPF"), QString::number(++cpf));
        query.bindValue(QStringLiteral(":NOME"), QString::fromLatin1(nome));
        fuExecutaPreparada(query);
    }
    // A table of its own with mixed case and accented names, used only by nomesEmOrdemPortuguesa.
    ExecutaSQL(QStringLiteral("CREATE TABLE ORDEM_NOMES (ID INT PRIMARY KEY, NOME VARCHAR(60))"));
    ExecutaSQL(QStringLiteral("INSERT INTO ORDEM_NOMES VALUES (1, 'José'), (2, 'Maria Rodrigues'), "
                              "(3, 'João'), (4, 'Maria da Silva'), (5, 'Álvaro'), (6, 'ana')"));
}

void TstLocaliza::escolheUmaLinha()
{
    auto query = Clientes();
    TZfLocalizaRegistro dialogo;
    QString campoBusca;
    // The callback runs once the dialog is modal and blocking; "car" is contained only in CARLA,
    // whatever the case.
    ExecutaQuandoModal([&](QWidget*) {
        campoBusca = dialogo.CbCampoBusca()->currentData().toString();
        QTest::keyClicks(dialogo.EdBusca(), QStringLiteral("car"));
        dialogo.BtOk()->click();
    });
    // The search field is passed in lower case, yet the dialog's default field is expected as
    // "NOME".
    const QString id =
        dialogo.fuResultadoPesquisa(*query, QStringLiteral("nome"), QStringLiteral("ID"));
    QCOMPARE(campoBusca, QStringLiteral("NOME"));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Localizar Registro"));
    QCOMPARE(id, QStringLiteral("4"));
    // Choosing a row also moves the query onto it.
    QCOMPARE(query->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("CARLA"));
}

void TstLocaliza::cancelarNaoMexeNaConsulta()
{
    auto query = Clientes();
    // Puts the query on the second row; Escape must leave both the returned key empty and this
    // position unchanged.
    query->SetRecNo(2);
    TZfLocalizaRegistro dialogo;
    ExecutaQuandoModal([&](QWidget*) {
        QTest::keyClicks(dialogo.EdBusca(), QStringLiteral("e"));
        QTest::keyClick(dialogo.EdBusca(), Qt::Key_Escape);
    });
    QCOMPARE(dialogo.fuResultadoPesquisa(*query, QStringLiteral("NOME"), QStringLiteral("ID")),
             QString());
    QCOMPARE(query->RecNo(), 2);
}

void TstLocaliza::selecaoMultipla()
{
    auto query = Clientes();
    TZfLocalizaRegistro dialogo;
    int preSelecionadas = -1;
    int depoisDeRepetir = -1;
    ExecutaQuandoModal([&](QWidget*) {
        // The preselected key 2 (ANA) is already listed when the dialog opens.
        preSelecionadas = dialogo.GrdSelecao()->model()->rowCount();
        dialogo.BtAdicionar()->click(); // the first row by name: BETO
        QTest::keyClick(dialogo.EdBusca(), Qt::Key_Home);
        depoisDeRepetir = dialogo.GrdSelecao()->model()->rowCount();
        // With every search row added, the selection holds the five clients; ANA, BETO and the
        // rest count once each, not six in total.
        dialogo.CkTodos()->setChecked(true);
        dialogo.BtAdicionar()->click();
        dialogo.BtOk()->click();
    });
    const TZfLinhasSelecionadas& linhas = dialogo.fuSelecaoPesquisa(
        *query, QStringLiteral("NOME"), QStringLiteral("ID"), {QStringLiteral("2")});
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Adicionar/Remover Itens Selecionados"));
    QCOMPARE(preSelecionadas, 1);
    QCOMPARE(depoisDeRepetir, 2);
    QCOMPARE(linhas.Count(), 5);
    // With every client selected, the search grid is expected to list none.
    QCOMPARE(dialogo.GridBusca()->model()->rowCount(), 0);

    TZfLocalizaRegistro outro;
    // Cancel returns an empty selection even though key 1 was preselected.
    ExecutaQuandoModal([&](QWidget*) { outro.BtCancelar()->click(); });
    QCOMPARE(outro
                 .fuSelecaoPesquisa(*query, QStringLiteral("NOME"), QStringLiteral("ID"),
                                    {QStringLiteral("1")})
                 .Count(),
             0);
}

void TstLocaliza::botaoDeListaDoFiltro()
{
    auto query = Clientes();
    TZfFiltro filtro;
    filtro.SetCampo(QStringLiteral("C.NOME"));
    filtro.SetOperador(TOperador::Exceto);
    // The lookup button stays disabled until the filter has a list source.
    QVERIFY(!filtro.BotaoLookup()->isEnabled());
    filtro.SetListSource(query.get(), QStringLiteral("NOME"));
    QVERIFY(filtro.BotaoLookup()->isEnabled());
    filtro.SetItens({QStringLiteral("ANA")});
    int preSelecionadas = -1;
    // Here the filter opens the dialog itself, so the callback finds it through the modal widget.
    // ANA arrives preselected from SetItens, and "ed" finds EDU.
    ExecutaQuandoModal([&](QWidget* modal) {
        auto* dialogo = qobject_cast<TZfLocalizaRegistro*>(modal);
        preSelecionadas = dialogo->GrdSelecao()->model()->rowCount();
        QTest::keyClicks(dialogo->EdBusca(), QStringLiteral("ed"));
        dialogo->BtAdicionar()->click();
        dialogo->BtOk()->click();
    });
    filtro.BotaoLookup()->click();
    QCOMPARE(preSelecionadas, 1);
    QCOMPARE(filtro.Itens(), (QStringList{"ANA", "EDU"}));
    // The expected text includes the exact spacing that the Exceto operator produces around its
    // list.
    QCOMPARE(filtro.GetSQL(), QStringLiteral("C.NOME NOT IN ('ANA', 'EDU' )  "));
}

// Names in Portuguese order wherever the program sorts them, as the
// database's collation does.
void TstLocaliza::nomesEmOrdemPortuguesa()
{
    // Accents and case do not decide the order, so Álvaro comes before ana; Maria da Silva
    // precedes Maria Rodrigues because d sorts before R once case is ignored.
    const QStringList esperada{"Álvaro",         "ana", "João", "José", "Maria da Silva",
                               "Maria Rodrigues"};
    // Reads NOME from every row, from First up to Eof.
    const auto nomes = [](TZfQuery& query) {
        QStringList lidos;
        for (query.First(); !query.Eof(); query.Next())
            lidos << query.FieldByName(QStringLiteral("NOME")).AsString();
        return lidos;
    };
    TZfQuery banco;
    banco.SetSQL(QStringLiteral("SELECT ID, NOME FROM ORDEM_NOMES ORDER BY NOME"));
    banco.Open();
    QCOMPARE(nomes(banco), esperada);

    // Sorted in memory by the dataset.
    TZfQuery memoria;
    memoria.SetSQL(QStringLiteral("SELECT ID, NOME FROM ORDEM_NOMES ORDER BY ID"));
    // The rows arrive by ID, and the index on NOME sorts them again in memory before they are
    // read.
    memoria.SetIndexFieldNames(QStringLiteral("NOME"));
    memoria.Open();
    QCOMPARE(nomes(memoria), esperada);

    // The record search of the lookups.
    TZfLocalizaRegistro dialogo;
    QStringList naBusca;
    ExecutaQuandoModal([&](QWidget*) {
        // Column 1 of the search grid holds the name; reject() closes the dialog so that
        // fuResultadoPesquisa returns.
        const QAbstractItemModel* modelo = dialogo.GridBusca()->model();
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            naBusca << modelo->index(linha, 1).data().toString();
        dialogo.reject();
    });
    dialogo.fuResultadoPesquisa(memoria, QStringLiteral("NOME"), QStringLiteral("ID"));
    QCOMPARE(naBusca, esperada);
}

QTEST_MAIN(TstLocaliza)
#include "tst_localiza.moc"
