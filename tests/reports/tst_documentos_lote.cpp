// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfInformePagamentos.h"
#include "banking/ZfQuitacao.h"
#include "reports/URelDeclaracaoQuitacao.h"
#include "reports/URelInformePagamentos.h"
#endif
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "reports/RelBandas.h"
#include "reports/UFrmInformePagamentos.h"
#include "reports/UFrmRelPrevia.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "tests/reports/LeitorPdf.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// The documents of a lot on a small database of their own: the annual
// payment statement (rows, totals, the PDF's text, one per buyer of a lot
// that changed hands, the years left out, the balance as it stood at the end
// of the year, the screens and the command-line tool) and the quitação
// declaration (issued only when the money received covers the contract).
//
// Lot 1 of company 1 (contract 'C-1', block 4, lot 7, bought 15/03/2024 for
// 50 000,00 with 5 000,00 down) has installments paid in 2024 and 2025, one
// cancelled with a stray payment date, one open and one negotiated. Lot 4
// ('C-AV') was sold for cash in 2023, lot 5 ('C-26') bought in 2026. Company
// 2 has a lot with a payment in 2024 that company 1 never sees.
class TstDocumentosLote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase once, then each test function in the order declared here, calling
    // init before each function and before each row of its *_data slot; a data slot feeds the
    // function of the same name through QFETCH.
    void initTestCase();
    void init();
    void informeSoDoAnoPedido_data();
    void informeSoDoAnoPedido();
    void informeEmPdf();
    void saldoComOsValoresDoFimDoAno();
    void saldoNaoMudaComAlteracoesDepoisDoAno();
    void informePorCompradorNaTransferencia_data();
    void informePorCompradorNaTransferencia();
    void semInformeAntesDaCompraOuDepoisDeQuitado_data();
    void semInformeAntesDaCompraOuDepoisDeQuitado();
    void pagamentoSemDataSoNoAviso_data();
    void pagamentoSemDataSoNoAviso();
    void informeDeOutraEmpresaRecusado();
    void quitacao_data();
    void quitacao();
    void quitacaoEmPdf();
    void informeDoDialogoDoLote();
    void informeDoDialogoPorComprador();
    void informesDaAbaRelatorios();
    void ferramentaDeLinhaDeComando();

private:
    // Holds output that is only read back and then dropped with the directory. Files meant to be
    // looked at later are written under GLEBRANO_CAPTURAS instead.
    QTemporaryDir m_pasta;
};

namespace {

// The database name is used in two places. TestDatabase::Prepara builds it, and
// ferramentaDeLinhaDeComando writes its connection into the tool's configuration file, so the
// child process reads the same rows.
const QString Banco = QStringLiteral("tst_documentos_lote");

// Reads the source literal as UTF-8, so accented text such as "João" or "Declaração" compares
// exactly with what the engine returns.
QString Texto(const char* texto)
{
    return QString::fromUtf8(texto);
}

// ToText gives the plain decimal form, with a dot and no thousands separator, e.g. "8010.45". The
// expected values in this file are written that way, unlike the "8.010,45" found in the PDFs.
QString Valor(TCobMoney valor)
{
    return QString::fromStdString(valor.ToText());
}

// The commands run in list order, which matters when a later one depends on an earlier one, as in
// the quitação rows that pay installments and then change the contract value.
void ExecutaTodos(const QStringList& comandos)
{
    for (const QString& sql : comandos)
        ExecutaSQL(sql);
}

// Lot 1 passed from Maria (client 3) to João (client 1) on 10/05/2024.
const QStringList Transferencia{
    QStringLiteral("INSERT INTO LOTE_TRANSFERENCIA (ID_LOTE, ID_CLIENTE_ANTERIOR, ID_CLIENTE, "
                   "DATA_TRANSFERENCIA) VALUES (1, 3, 1, '2024-05-10')")};

} // namespace

void TstDocumentosLote::initTestCase()
{
    // The temporary folder must exist before any test writes statements into it.
    QVERIFY(m_pasta.isValid());
    InstalaFramework();
    InstalaInterfaceQuery();
    // Prepara sets up the test database. The inserts that follow hold fixed data that no test
    // changes: companies, clients, lots 2 to 5 and company 2's payment.
    TestDatabase::Prepara(Banco);
    for (const char* sql : {
             "INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME, CEP, ENDERECO, BAIRRO, NUMERO, "
             "CIDADE, CODIGO_CEP_UF) VALUES (1, 'J', '47182935000108', 'Gleba Verde Ltda', "
             "'38405142', 'Avenida Rondon Pacheco', 'Tibery', '3150', 'Uberlândia', 11)",
             "INSERT INTO EMPRESA (ID, NOME) VALUES (2, 'Outra Loteadora')",
             "INSERT INTO USUARIO (ID, LOGIN, NOME, ID_EMPRESA) VALUES (1, 'CAIXA', 'Caixa', 1)",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (1, 'F', '52998224725', 'João Araújo da Silva', 1)",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (2, 'F', '39053344705', 'Cliente Da Outra', 2)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "DATA_COMPRA, QUANTIDADE_PARCELAS, VALOR_ORIGINAL, VALOR_ENTRADA, ID_EMPRESA) "
             "VALUES (1, 4, 7, 'C-1', 2, 1, '2024-03-15', 7, 50000, 5000, 1)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_EMPRESA) "
             "VALUES (2, 4, 8, 'C-SEM', 1, 1)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "DATA_COMPRA, VALOR_ORIGINAL, ID_EMPRESA) "
             "VALUES (3, 9, 9, 'OUTRA', 2, 2, '2024-01-05', 900, 2)",
             "INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
             "DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA) "
             "VALUES (90, 3, 1, 2, 2, '2024-02-05', '2024-02-05', 900, 900, 2)",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (3, 'F', '11144477735', 'Maria Souza Lima', 1)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "DATA_COMPRA, VALOR_ORIGINAL, VALOR_ENTRADA, ID_EMPRESA) "
             "VALUES (4, 5, 1, 'C-AV', 2, 3, '2023-06-01', 30000, 30000, 1)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "DATA_COMPRA, VALOR_ORIGINAL, VALOR_ENTRADA, ID_EMPRESA) "
             "VALUES (5, 5, 2, 'C-26', 2, 3, '2026-01-20', 40000, 4000, 1)",
         })
        ExecutaSQL(QString::fromUtf8(sql));
    // The queries are run as user 1 of company 1. That is why informeDeOutraEmpresaRecusado and
    // the command-line run on contract 'OUTRA' treat lot 3 (company 2) as another company's.
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    RegistraTelasVendas();
}

// Runs before every test and every data row. It puts lot 1 back to its starting state, because
// tests add transfers and readjustments, pay, cancel, delete and re-value installments, and clear
// the purchase date.
void TstDocumentosLote::init()
{
    ExecutaSQL(QStringLiteral("DELETE FROM REAJUSTE"));
    ExecutaSQL(QStringLiteral("DELETE FROM LOTE_TRANSFERENCIA"));
    // Puts back the buyer, date and price that the quitação and missing-date rows change.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET ID_CLIENTE = 1, DATA_COMPRA = '2024-03-15', "
                              "VALOR_ORIGINAL = 50000 WHERE ID = 1"));
    // Lot 1's installments are deleted and inserted again. Lots 3 to 5 have no rows here: lot 3's
    // single title has ID_LOTE 3, and lots 4 and 5 have none.
    ExecutaSQL(QStringLiteral("DELETE FROM TITULO WHERE ID_LOTE = 1"));
    // The rows are written again under the same keys: their history goes too.
    ExecutaSQL(QStringLiteral("DELETE FROM TITULO_HISTORICO"));
    // Parcela, situação, vencimento, pagamento, valor, valor pago.
    ExecutaSQL(
        QStringLiteral("INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                       "DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA) VALUES "
                       "(1, 1, 1, 1, 2, '2024-04-10', '2024-04-08', 1000, 1000, 1),"
                       "(2, 1, 2, 1, 2, '2024-05-10', '2024-05-12', 1000, 1010.35, 1),"
                       "(3, 1, 3, 1, 5, '2025-01-10', '2024-12-31 18:00:00', 1000, 1000.10, 1),"
                       "(4, 1, 4, 1, 2, '2025-02-10', '2025-01-01', 1000, 999.99, 1),"
                       "(5, 1, 5, 1, 3, '2025-03-10', '2024-06-01', 1000, NULL, 1),"
                       "(6, 1, 6, 1, 1, '2025-04-10', NULL, 1000.01, NULL, 1),"
                       "(7, 1, 7, 1, 4, '2025-05-10', NULL, 1000.02, NULL, 1)"));
}

// Each row gives a year, the statement lines as "parcela|due|paid|amount", the amount paid in the
// year, the amount paid up to 31/12 and the balance still open on that date.
void TstDocumentosLote::informeSoDoAnoPedido_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("totalAno");
    QTest::addColumn<QString>("totalAteFim");
    QTest::addColumn<QString>("saldo");
    // The 2024 total is 5000 down + 1000 + 1010.35 + 1000.10 = 8010.45. Installment 3 was paid at
    // 18:00 on 31/12/2024, so it belongs to 2024 even though it fell due in 2025. The balance is
    // installments 4, 6 and 7: 1000 + 1000.01 + 1000.02 = 3000.03. Installment 5 is cancelled and
    // counts nowhere.
    QTest::newRow("2024: entrada e parcelas 1 a 3")
        << 2024
        << QStringList{QStringLiteral("Entrada|15/03/2024|15/03/2024|5000.00"),
                       QStringLiteral("1|10/04/2024|08/04/2024|1000.00"),
                       QStringLiteral("2|10/05/2024|12/05/2024|1010.35"),
                       QStringLiteral("3|10/01/2025|31/12/2024|1000.10")}
        << QStringLiteral("8010.45") << QStringLiteral("8010.45") << QStringLiteral("3000.03");
    // Installment 4 was paid on 01/01/2025, so it falls in 2025: 8010.45 + 999.99 = 9010.44 paid
    // to the end of the year. Only 6 and 7 remain open: 2000.03.
    QTest::newRow("2025: só a parcela 4")
        << 2025 << QStringList{QStringLiteral("4|10/02/2025|01/01/2025|999.99")}
        << QStringLiteral("999.99") << QStringLiteral("9010.44") << QStringLiteral("2000.03");
}

void TstDocumentosLote::informeSoDoAnoPedido()
{
    QFETCH(int, ano);
    QFETCH(QStringList, linhas);
    QFETCH(QString, totalAno);
    QFETCH(QString, totalAteFim);
    QFETCH(QString, saldo);
    // The computed statement is checked first, then the report built from it, so a difference
    // between the two shows up as a separate failure.
    const TInformePagamentos informe = fuInformePagamentos(1, ano);
    QStringList lidas;
    for (const TPagamentoInforme& p : informe.Pagamentos)
        lidas << QStringLiteral("%1|%2|%3|%4")
                     .arg(p.Parcela, p.Vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                          p.Pagamento.toString(QStringLiteral("dd/MM/yyyy")),
                          QString::fromStdString(p.Valor.ToText()));
    QCOMPARE(lidas, linhas);
    QCOMPARE(QString::fromStdString(informe.TotalAno.ToText()), totalAno);
    QCOMPARE(QString::fromStdString(informe.TotalAteFimAno.ToText()), totalAteFim);
    QCOMPARE(QString::fromStdString(informe.SaldoFimAno.ToText()), saldo);

    // The report prints the same rows, and the year's total as the sum of its column.
    TRelInformePagamentos relatorio;
    relatorio.DefineLote(1, ano);
    relatorio.Prepara();
    const std::vector<TRelBanda> bandas = relatorio.Bandas();
    // The report has one band per payment row plus a final summary band. For 2024 that is four
    // rows and five bands.
    QCOMPARE(static_cast<int>(bandas.size()), linhas.size() + 1);
    const TRelBanda& resumo = bandas.back();
    QCOMPARE(resumo.Tipo, TRelTipoBanda::Resumo);
    // The summary's first total is the column sum, and it must match TotalAno to the cent, e.g.
    // 8010.45.
    QCOMPARE(resumo.Totais.at(0).Soma.TextoDecimal(), totalAno);
}

void TstDocumentosLote::informeEmPdf()
{
    const QString auditadas = QStringLiteral(
        "SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = 1 AND OPERACAO = 'Informe de pagamentos' "
        "AND VALOR_NOVO LIKE 'Ano 2024; cliente %; pago no ano 8.010,45'");
    // The audit count is read before and after, so audit rows from earlier runs on the same
    // database do not matter. Prepare must add exactly one row.
    const int antes = fuGetFieldSelectRaise(auditadas).toInt();
    TRelInformePagamentos relatorio;
    relatorio.DefineLote(1, 2024);
    relatorio.Prepara();
    QCOMPARE(fuGetFieldSelectRaise(auditadas).toInt(), antes + 1);
    // Kept in the build folder to be looked at.
    const QString arquivo = QStringLiteral(GLEBRANO_CAPTURAS "/informe_pagamentos.pdf");
    // TextoDoPdf then reads back the written PDF. The checks below look for formatted values
    // ("8.010,45", the CNPJ and CPF with separators) and for the city and state of the company's
    // address.
    relatorio.GravaPDF(arquivo);
    const QString texto = TextoDoPdf(arquivo);
    for (const QString& esperado :
         {Texto("Informe de Pagamentos"), Texto("Ano-calendário 2024"), Texto("Gleba Verde Ltda"),
          Texto("47.182.935/0001-08"),
          Texto("Avenida Rondon Pacheco, 3150 - Tibery - Uberlândia/MG"),
          Texto("João Araújo da Silva"), Texto("529.982.247-25"), Texto("Quadra: 4"),
          Texto("Lote: 7"), Texto("C-1"), Texto("15/03/2024"), Texto("50.000,00"), Texto("Entrada"),
          Texto("1.010,35"), Texto("Total pago no ano: 8.010,45"),
          Texto("Total pago até 31/12/2024: R$ 8.010,45"),
          Texto("Saldo a pagar em 31/12/2024: R$ 3.000,03"), Texto("Imposto de Renda"),
          Texto("Uberlândia, ")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + texto));
    // The cancelled installment's stray payment date never counts.
    QVERIFY(!texto.contains(QStringLiteral("01/06/2024")));
}

// A readjustment made after the end of the year does not raise that year's
// balance; an undone one never counts.
void TstDocumentosLote::saldoComOsValoresDoFimDoAno()
{
    // Readjustment 1 took installments 6 and 7 from 1818.20 to 2000.03 on 05/03/2025. Readjustment
    // 2 is marked as undone (DESFEITO '1') and would have taken installment 4 from 1 to 1000.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO REAJUSTE (ID, ID_EMPRESA, ID_LOTE, INDICE, MES_REFERENCIA, MES_INICIAL, "
        "MES_FINAL, FATOR_ACUMULADO, FATOR, VALOR_ANTES, VALOR_DEPOIS, DATA_REAJUSTE, DESFEITO) "
        "VALUES (1, 1, 1, 'IGP-M', '2025-03-01', '2024-03-01', '2025-02-01', 1.1, 1.1, 1818.20, "
        "2000.03, '2025-03-05 10:00:00', '0'), (2, 1, 1, 'IPCA', '2025-03-01', '2024-03-01', "
        "'2025-02-01', 1.1, 1.1, 1, 1, '2025-03-06', '1')"));
    // These rows give the value of each installment before and after each readjustment.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO REAJUSTE_PARCELA (ID_REAJUSTE, ID_TITULO, PARCELA, VALOR_ANTES, VALOR_DEPOIS) "
        "VALUES (1, 6, 6, 909.10, 1000.01), (1, 7, 7, 909.10, 1000.02), (2, 4, 4, 1, 1000)"));
    // At the end of 2024, readjustment 1 had not happened yet, so 6 and 7 count at their old
    // 909.10 each. Installment 4 keeps its 1000 because readjustment 2 was undone. 1000 + 909.10 +
    // 909.10 = 2818.20.
    QCOMPARE(QString::fromStdString(fuInformePagamentos(1, 2024).SaldoFimAno.ToText()),
             QStringLiteral("2818.20"));
    // By the end of 2025 the readjustment has happened, so the current 1000.01 + 1000.02 = 2000.03
    // applies.
    QCOMPARE(QString::fromStdString(fuInformePagamentos(1, 2025).SaldoFimAno.ToText()),
             QStringLiteral("2000.03"));
}

// Cancelled, re-valued, deleted and new installments after the years: the
// balances of 2024 and 2025 stay as they stood; the year of the changes has them.
void TstDocumentosLote::saldoNaoMudaComAlteracoesDepoisDoAno()
{
    // The plan was entered with the sale.
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET DATA_CADASTRO = '2024-03-15' WHERE ID_LOTE = 1"));
    // The baseline is taken before anything changes, with the registration date set to the sale
    // date.
    QCOMPARE(Valor(fuInformePagamentos(1, 2024).SaldoFimAno), QStringLiteral("3000.03"));
    QCOMPARE(Valor(fuInformePagamentos(1, 2025).SaldoFimAno), QStringLiteral("2000.03"));
    // Installment 6 is cancelled today, 7 goes to 5000, 4 is deleted and a new installment 8 of
    // 2000 falls due in 2027. All of this happens after 2024 and 2025.
    ExecutaTodos({QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 3, DATA_CANCELAMENTO = "
                                 "NOW() WHERE ID = 6"),
                  QStringLiteral("UPDATE TITULO SET VALOR_TITULO = 5000 WHERE ID = 7"),
                  QStringLiteral("DELETE FROM TITULO WHERE ID = 4"),
                  QStringLiteral("INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, "
                                 "ID_TITULO_SITUACAO, DATA_VENCIMENTO, VALOR_TITULO, ID_EMPRESA) "
                                 "VALUES (8, 1, 8, 1, 1, '2027-01-10', 2000, 1)")});
    QCOMPARE(Valor(fuInformePagamentos(1, 2024).SaldoFimAno), QStringLiteral("3000.03"));
    QCOMPARE(Valor(fuInformePagamentos(1, 2025).SaldoFimAno), QStringLiteral("2000.03"));
    // In the current year's balance, 6 is cancelled and 4 is gone, which leaves 5000 (installment
    // 7) + 2000 (installment 8) = 7000.00.
    QCOMPARE(Valor(fuInformePagamentos(1, fuDataServidor().year()).SaldoFimAno),
             QStringLiteral("7000.00"));
    // A boleto mark alone leaves no history.
    const QVariant antes =
        DMPrincipal->ValorSelect(QStringLiteral("SELECT COUNT(*) FROM TITULO_HISTORICO"));
    // Only BOLETO_EMITIDO changes here. The count of TITULO_HISTORICO rows must stay as it was.
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET BOLETO_EMITIDO = '1' WHERE ID = 7"));
    QCOMPARE(DMPrincipal->ValorSelect(QStringLiteral("SELECT COUNT(*) FROM TITULO_HISTORICO")),
             antes);
}

void TstDocumentosLote::informePorCompradorNaTransferencia_data()
{
    QTest::addColumn<int>("ano");
    // Per statement: buyer|first day|last day|rows|paid in the year|paid up to the last
    // day|balance.
    QTest::addColumn<QStringList>("informes");
    // Maria had the lot until 09/05/2024: 5000 down + installment 1 = 6000.00. On that date
    // installments 2, 3 and 4 (1000 each) plus 6 and 7 were still open: 5000.03. João then paid 2
    // and 3, 1010.35 + 1000.10 = 2010.45, and his running total starts from zero.
    QTest::newRow("2024: Maria até a transferência, João depois")
        << 2024
        << QStringList{Texto("Maria Souza Lima|01/01/2024|09/05/2024|Entrada,1|6000.00|6000.00|"
                             "5000.03"),
                       Texto("João Araújo da Silva|10/05/2024|31/12/2024|2,3|2010.45|2010.45|"
                             "3000.03")};
    // In 2025 João alone has the lot. His running total is 2010.45 + 999.99 = 3010.44, and his
    // balance is 2000.03.
    QTest::newRow("2025: só João")
        << 2025
        << QStringList{
               Texto("João Araújo da Silva|01/01/2025|31/12/2025|4|999.99|3010.44|2000.03")};
}

void TstDocumentosLote::informePorCompradorNaTransferencia()
{
    QFETCH(int, ano);
    QFETCH(QStringList, informes);
    // Lot 1 passes from Maria to João on 10/05/2024 for this test only; init deletes the transfer
    // again.
    ExecutaTodos(Transferencia);
    QStringList lidos;
    for (const TInformePagamentos& i : fuInformesPagamentos(1, ano).Informes) {
        QStringList parcelas;
        for (const TPagamentoInforme& p : i.Pagamentos)
            parcelas << p.Parcela;
        lidos << QStringList{i.Lote.ClienteNome,
                             i.Inicio.toString(QStringLiteral("dd/MM/yyyy")),
                             i.Fim.toString(QStringLiteral("dd/MM/yyyy")),
                             parcelas.join(QLatin1Char(',')),
                             Valor(i.TotalAno),
                             Valor(i.TotalAteFimAno),
                             Valor(i.SaldoFimAno)}
                     .join(QLatin1Char('|'));
    }
    QCOMPARE(lidos, informes);

    // One PDF per buyer, each naming only its buyer and its payments.
    const QString pasta = m_pasta.filePath(QStringLiteral("transferencia"));
    // One file is written per statement: two for 2024 and one for 2025.
    const TInformesGravados gravados = GravaInformesPagamentos({1}, ano, pasta);
    QCOMPARE(qsizetype(gravados.Arquivos.size()), informes.size());
    // In 2025 there was only one buyer, so there are no per-buyer PDFs to compare.
    if (ano != 2024)
        return;
    // When the lot changed hands in the year, each buyer's file name ends with the client id: 3
    // for Maria, 1 for João.
    const QString maria = TextoDoPdf(
        QDir(pasta).filePath(QStringLiteral("informe_2024_quadra_4_lote_7_cliente_3.pdf")));
    const QString joao = TextoDoPdf(
        QDir(pasta).filePath(QStringLiteral("informe_2024_quadra_4_lote_7_cliente_1.pdf")));
    for (const QString& esperado : {Texto("Maria Souza Lima"), Texto("111.444.777-35"),
                                    Texto("Lote em seu nome: até 09/05/2024"), Texto("Entrada"),
                                    Texto("Total pago até 09/05/2024: R$ 6.000,00"),
                                    Texto("Saldo a pagar em 09/05/2024: R$ 5.000,03")})
        QVERIFY2(maria.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + maria));
    QVERIFY(!maria.contains(Texto("João")));
    for (const QString& esperado :
         {Texto("João Araújo da Silva"), Texto("Lote em seu nome: desde 10/05/2024"),
          Texto("1.010,35"), Texto("Total pago até 31/12/2024: R$ 2.010,45")})
        QVERIFY2(joao.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + joao));
    QVERIFY(!joao.contains(Texto("Maria")));
    // The down payment was made on the purchase date, before the transfer. It belongs only to
    // Maria's statement.
    QVERIFY(!joao.contains(Texto("Entrada")));
    // Kept in the build folder to be looked at.
    QFile::remove(QStringLiteral(GLEBRANO_CAPTURAS "/informe_transferencia.pdf"));
    // The target is removed first because QFile::copy does not overwrite an existing file.
    QVERIFY(QFile::copy(
        QDir(pasta).filePath(QStringLiteral("informe_2024_quadra_4_lote_7_cliente_3.pdf")),
        QStringLiteral(GLEBRANO_CAPTURAS "/informe_transferencia.pdf")));
}

void TstDocumentosLote::semInformeAntesDaCompraOuDepoisDeQuitado_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("motivo");
    QTest::addColumn<QString>("texto");
    // The statement year is before the lot's purchase on 15/03/2024.
    QTest::newRow("ano antes da compra") << 1 << 2023 << int(TSemInforme::CompradoDepois)
                                         << QStringLiteral("comprado em 15/03/2024");
    // Lot 5 was bought on 20/01/2026, after 2025.
    QTest::newRow("comprado no ano seguinte") << 5 << 2025 << int(TSemInforme::CompradoDepois)
                                              << QStringLiteral("comprado em 20/01/2026");
    // Lot 4 was sold for cash in 2023, with the down payment equal to its price, so there is
    // nothing to report in 2024.
    QTest::newRow("quitado no ano anterior")
        << 4 << 2024 << int(TSemInforme::QuitadoAntes) << QStringLiteral("quitado em 2023");
    // In the year of the cash sale there is one statement and no reason text.
    QTest::newRow("ano da quitação") << 4 << 2023 << int(TSemInforme::Nenhum) << QString();
}

void TstDocumentosLote::semInformeAntesDaCompraOuDepoisDeQuitado()
{
    QFETCH(int, lote);
    QFETCH(int, ano);
    QFETCH(int, motivo);
    QFETCH(QString, texto);
    const TInformesDoLote informes = fuInformesPagamentos(lote, ano);
    QCOMPARE(int(informes.SemInforme), motivo);
    QCOMPARE(informes.Motivo, texto);
    // A reason text and a list of statements never come together: a lot either has statements or
    // has a reason why it has none.
    QCOMPARE(informes.Informes.empty(), !texto.isEmpty());
    if (texto.isEmpty()) {
        // 2023 for lot 4 is 30000 down and nothing open, so the balance is 0.00.
        const TInformePagamentos& informe = informes.Informes.front();
        QCOMPARE(Valor(informe.TotalAno), QStringLiteral("30000.00"));
        QCOMPARE(Valor(informe.SaldoFimAno), QStringLiteral("0.00"));
    }
}

void TstDocumentosLote::pagamentoSemDataSoNoAviso_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("aviso");
    // Installment 6 is marked paid but has no date. The row is left out of every year and reported
    // only as a warning.
    QTest::newRow("parcela paga sem data")
        << QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = NULL, "
                          "VALOR_PAGO = 1000.01 WHERE ID = 6")
        << Texto("Quadra 4, lote 7 (contrato C-1): a parcela 6, paga (R$ 1.000,01) sem data de "
                 "pagamento, fica fora de todos os informes.");
    // Without a purchase date, the 5000 down payment cannot be placed in a year and is only
    // reported as a warning.
    QTest::newRow("entrada sem data da compra")
        << QStringLiteral("UPDATE LOTE SET DATA_COMPRA = NULL WHERE ID = 1")
        << Texto("Quadra 4, lote 7 (contrato C-1): a entrada de R$ 5.000,00 não tem data da "
                 "compra e fica fora de todos os informes.");
}

void TstDocumentosLote::pagamentoSemDataSoNoAviso()
{
    QFETCH(QString, comando);
    QFETCH(QString, aviso);
    ExecutaSQL(comando);
    // The warning is about the lot, so the 2025 statement carries it too, even though the undated
    // money might belong to any year.
    QCOMPARE(fuInformesPagamentos(1, 2025).Avisos, QStringList{aviso});
    // The years add up to the running total, and every row printed has its date.
    TCobMoney anos;
    // From 2024 to 2026, the sum of the yearly totals must equal the running total each year. If
    // the undated money were in the running total, these would differ.
    for (int ano = 2024; ano <= 2026; ++ano) {
        const TInformePagamentos informe = fuInformePagamentos(1, ano);
        anos += informe.TotalAno;
        for (const TPagamentoInforme& p : informe.Pagamentos)
            QVERIFY(p.Pagamento.isValid());
        // For example, with the undated installment 6: 8010.45, then 8010.45 + 999.99 = 9010.44,
        // then 9010.44 + 0 in 2026.
        QCOMPARE(Valor(anos), Valor(informe.TotalAteFimAno));
    }
    const TInformesGravados gravados =
        GravaInformesPagamentos({1}, 2025, m_pasta.filePath(QStringLiteral("avisos")));
    // The batch writer returns the same warning alongside its files.
    QCOMPARE(gravados.Avisos, QStringList{aviso});
}

void TstDocumentosLote::informeDeOutraEmpresaRecusado()
{
    // Lot 3 belongs to company 2 and the logged-in user is from company 1, so asking for its
    // statement throws EZfErro.
    QVERIFY_THROWS_EXCEPTION(EZfErro, fuInformePagamentos(3, 2024));
    try {
        // Lot 2 exists in company 1 but has no buyer.
        fuInformePagamentos(2, 2024);
        QFAIL("um lote sem comprador não tem informe");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), Texto("O lote da quadra 4, lote 8 não tem comprador."));
    }
}

void TstDocumentosLote::quitacao_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<QStringList>("comandos");
    // Empty when the declaration is issued.
    QTest::addColumn<QString>("pendencias");
    QTest::addColumn<QString>("totalPago");
    // Installments 6 and 7 are paid in full, one day before they fall due, so no payment date lies
    // in the future.
    const QString pagaSeisESete = QStringLiteral(
        "UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = DATE_ADD(DATA_VENCIMENTO, "
        "INTERVAL -1 DAY), VALOR_PAGO = VALOR_TITULO WHERE ID IN (6, 7)");
    // 5 000,00 down and 6 010,47 in installments.
    const QString precoPago =
        QStringLiteral("UPDATE LOTE SET VALOR_ORIGINAL = 11010.47 WHERE ID = 1");
    const QString renegocia =
        QStringLiteral("UPDATE TITULO SET ID_TITULO_NEGOCIACAO = 6 WHERE ID = 5");
    // Received is 5000 + 1000 + 1010.35 + 1000.10 + 999.99 = 9010.44, which leaves 50000 − 9010.44
    // = 40989.56. The open installments are 6 and 7 (2000.03), and the cancelled installment 5
    // (1000.00) has nothing replacing it.
    QTest::newRow("parcelas em aberto")
        << 1 << QStringList{}
        << Texto("- valor do contrato R$ 50.000,00, recebido R$ 9.010,44: faltam R$ 40.989,56\n"
                 "- 2 parcelas em aberto, no total de R$ 2.000,03\n"
                 "- 1 parcela cancelada sem renegociação nem transferência do plano (5), no "
                 "total de R$ 1.000,00")
        << QString();
    // With 6 and 7 paid, 9010.44 + 2000.03 = 11010.47 has been received, but the contract is still
    // 50000. Installment 5 is still cancelled with nothing replacing it.
    QTest::newRow("plano curto, tudo pago")
        << 1 << QStringList{pagaSeisESete}
        << Texto("- valor do contrato R$ 50.000,00, recebido R$ 11.010,47: faltam R$ 38.989,53\n"
                 "- 1 parcela cancelada sem renegociação nem transferência do plano (5), no "
                 "total de R$ 1.000,00")
        << QString();
    // The renegotiation's installment 6 (1 000,01) replaced 5 (1 000,00): the contract grew 0,01.
    QTest::newRow("renegociação coberta")
        << 1
        << QStringList{pagaSeisESete, renegocia,
                       QStringLiteral("UPDATE LOTE SET VALOR_ORIGINAL = 11010.46 WHERE ID = 1")}
        << QString() << QStringLiteral("11010.47");
    // The readjustment adds 2000.03 − 1818.20 = 181.83, and the renegotiation adds 0.01, so the
    // contract is 11010.47 + 181.83 + 0.01 = 11192.31. With 11010.47 received, 181.84 is missing.
    QTest::newRow("renegociação e reajuste a receber")
        << 1
        << QStringList{pagaSeisESete, renegocia, precoPago,
                       QStringLiteral(
                           "INSERT INTO REAJUSTE (ID_EMPRESA, ID_LOTE, INDICE, MES_REFERENCIA, "
                           "MES_INICIAL, MES_FINAL, FATOR_ACUMULADO, FATOR, VALOR_ANTES, "
                           "VALOR_DEPOIS, DATA_REAJUSTE) VALUES (1, 1, 'IGP-M', '2025-03-01', "
                           "'2024-03-01', '2025-02-01', 1.1, 1.1, 1818.20, 2000.03, "
                           "'2025-03-05')")}
        << Texto("- valor do contrato R$ 11.192,31, recebido R$ 11.010,47: faltam R$ 181,84")
        << QString();
    // The former buyer's installment 5 was cancelled when the plan passed to João.
    QTest::newRow("plano transferido")
        << 1
        << Transferencia +
               QStringList{pagaSeisESete, precoPago,
                           QStringLiteral("UPDATE TITULO SET ID_CLIENTE = 3 WHERE ID = 5")}
        << QString() << QStringLiteral("11010.47");
    // Everything else would be settled, as in "renegociação coberta". Only the payment dated 2099
    // is listed.
    QTest::newRow("pagamento com data futura")
        << 1
        << QStringList{pagaSeisESete, renegocia,
                       QStringLiteral("UPDATE LOTE SET VALOR_ORIGINAL = "
                                      "11010.46 WHERE ID = 1"),
                       QStringLiteral("UPDATE TITULO SET DATA_BAIXA = '2099-05-10' WHERE ID = 7")}
        << Texto("- 1 parcela com data de pagamento futura (7): corrija a data do pagamento")
        << QString();
    // Lot 4 has no installments. Its 30000 down payment covers the whole price.
    QTest::newRow("venda à vista") << 4 << QStringList{} << QString() << QStringLiteral("30000.00");
}

void TstDocumentosLote::quitacao()
{
    QFETCH(int, lote);
    QFETCH(QStringList, comandos);
    QFETCH(QString, pendencias);
    QFETCH(QString, totalPago);
    ExecutaTodos(comandos);
    // An empty pendency text means the declaration must be issued. The other rows expect the
    // refusal message and leave totalPago empty.
    if (pendencias.isEmpty()) {
        const TQuitacao quitacao = fuQuitacao(lote);
        QCOMPARE(Valor(quitacao.TotalPago), totalPago);
        // Being issued means the amount paid reaches the contract value, and may exceed it:
        // 11010.47 against 11010.46 in the renegotiation rows.
        QVERIFY(quitacao.TotalPago >= quitacao.ValorContrato);
        return;
    }
    // Each pendency is listed on its own line after a fixed heading. In the expected text, "R$ "
    // is rewritten with a no-break space before it is compared.
    try {
        fuQuitacao(lote);
        QFAIL("a quitação devia ser recusada");
    } catch (const EZfErro& erro) {
        // Amounts keep "R$" on their line: a no-break space between them.
        QCOMPARE(
            erro.Mensagem(),
            Texto("O contrato C-1 não está quitado; a declaração de quitação não pode ser "
                  "emitida:\n") +
                QString(pendencias)
                    .replace(QStringLiteral("R$ "), QStringLiteral("R$") + QChar(QChar::Nbsp)));
    }
}

void TstDocumentosLote::quitacaoEmPdf()
{
    const QString auditadas = QStringLiteral(
        "SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = 4 AND OPERACAO = 'Declaração de "
        "quitação' AND VALOR_NOVO LIKE 'Contrato C-AV; cliente %; total pago 30.000,00'");
    // The audit count is read before and after, as in informeEmPdf, so rows from earlier runs do
    // not change the result.
    const int antes = fuGetFieldSelectRaise(auditadas).toInt();
    TRelDeclaracaoQuitacao relatorio;
    relatorio.DefineLote(4);
    relatorio.Prepara();
    QCOMPARE(fuGetFieldSelectRaise(auditadas).toInt(), antes + 1);
    // The down payment is lot 4's only payment, so the last payment date is the purchase date,
    // 01/06/2023.
    QCOMPARE(relatorio.Quitacao().UltimoPagamento, QDate(2023, 6, 1));
    const QString arquivo = QStringLiteral(GLEBRANO_CAPTURAS "/declaracao_quitacao.pdf");
    relatorio.GravaPDF(arquivo);
    const QString texto = TextoDoPdf(arquivo);
    for (const QString& esperado :
         {Texto("Declaração de Quitação"), Texto("Maria Souza Lima"), Texto("contrato nº C-AV"),
          Texto("Valor do contrato: R$ 30.000,00"), Texto("R$ 30.000,00"), Texto("01/06/2023"),
          Texto("Nada mais é devido"), Texto("Gleba Verde Ltda CNPJ 47.182.935/0001-08")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + texto));
}

void TstDocumentosLote::informeDoDialogoDoLote()
{
    // The message boxes that the dialogs open are closed automatically while the test runs, and
    // the text of the last one stays readable through UltimoTexto.
    TFechaMensagens mensagens;
    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("C-1")});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    int linhasNaPrevia = -1;
    QString quitacaoRecusada;
    // Each handler is registered before the action that opens its dialog: lot edit, then the year
    // prompt, then the preview. Because the dialogs are modal, the code after each accept, reject
    // or click runs only once that dialog has closed.
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        QuandoAbrir<QInputDialog>([&](QInputDialog* ano) {
            ano->setIntValue(2024);
            QuandoAbrir<TFrmRelPrevia>([&](TFrmRelPrevia* previa) {
                linhasNaPrevia = previa->Relatorio().Query()->RecordCount();
                previa->reject();
            });
            ano->accept();
        });
        // This button asks for the year and then shows the preview of the statement.
        d->btInformePagamentos->click();
        // The refusal as the clerk sees it, kept in the build folder to be looked at.
        QTimer::singleShot(0, [] {
            // Queued before the next click, so this runs inside the event loop of the message box
            // that the click opens, and the active modal widget is that box.
            if (QWidget* caixa = QApplication::activeModalWidget())
                caixa->grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/quitacao_recusada.png"));
        });
        d->btDeclaracaoQuitacao->click();
        quitacaoRecusada = mensagens.UltimoTexto();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    // The 2024 preview has four rows: down payment and installments 1 to 3.
    QCOMPARE(linhasNaPrevia, 4);
    QVERIFY2(
        quitacaoRecusada.contains(Texto("- 2 parcelas em aberto, no total de R$\u00A02.000,03")),
        qPrintable(quitacaoRecusada));
}

// A lot that changed hands in the year: the clerk chooses whose statement.
void TstDocumentosLote::informeDoDialogoPorComprador()
{
    // Because of the transfer, the year has two buyers, so a second input dialog asks whose
    // statement to show.
    ExecutaTodos(Transferencia);
    TFechaMensagens mensagens;
    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("C-1")});
    tela.AcPesquisar->trigger();
    QStringList compradores;
    QString comprador;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        QuandoAbrir<QInputDialog>([&](QInputDialog* ano) {
            ano->setIntValue(2024);
            // The choice dialog opens only after the year is accepted, so its handler is
            // registered inside the year handler.
            QuandoAbrir<QInputDialog>([&](QInputDialog* escolha) {
                compradores = escolha->comboBoxItems();
                // The first item is Maria's period, which ends on the day before the transfer.
                escolha->setTextValue(compradores.value(0));
                QuandoAbrir<TFrmRelPrevia>([&](TFrmRelPrevia* previa) {
                    // The preview's report is cast to the statement report so that the chosen
                    // buyer's name can be read back.
                    comprador = static_cast<const TRelInformePagamentos&>(previa->Relatorio())
                                    .Informe()
                                    .Lote.ClienteNome;
                    // Kept in the build folder to be looked at.
                    previa->grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/informe_previa.png"));
                    previa->reject();
                });
                escolha->accept();
            });
            ano->accept();
        });
        d->btInformePagamentos->click();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    // Each item shows the buyer and their part of the year, e.g. João from 10/05/2024 to the
    // year's end.
    QCOMPARE(compradores, (QStringList{Texto("Maria Souza Lima (01/01/2024 a 09/05/2024)"),
                                       Texto("João Araújo da Silva (10/05/2024 a 31/12/2024)")}));
    QCOMPARE(comprador, Texto("Maria Souza Lima"));
}

void TstDocumentosLote::informesDaAbaRelatorios()
{
    TFechaMensagens mensagens;
    const QString pasta = m_pasta.filePath(QStringLiteral("aba"));
    TFrmInformePagamentos dialogo;
    // The filter starts without restrictions, so every lot of company 1 with a buyer is looked at:
    // 1, 4 and 5. Lot 2 has no buyer and lot 3 belongs to company 2.
    dialogo.edAno->setValue(2025);
    dialogo.edPasta->setText(pasta);
    // Filtering writes the PDFs straight away and then reports the result in a message box.
    dialogo.btFiltrar->click();
    // Lot 1 has its statement; lot 4 was paid off in 2023, lot 5 bought in 2026.
    QCOMPARE(dialogo.Gravados().Arquivos.size(), std::size_t(1));
    // There was no transfer in 2025, so the file name has no client suffix.
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("informe_2025_quadra_4_lote_7.pdf"));
    QCOMPARE(dialogo.Gravados().Arquivos.front().Arquivo, arquivo);
    QVERIFY(TextoDoPdf(arquivo).contains(Texto("Total pago até 31/12/2025: R$ 9.010,44")));
    // The summary counts the files written and the lots left out, by reason, with one indented
    // line per contract. The folder is shown with native separators.
    QCOMPARE(mensagens.UltimoTexto(),
             Texto("1 informe de 2025 gravado(s) na pasta %1.\n"
                   "2 lote(s) sem informe: 1 comprado(s) depois do ano, 1 quitado(s) em ano "
                   "anterior.\n"
                   "  Contrato C-AV: quitado em 2023.\n"
                   "  Contrato C-26: comprado em 20/01/2026.")
                 .arg(QDir::toNativeSeparators(pasta)));

    // A filter that keeps no lot says so and writes nothing.
    mensagens.Limpa();
    // A contract that does not exist leaves no lot, so nothing is written and only the message is
    // shown.
    dialogo.FcContrato->SetItens({QStringLiteral("NAO-EXISTE")});
    dialogo.btFiltrar->click();
    QCOMPARE(mensagens.UltimoTexto(), Texto("Nenhum lote com comprador atende aos filtros."));
}

void TstDocumentosLote::ferramentaDeLinhaDeComando()
{
    // The tool runs as a separate process, so the test database's connection is written to an ini
    // file that it reads through --config.
    const QString ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    TestDatabase::GravaConfiguracao(ini, TestDatabase::Conexao(Banco));
    // Starts the tool with the config, the user CAIXA and the "informe" command, plus the given
    // arguments. It returns the exit code and fills the output and error text.
    const auto roda = [&](const QStringList& argumentos, QString* saida, QString* erro) {
        QProcess ferramenta;
        ferramenta.start(QStringLiteral(GLEBRANO_BANCO_EXE),
                         QStringList{QStringLiteral("--config"), ini, QStringLiteral("--usuario"),
                                     QStringLiteral("CAIXA"), QStringLiteral("informe")} +
                             argumentos);
        // If the tool has not finished after two minutes, the result is -1 and no output is read.
        if (!ferramenta.waitForFinished(120000))
            return -1;
        *saida = QString::fromUtf8(ferramenta.readAllStandardOutput());
        *erro = QString::fromUtf8(ferramenta.readAllStandardError());
        return ferramenta.exitCode();
    };
    const QString pasta = m_pasta.filePath(QStringLiteral("ferramenta"));
    QString saida;
    QString erro;
    QCOMPARE(roda({QStringLiteral("--ano"), QStringLiteral("2024"), QStringLiteral("--contrato"),
                   QStringLiteral("C-1"), QStringLiteral("--saida"), pasta},
                  &saida, &erro),
             0);
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("informe_2024_quadra_4_lote_7.pdf"));
    // Standard output has one line per file written: the contract, a tab and the file's path.
    QCOMPARE(saida, QStringLiteral("C-1\t") + arquivo + QLatin1Char('\n'));
    QVERIFY(TextoDoPdf(arquivo).contains(Texto("Saldo a pagar em 31/12/2024: R$ 3.000,03")));

    // Another company's contract is not found; a wrong year is a wrong command line.
    QCOMPARE(roda({QStringLiteral("--ano"), QStringLiteral("2024"), QStringLiteral("--contrato"),
                   QStringLiteral("OUTRA"), QStringLiteral("--saida"), pasta},
                  &saida, &erro),
             1);
    QVERIFY2(erro.contains(Texto("Contrato OUTRA não encontrado.")), qPrintable(erro));
    // "24" is not accepted as a year. Exit code 2 is separate from 1, which the run on another
    // company's contract returns.
    QCOMPARE(roda({QStringLiteral("--ano"), QStringLiteral("24"), QStringLiteral("--saida"), pasta},
                  &saida, &erro),
             2);

    // Every lot: the ones left out are counted on standard error with their reason.
    QCOMPARE(
        roda({QStringLiteral("--ano"), QStringLiteral("2025"), QStringLiteral("--saida"), pasta},
             &saida, &erro),
        0);
    // Without --contrato, every lot is looked at, but only C-1 gets a 2025 file. C-AV and C-26 are
    // reported on standard error.
    QCOMPARE(saida, QStringLiteral("C-1\t") +
                        QDir(pasta).filePath(QStringLiteral("informe_2025_quadra_4_lote_7.pdf")) +
                        QLatin1Char('\n'));
    // The lines left out match the dialog's message, each one ending in a newline.
    for (const QString& esperado :
         {Texto("2 lote(s) sem informe: 1 comprado(s) depois do ano, 1 quitado(s) em ano "
                "anterior.\n"),
          Texto("  Contrato C-AV: quitado em 2023.\n"),
          Texto("  Contrato C-26: comprado em 20/01/2026.\n")})
        QVERIFY2(erro.contains(esperado), qPrintable(erro));
}

// QTEST_MAIN builds the application object that the screens need and runs every test slot. The
// included moc file comes from the Q_OBJECT class declared in this source.
QTEST_MAIN(TstDocumentosLote)
#include "tst_documentos_lote.moc"
