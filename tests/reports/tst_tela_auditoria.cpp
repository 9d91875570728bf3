/*
 * Drives the audit report screen against a prepared test database that holds a few audit rows.
 * initTestCase logs in user 1 of company 1, then writes two record audits and one sign-in attempt.
 * It then switches the logged company to 2 just long enough to write one row that must stay
 * hidden, and switches back. Each filtra row builds a fresh screen, fills the user, operation and
 * contract boxes, clicks search, and compares the operation column and the count label. soLeitura
 * only checks that the grid cannot be edited.
 */
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "forms/ZfFramework.h"
#include "reports/UFrmAuditoria.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// "Auditoria": read only, the company's rows and the sign-in attempts, filtered
// by period, user, operation and contract.
class TstTelaAuditoria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filtra_data();
    void filtra();
    void soLeitura();

private:
    static QStringList Operacoes(const QTableWidget& grade);
};

void TstTelaAuditoria::initTestCase()
{
    InstalaFramework();
    TestDatabase::Prepara(QStringLiteral("tst_tela_auditoria"), true);
    // Gives lot 1 a contract that the "contrato" row searches for; only the BaixarParcelas entry
    // is expected to carry it.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET CONTRATO = 'AUD-7' WHERE ID = 1"));
    // The login "DEMO" given here is what column 1 of the first grid row must show.
    UsuarioLogado = TUsuarioLogado{1, QStringLiteral("Usuário de Demonstração"),
                                   QStringLiteral("DEMO"), QString(), 1};
    fuExecutaTransacao([] {
        RegistraAuditoria(OperacaoAuditoria::BaixarParcelas, {1, 11},
                          QStringLiteral("Parcela 1; situação 1; valor 850,00; pago - em "),
                          QStringLiteral("Parcela 1; situação 2; valor 850,00; pago 850,00 em "
                                         "10/12/2026"));
        RegistraAuditoria(OperacaoAuditoria::EmissaoBoleto, {2, 21, 5}, QString(),
                          QStringLiteral("Nosso número 140000000000005; vencimento 10/01/2027; "
                                         "valor 850,00"));
        // A sign-in attempt under another login; the "usuário" row finds it although its filter
        // text is typed in lower case.
        RegistraAuditoriaAcesso(QStringLiteral("BETO"), OperacaoAuditoria::SenhaIncorreta,
                                QStringLiteral("Tentativa 1 de 5"));
    });
    // Another company's row is never shown.
    UsuarioLogado.IdEmpresa = 2;
    // The logged company decides which company a row is written for, so it is 2 only for this
    // write and is restored before any screen is built.
    fuExecutaTransacao([] {
        RegistraAuditoria(OperacaoAuditoria::Remessa, {}, QString(), QStringLiteral("outra"));
    });
    UsuarioLogado.IdEmpresa = 1;
}

// Column 3 holds the operation name; the list has one entry per grid row, top to bottom, in the
// order compared against "mostradas".
QStringList TstTelaAuditoria::Operacoes(const QTableWidget& grade)
{
    QStringList operacoes;
    for (int linha = 0; linha < grade.rowCount(); ++linha)
        operacoes << grade.item(linha, 3)->text();
    return operacoes;
}

void TstTelaAuditoria::filtra_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<QStringList>("mostradas");
    // With empty filters the three company-1 rows are listed in the order they were recorded, and
    // the company-2 Remessa row is absent.
    QTest::newRow("tudo do período")
        << QString() << QString() << QString()
        << QStringList{OperacaoAuditoria::BaixarParcelas, OperacaoAuditoria::EmissaoBoleto,
                       OperacaoAuditoria::SenhaIncorreta};
    QTest::newRow("usuário") << QStringLiteral("beto") << QString() << QString()
                             << QStringList{OperacaoAuditoria::SenhaIncorreta};
    QTest::newRow("operação") << QString() << OperacaoAuditoria::EmissaoBoleto << QString()
                              << QStringList{OperacaoAuditoria::EmissaoBoleto};
    QTest::newRow("contrato") << QString() << QString() << QStringLiteral("AUD-7")
                              << QStringList{OperacaoAuditoria::BaixarParcelas};
}

void TstTelaAuditoria::filtra()
{
    QFETCH(QString, usuario);
    QFETCH(QString, operacao);
    QFETCH(QString, contrato);
    QFETCH(QStringList, mostradas);
    TFrmAuditoria tela;
    tela.show();
    tela.edUsuario->setText(usuario);
    // An empty operation leaves the combo as the screen opened it, which the "tudo do período" row
    // relies on to list every operation.
    if (!operacao.isEmpty())
        tela.cbOperacao->setCurrentText(operacao);
    tela.edContrato->setText(contrato);
    tela.btPesquisar->click();
    QCOMPARE(Operacoes(*tela.gdAuditoria), mostradas);
    QCOMPARE(tela.lbQuantidade->text(), QStringLiteral("%1 registro(s)").arg(mostradas.size()));
    // The other columns are checked once, on the unfiltered run, where row 0 is the installment
    // settlement with its user, station and contract.
    if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("tudo do período")) {
        QCOMPARE(tela.gdAuditoria->item(0, 1)->text(), QStringLiteral("DEMO"));
        QCOMPARE(tela.gdAuditoria->item(0, 4)->text(), QStringLiteral("AUD-7"));
        QCOMPARE(tela.gdAuditoria->item(0, 2)->text(), fuEstacaoAuditoria());
        tela.grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/auditoria.png"));
    }
    // A period before the rows shows none.
    tela.edDesde->setDate(fuDataServidor().addDays(-10));
    // A period from ten days to one day before the server date ends before the rows written in
    // initTestCase, so the same filters must now return nothing.
    tela.edAte->setDate(fuDataServidor().addDays(-1));
    tela.btPesquisar->click();
    QCOMPARE(tela.gdAuditoria->rowCount(), 0);
}

void TstTelaAuditoria::soLeitura()
{
    TFrmAuditoria tela;
    QCOMPARE(tela.gdAuditoria->editTriggers(), QAbstractItemView::NoEditTriggers);
}

QTEST_MAIN(TstTelaAuditoria)
#include "tst_tela_auditoria.moc"
