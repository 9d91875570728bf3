/*
 * Qt test cases for TZfQueryManager, which takes a form's main query and works on the other
 * updatable queries of the same owner. The cases check how those queries are grouped into branches
 * and in what order they are opened, posted and closed. They also cover key propagation from the
 * generator or a given value, logical exclusion, a shared apply that fails and is retried,
 * validation, empty opening and refresh. initTestCase creates the tables once, init restores the
 * rows before every case, and DmLote logs the events each query raises so ordering can be compared
 * as strings.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfControllerQuery.h"
#include "data/ZfQuery.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

// Reads the single value the SQL returns and converts it to a 64-bit integer; used for COUNT and
// SUM checks against the database.
qlonglong Conta(const QString& sql)
{
    return fuGetFieldSelectRaise(sql).toLongLong();
}

// The query is parented to dm and marked updatable with SetUpdateData(true). That flag is what the
// manager selects on: the plain QuLeitura in ramosDoExemplo is left out. With no master the master
// source is set to null and the field lists to empty.
TZfQuery* NovaQuery(QObject* dm, const char* nome, const QString& sql, TZfQuery* mestre = nullptr,
                    const QString& masterFields = QString(), const QString& indexFields = QString())
{
    auto* query = new TZfQuery(dm);
    query->setObjectName(QLatin1String(nome));
    query->SetSQL(sql);
    query->SetUpdateData(true);
    query->Loaded();
    query->SetMasterSource(mestre);
    query->SetMasterFields(masterFields);
    query->SetIndexFieldNames(indexFields);
    return query;
}

// Object names in branch order, so a branch can be compared with a QStringList.
QStringList Nomes(const TZfQueryList& lista)
{
    QStringList nomes;
    for (int i = 0; i < lista.Count(); ++i)
        nomes << lista.Items(i)->objectName();
    return nomes;
}

// A lot screen's data module: the lot (key drawn from the generator), its
// installments, the installments' boletos and a query not tied to the lot.
struct DmLote : QObject
{
    TZfQuery* lote;
    TZfQuery* parcela;
    TZfQuery* boleto;
    TZfQuery* avulso;
    // Event log filled by the handlers below ("abre", "fecha", "grava" plus the query name), in
    // the order the events fire.
    QStringList ordem;

    DmLote()
    {
        lote = NovaQuery(this, "QuLote", QStringLiteral("SELECT * FROM ZM_LOTE ORDER BY ID"));
        // Key plus auto-increment is what lets UpdateKeys draw the lot's ID from the GERADORES
        // table; atualizaChavesSemCampoNaoFazNada clears this item to show nothing happens without
        // it.
        TZfItem& id = lote->ConfigItens.Add();
        id.Campo = QStringLiteral("ID");
        id.Chave = true;
        id.AutoIncremento = true;
        // Linked to the lot through master field ID and index field ID_LOTE, so it shows only the
        // current lot's installments.
        parcela =
            NovaQuery(this, "QuParcela",
                      QStringLiteral("SELECT * FROM ZM_PARCELA WHERE ID_LOTE=:ID ORDER BY PARCELA"),
                      lote, QStringLiteral("ID"), QStringLiteral("ID_LOTE"));
        TZfItem& idParcela = parcela->ConfigItens.Add();
        idParcela.Campo = QStringLiteral("ID");
        idParcela.Chave = true;
        idParcela.AutoIncremento = true;
        // Third level, hanging from the installment's ID; it has no key item of its own.
        boleto = NovaQuery(this, "QuBoleto",
                           QStringLiteral("SELECT * FROM ZM_BOLETO WHERE ID_PARCELA=:ID"), parcela,
                           QStringLiteral("ID"), QStringLiteral("ID_PARCELA"));
        // No master, so it forms a branch of its own not attached to the main query.
        avulso = NovaQuery(this, "QuAvulso", QStringLiteral("SELECT * FROM ZM_AVULSO ORDER BY ID"));
        for (TZfQuery* q : {lote, parcela, boleto, avulso}) {
            connect(q, &TZfQuery::AfterOpen, this,
                    [this, q] { ordem << QStringLiteral("abre ") + q->objectName(); });
            connect(q, &TZfQuery::AfterClose, this,
                    [this, q] { ordem << QStringLiteral("fecha ") + q->objectName(); });
            // BeforePost is an assignable callback, not a signal; it receives the query being
            // posted.
            q->BeforePost = [this](TZfQuery& p) {
                ordem << QStringLiteral("grava ") + p.objectName();
            };
        }
    }
};

} // namespace

// The slots run in declaration order, with init before each one, so every case starts from the
// same rows and an empty ZM_LOTE generator.
class TstQueryManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void ramosDoExemplo();
    void soAQueryDoFormulario();
    void ordemDosPercursos();
    void atualizaChavesDoGerador();
    void atualizaChavesComValorDado();
    void atualizaChavesSemCampoNaoFazNada();
    void chaveDaQuery_data();
    void chaveDaQuery();
    void exclusaoLogica();
    void gravacaoCompartilhadaComErroECorrecao();
    void validacaoParaEmSilencio();
    void consultaVaziaEReabertura();
};

void TstQueryManager::initTestCase()
{
    // The warning display is replaced with a no-op, so warnings raised inside the cases are not
    // shown.
    TestDatabase::Prepara(QStringLiteral("tst_query_manager"));
    DefineMostradorAviso([](const QString&, const QString&) {});
    // ID is CHAR(10), the width SetKeyQuery pads to ("0" becomes "0000000000"); EXC defaults to
    // '0', the value logical exclusion flips.
    ExecutaSQL(QStringLiteral("CREATE TABLE ZM_LOTE (ID CHAR(10) NOT NULL PRIMARY KEY, "
                              "QUADRA VARCHAR(10), EXC CHAR(1) DEFAULT '0')"));
    ExecutaSQL(QStringLiteral("CREATE TABLE ZM_PARCELA (ID INT AUTO_INCREMENT PRIMARY KEY, "
                              "ID_LOTE CHAR(10), PARCELA INT NOT NULL, EXC CHAR(1) DEFAULT '0')"));
    ExecutaSQL(QStringLiteral("CREATE TABLE ZM_BOLETO (ID INT AUTO_INCREMENT PRIMARY KEY, "
                              "ID_PARCELA INT, EXC CHAR(1) DEFAULT '0')"));
    ExecutaSQL(QStringLiteral("CREATE TABLE ZM_AVULSO (ID INT AUTO_INCREMENT PRIMARY KEY, "
                              "COD CHAR(5), EXC CHAR(1) DEFAULT '0')"));
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZM_PEDIDO (ID INT AUTO_INCREMENT PRIMARY KEY, NOME VARCHAR(20))"));
    // QTD NOT NULL lets gravacaoCompartilhadaComErroECorrecao make the apply fail. No table
    // declares a foreign key.
    ExecutaSQL(QStringLiteral("CREATE TABLE ZM_ITEM (ID INT AUTO_INCREMENT PRIMARY KEY, "
                              "ID_PEDIDO INT NOT NULL, QTD INT NOT NULL)"));
}

void TstQueryManager::init()
{
    for (const char* tabela :
         {"ZM_LOTE", "ZM_PARCELA", "ZM_BOLETO", "ZM_AVULSO", "ZM_PEDIDO", "ZM_ITEM"})
        ExecutaSQL(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
    // Removing the generator row makes UpdateKeys create a fresh one, so each case can expect a
    // count of exactly one.
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA='ZM_LOTE'"));
    // Two lots, three installments (two on lot 1, one on lot 2), one boleto on installment 1 and
    // two free rows; ZM_PEDIDO and ZM_ITEM stay empty.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO ZM_LOTE (ID, QUADRA) VALUES ('0000000001', 'A'), ('0000000002', 'B')"));
    ExecutaSQL(QStringLiteral("INSERT INTO ZM_PARCELA (ID, ID_LOTE, PARCELA) VALUES "
                              "(1, '0000000001', 1), (2, '0000000001', 2), (3, '0000000002', 1)"));
    ExecutaSQL(QStringLiteral("INSERT INTO ZM_BOLETO (ID, ID_PARCELA) VALUES (1, 1)"));
    ExecutaSQL(QStringLiteral("INSERT INTO ZM_AVULSO (ID, COD) VALUES (1, '00001'), (2, '00002')"));
}

void TstQueryManager::ramosDoExemplo()
{
    // Nothing here is opened; the SQL is never run, only the structure built from the queries is
    // checked.
    QObject dm;
    const QString sql = QStringLiteral("SELECT * FROM T");
    TZfQuery* lote = NovaQuery(&dm, "QuLote", QStringLiteral("SELECT * FROM LOTE"));
    TZfQuery* parcelas = NovaQuery(&dm, "QuTitulo", sql, lote);
    NovaQuery(&dm, "QuBoleto", sql);
    NovaQuery(&dm, "QuTituloBoleto", sql, parcelas);
    auto* leitura = new TZfQuery(&dm); // not updatable: not managed
    leitura->setObjectName(QStringLiteral("QuLeitura"));
    NovaQuery(&dm, "QuBoletoImpressao", sql);
    NovaQuery(&dm, "QuBoletoAssociacao", sql);
    NovaQuery(&dm, "QuTransferencia", sql, lote);

    TZfQueryManager manager(lote);
    // Seven means the main query plus the six other NovaQuery queries, without the non-updatable
    // QuLeitura.
    QCOMPARE(manager.Querys().Count(), 7);
    const TZfQueryBranchList& ramos = manager.Branches();
    // The main query heads no branch. QuTituloBoleto joins QuTitulo's branch because its master is
    // QuTitulo, and the branches keep creation order.
    QCOMPARE(ramos.Count(), 5);
    QCOMPARE(Nomes(ramos.Branch(0)), QStringList({"QuTitulo", "QuTituloBoleto"}));
    QCOMPARE(Nomes(ramos.Branch(1)), QStringList({"QuBoleto"}));
    QCOMPARE(Nomes(ramos.Branch(2)), QStringList({"QuBoletoImpressao"}));
    QCOMPARE(Nomes(ramos.Branch(3)), QStringList({"QuBoletoAssociacao"}));
    QCOMPARE(Nomes(ramos.Branch(4)), QStringList({"QuTransferencia"}));
    // A branch counts as attached when its head's master is the main query: QuTitulo and
    // QuTransferencia.
    QList<bool> presos;
    for (int i = 0; i < ramos.Count(); ++i)
        presos << manager.BranchAttached(i);
    QCOMPARE(presos, QList<bool>({true, false, false, false, true}));
    // LocateQuery finds only queries inside a branch, so both the main query and the unmanaged one
    // give false.
    QVERIFY(manager.LocateQuery(parcelas));
    QVERIFY(!manager.LocateQuery(lote));
    QVERIFY(!manager.LocateQuery(leitura));
    // The name lookup ignores case.
    QCOMPARE(manager.geTZfQueryByName(QStringLiteral("qutitulo")), parcelas);
}

void TstQueryManager::soAQueryDoFormulario()
{
    QObject dm;
    TZfQuery* lote = NovaQuery(&dm, "QuLote", QStringLiteral("SELECT * FROM ZM_LOTE ORDER BY ID"));
    // With no other queries there are no branches, yet open and close still act on the main query.
    TZfQueryManager manager(lote);
    QCOMPARE(manager.Branches().Count(), 0);
    manager.OpenQuerys();
    QCOMPARE(lote->RecordCount(), 2);
    manager.CloseQuerys();
    QVERIFY(!lote->Active());
}

void TstQueryManager::ordemDosPercursos()
{
    DmLote dm;
    TZfQueryManager manager(dm.lote);
    // One attached branch (installment then boleto) and one free branch (QuAvulso).
    QCOMPARE(manager.Branches().Count(), 2);

    // Opening goes master to detail, then the free branch.
    manager.OpenQuerys();
    QCOMPARE(dm.ordem,
             QStringList({"abre QuLote", "abre QuParcela", "abre QuBoleto", "abre QuAvulso"}));
    QCOMPARE(dm.parcela->RecordCount(), 2);
    QCOMPARE(dm.boleto->RecordCount(), 1);

    dm.ordem.clear();
    // Putting every query into edit gives each one a record to post, so each BeforePost fires.
    for (TZfQuery* q : {dm.lote, dm.parcela, dm.boleto, dm.avulso})
        q->Edit();
    // Posting starts with the main query, then each branch from its deepest detail up: boleto
    // before installment.
    manager.PostQuerys();
    QCOMPARE(dm.ordem,
             QStringList({"grava QuLote", "grava QuBoleto", "grava QuParcela", "grava QuAvulso"}));

    dm.ordem.clear();
    // Closing runs the branches detail first and closes the main query last.
    manager.CloseQuerys();
    QCOMPARE(dm.ordem,
             QStringList({"fecha QuBoleto", "fecha QuParcela", "fecha QuAvulso", "fecha QuLote"}));
}

void TstQueryManager::atualizaChavesDoGerador()
{
    DmLote dm;
    TZfQueryManager manager(dm.lote);
    manager.OpenQuerys();
    dm.lote->Append();
    // "0" is padded to the field's ten characters.
    manager.SetKeyQuery(*dm.lote, QStringLiteral("0"));
    QCOMPARE(dm.lote->FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("0000000000"));
    dm.lote->FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("N"));
    for (int numero : {2, 1}) {
        dm.parcela->Append();
        dm.parcela->FieldByName(QStringLiteral("PARCELA")).SetValue(numero);
        dm.parcela->Post();
    }

    // The generator row is created, the key is written into the lot and into the ID_LOTE of both
    // pending installments, and the master link and index stay in place.
    manager.UpdateKeys();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA='ZM_LOTE'")), 1);
    const QString chave = dm.lote->FieldByName(QStringLiteral("ID")).AsString();
    QCOMPARE(chave, QStringLiteral("2")); // a new generator starts at 1
    QCOMPARE(dm.parcela->RecordCount(), 2);
    for (dm.parcela->First(); !dm.parcela->Eof(); dm.parcela->Next())
        QCOMPARE(dm.parcela->FieldByName(QStringLiteral("ID_LOTE")).AsString(), chave);
    QCOMPARE(dm.parcela->IndexFieldNames(), QStringLiteral("ID_LOTE"));
    QCOMPARE(dm.parcela->MasterSource(), dm.lote);

    // Every saving case uses this order: post all caches, apply inside a TZfTransacao, commit it,
    // then CommitUpdates on the manager.
    manager.PostQuerys();
    TZfTransacao transacao;
    manager.ApplyUpdates();
    transacao.Commit();
    manager.CommitUpdates();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_PARCELA WHERE ID_LOTE='2'")), 2);
    QCOMPARE(
        fuGetFieldSelectRaise(QStringLiteral("SELECT QUADRA FROM ZM_LOTE WHERE ID='2'")).toString(),
        QStringLiteral("N"));
}

void TstQueryManager::atualizaChavesComValorDado()
{
    DmLote dm;
    TZfQueryManager manager(dm.lote);
    manager.OpenQuerys();
    dm.parcela->Append();
    dm.parcela->FieldByName(QStringLiteral("PARCELA")).SetValue(3);
    // A different lot key on purpose, to show UpdateKeys overwrites it.
    dm.parcela->FieldByName(QStringLiteral("ID_LOTE")).SetAsString(QStringLiteral("0000000009"));
    dm.parcela->Post();
    // With an explicit value no generator is used. Every visible installment gets the value, while
    // the boleto, linked by a field also named ID, keeps its installment key.
    manager.UpdateKeys(QStringLiteral("ID"), QStringLiteral("0000000077"));
    for (dm.parcela->First(); !dm.parcela->Eof(); dm.parcela->Next())
        QCOMPARE(dm.parcela->FieldByName(QStringLiteral("ID_LOTE")).AsString(),
                 QStringLiteral("0000000077"));
    QCOMPARE(dm.lote->FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("0000000077"));
    QVERIFY(dm.parcela->Locate(QStringLiteral("ID"), 1));
    QCOMPARE(dm.boleto->RecordCount(), 1);
    QCOMPARE(dm.boleto->FieldByName(QStringLiteral("ID_PARCELA")).AsInteger(),
             1); // not the lot's key
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA='ZM_LOTE'")), 0);
}

void TstQueryManager::atualizaChavesSemCampoNaoFazNada()
{
    DmLote dm;
    // Without a key item UpdateKeys leaves the ID null, touches no detail and creates no generator
    // row.
    dm.lote->ConfigItens.Clear();
    TZfQueryManager manager(dm.lote);
    manager.OpenQuerys();
    dm.lote->Append();
    manager.UpdateKeys();
    QVERIFY(dm.lote->FieldByName(QStringLiteral("ID")).IsNull());
    QVERIFY(!dm.parcela->UpdatesPending());
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA='ZM_LOTE'")), 0);
}

void TstQueryManager::chaveDaQuery_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");
    // The key is left-padded with zeros to COD's width of 5; a value that already fills or exceeds
    // the width is kept as is.
    QTest::newRow("completa com zeros") << "7"
                                        << "00007";
    QTest::newRow("já no tamanho") << "12345"
                                   << "12345";
    QTest::newRow("maior que o tamanho") << "123456"
                                         << "123456";
}

void TstQueryManager::chaveDaQuery()
{
    QFETCH(QString, chave);
    QFETCH(QString, esperado);
    QObject dm;
    TZfQuery* avulso = NovaQuery(&dm, "QuAvulso", QStringLiteral("SELECT * FROM ZM_AVULSO"));
    TZfItem& cod = avulso->ConfigItens.Add();
    cod.Campo = QStringLiteral("COD");
    cod.AutoIncremento = true;
    TZfQueryManager manager(avulso);
    manager.OpenQuerys();
    // The only configured item is COD, marked auto-increment but not key. The current record is
    // put into edit and the padded value written there.
    manager.SetKeyQuery(*avulso, chave);
    QCOMPARE(avulso->State(), dsEdit);
    QCOMPARE(avulso->FieldByName(QStringLiteral("COD")).AsString(), esperado);
}

void TstQueryManager::exclusaoLogica()
{
    DmLote dm;
    TZfQueryManager manager(dm.lote);
    manager.OpenQuerys();
    // EXC becomes '1' on the lot's current record and on every row of the attached branch
    // (installments and boleto), while the free branch stays '0'.
    manager.ExcludeLogicallyQuerys();
    QCOMPARE(dm.lote->FieldByName(QStringLiteral("EXC")).AsString(), QStringLiteral("1"));
    for (TZfQuery* q : {dm.parcela, dm.boleto})
        for (q->First(); !q->Eof(); q->Next())
            QCOMPARE(q->FieldByName(QStringLiteral("EXC")).AsString(), QStringLiteral("1"));
    for (dm.avulso->First(); !dm.avulso->Eof(); dm.avulso->Next())
        QCOMPARE(dm.avulso->FieldByName(QStringLiteral("EXC")).AsString(), QStringLiteral("0"));

    manager.PostQuerys();
    TZfTransacao transacao;
    manager.ApplyUpdates();
    transacao.Commit();
    manager.CommitUpdates();
    // Two installments, because only lot 1's rows were loaded.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_PARCELA WHERE EXC='1'")), 2);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_LOTE WHERE EXC='1'")), 1);

    // Reactivation sets EXC back to '0', checked on the current installment.
    manager.ReactivateLogicallyQuerys();
    QCOMPARE(dm.parcela->FieldByName(QStringLiteral("EXC")).AsString(), QStringLiteral("0"));
}

void TstQueryManager::gravacaoCompartilhadaComErroECorrecao()
{
    QObject dm;
    TZfQuery* pedido =
        NovaQuery(&dm, "QuPedido", QStringLiteral("SELECT * FROM ZM_PEDIDO ORDER BY ID"));
    TZfQuery* item =
        NovaQuery(&dm, "QuItem", QStringLiteral("SELECT * FROM ZM_ITEM WHERE ID_PEDIDO=:ID"),
                  pedido, QStringLiteral("ID"), QStringLiteral("ID_PEDIDO"));
    TZfQueryManager manager(pedido);
    manager.OpenQuerys();
    pedido->Append();
    pedido->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("primeiro"));
    // Items are appended while the order is still unsaved, so neither has a real ID_PEDIDO yet.
    item->Append();
    item->FieldByName(QStringLiteral("QTD")).SetValue(1);
    item->Append(); // QTD missing: the database refuses it
    manager.PostQuerys();

    // A manual transaction, so the failure can be rolled back explicitly.
    DMPrincipal->StartTransaction();
    try {
        manager.ApplyUpdates();
        QFAIL("deveria falhar");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().contains(QLatin1String("QTD")), qPrintable(erro.Mensagem()));
        DMPrincipal->Rollback();
    }
    // After the failed apply the caches survive intact: both queries still pending, two items,
    // link unchanged and nothing written.
    QVERIFY(pedido->UpdatesPending());
    QVERIFY(item->UpdatesPending());
    QCOMPARE(item->RecordCount(), 2);
    QCOMPARE(item->MasterSource(), pedido);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_PEDIDO")), 0);

    // Fixing the refused row and applying again succeeds. Both items reach the database with the
    // new order's ID, and the sum 1 + 2 = 3 proves the corrected value was sent.
    item->Last();
    item->Edit();
    item->FieldByName(QStringLiteral("QTD")).SetValue(2);
    item->Post();
    TZfTransacao transacao;
    manager.ApplyUpdates();
    transacao.Commit();
    manager.CommitUpdates();
    const QString id = pedido->FieldByName(QStringLiteral("ID")).AsString();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_PEDIDO")), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_ITEM WHERE ID_PEDIDO=") + id), 2);
    QCOMPARE(Conta(QStringLiteral("SELECT SUM(QTD) FROM ZM_ITEM")), 3);

    // With no foreign key in the tables, the two item rows removed after deleting the order go
    // away through the apply itself.
    manager.RefreshBranchs(false);
    QCOMPARE(item->RecordCount(), 2);
    pedido->Delete();
    TZfTransacao exclusao;
    manager.ApplyUpdates();
    exclusao.Commit();
    manager.CommitUpdates();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZM_ITEM")), 0);
}

void TstQueryManager::validacaoParaEmSilencio()
{
    DmLote dm;
    TZfItem& parcela = dm.parcela->ConfigItens.Add();
    parcela.Campo = QStringLiteral("PARCELA");
    parcela.Requerido = true;
    TZfQueryManager manager(dm.lote);
    manager.OpenQuerys();
    // Passes while browsing, since the loaded installments have PARCELA.
    manager.ValidateFieldsQuerys();
    dm.parcela->Append();
    // A blank required field raises EZfAbort, not EZfErro.
    QVERIFY_THROWS_EXCEPTION(EZfAbort, manager.ValidateFieldsQuerys());
    // Discards the appended installment, leaving the two loaded ones.
    manager.CancelUpdates();
    QCOMPARE(dm.parcela->RecordCount(), 2);
}

void TstQueryManager::consultaVaziaEReabertura()
{
    DmLote dm;
    TZfQueryManager manager(dm.lote);
    dm.lote->SQLPesquisa = QStringLiteral("ID='0000000002'");
    // "1=2" is placed before ORDER BY and SQLPesquisa is cleared. The lot opens with no rows,
    // while the installment query still gets ZM_PARCELA's four columns.
    manager.OpenEmptyQuerys();
    QCOMPARE(dm.lote->SQL(), QStringLiteral("SELECT * FROM ZM_LOTE WHERE 1=2 ORDER BY ID"));
    QVERIFY(dm.lote->SQLPesquisa.isEmpty());
    QVERIFY(dm.lote->IsEmpty());
    QCOMPARE(dm.parcela->FieldCount(), 4);
    // Insert reaches every level, down to the boleto.
    manager.InsertAndClearFieldsQuerys();
    QCOMPARE(dm.lote->State(), dsInsert);
    QCOMPARE(dm.boleto->State(), dsInsert);
    manager.CancelUpdates();
    QCOMPARE(dm.lote->State(), dsBrowse);

    // The reload drops the empty-result condition: two lots, with the first lot's two
    // installments.
    manager.RefreshQuerys(true);
    QCOMPARE(dm.lote->RecordCount(), 2);
    QCOMPARE(dm.parcela->RecordCount(), 2);
    dm.lote->Last();
    // With false the current record is kept (second lot), so the installments show lot 2's single
    // row.
    manager.RefreshQuerys(false);
    QCOMPARE(dm.lote->RecNo(), 2);
    QCOMPARE(dm.parcela->RecordCount(), 1);

    // Rows are emptied in memory while the queries stay active.
    manager.EmptyDataSetQuerys();
    QVERIFY(dm.lote->IsEmpty());
    QVERIFY(dm.parcela->IsEmpty());
    QVERIFY(dm.parcela->Active());
}

QTEST_GUILESS_MAIN(TstQueryManager)
#include "tst_query_manager.moc"
