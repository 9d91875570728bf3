/*
 * Tests TZfQuery and its helpers against a prepared MySQL test database. The areas covered are
 * column types, value and text conversion, bound parameters, master/detail following, navigation
 * and Locate, cached updates and row errors, required fields, configuration items, duplicate
 * checks, the grid model, calculated and lookup fields, saving positions, and building SQL
 * conditions. initTestCase creates four ZT_ tables once, and init empties and reseeds them before
 * every test, so each test starts from the same lots, installments, clients and ZT_TIPOS row.
 * LoteComParcelas builds the master/detail pair that many tests share. Pending changes are mostly
 * written by AplicaAtualizacoes or ApplyUpdatesComDetalhes inside a transaction, and CommitUpdates
 * then clears what is pending.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the first value of a SELECT as a number. The tests use it to see what reached the table,
// whatever any open query holds in its cache.
qlonglong Conta(const QString& sql)
{
    return fuGetFieldSelectRaise(sql).toLongLong();
}

// A lot query and its installments, as a register screen has them.
struct LoteComParcelas
{
    // Master query. Its current row decides which installments the detail shows.
    TZfQuery lote;
    // Detail query. Its :ID parameter is filled from the master's ID field.
    TZfQuery parcela;

    // SQL, update flags and Loaded are all set before Open, and so is the master link. The master
    // opens first, so the detail opens with :ID taken from the first lot, which is ID 1.
    LoteComParcelas()
    {
        lote.setObjectName(QStringLiteral("QuLote"));
        // The order A/01, A/02, B/01 makes RecNo 1, 2 and 3 match IDs 1, 2 and 3 after init.
        lote.SetSQL(QStringLiteral("SELECT L.* FROM ZT_LOTE L ORDER BY L.QUADRA, L.LOTE"));
        lote.SetUpdateData(true);
        lote.Loaded();
        parcela.setObjectName(QStringLiteral("QuParcela"));
        parcela.SetSQL(
            QStringLiteral("SELECT * FROM ZT_PARCELA WHERE ID_LOTE=:ID ORDER BY PARCELA"));
        parcela.SetUpdateData(true);
        parcela.Loaded();
        parcela.SetMasterSource(&lote);
        parcela.SetMasterFields(QStringLiteral("ID"));
        parcela.SetIndexFieldNames(QStringLiteral("ID_LOTE"));
        lote.Open();
        parcela.Open();
    }
};

// Appends and posts one installment to the current master. ID_LOTE is left to the master link:
// detalheDeMestreNovoRecebeChave checks that it ends up equal to the master's ID. A null valor is
// used to break the NOT NULL on VALOR.
void NovaParcela(TZfQuery& parcela, int numero, const QVariant& valor)
{
    parcela.Append();
    parcela.FieldByName(QStringLiteral("PARCELA")).SetValue(numero);
    parcela.FieldByName(QStringLiteral("VALOR")).SetValue(valor);
    parcela.Post();
}

} // namespace

class TstQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void tiposDasColunas_data();
    void tiposDasColunas();
    void valoresConvertidos();
    void textoDosCampos();
    void parametroLigadoNaoViraSQL();
    void detalheSegueOMestre();
    void detalheComAlteracoesNaoPerdeNada();
    void navegacaoELocate();
    void controlesDesligadosAninham();
    void aplicaInclusaoAlteracaoExclusao();
    void chaveAutoIncrementoVolta();
    void detalheDeMestreNovoRecebeChave();
    void erroDeLinhaMantemTudoECorrige();
    void erroNoDetalheDepoisDoMestreNovo();
    void revertEDescartar();
    void excluirMestreExcluiDetalhes();
    void semCacheGravaNaHora();
    void validaCamposRequeridos();
    void configuracaoAposAbrir();
    void valoresPadrao();
    void chavesComValores();
    void duplicidade_data();
    void duplicidade();
    void duplicidade2();
    void cursorDesligado();
    void abreQueryComErro();
    void atualizaCep();
    void modeloDaGrade();
    void campoCalculadoEPesquisa();
    void linhaComValorSegueAsMudancas();
    void inclusaoComCamposCalculadoEPesquisa_data();
    void inclusaoComCamposCalculadoEPesquisa();
    void posicaoDeLinhaSemChaveUnica_data();
    void posicaoDeLinhaSemChaveUnica();
    void configuracaoAoReabrir();
    void condicaoDoCampo_data();
    void condicaoDoCampo();
    void filtrosDaLinha();
};

// Runs once. The empty warning handler drops any warning the code would show to the user.
void TstQuery::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("tst_query"));
    DefineMostradorAviso([](const QString&, const QString&) {});
    // One column per SQL type checked in tiposDasColunas. The DECIMAL precisions decide which
    // field type is chosen.
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZT_TIPOS (ID INT AUTO_INCREMENT PRIMARY KEY, VALOR DECIMAL(10,2), "
        "PEQUENO DECIMAL(4,0), MEDIO DECIMAL(9,0), GRANDE DECIMAL(12,0), REAL_ DOUBLE, "
        "MOMENTO DATETIME, HORA TIME, CARIMBO TIMESTAMP NULL, DIA DATE, NOME VARCHAR(60), "
        "CODIGO CHAR(5), TEXTO TEXT, CONTAGEM BIGINT)"));
    // The unique key on (QUADRA, LOTE) makes a second A/02 fail in erroDeLinhaMantemTudoECorrige.
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZT_LOTE (ID INT AUTO_INCREMENT PRIMARY KEY, QUADRA VARCHAR(10) NOT NULL, "
        "LOTE VARCHAR(10) NOT NULL, VALOR DOUBLE, SELECAO CHAR(1) DEFAULT '0', "
        "UNIQUE KEY UK_ZT_LOTE (QUADRA, LOTE))"));
    // VALOR NOT NULL is the constraint erroNoDetalheDepoisDoMestreNovo breaks.
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZT_PARCELA (ID INT AUTO_INCREMENT PRIMARY KEY, ID_LOTE INT NOT NULL, "
        "PARCELA INT NOT NULL, VALOR DOUBLE NOT NULL)"));
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZT_CLIENTE (ID INT AUTO_INCREMENT PRIMARY KEY, NOME VARCHAR(60), "
        "CPF VARCHAR(14), CIDADE_NASC VARCHAR(40), CEP VARCHAR(8), ENDERECO VARCHAR(250), "
        "BAIRRO VARCHAR(100), CIDADE VARCHAR(100), CODIGO_CEP_UF INT)"));
}

// Runs before each test, so no test sees another's writes. The explicit IDs 1–3 push the
// auto-increment counter past 3, which chaveAutoIncrementoVolta relies on.
void TstQuery::init()
{
    for (const char* tabela : {"ZT_TIPOS", "ZT_LOTE", "ZT_PARCELA", "ZT_CLIENTE"})
        ExecutaSQL(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
    ExecutaSQL(QStringLiteral("INSERT INTO ZT_LOTE (ID, QUADRA, LOTE, VALOR) VALUES "
                              "(1, 'A', '01', 1000), (2, 'A', '02', 2000), (3, 'B', '01', 3000)"));
    // Lot 1 has three installments of 100, lot 2 has one of 500 and lot 3 has none, giving the
    // detail counts 3, 1 and 0.
    ExecutaSQL(QStringLiteral("INSERT INTO ZT_PARCELA (ID_LOTE, PARCELA, VALOR) VALUES "
                              "(1, 1, 100), (1, 2, 100), (1, 3, 100), (2, 1, 500)"));
    ExecutaSQL(QStringLiteral("INSERT INTO ZT_CLIENTE (ID, NOME, CPF, CIDADE_NASC) VALUES "
                              "(1, 'Ana', '111', 'Recife'), (2, 'Bia', '222', 'Natal')"));
    // CONTAGEM holds 9000000000, which is past the 32-bit int range, so it must come back as a
    // large integer. CARIMBO is not null here; condicaoDoCampo sets it to null.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO ZT_TIPOS (VALOR, PEQUENO, MEDIO, GRANDE, REAL_, MOMENTO, HORA, CARIMBO, DIA, "
        "NOME, CODIGO, TEXTO, CONTAGEM) VALUES (1234.56, 1234, 123456789, 123456789012, 0.5, "
        "'2024-03-05 14:07:09', '10:20:30', '2024-03-05 01:02:03', '2024-03-05', 'Nome', 'AB', "
        "'longo', 9000000000)"));
}

// DECIMAL with scale 0 maps by precision: 4 digits give smallint, 9 give integer and 12 give
// float. TIME is read as a date-time. Size is set only for strings: 60 for VARCHAR(60), 5 for
// CHAR(5) and 0 for everything else.
void TstQuery::tiposDasColunas_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::newRow("DECIMAL(10,2)") << "VALOR" << int(ftFloat) << 0;
    QTest::newRow("DECIMAL(4,0)") << "PEQUENO" << int(ftSmallint) << 0;
    QTest::newRow("DECIMAL(9,0)") << "MEDIO" << int(ftInteger) << 0;
    QTest::newRow("DECIMAL(12,0)") << "GRANDE" << int(ftFloat) << 0;
    QTest::newRow("DOUBLE") << "REAL_" << int(ftFloat) << 0;
    QTest::newRow("DATETIME") << "MOMENTO" << int(ftDateTime) << 0;
    QTest::newRow("TIME") << "HORA" << int(ftDateTime) << 0;
    QTest::newRow("TIMESTAMP") << "CARIMBO" << int(ftDateTime) << 0;
    QTest::newRow("DATE") << "DIA" << int(ftDate) << 0;
    QTest::newRow("VARCHAR(60)") << "NOME" << int(ftString) << 60;
    QTest::newRow("CHAR(5)") << "CODIGO" << int(ftString) << 5;
    QTest::newRow("TEXT") << "TEXTO" << int(ftMemo) << 0;
    QTest::newRow("INT") << "ID" << int(ftInteger) << 0;
    QTest::newRow("BIGINT") << "CONTAGEM" << int(ftLargeint) << 0;
}

// Each data row opens its own query and checks one column's type and size.
void TstQuery::tiposDasColunas()
{
    QFETCH(QString, coluna);
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    TZfQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM ZT_TIPOS"));
    query.Open();
    const TZfField& campo = query.FieldByName(coluna);
    QCOMPARE(int(campo.DataType()), tipo);
    QCOMPARE(campo.Size(), tamanho);
}

// Checks the Qt values each column type gives back.
void TstQuery::valoresConvertidos()
{
    TZfQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM ZT_TIPOS"));
    query.Open();
    QCOMPARE(query.FieldByName(QStringLiteral("VALOR")).Value(), QVariant(1234.56));
    QCOMPARE(query.FieldByName(QStringLiteral("PEQUENO")).Value(), QVariant(1234));
    QCOMPARE(query.FieldByName(QStringLiteral("MEDIO")).Value(), QVariant(123456789));
    // A TIME value comes back on the date 1899-12-30, with only the time part taken from the
    // column.
    QCOMPARE(query.FieldByName(QStringLiteral("HORA")).AsDateTime(),
             QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30)));
    QCOMPARE(query.FieldByName(QStringLiteral("MOMENTO")).AsDateTime(),
             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(query.FieldByName(QStringLiteral("DIA")).AsDate(), QDate(2024, 3, 5));
    QCOMPARE(query.FieldByName(QStringLiteral("CONTAGEM")).AsLargeInt(), 9000000000LL);
    QCOMPARE(query.FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("AB"));
}

// AsString gives a comma decimal with no grouping. DisplayText applies the "###,##0.00" format set
// through DefineCampo before Open, so 1234.56 shows as "1.234,56". Dates read as dd/MM/yyyy.
void TstQuery::textoDosCampos()
{
    TZfQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM ZT_TIPOS"));
    query.DefineCampo(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,##0.00"));
    query.Open();
    TZfField& valor = query.FieldByName(QStringLiteral("VALOR"));
    QCOMPARE(valor.AsString(), QStringLiteral("1234,56"));
    QCOMPARE(valor.DisplayText(), QStringLiteral("1.234,56"));
    QCOMPARE(query.FieldByName(QStringLiteral("DIA")).AsString(), QStringLiteral("05/03/2024"));
    QCOMPARE(query.FieldByName(QStringLiteral("MOMENTO")).AsString(),
             QStringLiteral("05/03/2024 14:07:09"));

    query.Edit();
    // The grouped text form is accepted: "1.500,25" is read as 1500.25.
    valor.SetAsString(QStringLiteral("1.500,25"));
    QCOMPARE(valor.AsFloat(), 1500.25);
    query.FieldByName(QStringLiteral("DIA")).SetAsString(QStringLiteral("31/12/2024"));
    QCOMPARE(query.FieldByName(QStringLiteral("DIA")).AsDate(), QDate(2024, 12, 31));
    // A year with three digits is rejected, and so is a date followed by a space with no time. A
    // time without seconds, such as 08:30, is accepted.
    QVERIFY_THROWS_EXCEPTION(
        EZfErro, query.FieldByName(QStringLiteral("DIA")).SetAsString(QStringLiteral("31/12/202")));
    QVERIFY_THROWS_EXCEPTION(
        EZfErro,
        query.FieldByName(QStringLiteral("MOMENTO")).SetAsString(QStringLiteral("31/12/202 ")));
    query.FieldByName(QStringLiteral("MOMENTO")).SetAsString(QStringLiteral("31/12/2024 08:30"));
    QCOMPARE(query.FieldByName(QStringLiteral("MOMENTO")).AsDateTime(),
             QDateTime(QDate(2024, 12, 31), QTime(8, 30)));
    // Non-numeric text in an integer field throws, while an empty string sets the field to null.
    QVERIFY_THROWS_EXCEPTION(
        EZfErro, query.FieldByName(QStringLiteral("MEDIO")).SetAsString(QStringLiteral("abc")));
    query.FieldByName(QStringLiteral("MEDIO")).SetAsString(QString());
    QVERIFY(query.FieldByName(QStringLiteral("MEDIO")).IsNull());
    // Cancel drops every edit in the row, so VALOR goes back to 1234.56.
    query.Cancel();
    QCOMPARE(valor.AsFloat(), 1234.56);
    // After Cancel the query is in browse state, and writing a field there throws EZfErro.
    QVERIFY_THROWS_EXCEPTION(EZfErro, valor.SetValue(1.0));

    // A display format set through DefineCampo survives closing and opening again.
    query.Close();
    query.Open();
    QCOMPARE(query.FieldByName(QStringLiteral("VALOR")).DisplayFormat(),
             QStringLiteral("###,##0.00"));
}

// Checks that a parameter value is compared as a value and never becomes part of the SQL.
void TstQuery::parametroLigadoNaoViraSQL()
{
    TZfQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE WHERE NOME=:NOME OR CPF=:NOME"));
    query.ParamByName(QStringLiteral("NOME")).SetValue(QStringLiteral("x' OR '1'='1"));
    query.Open();
    // The quoted text is compared literally, so it matches no row instead of widening the WHERE.
    QCOMPARE(query.RecordCount(), 0);
    query.Close();
    // :NOME appears twice and both places take the one value: "222" matches Bia's CPF.
    query.ParamByName(QStringLiteral("NOME")).SetValue(QStringLiteral("222"));
    query.Open();
    QCOMPARE(query.RecordCount(), 1);
    QCOMPARE(query.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bia"));
    // SetSQL on an open query leaves it closed, so the new text needs a fresh Open.
    query.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE"));
    QVERIFY(!query.Active());
    query.Open();
    QCOMPARE(query.RecordCount(), 2);
}

// Each move of the master reloads the detail: 3 rows for lot 1, 1 for lot 2 and 0 for lot 3. A
// master row being inserted shows an empty detail.
void TstQuery::detalheSegueOMestre()
{
    LoteComParcelas dm;
    QCOMPARE(dm.parcela.RecordCount(), 3);
    QCOMPARE(dm.parcela.ParamByName(QStringLiteral("ID")).Value().toInt(), 1);
    dm.lote.Next();
    QCOMPARE(dm.parcela.RecordCount(), 1);
    QCOMPARE(dm.parcela.FieldByName(QStringLiteral("VALOR")).AsFloat(), 500.0);
    dm.lote.Next();
    QCOMPARE(dm.parcela.RecordCount(), 0);
    dm.lote.Insert();
    QCOMPARE(dm.parcela.RecordCount(), 0);
    dm.lote.Cancel();
    dm.lote.First();
    QCOMPARE(dm.parcela.RecordCount(), 3);
}

// A detail with pending rows keeps them when the master moves. After CancelUpdates it follows the
// current master again.
void TstQuery::detalheComAlteracoesNaoPerdeNada()
{
    LoteComParcelas dm;
    NovaParcela(dm.parcela, 4, 100);
    dm.lote.Next();
    // The new installment belongs to lot 1: it stays until saved or dropped.
    QCOMPARE(dm.parcela.RecordCount(), 4);
    QVERIFY(dm.parcela.UpdatesPending());
    dm.parcela.CancelUpdates();
    QCOMPARE(dm.parcela.RecordCount(), 1); // follows lot 2 once nothing is pending
}

// RecNo counts from 1. Bof is true on the first row right after Open, and Last sets Eof.
void TstQuery::navegacaoELocate()
{
    LoteComParcelas dm;
    TZfQuery& q = dm.lote;
    QCOMPARE(q.RecordCount(), 3);
    QCOMPARE(q.RecNo(), 1);
    QVERIFY(q.Bof());
    q.Last();
    QVERIFY(q.Eof());
    QCOMPARE(q.RecNo(), 3);
    q.Prior();
    QCOMPARE(q.RecNo(), 2);
    QVERIFY(!q.Eof() && !q.Bof());
    // Walking First and then Next until Eof visits each row once, so the count is 3.
    int vistos = 0;
    for (q.First(); !q.Eof(); q.Next())
        ++vistos;
    QCOMPARE(vistos, 3);

    // Several fields are separated by ';' and their values come in a QVariantList in the same
    // order.
    QVERIFY(q.Locate(QStringLiteral("QUADRA;LOTE"),
                     QVariantList{QStringLiteral("B"), QStringLiteral("01")}));
    QCOMPARE(q.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // Locate is case-sensitive by default. loPartialKey matches a prefix, and the first match from
    // the top is row 1, whose LOTE is "01".
    QVERIFY(!q.Locate(QStringLiteral("QUADRA"), QStringLiteral("b")));
    QVERIFY(q.Locate(QStringLiteral("QUADRA"), QStringLiteral("b"), loCaseInsensitive));
    QVERIFY(q.Locate(QStringLiteral("LOTE"), QStringLiteral("0"), loPartialKey));
    QCOMPARE(q.RecNo(), 1);
    QVERIFY(q.Locate(QStringLiteral("ID"), 2));
    QCOMPARE(q.RecNo(), 2);
    // Locate moves the master, so the detail follows lot 2 and has 1 row.
    QCOMPARE(dm.parcela.RecordCount(), 1);

    // SalvaPosicao leaves controls disabled until RestauraPosicao moves back and enables them
    // again. ReabreQuery closes and opens the query and keeps the record number.
    q.SetRecNo(3);
    const TZfPosicao posicao = SalvaPosicao(q);
    QVERIFY(q.ControlsDisabled());
    q.First();
    RestauraPosicao(q, posicao);
    QCOMPARE(q.RecNo(), 3);
    QVERIFY(!q.ControlsDisabled());
    ReabreQuery(q);
    QCOMPARE(q.RecNo(), 3);
}

// DisableControls calls stack up and each EnableControls undoes one. Only the last one fires a
// single AfterScroll and lets the detail take the master's new ID, 2.
void TstQuery::controlesDesligadosAninham()
{
    LoteComParcelas dm;
    QSignalSpy rolagens(&dm.lote, &TZfQuery::AfterScroll);
    dm.lote.DisableControls();
    dm.lote.DisableControls();
    dm.lote.Next();
    dm.lote.EnableControls();
    QCOMPARE(rolagens.count(), 0);
    QVERIFY(dm.lote.ControlsDisabled());
    QCOMPARE(dm.parcela.ParamByName(QStringLiteral("ID")).Value().toInt(), 1); // not followed yet
    dm.lote.EnableControls();
    QCOMPARE(rolagens.count(), 1);
    QCOMPARE(dm.parcela.ParamByName(QStringLiteral("ID")).Value().toInt(), 2);
    QCOMPARE(dm.parcela.RecordCount(), 1);
}

// Append, Edit and Delete are only cached: UpdateStatus and OldValue describe each row, and the
// table keeps 3 rows until the apply.
void TstQuery::aplicaInclusaoAlteracaoExclusao()
{
    LoteComParcelas dm;
    TZfQuery& q = dm.lote;
    q.Append();
    QCOMPARE(q.State(), dsInsert);
    q.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("C"));
    // The quote in "O'10" checks that the written SQL carries the value intact.
    q.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("O'10"));
    q.Post();
    QCOMPARE(q.UpdateStatus(), usInserted);
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).SetValue(1500.5);
    q.Post();
    QCOMPARE(q.UpdateStatus(), usModified);
    QCOMPARE(q.FieldByName(QStringLiteral("VALOR")).OldValue(), QVariant(1000.0));
    q.Locate(QStringLiteral("ID"), 3);
    q.Delete();
    QVERIFY(q.UpdatesPending());
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE")), 3); // nothing written yet

    // The apply runs inside the transaction, the transaction is committed, and only then does
    // CommitUpdates clear the cache. With one row added and one deleted, the table still has 3
    // rows.
    TZfTransacao transacao;
    AplicaAtualizacoes(q);
    transacao.Commit();
    q.CommitUpdates();
    QVERIFY(!q.UpdatesPending());

    // Rows ordered by ID, so the first row is lot 1 with its new VALOR.
    auto lidos =
        fuGetCursor(QStringLiteral("SELECT ID, QUADRA, LOTE, VALOR FROM ZT_LOTE ORDER BY ID"));
    QCOMPARE(lidos->RecordCount(), 3);
    QCOMPARE(lidos->FieldByName(QStringLiteral("VALOR")).AsFloat(), 1500.5);
    QVERIFY(!lidos->Locate(QStringLiteral("ID"), 3));
    QVERIFY(lidos->Locate(QStringLiteral("LOTE"), QStringLiteral("O'10")));
    QCOMPARE(lidos->FieldByName(QStringLiteral("QUADRA")).AsString(), QStringLiteral("C"));
}

// ID is set to 0 so that MySQL, in its default SQL mode, generates the key. After CommitUpdates
// the row must hold that generated ID, which is above 3 because of init.
void TstQuery::chaveAutoIncrementoVolta()
{
    LoteComParcelas dm;
    dm.lote.Append();
    dm.lote.FieldByName(QStringLiteral("ID")).SetValue(0);
    dm.lote.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("D"));
    dm.lote.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("01"));
    dm.lote.Post();
    TZfTransacao transacao;
    AplicaAtualizacoes(dm.lote);
    transacao.Commit();
    dm.lote.CommitUpdates();
    const int id = dm.lote.FieldByName(QStringLiteral("ID")).AsInteger();
    QVERIFY(id > 3);
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT QUADRA FROM ZT_LOTE WHERE ID=") +
                                   QString::number(id))
                 .toString(),
             QStringLiteral("D"));
}

// The detail rows are posted while the new master still has no ID.
void TstQuery::detalheDeMestreNovoRecebeChave()
{
    LoteComParcelas dm;
    dm.lote.Append();
    dm.lote.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("E"));
    dm.lote.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("07"));
    dm.lote.Post();
    QCOMPARE(dm.parcela.RecordCount(), 0);
    NovaParcela(dm.parcela, 1, 250);
    NovaParcela(dm.parcela, 2, 250);

    TZfTransacao transacao;
    // ApplyUpdatesComDetalhes returns 0 when everything was written and a positive number when a
    // row failed, as in erroNoDetalheDepoisDoMestreNovo.
    QCOMPARE(dm.lote.ApplyUpdatesComDetalhes(), 0);
    transacao.Commit();
    // Master and detail each need their own CommitUpdates.
    dm.lote.CommitUpdates();
    dm.parcela.CommitUpdates();

    const QString id = dm.lote.FieldByName(QStringLiteral("ID")).AsString();
    QVERIFY(!id.isEmpty());
    QCOMPARE(dm.parcela.FieldByName(QStringLiteral("ID_LOTE")).AsString(), id);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_PARCELA WHERE ID_LOTE=") + id), 2);
}

// The first row's edit is valid, but the appended A/02 breaks UK_ZT_LOTE, so the apply throws.
void TstQuery::erroDeLinhaMantemTudoECorrige()
{
    LoteComParcelas dm;
    TZfQuery& q = dm.lote;
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).SetValue(1111.0);
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("A"));
    q.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("02")); // already taken
    q.Post();

    DMPrincipal->StartTransaction();
    try {
        AplicaAtualizacoes(q);
        QFAIL("a gravação deveria falhar");
    } catch (const EZfErro& erro) {
        // The server's refusal reaches the user in Portuguese, naming the fields.
        QCOMPARE(erro.Mensagem(),
                 QStringLiteral("Já existe outro registro com estes valores em \"QUADRA\" e "
                                "\"LOTE\"."));
        // The thrown message and the first entry of ErrosPendentes are the same text.
        QCOMPARE(erro.Mensagem(), q.ErrosPendentes().value(0));
        DMPrincipal->Rollback();
    }
    // After the rollback the cache is whole: 4 rows, still pending. The table has no VALOR=1111,
    // because the rollback also undid the edit that was written before the failing row.
    QVERIFY(q.UpdatesPending());
    QCOMPARE(q.RecordCount(), 4);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE WHERE VALOR=1111")), 0);

    // Locate stops at the original A/02, ID 2. The loop moves on to the inserted copy, which is
    // the row carrying RowError.
    QVERIFY(q.Locate(QStringLiteral("QUADRA;LOTE"),
                     QVariantList{QStringLiteral("A"), QStringLiteral("02")}));
    while (q.UpdateStatus() != usInserted)
        q.Next();
    QVERIFY(!q.RowError().isEmpty());
    // Changing LOTE to 03 and applying again writes both the earlier edit and the insert, and
    // leaves no pending errors.
    q.Edit();
    q.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("03"));
    q.Post();
    TZfTransacao transacao;
    AplicaAtualizacoes(q);
    transacao.Commit();
    q.CommitUpdates();
    QVERIFY(q.ErrosPendentes().isEmpty());
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE WHERE VALOR=1111")), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE WHERE QUADRA='A' AND LOTE='03'")),
             1);
}

// The second installment has a null VALOR, which breaks NOT NULL.
void TstQuery::erroNoDetalheDepoisDoMestreNovo()
{
    LoteComParcelas dm;
    dm.lote.Append();
    dm.lote.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("F"));
    dm.lote.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("01"));
    dm.lote.Post();
    NovaParcela(dm.parcela, 1, 300);
    NovaParcela(dm.parcela, 2, QVariant()); // VALOR is NOT NULL

    DMPrincipal->StartTransaction();
    // Here the failure is reported by the return value rather than thrown, and the detail's error
    // text names VALOR.
    QVERIFY(dm.lote.ApplyUpdatesComDetalhes() > 0);
    QVERIFY2(dm.parcela.ErrosPendentes().value(0).contains(QLatin1String("VALOR")),
             qPrintable(dm.parcela.ErrosPendentes().value(0)));
    // The rollback also removes the master's insert, so no F lot is left in the table.
    DMPrincipal->Rollback();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE WHERE QUADRA='F'")), 0);

    // The cache still holds the new lot and both installments. Giving the last one a VALOR and
    // applying again writes the lot and two installments linked to it.
    dm.parcela.Last();
    dm.parcela.Edit();
    dm.parcela.FieldByName(QStringLiteral("VALOR")).SetValue(300);
    dm.parcela.Post();
    TZfTransacao transacao;
    QCOMPARE(dm.lote.ApplyUpdatesComDetalhes(), 0);
    transacao.Commit();
    dm.lote.CommitUpdates();
    dm.parcela.CommitUpdates();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE WHERE QUADRA='F'")), 1);
    QCOMPARE(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_PARCELA P JOIN ZT_LOTE L ON L.ID=P.ID_LOTE "
                             "WHERE L.QUADRA='F'")),
        2);
}

// RevertRecord undoes the current row's cached change. With no other change, nothing is left
// pending.
void TstQuery::revertEDescartar()
{
    LoteComParcelas dm;
    TZfQuery& q = dm.lote;
    q.Edit();
    q.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("Z"));
    q.Post();
    q.RevertRecord();
    QCOMPARE(q.FieldByName(QStringLiteral("QUADRA")).AsString(), QStringLiteral("A"));
    QVERIFY(!q.UpdatesPending());

    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).SetValue(9.0);
    q.Post();
    q.Next();
    q.Delete();
    q.Append();
    q.FieldByName(QStringLiteral("QUADRA")).SetAsString(QStringLiteral("Y"));
    q.FieldByName(QStringLiteral("LOTE")).SetAsString(QStringLiteral("1"));
    q.Post();
    QCOMPARE(q.RecordCount(), 3);
    // CancelUpdates undoes the edit, the delete and the insert, and brings the rows back in their
    // first order with their first values.
    q.CancelUpdates();
    QVERIFY(!q.UpdatesPending());
    QStringList ordem;
    for (q.First(); !q.Eof(); q.Next())
        ordem << q.FieldByName(QStringLiteral("ID")).AsString() + QLatin1Char('=') +
                     q.FieldByName(QStringLiteral("VALOR")).AsString();
    QCOMPARE(ordem, QStringList({QStringLiteral("1=1000"), QStringLiteral("2=2000"),
                                 QStringLiteral("3=3000")}));

    // RevertRecord on a row appended but not posted drops it and goes back to browse state.
    q.Append();
    q.RevertRecord();
    QCOMPARE(q.RecordCount(), 3);
    QCOMPARE(q.State(), dsBrowse);
}

// Deleting the master also deletes its installments in the detail's cache, and the master moves to
// the next lot, ID 2.
void TstQuery::excluirMestreExcluiDetalhes()
{
    LoteComParcelas dm;
    dm.lote.Delete();
    QCOMPARE(dm.parcela.RecordCount(), 0);
    QVERIFY(dm.parcela.UpdatesPending());
    QCOMPARE(dm.lote.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    TZfTransacao transacao;
    // The apply writes both levels of deletions. Lot 2's installment is untouched.
    QCOMPARE(dm.lote.ApplyUpdatesComDetalhes(), 0);
    transacao.Commit();
    dm.lote.CommitUpdates();
    dm.parcela.CommitUpdates();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_LOTE WHERE ID=1")), 0);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_PARCELA WHERE ID_LOTE=1")), 0);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_PARCELA WHERE ID_LOTE=2")), 1);
    QCOMPARE(dm.parcela.RecordCount(), 1); // follows lot 2 after the commit
}

// With cached updates off, Post and Delete write at once and nothing is left pending.
void TstQuery::semCacheGravaNaHora()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE ORDER BY ID"));
    q.SetCachedUpdates(false);
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Ana Maria"));
    q.Post();
    QVERIFY(!q.UpdatesPending());
    QCOMPARE(
        fuGetFieldSelectRaise(QStringLiteral("SELECT NOME FROM ZT_CLIENTE WHERE ID=1")).toString(),
        QStringLiteral("Ana Maria"));
    q.Next();
    q.Delete();
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM ZT_CLIENTE")), 1);
}

// The configuration item marks NOME as required, and ValidaCamposRequeridos makes Post check it.
void TstQuery::validaCamposRequeridos()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE WHERE ID=:ID"));
    TZfItem& nome = q.ConfigItens.Add();
    nome.Campo = QStringLiteral("NOME");
    nome.Requerido = true;
    nome.Rotulo = QStringLiteral("Nome do cliente");
    q.ValidaCamposRequeridos = true;
    q.Open();
    QVERIFY(q.IsEmpty());
    // An empty dataset passes the check.
    QVERIFY(q.fuValidaCamposRequeridos(false));
    q.Append();
    // A value made only of spaces counts as missing. Post throws EZfAbort and the row stays in
    // insert state so it can be corrected.
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("   "));
    QVERIFY(!q.fuValidaCamposRequeridos(false));
    QVERIFY_THROWS_EXCEPTION(EZfAbort, q.Post());
    QCOMPARE(q.State(), dsInsert);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Caio"));
    q.Post();
    QCOMPARE(q.State(), dsBrowse);
}

// Fields are reordered to follow ConfigItens (CPF, then ID, then the rest), and each item's label
// and visibility are applied.
void TstQuery::configuracaoAposAbrir()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT ID, NOME, CPF FROM ZT_CLIENTE"));
    TZfItem& cpf = q.ConfigItens.Add();
    cpf.Campo = QStringLiteral("CPF");
    cpf.Rotulo = QStringLiteral("CPF/CNPJ");
    TZfItem& id = q.ConfigItens.Add();
    id.Campo = QStringLiteral("ID");
    id.Visivel = false;
    id.Rotulo = QStringLiteral("ID");
    q.DefineCampo(QStringLiteral("NOME")).SetRequired(true);
    q.Open();
    QCOMPARE(q.Fields(0).FieldName(), QStringLiteral("CPF"));
    QCOMPARE(q.Fields(1).FieldName(), QStringLiteral("ID"));
    QCOMPARE(q.Fields(0).DisplayLabel(), QStringLiteral("CPF/CNPJ"));
    QVERIFY(!q.FieldByName(QStringLiteral("ID")).Visible());
    // A required mark set through DefineCampo before Open is cleared when the query opens.
    QVERIFY(!q.FieldByName(QStringLiteral("NOME")).Required());
    // getRotuloCampo matches the field name regardless of case and falls back to the field name
    // when there is no label.
    QCOMPARE(q.getRotuloCampo(QStringLiteral("cpf")), QStringLiteral("CPF/CNPJ"));
    QCOMPARE(q.getRotuloCampo(QStringLiteral("NOME")), QStringLiteral("NOME"));
}

// ValorPadrao is text: "'1'" gives 1 without its quotes, and "12,5" is read with a comma decimal
// as 12.5.
void TstQuery::valoresPadrao()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_LOTE"));
    TZfItem& selecao = q.ConfigItens.Add();
    selecao.Campo = QStringLiteral("SELECAO");
    selecao.ValorPadrao = QStringLiteral("'1'");
    TZfItem& valor = q.ConfigItens.Add();
    valor.Campo = QStringLiteral("VALOR");
    valor.ValorPadrao = QStringLiteral("12,5");
    q.Open();
    q.Append();
    // The defaults are applied by this explicit call after Append.
    q.setValoresPadrao();
    QCOMPARE(q.FieldByName(QStringLiteral("SELECAO")).AsString(), QStringLiteral("1"));
    QCOMPARE(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 12.5);
}

// Both fields are marked as keys through ConfigItens.
void TstQuery::chavesComValores()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT L.ID, L.QUADRA FROM ZT_LOTE L ORDER BY L.ID"));
    TZfItem& id = q.ConfigItens.Add();
    id.Campo = QStringLiteral("ID");
    id.Chave = true;
    id.Rotulo = QStringLiteral("Código");
    TZfItem& quadra = q.ConfigItens.Add();
    quadra.Campo = QStringLiteral("QUADRA");
    quadra.Chave = true;
    q.SetUpdateData(true);
    // With the query closed, the key text is empty.
    QCOMPARE(q.getFieldsKeyWithValues(QStringLiteral(" AND "), true, false, QString()), QString());
    q.Open();
    // Each key gets the alias from the SQL, and strings are quoted: "L.ID=1 AND L.QUADRA='A'".
    QCOMPARE(q.getCamposChavesComValores(QStringLiteral(" AND "), true, false),
             QStringLiteral("L.ID=1 AND L.QUADRA='A'"));
    // With these flags and the field "id" (matched regardless of case), only ID is kept, shown by
    // its label, Código, and without the alias.
    QCOMPARE(q.getFieldsKeyWithValues(QStringLiteral(", "), false, true, QStringLiteral("id")),
             QStringLiteral("Código=1"));
}

// While browsing nothing is checked. A new row clashes with any row holding the value. An edited
// row does not clash with itself: the "alterando sem mudar" row leaves novoNome empty, so no Edit
// happens. A value full of quotes matches nothing.
void TstQuery::duplicidade_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("novoNome");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("navegando não verifica") << int(sfPesquisando) << "Bia" << false;
    QTest::newRow("novo com valor existente") << int(sfNovo) << "Bia" << true;
    QTest::newRow("novo com valor livre") << int(sfNovo) << "Caio" << false;
    QTest::newRow("alterando sem mudar") << int(sfAlterando) << "" << false;
    QTest::newRow("alterando para valor de outro") << int(sfAlterando) << "Bia" << true;
    QTest::newRow("aspas no valor") << int(sfAlterando) << "O'Hara' OR '1'='1" << false;
}

void TstQuery::duplicidade()
{
    QFETCH(int, status);
    QFETCH(QString, novoNome);
    QFETCH(bool, esperado);
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE ORDER BY ID"));
    q.TableName = QStringLiteral("ZT_CLIENTE");
    q.Open();
    if (!novoNome.isEmpty()) {
        q.Edit();
        q.FieldByName(QStringLiteral("NOME")).SetAsString(novoNome);
    }
    QCOMPARE(fuExisteDuplicidade(q, QStringLiteral("NOME"), TStatusForm(status)), esperado);
    // A field argument that is an expression is rejected with EZfErro instead of being placed in
    // SQL.
    QVERIFY_THROWS_EXCEPTION(EZfErro,
                             fuExisteDuplicidade(q, QStringLiteral("NOME=NOME OR 1"), sfNovo));
}

// Checks the pair of fields together. Row 1 is Ana/Recife, and Ana/Natal does not exist, so the
// city change alone is no clash. Changing the name to Bia makes Bia/Natal, which is client 2.
void TstQuery::duplicidade2()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE ORDER BY ID"));
    q.TableName = QStringLiteral("ZT_CLIENTE");
    q.Open();
    QVERIFY(!fuExisteDuplicidade2(q, QStringLiteral("NOME"), QStringLiteral("CIDADE_NASC"),
                                  sfAlterando));
    q.Edit();
    q.FieldByName(QStringLiteral("CIDADE_NASC")).SetAsString(QStringLiteral("Natal"));
    QVERIFY(!fuExisteDuplicidade2(q, QStringLiteral("NOME"), QStringLiteral("CIDADE_NASC"),
                                  sfAlterando));
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Bia"));
    QVERIFY(fuExisteDuplicidade2(q, QStringLiteral("NOME"), QStringLiteral("CIDADE_NASC"),
                                 sfAlterando));
}

// fuGetCursor returns a query that is already open, and throws EZfErro when the SQL fails.
void TstQuery::cursorDesligado()
{
    auto cursor = fuGetCursor(QStringLiteral("SELECT ID, NOME FROM ZT_CLIENTE ORDER BY ID"));
    QVERIFY(cursor->Active());
    QCOMPARE(cursor->RecordCount(), 2);
    cursor->Last();
    QCOMPARE(cursor->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bia"));
    QVERIFY_THROWS_EXCEPTION(EZfErro, fuGetCursor(QStringLiteral("SELECT * FROM NAO_EXISTE")));
}

// AbreQuery wraps an open failure in EZfOpenQueryError. The message names the query's object name
// and DetalheErro carries the server's text.
void TstQuery::abreQueryComErro()
{
    TZfQuery q;
    q.setObjectName(QStringLiteral("QuTeste"));
    q.SetSQL(QStringLiteral("SELECT * FROM NAO_EXISTE"));
    try {
        AbreQuery(q);
        QFAIL("deveria falhar");
    } catch (const EZfOpenQueryError& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Erro na abertura da tabela de QuTeste"));
        QVERIFY2(erro.DetalheErro().contains(QLatin1String("NAO_EXISTE")),
                 qPrintable(erro.DetalheErro()));
    }
    // The title passed to AbreQuery is used in the message even when TableName is set.
    q.TableName = QStringLiteral("TABELA");
    try {
        AbreQuery(q, QStringLiteral("Clientes"));
        QFAIL("deveria falhar");
    } catch (const EZfOpenQueryError& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Erro na abertura da tabela de Clientes"));
    }
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE"));
    AbreQuery(q);
    QCOMPARE(q.RecordCount(), 2);
}

// Builds the CEP chain UF 99, city 7, neighbourhood 3, street. INSERT IGNORE lets the first three
// stay if they already exist, while the street row is deleted first and inserted fresh.
void TstQuery::atualizaCep()
{
    ExecutaSQL(QStringLiteral("DELETE FROM CEP_LOGRADOURO WHERE CEP='01310100'"));
    ExecutaSQL(QStringLiteral("INSERT IGNORE INTO CEP_UF (CODIGO_CEP_UF, UF) VALUES (99, 'ZZ')"));
    ExecutaSQL(
        QStringLiteral("INSERT IGNORE INTO CEP_CIDADE (CODIGO_CEP_CIDADE, CODIGO_CEP_UF, CIDADE) "
                       "VALUES (7, 99, 'Cidade Teste')"));
    ExecutaSQL(
        QStringLiteral("INSERT IGNORE INTO CEP_BAIRRO (CODIGO_CEP_BAIRRO, CODIGO_CEP_CIDADE, "
                       "CODIGO_CEP_UF, BAIRRO) VALUES (3, 7, 99, 'Centro')"));
    ExecutaSQL(QStringLiteral("INSERT INTO CEP_LOGRADOURO (CEP, LOGRADOURO_COMPLETO, "
                              "CODIGO_CEP_BAIRRO_INICIAL, CODIGO_CEP_CIDADE, CODIGO_CEP_UF) "
                              "VALUES ('01310100', 'Avenida Paulista', 3, 7, 99)"));
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_CLIENTE ORDER BY ID"));
    q.Open();
    // An unknown CEP leaves the row in browse state.
    DMPrincipal->AtualizaCep(QStringLiteral("99999-999"), q);
    QCOMPARE(q.State(), dsBrowse);
    // The hyphen does not stop "01310-100" from matching the stored '01310100'. The row goes into
    // edit with address, neighbourhood, city and UF code filled in.
    DMPrincipal->AtualizaCep(QStringLiteral("01310-100"), q);
    QCOMPARE(q.State(), dsEdit);
    QCOMPARE(q.FieldByName(QStringLiteral("ENDERECO")).AsString(),
             QStringLiteral("Avenida Paulista"));
    QCOMPARE(q.FieldByName(QStringLiteral("BAIRRO")).AsString(), QStringLiteral("Centro"));
    QCOMPARE(q.FieldByName(QStringLiteral("CIDADE")).AsString(), QStringLiteral("Cidade Teste"));
    QCOMPARE(q.FieldByName(QStringLiteral("CODIGO_CEP_UF")).AsInteger(), 99);
}

// Columns follow the DefineColunas order. A header uses Titulo and falls back to the field name.
// Formato turns 2000 into "2.000,00".
void TstQuery::modeloDaGrade()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_LOTE ORDER BY ID"));
    q.Open();
    TZfQueryModel modelo(&q);
    TZfColunaGrade quadra;
    quadra.Campo = QStringLiteral("QUADRA");
    quadra.Titulo = QStringLiteral("Quadra");
    quadra.LarguraCaracteres = 6;
    TZfColunaGrade valor;
    valor.Campo = QStringLiteral("VALOR");
    valor.Formato = QStringLiteral("###,##0.00");
    valor.Alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    TZfColunaGrade selecao;
    selecao.Campo = QStringLiteral("SELECAO");
    selecao.CheckBox = true;
    selecao.SomenteLeitura = false;
    modelo.DefineColunas({quadra, valor, selecao});

    QCOMPARE(modelo.rowCount(), 3);
    QCOMPARE(modelo.columnCount(), 3);
    QCOMPARE(modelo.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Quadra"));
    QCOMPARE(modelo.headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
    QCOMPARE(modelo.data(modelo.index(1, 1)).toString(), QStringLiteral("2.000,00"));
    // A CheckBox column shows SELECAO's "0" as unchecked and lets the user check it.
    QCOMPARE(modelo.data(modelo.index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(modelo.flags(modelo.index(0, 2)) & Qt::ItemIsUserCheckable);
    // The QUADRA column has SomenteLeitura left at its default, and setData on it is refused.
    QVERIFY(!modelo.setData(modelo.index(0, 0), QStringLiteral("X")));

    // Checking row index 2 moves the query to RecNo 3 and stores "1" in SELECAO.
    QVERIFY(modelo.setData(modelo.index(2, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(q.RecNo(), 3);
    QCOMPARE(q.FieldByName(QStringLiteral("SELECAO")).AsString(), QStringLiteral("1"));
    QCOMPARE(modelo.data(modelo.index(2, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // An Append on the query shows up as one inserted row in the model, and Cancel removes it
    // again.
    QSignalSpy inseridas(&modelo, &QAbstractItemModel::rowsInserted);
    q.Append();
    QCOMPARE(inseridas.count(), 1);
    QCOMPARE(modelo.rowCount(), 4);
    q.Cancel();
    QCOMPARE(modelo.rowCount(), 3);
}

// OnCalcFields fills DOBRO for every row. The lookup takes QUADRA from the lotes row whose ID
// equals ID_LOTE.
void TstQuery::campoCalculadoEPesquisa()
{
    TZfQuery lotes;
    lotes.SetSQL(QStringLiteral("SELECT ID, QUADRA FROM ZT_LOTE"));
    lotes.Open();
    TZfQuery parcelas;
    parcelas.SetSQL(QStringLiteral("SELECT * FROM ZT_PARCELA ORDER BY ID"));
    parcelas.AddCalculatedField(QStringLiteral("DOBRO"), ftFloat);
    parcelas.AddLookupField(QStringLiteral("QUADRA"), lotes, QStringLiteral("ID_LOTE"),
                            QStringLiteral("ID"), QStringLiteral("QUADRA"));
    parcelas.OnCalcFields = [](TZfQuery& q) {
        q.FieldByName(QStringLiteral("DOBRO"))
            .SetValue(q.FieldByName(QStringLiteral("VALOR")).AsFloat() * 2);
    };
    parcelas.Open();
    // The last installment is lot 2's, worth 500, so DOBRO is 1000 and QUADRA is A.
    parcelas.Last();
    QCOMPARE(parcelas.FieldByName(QStringLiteral("DOBRO")).AsFloat(), 1000.0);
    QCOMPARE(parcelas.FieldByName(QStringLiteral("QUADRA")).AsString(), QStringLiteral("A"));
    parcelas.Edit();
    // Setting VALOR during the edit recalculates at once: 10 gives 20.
    parcelas.FieldByName(QStringLiteral("VALOR")).SetValue(10);
    QCOMPARE(parcelas.FieldByName(QStringLiteral("DOBRO")).AsFloat(), 20.0);
    parcelas.Cancel();
}

// The index behind lookups must never answer from rows as they were: after
// edits, inclusions and a new order each value is found where it now is.
void TstQuery::linhaComValorSegueAsMudancas()
{
    TZfQuery lotes;
    lotes.SetSQL(QStringLiteral("SELECT ID, QUADRA FROM ZT_LOTE ORDER BY ID"));
    lotes.Open();
    const TZfField& id = lotes.FieldByName(QStringLiteral("ID"));
    // Every present value must lead to a row that really holds it, and every absent value must
    // give -1.
    const auto confere = [&](const QList<int>& presentes, const QList<int>& ausentes) {
        for (const int valor : presentes) {
            const int linha = lotes.LinhaComValor(id, valor);
            QVERIFY2(linha >= 0 && id.ValorNaLinha(linha).toInt() == valor,
                     qPrintable(QString::number(valor)));
        }
        for (const int valor : ausentes)
            QCOMPARE(lotes.LinhaComValor(id, valor), -1);
    };
    confere({1, 2, 3}, {4});
    // LinhaComValor returns a row index counted from 0 and compares across types: "2" finds ID 2
    // at index 1. A null finds nothing.
    QCOMPARE(lotes.LinhaComValor(id, QStringLiteral("2")), 1);
    QCOMPARE(lotes.LinhaComValor(id, QVariant()), -1);
    lotes.First();
    lotes.Edit();
    lotes.FieldByName(QStringLiteral("ID")).SetValue(7);
    lotes.Post();
    confere({2, 3, 7}, {1});
    lotes.Append();
    lotes.FieldByName(QStringLiteral("ID")).SetValue(5);
    lotes.FieldByName(QStringLiteral("QUADRA")).SetValue(QStringLiteral("C"));
    lotes.Post();
    confere({2, 3, 5, 7}, {1, 4});
    // After ordering by QUADRA the rows are A(7), A(2), B(3), C(5). Last is the row with ID 5, so
    // changing it to 9 must drop 5 and add 9.
    lotes.SetIndexFieldNames(QStringLiteral("QUADRA"));
    lotes.Last();
    lotes.Edit();
    lotes.FieldByName(QStringLiteral("ID")).SetValue(9);
    lotes.Post();
    confere({2, 3, 7, 9}, {1, 5});
}

void TstQuery::inclusaoComCamposCalculadoEPesquisa_data()
{
    // With the cache on, the insert is written by ApplyUpdates; with it off, it is written at
    // Post. ApplyUpdates must return 0 in both cases.
    QTest::addColumn<bool>("emCache");
    QTest::newRow("gravada ao aplicar") << true;
    QTest::newRow("gravada ao postar") << false;
}

// Calculated and looked-up fields are shown with the row but are no columns
// of the table: the write leaves them out.
void TstQuery::inclusaoComCamposCalculadoEPesquisa()
{
    QFETCH(bool, emCache);
    TZfQuery lotes;
    lotes.SetSQL(QStringLiteral("SELECT ID, QUADRA FROM ZT_LOTE"));
    lotes.Open();
    TZfQuery parcelas;
    parcelas.SetSQL(QStringLiteral("SELECT P.* FROM ZT_PARCELA P ORDER BY P.ID"));
    parcelas.SetUpdateData(true);
    parcelas.Loaded();
    parcelas.SetCachedUpdates(emCache);
    parcelas.AddLookupField(QStringLiteral("QUADRA"), lotes, QStringLiteral("ID_LOTE"),
                            QStringLiteral("ID"), QStringLiteral("QUADRA"));
    parcelas.AddCalculatedField(QStringLiteral("DOBRO"), ftFloat);
    parcelas.OnCalcFields = [](TZfQuery& q) {
        q.FieldByName(QStringLiteral("DOBRO"))
            .SetValue(q.FieldByName(QStringLiteral("VALOR")).AsFloat() * 2);
    };
    parcelas.Open();

    parcelas.Append();
    parcelas.FieldByName(QStringLiteral("ID_LOTE")).SetValue(3);
    parcelas.FieldByName(QStringLiteral("PARCELA")).SetValue(9);
    parcelas.FieldByName(QStringLiteral("VALOR")).SetValue(75);
    // The lookup works before Post: ID_LOTE 3 gives QUADRA B.
    QCOMPARE(parcelas.FieldByName(QStringLiteral("QUADRA")).AsString(), QStringLiteral("B"));
    parcelas.Post();
    QCOMPARE(parcelas.ApplyUpdates(), 0);
    QVERIFY(parcelas.ErrosPendentes().isEmpty());
    parcelas.CommitUpdates();

    // The generated ID is in the row after the commit, and the later edit is written to that same
    // row, giving 80.
    const int id = parcelas.FieldByName(QStringLiteral("ID")).AsInteger();
    QVERIFY(id > 0);
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT VALOR FROM ZT_PARCELA WHERE ID_LOTE=3 "
                                                  "AND PARCELA=9"))
                 .toDouble(),
             75.0);
    QCOMPARE(parcelas.FieldByName(QStringLiteral("DOBRO")).AsFloat(), 150.0);

    parcelas.Edit();
    parcelas.FieldByName(QStringLiteral("VALOR")).SetValue(80);
    parcelas.Post();
    QCOMPARE(parcelas.ApplyUpdates(), 0);
    parcelas.CommitUpdates();
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT VALOR FROM ZT_PARCELA WHERE ID=") +
                                   QString::number(id))
                 .toDouble(),
             80.0);
}

// There are 6 rows: the 4 from init plus 1/7 and 1/8.
void TstQuery::posicaoDeLinhaSemChaveUnica_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("excluiPrimeira");
    // Rows by ID: 1/1, 1/2, 1/3, 2/1 (lot/installment), then new 1/7 and 1/8.
    QTest::newRow("nova, chave ainda vazia") << "ID" << 6 << false;
    // ID_LOTE 1 repeats in rows 1, 2, 3, 5 and 6.
    QTest::newRow("chave repetida em outras linhas") << "ID_LOTE" << 3 << false;
    // Deleting the first row moves 1/3 from RecNo 3 to 2, so going back by record number alone
    // would land on the wrong row.
    QTest::newRow("chave única volta pela chave") << "ID" << 3 << true;
}

void TstQuery::posicaoDeLinhaSemChaveUnica()
{
    QFETCH(QString, chave);
    QFETCH(int, recNo);
    QFETCH(bool, excluiPrimeira);
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_PARCELA ORDER BY ID"));
    // GetItem(0) is the item just added, which this marks as the key.
    q.ConfigItens.Add().Campo = chave;
    q.ConfigItens.GetItem(0).Chave = true;
    q.Open();
    for (int numero : {7, 8}) {
        q.Append();
        q.FieldByName(QStringLiteral("ID_LOTE")).SetValue(1);
        q.FieldByName(QStringLiteral("PARCELA")).SetValue(numero);
        q.FieldByName(QStringLiteral("VALOR")).SetValue(10);
        q.Post();
    }
    const auto linha = [&q] {
        return q.FieldByName(QStringLiteral("ID_LOTE")).AsString() + QLatin1Char('/') +
               q.FieldByName(QStringLiteral("PARCELA")).AsString();
    };
    q.SetRecNo(recNo);
    const QString esperada = linha();

    const TZfPosicao posicao = SalvaPosicao(q);
    q.First();
    if (excluiPrimeira)
        q.Delete();
    RestauraPosicao(q, posicao);
    QCOMPARE(linha(), esperada);
    QVERIFY(!q.ControlsDisabled());
}

// Each opening gives the fields the configuration's settings again and drops
// the required marks; the screen puts its own back in AfterOpen, which comes
// also while the display updates are suspended (ReabreQuery).
void TstQuery::configuracaoAoReabrir()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT ID, NOME, CPF FROM ZT_CLIENTE ORDER BY ID"));
    TZfItem& id = q.ConfigItens.Add();
    id.Campo = QStringLiteral("ID");
    id.Chave = true;
    id.Visivel = false;
    TZfItem& cpf = q.ConfigItens.Add();
    cpf.Campo = QStringLiteral("CPF");
    cpf.Rotulo = QStringLiteral("CPF/CNPJ");
    QSignalSpy aberturas(&q, &TZfQuery::AfterOpen);
    connect(&q, &TZfQuery::AfterOpen, &q,
            [&q] { q.FieldByName(QStringLiteral("CPF")).SetRequired(true); });
    q.Open();
    QCOMPARE(aberturas.count(), 1);
    q.SetRecNo(2);

    // These changes made on the fields are replaced on reopening: ID is hidden again, CPF gets
    // back its configured label and the AfterOpen handler's required mark, and NOME loses its
    // mark.
    q.FieldByName(QStringLiteral("ID")).SetVisible(true);
    q.FieldByName(QStringLiteral("CPF")).SetDisplayLabel(QStringLiteral("Documento"));
    q.FieldByName(QStringLiteral("CPF")).SetRequired(false);
    q.FieldByName(QStringLiteral("NOME")).SetRequired(true);
    ReabreQuery(q);
    QCOMPARE(aberturas.count(), 2);
    QCOMPARE(q.RecNo(), 2);
    QVERIFY(!q.FieldByName(QStringLiteral("ID")).Visible());
    QCOMPARE(q.FieldByName(QStringLiteral("CPF")).DisplayLabel(), QStringLiteral("CPF/CNPJ"));
    QVERIFY(q.FieldByName(QStringLiteral("CPF")).Required());
    QVERIFY(!q.FieldByName(QStringLiteral("NOME")).Required());

    QSignalSpy fechamentos(&q, &TZfQuery::AfterClose);
    // Closing and opening while controls are disabled still fires AfterClose once and AfterOpen
    // once, so the handler marks CPF again.
    q.DisableControls();
    q.Close();
    q.FieldByName(QStringLiteral("CPF")).SetRequired(false);
    q.Open();
    q.EnableControls();
    QCOMPARE(fechamentos.count(), 1);
    QCOMPARE(aberturas.count(), 3);
    QVERIFY(q.FieldByName(QStringLiteral("CPF")).Required());
}

// The field's current value is added to the prefix as a term ending in the connector, formatted
// for each database. On MySQL, dates and text add no term. LIKE adds '%' unless the value fills
// the field's size, as 'ABCDE' fills CHAR(5), and then '=' is used. A null gives IS NULL.
void TstQuery::condicaoDoCampo_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<int>("banco");
    QTest::addColumn<QString>("esperado");
    const int oracle = int(TDriverSQL::ORACLE);
    QTest::newRow("data Oracle") << "DIA"
                                 << "=" << oracle
                                 << "X AND TO_CHAR(DIA, 'DD/MM/RRRR')  = '05/03/2024' AND ";
    QTest::newRow("data SQL Server")
        << "MOMENTO"
        << "=" << int(TDriverSQL::MSSQL)
        << "X AND CONVERT(VARCHAR, MOMENTO, 111)  LIKE '2024/03/05%' AND ";
    QTest::newRow("data MySQL sem termo") << "DIA"
                                          << "=" << int(TDriverSQL::MYSQL) << "X AND ";
    QTest::newRow("real com ponto") << "VALOR"
                                    << "=" << oracle << "X AND VALOR = 1234.56 AND ";
    QTest::newRow("inteiro") << "MEDIO"
                             << "=" << oracle << "X AND MEDIO = 123456789 AND ";
    QTest::newRow("texto com LIKE") << "NOME"
                                    << "LIKE" << oracle << "X AND NOME LIKE 'Nome%' AND ";
    QTest::newRow("texto que enche o campo vira igual")
        << "CODIGO"
        << "LIKE" << oracle << "X AND CODIGO = 'ABCDE' AND ";
    QTest::newRow("texto MySQL sem termo") << "NOME"
                                           << "LIKE" << int(TDriverSQL::MYSQL) << "X AND ";
    QTest::newRow("nulo") << "CARIMBO"
                          << "=" << oracle << "X AND CARIMBO IS NULL  AND ";
}

void TstQuery::condicaoDoCampo()
{
    QFETCH(QString, coluna);
    QFETCH(QString, operador);
    QFETCH(int, banco);
    QFETCH(QString, esperado);
    // CODIGO is filled to its full 5 characters and CARIMBO is made null for the rows that test
    // them.
    ExecutaSQL(QStringLiteral("UPDATE ZT_TIPOS SET CODIGO='ABCDE', CARIMBO=NULL"));
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM ZT_TIPOS"));
    q.Open();
    QCOMPARE(MontaCondicaoCampo(q.FieldByName(coluna), QStringLiteral("X AND "), operador,
                                QStringLiteral("AND"), TDriverSQL(banco)),
             esperado);
}

// Builds filters from the open row's values: a number with "=", text with LIKE and a trailing '%'.
// The worded form joins the terms with a comma and says "contendo".
void TstQuery::filtrosDaLinha()
{
    TZfQuery q;
    q.SetSQL(QStringLiteral("SELECT ID, NOME FROM ZT_CLIENTE WHERE ID=2"));
    q.Open();
    QCOMPARE(q.getFiltrosEmSQL(), QStringLiteral("ID = 2 AND NOME LIKE 'Bia%'"));
    QCOMPARE(q.getFiltrosPorExtenso(), QStringLiteral("ID = 2,NOME  contendo  'Bia%'"));
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
