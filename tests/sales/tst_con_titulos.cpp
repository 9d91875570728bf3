/*
 * Checks the installment (title) query screen against a small seeded database. initTestCase
 * inserts three clients, three lots and eight installments: six on the two company-1 lots, one on
 * lot 777, which has no LOTE row, and one of company 2. It then registers the sales screens so
 * they can be created by name. Each test builds its own screen, fires the search action, and reads
 * the result through the screen's query (Linhas) and the grid footer (Rodape). The data-driven
 * filtros test sets one filter's items per row and checks the rows listed and the VALOR_TITULO
 * total.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "forms/ZfRegistroTelas.h"
#include "forms/ZfRodapeGrade.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UConTitulos.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QDir>
#include <QTableView>
#include <QTest>

#include <memory>

// The title query over a small set of installments: two lots of company 1,
// an installment whose lot was deleted, one without client and one of
// another company that is never listed.
class TstConTitulos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listaSoDaEmpresaComTotais();
    void filtros_data();
    void filtros();
    void resultadoVazioTotaisZerados();
    void abertaPeloNome();

private:
    // The rows listed after the search, as "quadra/lote/parcela".
    static QStringList Linhas(TConTitulos& tela);
    static QString Rodape(TConTitulos& tela, const char* campo);
};

void TstConTitulos::initTestCase()
{
    InstalaFramework();
    InstalaInterfaceQuery();
    TestDatabase::Prepara(QStringLiteral("tst_con_titulos"));
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    // Company 1 sums to 4 × 100 + 2 × 250.5 + 10.25 = 911.25 in value and 100 paid, since only the
    // first installment of lot 1 has VALOR_PAGO; the footer is checked against these figures.
    for (const char* sql :
         {"INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, EMAIL, ID_EMPRESA) VALUES "
          "(1, 'F', '52998224725', 'Ana Pereira', 'a@example.com', 1), "
          "(2, 'F', '11144477735', 'Bruno Lima', 'b@example.com', 1), "
          "(3, 'F', '39053344705', 'Outra Empresa', 'o@example.com', 2)",
          "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, ID_EMPRESA) "
          "VALUES (1, 1, 1, 'C-1', 2, 1, 1), (2, 1, 2, 'C-2', 2, 2, 1), "
          "(3, 9, 9, 'C-9', 2, 3, 2)",
          "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
          "DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA) VALUES "
          "(1, 1, 1, 2, '2025-01-10', '2025-01-09', 100, 100, 1), "
          "(1, 2, 1, 1, '2025-02-10', NULL, 100, NULL, 1), "
          "(1, 3, 1, 1, '2025-03-10', NULL, 100, NULL, 1), "
          "(1, 4, NULL, 1, '2025-04-10', NULL, 100, NULL, 1), "
          "(2, 1, 2, 3, '2025-01-20', NULL, 250.5, NULL, 1), "
          "(2, 2, 2, 1, '2025-02-20', NULL, 250.5, NULL, 1), "
          "(777, 5, 1, 1, '2025-02-15', NULL, 10.25, NULL, 1), "
          "(3, 1, 3, 1, '2025-01-15', NULL, 999, NULL, 2)"})
        ExecutaSQL(QString::fromUtf8(sql));
    RegistraTelasVendas();
}

QStringList TstConTitulos::Linhas(TConTitulos& tela)
{
    QStringList linhas;
    TZfQuery& q = *tela.FormQuery;
    // Each row is read by index without moving the query's cursor; a null block or lot prints as
    // an empty string, which is how the installment of the missing lot becomes "//5".
    for (int linha = 0; linha < q.RecordCount(); ++linha)
        linhas << QStringLiteral("%1/%2/%3")
                      .arg(q.FieldByName(QStringLiteral("QUADRA")).ValorNaLinha(linha).toString(),
                           q.FieldByName(QStringLiteral("LOTE")).ValorNaLinha(linha).toString(),
                           q.FieldByName(QStringLiteral("PARCELA")).ValorNaLinha(linha).toString());
    return linhas;
}

QString TstConTitulos::Rodape(TConTitulos& tela, const char* campo)
{
    // The footer is indexed by grid column, so the field name is first mapped to its column in the
    // grid model.
    return tela.RodapeTitulos->Texto(tela.ModeloGrade()->ColunaDoCampo(QString::fromLatin1(campo)));
}

void TstConTitulos::listaSoDaEmpresaComTotais()
{
    TConTitulos tela;
    tela.resize(1200, 600);
    tela.show();
    tela.AcPesquisar->trigger();
    // Ordered by block, lot and installment; the installment of the deleted
    // lot (no block, no lot) comes first.
    QCOMPARE(Linhas(tela),
             (QStringList{"//5", "1/1/1", "1/1/2", "1/1/3", "1/1/4", "1/2/1", "1/2/2"}));
    TZfQuery& q = *tela.FormQuery;
    // Record numbers start at 1. Record 1 is "//5", whose client exists but whose lot does not, so
    // it has a name and no contract. Record 5 is "1/1/4", which was inserted with a null client.
    q.SetRecNo(1);
    QCOMPARE(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Ana Pereira"));
    QVERIFY(q.FieldByName(QStringLiteral("CONTRATO")).IsNull());
    q.SetRecNo(5);
    QVERIFY(q.FieldByName(QStringLiteral("NOME")).IsNull());
    QCOMPARE(q.FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("EM ABERTO"));
    QCOMPARE(Rodape(tela, "VALOR_TITULO"), QStringLiteral("911,25"));
    QCOMPARE(Rodape(tela, "VALOR_PAGO"), QStringLiteral("100,00"));
    // Model rows start at 0, so row 5 is "1/2/1", stored as 250.5 and shown with two decimals and
    // a comma.
    const QModelIndex valor = tela.ModeloGrade()->index(
        5, tela.ModeloGrade()->ColunaDoCampo(QStringLiteral("VALOR_TITULO")));
    QCOMPARE(valor.data().toString(), QStringLiteral("250,50"));
    QCOMPARE(tela.ModeloGrade()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("Nome do Cliente"));
    tela.grab().save(QDir::temp().filePath(QStringLiteral("glebrano_con_titulos.png")));
}

void TstConTitulos::filtros_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("total");
    // Each total sums VALOR_TITULO over the listed rows. February due dates give 10.25 + 100 +
    // 250.5 = 360.75. Situations 1 and 3 drop only the paid "1/1/1", giving 911.25 − 100 = 811.25.
    QTest::newRow("vencimento em fevereiro")
        << "FcDataVencimento" << QStringList{"01/02/2025", "28/02/2025"}
        << QStringList{"//5", "1/1/2", "1/2/2"} << "360,75";
    QTest::newRow("pagamento em janeiro")
        << "FcDataBaixa" << QStringList{"01/01/2025", "31/01/2025"} << QStringList{"1/1/1"}
        << "100,00";
    QTest::newRow("situações em aberto e cancelado")
        << "FcSituacao" << QStringList{"1", "3"}
        << QStringList{"//5", "1/1/2", "1/1/3", "1/1/4", "1/2/1", "1/2/2"} << "811,25";
    QTest::newRow("contrato") << "FcContrato" << QStringList{"C-2"} << QStringList{"1/2/1", "1/2/2"}
                              << "501,00";
    QTest::newRow("lote") << "FcLote" << QStringList{"2"} << QStringList{"1/2/1", "1/2/2"}
                          << "501,00";
    // Part of a client name typed in lower case still matches.
    QTest::newRow("nome contendo")
        << "FcNome" << QStringList{"bruno"} << QStringList{"1/2/1", "1/2/2"} << "501,00";
    // The CPF selects by each installment's own client: "1/1/4" has no client and is left out even
    // though its lot has that client, giving 10.25 + 3 × 100 = 310.25.
    QTest::newRow("CPF") << "FcCPF_CNPJ" << QStringList{"52998224725"}
                         << QStringList{"//5", "1/1/1", "1/1/2", "1/1/3"} << "310,25";
}

void TstConTitulos::filtros()
{
    QFETCH(QString, filtro);
    QFETCH(QStringList, itens);
    QFETCH(QStringList, linhas);
    QFETCH(QString, total);
    TConTitulos tela;
    // Filters are looked up by object name, so a renamed filter fails here rather than during the
    // search.
    auto* fc = tela.findChild<TZfFiltro*>(filtro);
    QVERIFY(fc);
    fc->SetItens(itens);
    tela.AcPesquisar->trigger();
    QCOMPARE(Linhas(tela), linhas);
    QCOMPARE(Rodape(tela, "VALOR_TITULO"), total);
}

void TstConTitulos::resultadoVazioTotaisZerados()
{
    TConTitulos tela;
    tela.AcPesquisar->trigger();
    // A first search over all rows puts a non-zero total in the footer, so the zeros checked below
    // show that it was reset and not merely never filled.
    QVERIFY(Rodape(tela, "VALOR_TITULO") != QLatin1String("0,00"));
    tela.AcLimpar->trigger();
    // Catches the message boxes shown from here on; Textos lists their texts in order.
    TFechaMensagens mensagens;
    tela.FcContrato->SetItens({QStringLiteral("NADA")});
    tela.AcPesquisar->trigger();
    QCOMPARE(mensagens.Textos(), QStringList{QStringLiteral("Não foram encontrados registros.")});
    // After an empty result the screen is back in its clean state.
    QCOMPARE(tela.StatusForm(), sfLimpo);
    QCOMPARE(Rodape(tela, "VALOR_TITULO"), QStringLiteral("0,00"));
    QCOMPARE(Rodape(tela, "VALOR_PAGO"), QStringLiteral("0,00"));
}

void TstConTitulos::abertaPeloNome()
{
    // The main window finds the open screen again by the class the name stands for.
    std::unique_ptr<QWidget> tela(CriaTela(QStringLiteral("CONTITULOS"), nullptr));
    // Creation by name depends on RegistraTelasVendas having run in initTestCase; the unique_ptr
    // deletes the screen when the test ends.
    QVERIFY(qobject_cast<TConTitulos*>(tela.get()));
    QCOMPARE(QByteArray(tela->metaObject()->className()).toUpper(), QByteArray("TCONTITULOS"));
    QCOMPARE(tela->windowTitle(), QStringLiteral("Consulta de Títulos"));
    auto* consulta = static_cast<TConTitulos*>(tela.get());
    // On this query screen the include, change and delete actions are disabled.
    QVERIFY(!consulta->AcIncluir->isEnabled());
    QVERIFY(!consulta->AcAlterar->isEnabled());
    QVERIFY(!consulta->AcExcluir->isEnabled());
}

QTEST_MAIN(TstConTitulos)
#include "tst_con_titulos.moc"
