/*
 * Prints each management report on the demo database extended with a second company, and checks
 * rows, group counts and totals against SQL of the test's own, the PDF text, the filter dialogs,
 * the record screens' print dialog, the spreadsheet output and the command-line tool. initTestCase
 * loads the demo data and the migration holding the screens' report catalogue, registers the
 * reports, and adds company 2's lot, installment, account and boleto, plus the boletos and return
 * rows of company 1 that the demo lacks. Totals are compared as exact decimal text: TRelSoma's
 * TextoDecimal against a CAST AS CHAR of an SQL sum of values each rounded to cents. init signs in
 * user 1 of company 1 before every slot; slots that change accounts, boletos or the SQL mode put
 * them back, while others leave their rows in place, so the slots' order matters.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "forms/UZfForm.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "forms/ZfRegistroTelas.h"
#include "reports/RelBandas.h"
#include "reports/RelPlanilha.h"
#include "reports/UFrmFiltroBoletoEmitido.h"
#include "reports/UFrmFiltroLote.h"
#include "reports/UFrmFiltroLoteDetalhado.h"
#include "reports/UFrmRelPrevia.h"
#include "reports/UFrmZfImpressaoFireDac.h"
#include "reports/URelClientes.h"
#include "reports/UZfQuickRep.h"
#include "reports/ZfCatalogoRelatorios.h"
#include "reports/ZfRelatorio.h"
#include "sales/UFrmCliente.h"
#include "tests/reports/LeitorOffice.h"
#include "tests/reports/LeitorPdf.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

// The management reports and the print dialog of the record screens on the
// demo data: rows and totals against SQL of their own, the PDF's text, the
// filters, the signed-in company's isolation and the spreadsheet and tool
// outputs.
class TstRelatorios : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void somaExataDeValoresComCentavos();
    void relatoriosEmPdf_data();
    void relatoriosEmPdf();
    void titulosVencidosPorLote();
    void titulosVencidosDaContaPadrao_data();
    void titulosVencidosDaContaPadrao();
    void rodamSobOnlyFullGroupBy();
    void filtrosRestringemLinhas_data();
    void filtrosRestringemLinhas();
    void periodoNoTitulo();
    void enterFiltra_data();
    void enterFiltra();
    void boletosEmitidosPagosECancelados();
    void resultadoVazioImprimeCabecalhoETotaisZerados();
    void soDaEmpresaDoUsuario();
    void valorDaParcelaDoLote_data();
    void valorDaParcelaDoLote();
    void listaDeRelatoriosDaTela();
    void apenasRegistroAtual();
    void imprimirDaTelaDeClientes();
    void fichaDoLoteComParcelas();
    void relatorioNaoConfigurado();
    void planilhaXlsx();
    void planilhaComoORelatorioMostra();
    void planilhaGuardaContagemDosGrupos_data();
    void planilhaGuardaContagemDosGrupos();
    void ferramentaDeLinhaDeComando();
    void capturaPrevias();

private:
    // Holds every PDF, spreadsheet and settings file written; QTemporaryDir removes the folder
    // with the test object.
    QTemporaryDir m_pasta;
};

namespace {

// Literals with accents are written in UTF-8 in this file, so they are read as UTF-8.
QString Texto(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Returns the single value of a one-value query.
QVariant Valor(const QString& sql)
{
    return fuGetFieldSelectRaise(sql);
}

// The text of the PDF as laid out on the page.
QString TextoNaPagina(const QString& arquivo)
{
    // With -layout each printed line stays together, so a label and the value beside it can be
    // searched for as one string.
    return TextoDoPdf(arquivo, {QStringLiteral("-layout")});
}

// With no condition and an empty period, the report prints everything the signed-in company has.
std::unique_ptr<TZfRelatorio> Preparado(const char* classe, const QString& condicao = QString(),
                                        const TRelPeriodo& periodo = {})
{
    std::unique_ptr<TZfRelatorio> relatorio = CriaRelatorio(QString::fromLatin1(classe));
    relatorio->Prepara(condicao, periodo);
    return relatorio;
}

// Callers use it for the summary band, which comes last; the list must not be empty.
const TRelBanda& UltimaBanda(const std::vector<TRelBanda>& bandas)
{
    return bandas.back();
}

// The exact decimal text of an SQL sum ("1234.50").
QString Decimal(const QString& sql)
{
    // The server's own text for a decimal, e.g. 1234.50 with its trailing zero, to compare with
    // TextoDecimal's text.
    return Valor(QStringLiteral("SELECT CAST((%1) AS CHAR)").arg(sql)).toString();
}

} // namespace

void TstRelatorios::initTestCase()
{
    QVERIFY(m_pasta.isValid());
    InstalaFramework();
    InstalaInterfaceQuery();
    TestDatabase::Prepara(QStringLiteral("tst_relatorios"), true);
    // The catalogue rows of the screens' own reports (kept when already applied).
    TestDatabase::CarregaArquivo(QStringLiteral("tst_relatorios"),
                                 TestDatabase::ArquivoDoProjeto(QStringLiteral(
                                     "db/migrations/0007_relatorios_das_telas.sql")));
    // Registered before any report is created by class name.
    RegistraRelatorios();
    // A second company with one lot, one overdue installment, a boleto and a
    // return event: none of it may reach company 1's reports.
    for (const char* sql : {
             "INSERT INTO EMPRESA (ID, NOME) VALUES (2, 'Outra Loteadora')",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (900, 'F', '39053344705', 'Cliente Da Outra Empresa', 2)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "QUANTIDADE_PARCELAS, VALOR_ORIGINAL, ID_EMPRESA) "
             "VALUES (900, 99, 99, 'OUTRA-1', 2, 900, 1, 500, 2)",
             "INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
             "DATA_VENCIMENTO, VALOR_TITULO, ID_EMPRESA) "
             "VALUES (90000, 900, 1, 900, 1, '2024-01-10', 500, 2)",
             "INSERT INTO BANCO_CONFIGURACAO (ID, ID_BANCO, DESCRICAO, ID_EMPRESA, PADRAO, "
             "PERCENTUAL_MULTA, PERCENTUAL_JUROS) "
             "VALUES (90, '104', 'CAIXA - OUTRA LOTEADORA', 2, '1', 2, 0.033)",
             // Boletos and return events of company 1 (the demo has none).
             "INSERT INTO BOLETO (ID_BOLETO, ID_BANCO, ID_EMPRESA, ID_CLIENTE, "
             "ID_BOLETO_SITUACAO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_TITULO, "
             "MEU_NUMERO_BANCO, NOSSO_NUMERO_BANCO) "
             "SELECT 100 + T.ID, '104', 1, T.ID_CLIENTE, 1, "
             "DATE_ADD('2026-11-01', INTERVAL T.ID % 20 DAY), T.DATA_VENCIMENTO, T.VALOR_TITULO, "
             "CONCAT('M', T.ID), CONCAT('1400000000', T.ID) "
             "FROM TITULO T WHERE T.ID_EMPRESA = 1 AND T.ID_TITULO_SITUACAO = 1 "
             "ORDER BY T.ID LIMIT 30",
             "INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) "
             "SELECT ID_BOLETO, ID_BOLETO - 100 FROM BOLETO WHERE ID_EMPRESA = 1",
             "INSERT INTO BOLETO (ID_BOLETO, ID_BANCO, ID_EMPRESA, ID_CLIENTE, "
             "ID_BOLETO_SITUACAO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_TITULO) "
             "VALUES (99000, '104', 2, 900, 1, '2026-11-05', '2024-01-10', 500)",
             "INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) VALUES (99000, 90000)",
             "INSERT INTO TITULO_RETORNO (ARQUIVO_RETORNO, OCORRENCIA, NOSSO_NUMERO_BANCO, "
             "MEU_NUMERO, CONTRATO, PARCELA, SACADO, DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, "
             "VALOR_PAGO, VALOR_JUROS, VALOR_DESCONTO, IMPORTADO, ID_EMPRESA, LIQUIDACAO) "
             "SELECT 'R1.ret', '06', T.NOSSO_NUMERO_BANCO, CONCAT('M', T.ID), L.CONTRATO, "
             "T.PARCELA, C.NOME, T.DATA_VENCIMENTO, T.DATA_BAIXA, T.VALOR_TITULO, T.VALOR_PAGO, "
             "0, 0, '1', 1, '1' FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
             "JOIN CLIENTE C ON C.ID = L.ID_CLIENTE "
             "WHERE T.ID_TITULO_SITUACAO = 2 AND L.ID_EMPRESA = 1 "
             "AND T.DATA_BAIXA >= '2026-10-01'",
             // A CNAB 400 payment ("21") that matched no lot still counts as paid; an
             // entry confirmation and another company's payment do not.
             "INSERT INTO TITULO_RETORNO (ARQUIVO_RETORNO, OCORRENCIA, CONTRATO, PARCELA, "
             "SACADO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA, LIQUIDACAO) VALUES "
             "('R1.ret', '02', 'X', 1, 'Entrada confirmada', '2026-11-10', 10, 0, 1, NULL), "
             "('R2.ret', '06', 'OUTRA-1', 1, 'Cliente Da Outra Empresa', '2026-11-10', 500, 500, "
             "2, '1'), "
             "('R3.ret', '21', NULL, NULL, 'Pagador Sem Lote', '2026-11-12', 75, 75.25, 1, '1')",
         })
        ExecutaSQL(QString::fromUtf8(sql));
}

void TstRelatorios::init()
{
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
}

void TstRelatorios::somaExataDeValoresComCentavos()
{
    // Ten thousand installments of 0,10 and one of 2,675 (printed 2,68):
    // binary floating point would drift, the printed column adds up exactly.
    TRelSoma soma(QStringLiteral("###,##0.00"));
    // Ten thousand installments of 0.10 add 100000 units of a cent.
    for (int i = 0; i < 10000; ++i)
        soma.Adiciona(0.1);
    // 2.675 counts as 268 cents, half rounding up, so the units come to 100000 + 268 = 100268.
    soma.Adiciona(2.675);
    // An empty value adds nothing to the sum.
    soma.Adiciona(QVariant());
    QCOMPARE(soma.Unidades(), qint64(100268));
    QCOMPARE(soma.TextoDecimal(), QStringLiteral("1002.68"));
    QCOMPARE(soma.Texto(), QStringLiteral("1.002,68"));
    TRelSoma negativa(QStringLiteral("0.00"));
    // -1.005 counts as -101 cents, rounding away from zero; adding 50 gives -51, written -0.51.
    negativa.Adiciona(-1.005);
    negativa.Adiciona(0.5);
    QCOMPARE(negativa.TextoDecimal(), QStringLiteral("-0.51"));
}

void TstRelatorios::relatoriosEmPdf_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("titulo");
    // A row the report must list, as pdftotext reads it.
    QTest::addColumn<QString>("linhaSql");
    // The grand total computed by SQL of its own (empty: the report has none).
    QTest::addColumn<QString>("totalSql");
    QTest::addColumn<QString>("rotuloTotal");

    // The overdue total: each value plus the account's fine percentage and, for each day since it
    // fell due, the daily interest percentage, cast to DECIMAL and rounded to cents before
    // summing; e.g. 1000 overdue 10 days at 2 % and 0.033 % a day gives 1000 + 20 + 3.30 =
    // 1023.30.
    QTest::newRow("Titulos Vencidos")
        << "TRelTituloEmAberto" << Texto("Titulos Vencidos por Quadra/Lote")
        << "SELECT C.NOME FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
           "JOIN CLIENTE C ON C.ID = L.ID_CLIENTE WHERE L.ID_EMPRESA = 1 "
           "AND T.ID_TITULO_SITUACAO = 1 AND T.DATA_VENCIMENTO < CURDATE() "
           "ORDER BY L.QUADRA, L.LOTE LIMIT 1"
        << "SELECT SUM(ROUND(CAST(T.VALOR_TITULO + T.VALOR_TITULO * B.PERCENTUAL_MULTA / 100 "
           "+ DATEDIFF(NOW(), T.DATA_VENCIMENTO) * T.VALOR_TITULO * B.PERCENTUAL_JUROS / 100 "
           "AS DECIMAL(30,10)), 2)) FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
           "JOIN BANCO_CONFIGURACAO B ON B.ID_BANCO = '104' AND B.ID_EMPRESA = 1 "
           "WHERE L.ID_EMPRESA = 1 AND T.ID_TITULO_SITUACAO = 1 "
           "AND T.DATA_VENCIMENTO < CURDATE()"
        << Texto("Total em aberto:");
    // The row looked for is the last lot with installments, by block and lot in reverse; this
    // report has no grand total to check.
    QTest::newRow("Resumo Financeiro")
        << "TRelTituloSintetico" << Texto("Resumo Financeiro")
        << "SELECT L.CONTRATO FROM LOTE L JOIN TITULO T ON T.ID_LOTE = L.ID "
           "WHERE L.ID_EMPRESA = 1 ORDER BY L.QUADRA DESC, L.LOTE DESC LIMIT 1"
        << ""
        << "";
    // Expects a client of company 1's first lot by block and lot; no total is checked.
    QTest::newRow("Relatório de Pagamento")
        << "TRelTituloTransferencia" << Texto("Relatório de Pagamento")
        << "SELECT C.NOME FROM LOTE L JOIN CLIENTE C ON C.ID = L.ID_CLIENTE "
           "WHERE L.ID_EMPRESA = 1 ORDER BY L.QUADRA, L.LOTE LIMIT 1"
        << ""
        << "";
    // The lots report's total is the sum of all open installments of company 1, each rounded to
    // cents.
    QTest::newRow("Relatório de Lotes")
        << "TRelLotes" << Texto("Relatório de Lotes")
        << "SELECT C.CPF_CNPJ FROM LOTE L JOIN CLIENTE C ON C.ID = L.ID_CLIENTE "
           "WHERE L.ID_EMPRESA = 1 ORDER BY L.QUADRA, L.LOTE LIMIT 1"
        << "SELECT SUM(ROUND(CAST(T.VALOR_TITULO AS DECIMAL(30,10)), 2)) FROM TITULO T "
           "JOIN LOTE L ON L.ID = T.ID_LOTE WHERE L.ID_EMPRESA = 1 AND T.ID_TITULO_SITUACAO = 1"
        << Texto("Valor Total à Receber");
    // Looks for the smallest MEU_NUMERO among company 1's paid return rows; the total adds what
    // was paid, including the payment that matched no lot.
    QTest::newRow("Retorno Bancário")
        << "TRelRetornoBancario" << Texto("Relatório de Acompanhamento de Título")
        << "SELECT MIN(MEU_NUMERO) FROM TITULO_RETORNO WHERE LIQUIDACAO = '1' "
           "AND ID_EMPRESA = 1"
        << "SELECT SUM(ROUND(CAST(VALOR_PAGO AS DECIMAL(30,10)), 2)) FROM TITULO_RETORNO "
           "WHERE LIQUIDACAO = '1' AND ID_EMPRESA = 1"
        << Texto("Total Pago:");
    // Expects the smallest nosso número of company 1's boletos, and a total over all of that
    // company's boletos.
    QTest::newRow("Boleto Emitidos")
        << "TRelBoletoEmitido" << Texto("Relatório de Boletos Emitidos")
        << "SELECT MIN(NOSSO_NUMERO_BANCO) FROM BOLETO WHERE ID_EMPRESA = 1"
        << "SELECT SUM(ROUND(CAST(VALOR_TITULO AS DECIMAL(30,10)), 2)) FROM BOLETO "
           "WHERE ID_EMPRESA = 1"
        << Texto("Valor Total:");
}

void TstRelatorios::relatoriosEmPdf()
{
    QFETCH(QString, classe);
    QFETCH(QString, titulo);
    QFETCH(QString, linhaSql);
    QFETCH(QString, totalSql);
    QFETCH(QString, rotuloTotal);
    auto relatorio = Preparado(classe.toLatin1().constData());
    // Each report must have rows on the demo data.
    QVERIFY(relatorio->Query()->RecordCount() > 0);
    const QString arquivo = m_pasta.filePath(classe + QStringLiteral(".pdf"));
    relatorio->GravaPDF(arquivo);
    const QString texto = TextoNaPagina(arquivo);
    QVERIFY2(texto.contains(titulo), qPrintable(texto.left(400)));
    QVERIFY(texto.contains(QStringLiteral("Página: 1")));
    // The row looked for is read from the database, not written as a literal.
    const QString linha = Valor(linhaSql).toString();
    QVERIFY2(texto.contains(linha), qPrintable(linha));
    // Rows of the data table without a totalSql end here.
    if (totalSql.isEmpty())
        return;
    const std::vector<TRelBanda> bandas = relatorio->Bandas();
    const TRelBanda& resumo = UltimaBanda(bandas);
    // The last band is the summary, and its last total is the grand total.
    QCOMPARE(resumo.Tipo, TRelTipoBanda::Resumo);
    const TRelTotalCalculado& total = resumo.Totais.back();
    QCOMPARE(total.Soma.TextoDecimal(), Decimal(totalSql));
    // The label, one space and the printed total must sit together on the page.
    QVERIFY2(texto.contains(rotuloTotal + QLatin1Char(' ') + total.Texto),
             qPrintable(rotuloTotal + QLatin1Char(' ') + total.Texto));
}

void TstRelatorios::titulosVencidosPorLote()
{
    auto relatorio = Preparado("TRelTituloEmAberto");
    const std::vector<TRelBanda> bandas = relatorio->Bandas();
    // Lots with at least one open installment due before today.
    const int lotes =
        Valor(QStringLiteral("SELECT COUNT(DISTINCT T.ID_LOTE) FROM TITULO T JOIN LOTE L "
                             "ON L.ID = T.ID_LOTE WHERE L.ID_EMPRESA = 1 AND "
                             "T.ID_TITULO_SITUACAO = 1 AND T.DATA_VENCIMENTO < CURDATE()"))
            .toInt();
    int cabecalhos = 0;
    int rodapes = 0;
    for (const TRelBanda& banda : bandas) {
        // A bool adds as 0 or 1, so these count the group headers and footers.
        cabecalhos += banda.Tipo == TRelTipoBanda::CabecalhoGrupo;
        rodapes += banda.Tipo == TRelTipoBanda::RodapeGrupo;
    }
    // More than one lot, so that grouping is really exercised.
    QVERIFY(lotes > 1);
    QCOMPARE(cabecalhos, lotes);
    QCOMPARE(rodapes, lotes);

    // The first group: its lot, count and sum of installment values.
    QCOMPARE(bandas.front().Tipo, TRelTipoBanda::CabecalhoGrupo);
    // A group header's Campos are label and value pairs: the block first, the lot second.
    const QString quadra = bandas.front().Campos[0].second;
    const QString lote = bandas.front().Campos[1].second;
    const QString filtroLote = QStringLiteral(" FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
                                              "WHERE L.QUADRA = %1 AND L.LOTE = %2 AND "
                                              "T.ID_TITULO_SITUACAO = 1 AND "
                                              "T.DATA_VENCIMENTO < CURDATE()")
                                   .arg(quadra, lote);
    // The first footer closes the first group.
    auto rodape = std::find_if(bandas.begin(), bandas.end(), [](const TRelBanda& b) {
        return b.Tipo == TRelTipoBanda::RodapeGrupo;
    });
    // In a group footer, Totais[0] holds the count and Totais[1] the sum of the values.
    QCOMPARE(rodape->Totais[0].Contagem,
             Valor(QStringLiteral("SELECT COUNT(*)") + filtroLote).toLongLong());
    QCOMPARE(
        rodape->Totais[1].Soma.TextoDecimal(),
        Decimal(QStringLiteral("SELECT SUM(ROUND(CAST(T.VALOR_TITULO AS DECIMAL(30,10)), 2))") +
                filtroLote));
    // Due today is not overdue.
    const int hoje = Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO T JOIN LOTE L ON L.ID = "
                                          "T.ID_LOTE WHERE L.ID_EMPRESA = 1 AND "
                                          "T.ID_TITULO_SITUACAO = 1 AND T.DATA_VENCIMENTO < "
                                          "CURDATE() + INTERVAL 1 DAY"))
                         .toInt();
    // Moves company 1's earliest future open installment to today; it is not moved back, so later
    // slots see it due today.
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET DATA_VENCIMENTO = CURDATE() WHERE ID = "
                              "(SELECT ID FROM (SELECT MIN(ID) AS ID FROM TITULO WHERE "
                              "ID_EMPRESA = 1 AND ID_TITULO_SITUACAO = 1 AND "
                              "DATA_VENCIMENTO > CURDATE()) X)"));
    auto denovo = Preparado("TRelTituloEmAberto");
    // hoje counts the installments due up to and including today, taken before the move; the
    // rebuilt report must not exceed it and must match the first report's count, so the one now
    // due today is not listed.
    QVERIFY(hoje >= denovo->Query()->RecordCount());
    QCOMPARE(denovo->Query()->RecordCount(), relatorio->Query()->RecordCount());
}

void TstRelatorios::titulosVencidosDaContaPadrao_data()
{
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("erro");
    // A second account of company 1 with the same bank, id 50, whose fine and interest differ from
    // the demo's; %1 sets whether it is marked as default.
    const QString outraConta =
        QStringLiteral("INSERT INTO BANCO_CONFIGURACAO (ID, ID_BANCO, DESCRICAO, ID_EMPRESA, "
                       "PADRAO, PERCENTUAL_MULTA, PERCENTUAL_JUROS) VALUES (50, '104', 'CAIXA - "
                       "CONTA ANTIGA', 1, '%1', 10, 1)");
    const QString semConta = Texto(
        "A empresa não tem conta da Caixa padrão configurada: o valor atual dos títulos vencidos "
        "leva a multa e os juros dessa conta. Configure a conta (padrão) antes de imprimir o "
        "relatório.");
    // Not marked as default, so the total must stay the one computed with the default account.
    QTest::newRow("segunda conta da Caixa") << outraConta.arg(0) << QString();
    // Moving account 1 to company 2 leaves company 1 with no account of that bank.
    QTest::newRow("nenhuma conta da Caixa")
        << QStringLiteral("UPDATE BANCO_CONFIGURACAO SET ID_EMPRESA = 2 WHERE ID = 1") << semConta;
    // The account is still there but no longer marked as default.
    QTest::newRow("nenhuma padrão")
        << QStringLiteral("UPDATE BANCO_CONFIGURACAO SET PADRAO = '0' WHERE ID = 1") << semConta;
    // Both accounts marked as default, so the report has to refuse.
    QTest::newRow("duas padrão") << outraConta.arg(1)
                                 << Texto("A empresa tem 2 contas da Caixa marcadas como padrão: "
                                          "deixe uma só, a da multa e dos juros dos títulos "
                                          "vencidos.");
}

void TstRelatorios::titulosVencidosDaContaPadrao()
{
    QFETCH(QString, ajuste);
    QFETCH(QString, erro);
    // Rebuilds the overdue report and returns the printed text of its summary's Totais[1].
    const auto totalEmAberto = [] {
        return UltimaBanda(Preparado("TRelTituloEmAberto")->Bandas()).Totais[1].Texto;
    };
    // The demo's only account: 2 % fine, 0,033 % a day.
    const QString daContaPadrao = totalEmAberto();
    ExecutaSQL(ajuste);
    QString mensagem;
    QString total;
    // A configuration error arrives as EZfErro; its message is kept instead of failing here.
    try {
        total = totalEmAberto();
    } catch (const EZfErro& falha) {
        mensagem = falha.Mensagem();
    }
    // The accounts are restored before comparing, because a failing QCOMPARE returns from the slot
    // and later slots need the single default account.
    ExecutaSQL(QStringLiteral("DELETE FROM BANCO_CONFIGURACAO WHERE ID = 50"));
    ExecutaSQL(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET ID_EMPRESA = 1, PADRAO = '1' WHERE ID = 1"));
    // An empty erro means the report has to print, with the same total as the default account
    // gave.
    QCOMPARE(mensagem, erro);
    if (erro.isEmpty())
        QCOMPARE(total, daContaPadrao);
}

void TstRelatorios::rodamSobOnlyFullGroupBy()
{
    // Added to the session's mode here and removed at the end, so other slots run in the mode they
    // had.
    ExecutaSQL(
        QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',ONLY_FULL_GROUP_BY')"));
    // Every registered report except the two that the dialog slots print from a screen's query
    // must still return rows under the stricter mode.
    for (const QString& classe : ClassesRelatorios()) {
        if (classe == QLatin1String("TRelClientes") || classe == QLatin1String("TRelFichaLote"))
            continue;
        auto relatorio = CriaRelatorio(classe);
        relatorio->Prepara();
        QVERIFY2(relatorio->Query()->RecordCount() > 0, qPrintable(classe));
    }
    // The summary report groups by lot, and must give one row for each lot of company 1 that has
    // installments.
    auto sintetico = Preparado("TRelTituloSintetico");
    QCOMPARE(sintetico->Query()->RecordCount(),
             Valor(QStringLiteral("SELECT COUNT(DISTINCT T.ID_LOTE) FROM TITULO T JOIN LOTE L "
                                  "ON L.ID = T.ID_LOTE WHERE L.ID_EMPRESA = 1"))
                 .toInt());
    ExecutaSQL(QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, "
                              "'ONLY_FULL_GROUP_BY', '')"));
}

void TstRelatorios::filtrosRestringemLinhas_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    // Rows the filter must leave, counted by SQL of its own.
    QTest::addColumn<QString>("contagemSql");
    // The column name and the typed value, as PreencheFiltros receives them.
    QTest::newRow("vencidos por quadra")
        << "TRelTituloEmAberto"
        << "QUADRA"
        << "2"
        << "SELECT COUNT(*) FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE WHERE L.ID_EMPRESA = 1 "
           "AND L.QUADRA = 2 AND T.ID_TITULO_SITUACAO = 1 AND T.DATA_VENCIMENTO < CURDATE()";
    // Part of a name matches anywhere in it, whatever the case of the letters typed.
    QTest::newRow("pagamento por parte do nome")
        << "TRelTituloTransferencia"
        << "NOME"
        << "souza"
        << "SELECT COUNT(DISTINCT L.ID) FROM LOTE L JOIN TITULO T ON T.ID_LOTE = L.ID "
           "JOIN CLIENTE C ON C.ID = L.ID_CLIENTE WHERE L.ID_EMPRESA = 1 AND C.NOME LIKE '%souza%'";
    // The situation filter takes a list, so the value 3 becomes IN (3).
    QTest::newRow("lotes por situações")
        << "TRelLotes"
        << "SITUACAO_LOTE"
        << "3"
        << "SELECT COUNT(*) FROM VI_LOTES V JOIN LOTE L ON L.QUADRA = V.QUADRA AND L.LOTE = V.LOTE "
           "WHERE L.ID_EMPRESA = 1 AND V.SITUACAO_LOTE IN (3)";
    // A number typed for remaining installments keeps the lots with more than that number.
    QTest::newRow("lotes com parcelas restantes")
        << "TRelLotes"
        << "QTD_PARCELAS_RESTANTES"
        << "30"
        << "SELECT COUNT(*) FROM VI_LOTES V JOIN LOTE L ON L.QUADRA = V.QUADRA AND L.LOTE = V.LOTE "
           "WHERE L.ID_EMPRESA = 1 AND V.QTD_PARCELAS_RESTANTES > 30";
    // Quotes in the value must not change the condition: no name matches it, so the expected count
    // is 0.
    QTest::newRow("aspas no nome não mudam o SQL") << "TRelLotes"
                                                   << "NOME"
                                                   << "' OR '1'='1"
                                                   << "SELECT 0";
}

void TstRelatorios::filtrosRestringemLinhas()
{
    QFETCH(QString, classe);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, contagemSql);
    auto relatorio = CriaRelatorio(classe);
    // Created without a parent; every report's filter dialog shares the same title.
    auto filtro = relatorio->CriaFiltro(nullptr);
    QVERIFY(filtro);
    QCOMPARE(filtro->windowTitle(), Texto("Filtrar Relatório"));
    relatorio->Prepara();
    // The count with no condition, for the check that filtering removes rows.
    const int todas = relatorio->Query()->RecordCount();
    filtro->PreencheFiltros({{coluna, valor}});
    // The dialog's condition is handed to Prepara.
    relatorio->Prepara(filtro->Condicao());
    const int filtradas = relatorio->Query()->RecordCount();
    QCOMPARE(filtradas, Valor(contagemSql).toInt());
    QVERIFY(filtradas < todas);
}

void TstRelatorios::periodoNoTitulo()
{
    // The dialog as the clerk fills it: one date typed, "Filtrar".
    auto relatorio = CriaRelatorio(QStringLiteral("TRelBoletoEmitido"));
    // Registered before the call that opens the filter dialog modally; the handler fills in the
    // dialog and presses Filtrar.
    ExecutaQuandoModal([](QWidget* janela) {
        auto* filtro = qobject_cast<TFrmFiltroRelatorio*>(janela);
        QVERIFY(filtro);
        auto* periodo = filtro->findChild<TZfFiltro*>(QStringLiteral("FcPeriodo"));
        // Only the start date is typed, and the period's end takes the same day.
        TZfFiltro::DefineTextoEditor(periodo->EditorInicial(), QStringLiteral("05/11/2026"));
        filtro->btFiltrar->click();
    });
    relatorio->PreparaComFiltro(nullptr);
    QCOMPARE(relatorio->Periodo().Inicio, QDate(2026, 11, 5));
    QCOMPARE(relatorio->Periodo().Fim, QDate(2026, 11, 5));
    QCOMPARE(relatorio->Query()->RecordCount(),
             Valor(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_EMPRESA = 1 AND "
                                  "DATA_EMISSAO = '2026-11-05'"))
                 .toInt());
    // The first header line carries the title and the period; the next two carry the company's and
    // the development's names.
    QCOMPARE(relatorio->Cabecalho().LinhasCentrais.value(0),
             Texto("Relatório de Boletos Emitidos - Por Data Emissão: 05/11/2026 à 05/11/2026"));
    QCOMPARE(relatorio->Cabecalho().LinhasCentrais.value(1),
             Texto("Gleba Verde Empreendimentos Imobiliários Ltda"));
    QCOMPARE(relatorio->Cabecalho().LinhasCentrais.value(2), Texto("Residencial Vale Verde"));

    // Closing the dialog without "Filtrar" prints everything.
    ExecutaQuandoModal([](QWidget* janela) { janela->close(); });
    relatorio->PreparaComFiltro(nullptr);
    // An empty period, and every boleto of the company.
    QVERIFY(relatorio->Periodo().Vazio());
    QCOMPARE(relatorio->Query()->RecordCount(),
             Valor(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_EMPRESA = 1")).toInt());
}

void TstRelatorios::enterFiltra_data()
{
    QTest::addColumn<bool>("periodo");
    QTest::newRow("contrato") << false;
    QTest::newRow("data do período") << true;
}

// Enter typed in a filter presses "Filtrar", as in a search box.
void TstRelatorios::enterFiltra()
{
    QFETCH(bool, periodo);
    std::unique_ptr<TFrmFiltroRelatorio> dialogo;
    TZfFiltro* filtro = nullptr;
    QString texto;
    // A boleto dialog for the period editor or a lot dialog for the contract editor; both are then
    // held through the shared base-class pointer.
    if (periodo) {
        auto boletos = std::make_unique<TFrmFiltroBoletoEmitido>();
        filtro = boletos->FcPeriodo;
        texto = QStringLiteral("05112026");
        dialogo = std::move(boletos);
    } else {
        auto lotes = std::make_unique<TFrmFiltroLote>();
        filtro = lotes->FcContrato;
        texto = QStringLiteral("2024001");
        dialogo = std::move(lotes);
    }
    dialogo->show();
    // Key events need an active window.
    QApplication::setActiveWindow(dialogo.get());
    QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
    QWidget* editor = filtro->EditorInicial();
    // A compound editor takes the keys in its inner line edit.
    if (auto* linha = editor->findChild<QLineEdit*>())
        editor = linha;
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, texto);
    // Return goes to whichever widget holds the focus after typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Accepted means Enter pressed Filtrar, and the condition built from the typed value is not
    // empty.
    QCOMPARE(dialogo->result(), int(QDialog::Accepted));
    QVERIFY2(!dialogo->Condicao().isEmpty(), qPrintable(dialogo->Condicao()));
}

// "Boleto Emitidos" shows what the return run recorded for a paid boleto (amount and date),
// each boleto's situation, and the cancelled ones in a group of their own after the others, left
// out of "Valor Total:"; without a period its title names the issue dates it lists.
void TstRelatorios::boletosEmitidosPagosECancelados()
{
    // The company's first boleto becomes paid and the next id becomes cancelled.
    const int pago =
        Valor(QStringLiteral("SELECT MIN(ID_BOLETO) FROM BOLETO WHERE ID_EMPRESA = 1")).toInt();
    const int cancelado = pago + 1;
    // Puts both situations back and removes the added return row on any exit, including a failed
    // check, so other slots keep their totals.
    const auto desfaz = qScopeGuard([&] {
        ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 1 WHERE ID_BOLETO IN "
                                  "(%1, %2)")
                       .arg(pago)
                       .arg(cancelado));
        ExecutaSQL(QStringLiteral("DELETE FROM TITULO_RETORNO WHERE ARQUIVO_RETORNO = 'PAGO.ret'"));
    });
    ExecutaSQL(
        QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 2 WHERE ID_BOLETO = %1").arg(pago));
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3 WHERE ID_BOLETO = %1")
                   .arg(cancelado));
    // As the return run stores a payment: the nosso número with 15 digits, what the payer paid.
    ExecutaSQL(QStringLiteral("INSERT INTO TITULO_RETORNO (ARQUIVO_RETORNO, OCORRENCIA, "
                              "NOSSO_NUMERO_BANCO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, "
                              "ID_EMPRESA, LIQUIDACAO) SELECT 'PAGO.ret', '06', "
                              "LPAD(NOSSO_NUMERO_BANCO, 15, '0'), '2026-12-03', VALOR_TITULO, "
                              "1234.56, 1, '1' FROM BOLETO WHERE ID_BOLETO = %1")
                   .arg(pago));
    // The boleto keeps the unpadded number, so the report has to link it to the 15-digit number in
    // the return row.
    const QString nossoPago =
        Valor(
            QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM BOLETO WHERE ID_BOLETO = %1").arg(pago))
            .toString();
    const QString nossoCancelado =
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM BOLETO WHERE ID_BOLETO = %1")
                  .arg(cancelado))
            .toString();

    auto relatorio = Preparado("TRelBoletoEmitido");
    const TRelDefinicao& d = relatorio->Definicao();
    // Column positions looked up by field name; the two new columns must be found.
    const int colNosso = d.IndiceColuna(QStringLiteral("NOSSO_NUMERO_BANCO"));
    const int colPago = d.IndiceColuna(QStringLiteral("VALOR_PAGO"));
    const int colData = d.IndiceColuna(QStringLiteral("DATA_PAGAMENTO"));
    const int colSituacao = d.IndiceColuna(QStringLiteral("SITUACAO"));
    QVERIFY(colData >= 0 && colSituacao >= 0);
    QCOMPARE(d.Colunas[static_cast<std::size_t>(colData)].Titulo, Texto("Dt. Pagamento"));
    QCOMPARE(d.Colunas[static_cast<std::size_t>(colSituacao)].Titulo, Texto("Situação"));

    QStringList grupos;
    QStringList linhaPaga;
    QStringList linhaCancelada;
    int posicaoCancelada = -1;
    int detalhes = 0;
    const std::vector<TRelBanda> bandas = relatorio->Bandas();
    for (const TRelBanda& banda : bandas) {
        // The caption is the header's first field, written as label, space, value.
        if (banda.Tipo == TRelTipoBanda::CabecalhoGrupo)
            grupos << banda.Campos.front().first + QLatin1Char(' ') + banda.Campos.front().second;
        if (banda.Tipo != TRelTipoBanda::Detalhe)
            continue;
        ++detalhes;
        // QStringList::value gives an empty string for a missing index, so a short row matches
        // nothing.
        if (banda.Textos.value(colNosso) == nossoPago)
            linhaPaga = banda.Textos;
        if (banda.Textos.value(colNosso) == nossoCancelado) {
            linhaCancelada = banda.Textos;
            // The position among the detail rows; it equals the last one when the cancelled group
            // comes after every other row.
            posicaoCancelada = detalhes;
        }
    }
    QCOMPARE(grupos, (QStringList{Texto("Boletos: emitidos"),
                                  Texto("Boletos: cancelados (fora do total)")}));
    QCOMPARE(posicaoCancelada, detalhes);
    // The paid row shows what the return recorded: 1234.56 as 1.234,56 and its payment date.
    QCOMPARE(linhaPaga.value(colPago), Texto("1.234,56"));
    QCOMPARE(linhaPaga.value(colData), Texto("03/12/2026"));
    QCOMPARE(linhaPaga.value(colSituacao), Texto("PAGO"));
    QCOMPARE(linhaCancelada.value(colSituacao), Texto("CANCELADO"));
    const TRelTotalCalculado& total = UltimaBanda(bandas).Totais.back();
    QCOMPARE(total.Rotulo, Texto("Valor Total:"));
    // The total leaves out boletos in situation 3.
    QCOMPARE(
        total.Soma.TextoDecimal(),
        Decimal(QStringLiteral("SELECT SUM(ROUND(CAST(VALOR_TITULO AS DECIMAL(30,10)), 2)) "
                               "FROM BOLETO WHERE ID_EMPRESA = 1 AND ID_BOLETO_SITUACAO <> 3")));
    // With no period, the title names the first and the last issue dates of the listed boletos.
    const QString primeira = Valor(QStringLiteral("SELECT DATE_FORMAT(MIN(DATA_EMISSAO), "
                                                  "'%d/%m/%Y') FROM BOLETO WHERE ID_EMPRESA = 1"))
                                 .toString();
    const QString ultima = Valor(QStringLiteral("SELECT DATE_FORMAT(MAX(DATA_EMISSAO), "
                                                "'%d/%m/%Y') FROM BOLETO WHERE ID_EMPRESA = 1"))
                               .toString();
    QCOMPARE(relatorio->Cabecalho().LinhasCentrais.value(0),
             Texto("Relatório de Boletos Emitidos - Por Data Emissão: ") + primeira + Texto(" à ") +
                 ultima);

    // Filtered by a period (the filter's merge writes the SQL in capitals) the groups keep
    // their captions.
    auto filtrado =
        Preparado("TRelBoletoEmitido", QStringLiteral("B.DATA_EMISSAO >= '2026-11-01'"));
    // With a condition given, the first group's caption is still emitidos.
    QStringList gruposFiltrados;
    for (const TRelBanda& banda : filtrado->Bandas())
        if (banda.Tipo == TRelTipoBanda::CabecalhoGrupo)
            gruposFiltrados << banda.Campos.front().second;
    QCOMPARE(gruposFiltrados.value(0), Texto("emitidos"));

    const QString arquivo = m_pasta.filePath(QStringLiteral("boletos-emitidos.pdf"));
    relatorio->GravaPDF(arquivo);
    // An image of page one is written only when the variable names a file prefix.
    const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA_BOLETOS");
    if (!imagem.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), arquivo, imagem});
    // The page must show the payment date and the cancelled situation.
    const QString texto = TextoNaPagina(arquivo);
    QVERIFY2(texto.contains(Texto("03/12/2026")) && texto.contains(Texto("CANCELADO")),
             qPrintable(texto.left(600)));
}

void TstRelatorios::resultadoVazioImprimeCabecalhoETotaisZerados()
{
    // INSERT IGNORE keeps company 3 if it is already there; at this point it has no lots,
    // installments or return rows.
    ExecutaSQL(QStringLiteral("INSERT IGNORE INTO EMPRESA (ID, NOME) VALUES (3, 'Empresa Nova')"));
    // init puts company 1 back before the next slot.
    UsuarioLogado.IdEmpresa = 3;
    for (const char* classe : {"TRelTituloEmAberto", "TRelLotes", "TRelRetornoBancario"}) {
        auto relatorio = Preparado(classe);
        QCOMPARE(relatorio->Query()->RecordCount(), 0);
        const QString arquivo = m_pasta.filePath(QStringLiteral("vazio.pdf"));
        relatorio->GravaPDF(arquivo);
        const QString texto = TextoNaPagina(arquivo);
        QVERIFY2(texto.contains(QStringLiteral("Página: 1")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("0,00")), qPrintable(texto));
        const std::vector<TRelBanda> bandas = relatorio->Bandas();
        // A single band, the summary, with its totals at zero.
        QCOMPARE(bandas.size(), std::size_t(1));
        QCOMPARE(bandas[0].Tipo, TRelTipoBanda::Resumo);
    }
    // The file holds the last report printed, the return report, whose total label is Total Pago:.
    QVERIFY(TextoNaPagina(m_pasta.filePath(QStringLiteral("vazio.pdf")))
                .contains(Texto("Total Pago: 0,00")));
}

void TstRelatorios::soDaEmpresaDoUsuario()
{
    // Every registered report except the two the dialog slots print from a screen's query.
    for (const QString& classe : ClassesRelatorios()) {
        if (classe == QLatin1String("TRelClientes") || classe == QLatin1String("TRelFichaLote"))
            continue;
        auto relatorio = CriaRelatorio(classe);
        relatorio->Prepara();
        const QString arquivo = m_pasta.filePath(QStringLiteral("empresa.pdf"));
        relatorio->GravaPDF(arquivo);
        const QString texto = TextoNaPagina(arquivo);
        // Company 2's name contains Outra and its client has this document number; neither may
        // appear.
        QVERIFY2(!texto.contains(QStringLiteral("Outra")), qPrintable(classe));
        QVERIFY2(!texto.contains(QStringLiteral("39053344705")), qPrintable(classe));
    }
    UsuarioLogado.IdEmpresa = 2;
    auto outra = Preparado("TRelTituloEmAberto");
    // As company 2, exactly its one overdue installment is listed, under its own company name.
    QCOMPARE(outra->Query()->RecordCount(), 1);
    QCOMPARE(outra->Cabecalho().Nome, QStringLiteral("Outra Loteadora"));
}

void TstRelatorios::valorDaParcelaDoLote_data()
{
    QTest::addColumn<QString>("classe");
    QTest::newRow("Relatório de Lotes") << "TRelLotes";
    QTest::newRow("Relatório de Pagamento") << "TRelTituloTransferencia";
}

// "R$ Parcela" is what the lot's installment is worth, also in a month in
// which none of its installments falls due.
void TstRelatorios::valorDaParcelaDoLote()
{
    QFETCH(QString, classe);
    // Company 3 alone, so that no other test's figures move.
    ExecutaSQL(QStringLiteral("DELETE FROM TITULO WHERE ID_EMPRESA = 3"));
    // Company 3's earlier rows go first, since the lots below are inserted with fixed ids.
    ExecutaSQL(QStringLiteral("DELETE FROM LOTE WHERE ID_EMPRESA = 3"));
    for (const char* sql : {
             "INSERT IGNORE INTO EMPRESA (ID, NOME) VALUES (3, 'Terceira Loteadora')",
             "INSERT IGNORE INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (930, 'F', '52998224725', 'Cliente Da Terceira', 3)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "QUANTIDADE_PARCELAS, VALOR_ORIGINAL, ID_EMPRESA) VALUES "
             "(931, 71, 1, 'TER-1', 2, 930, 3, 4500, 3), (932, 71, 2, 'TER-2', 2, 930, 3, 2400, "
             "3), "
             "(933, 71, 3, 'TER-3', 2, 930, 3, 3500, 3)",
             // Lot 1 starts paying next month; lot 2 is paid off; lot 3 has
             // paid its first installment and the next ones grew.
             "INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
             "DATA_VENCIMENTO, VALOR_TITULO, ID_EMPRESA) VALUES "
             "(93101, 931, 1, 930, 1, DATE_ADD(CURDATE(), INTERVAL 1 MONTH), 1500, 3), "
             "(93102, 931, 2, 930, 1, DATE_ADD(CURDATE(), INTERVAL 2 MONTH), 1500, 3), "
             "(93103, 931, 3, 930, 1, DATE_ADD(CURDATE(), INTERVAL 3 MONTH), 1500, 3), "
             "(93201, 932, 1, 930, 2, DATE_SUB(CURDATE(), INTERVAL 3 MONTH), 800, 3), "
             "(93202, 932, 2, 930, 2, DATE_SUB(CURDATE(), INTERVAL 2 MONTH), 800, 3), "
             "(93203, 932, 3, 930, 2, DATE_SUB(CURDATE(), INTERVAL 1 MONTH), 800, 3), "
             "(93301, 933, 1, 930, 2, DATE_SUB(CURDATE(), INTERVAL 1 MONTH), 1000, 3), "
             "(93302, 933, 2, 930, 1, DATE_ADD(CURDATE(), INTERVAL 1 MONTH), 1200, 3), "
             "(93303, 933, 3, 930, 1, DATE_ADD(CURDATE(), INTERVAL 2 MONTH), 1300, 3)",
         })
        ExecutaSQL(QString::fromUtf8(sql));
    // Only company 3's three lots are listed.
    UsuarioLogado.IdEmpresa = 3;
    auto relatorio = Preparado(classe.toLatin1().constData());
    const auto& colunas = relatorio->Definicao().Colunas;
    // The position of the column with that title in the report's definition.
    const auto coluna = [&](const QString& titulo) {
        const auto achada = std::find_if(colunas.begin(), colunas.end(),
                                         [&](const TRelColuna& c) { return c.Titulo == titulo; });
        return static_cast<qsizetype>(achada - colunas.begin());
    };
    const qsizetype parcela = coluna(QStringLiteral("R$ Parcela"));
    const qsizetype lote = coluna(QStringLiteral("Lote"));
    QStringList valores;
    for (const TRelBanda& banda : relatorio->Bandas())
        if (banda.Tipo == TRelTipoBanda::Detalhe)
            valores << banda.Textos[lote] + QLatin1Char('=') + banda.Textos[parcela];
    // Lot 1 shows its first coming installment, 1500; lot 2, paid off, still shows its 800; lot 3
    // shows its next open one, 1200, not the 1000 already paid nor the 1300 after it.
    QCOMPARE(valores, (QStringList{QStringLiteral("1=1.500,00"), QStringLiteral("2=800,00"),
                                   QStringLiteral("3=1.200,00")}));
}

void TstRelatorios::listaDeRelatoriosDaTela()
{
    TFrmZfImpressaoFireDac dialogo;
    // Lower case: finding the screen's reports must not depend on the letters' case.
    dialogo.FFormulario = QStringLiteral("frmcliente");
    dialogo.show();
    // The client screen has one report, selected and ready to preview.
    QCOMPARE(dialogo.quRelatorios->RecordCount(), 1);
    QCOMPARE(dialogo.edNomeArquivo->text(), QStringLiteral("RelClientes"));
    QVERIFY(dialogo.btVisualizar->isEnabled());
    dialogo.close();

    TFrmZfImpressaoFireDac lotes;
    lotes.FFormulario = QStringLiteral("FrmLote");
    lotes.show();
    QStringList nomes;
    // Records are visited by number, from 1 up to the count.
    for (int i = 1; i <= lotes.quRelatorios->RecordCount(); ++i) {
        lotes.quRelatorios->SetRecNo(i);
        nomes << lotes.quRelatorios->FieldByName(QStringLiteral("NOME")).AsString();
    }
    QVERIFY2(nomes.contains(QStringLiteral("RelFichaLote")), qPrintable(nomes.join(u',')));
    QVERIFY(nomes.contains(QStringLiteral("RelLotes")));
    lotes.close();

    TFrmZfImpressaoFireDac nenhum;
    // A screen with no catalogue rows leaves both buttons disabled.
    nenhum.FFormulario = QStringLiteral("FrmSemRelatorios");
    nenhum.show();
    QVERIFY(!nenhum.btVisualizar->isEnabled());
    QVERIFY(!nenhum.btImprimir->isEnabled());
}

void TstRelatorios::apenasRegistroAtual()
{
    // What the client screen hands over after a search of company 1.
    TFrmZfImpressaoFireDac dialogo;
    dialogo.FFormulario = QStringLiteral("FrmCliente");
    dialogo.QueryImpressao->SetSQL(
        QStringLiteral("SELECT * FROM CLIENTE WHERE ID_EMPRESA = :ID_EMPRESA ORDER BY NOME"));
    dialogo.QueryImpressao->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(1);
    // The condition that selects the current record, used only when the registro atual box is
    // ticked.
    dialogo.ppCondExibSoRegAtual = QStringLiteral("ID = 3");
    dialogo.show();

    QString texto;
    // Each preview opens modal and maximized; the handler saves its PDF, keeps the text and closes
    // the preview so that Visualizar returns.
    const auto capturaPrevia = [&texto, this](QWidget* janela) {
        auto* previa = qobject_cast<TFrmRelPrevia*>(janela);
        QVERIFY(previa);
        QVERIFY(previa->windowState() & Qt::WindowMaximized);
        const QString arquivo = m_pasta.filePath(QStringLiteral("clientes.pdf"));
        previa->Relatorio().GravaPDF(arquivo);
        texto = TextoNaPagina(arquivo);
        previa->close();
    };
    ExecutaQuandoModal(capturaPrevia);
    dialogo.Visualizar();
    QVERIFY(texto.contains(Texto("Relação de Clientes")));
    QVERIFY(texto.contains(Texto("Residencial Vale Verde")));
    QVERIFY(texto.contains(Texto("Carlos Moreira Souza")));
    QVERIFY(texto.contains(Texto("José Pereira Souza")));
    QVERIFY(!texto.contains(Texto("Cliente Da Outra Empresa")));

    // With the box ticked only client 3 prints, and the footer counts 1.
    dialogo.ckRegistroAtual->setChecked(true);
    ExecutaQuandoModal(capturaPrevia);
    dialogo.Visualizar();
    QVERIFY(texto.contains(Texto("Carlos Moreira Souza")));
    QVERIFY(!texto.contains(Texto("José Pereira Souza")));
    QVERIFY(texto.contains(Texto("Total de Clientes: 1")));
}

void TstRelatorios::imprimirDaTelaDeClientes()
{
    // F7 of the client screen after a search by name: the dialog lists the
    // screen's report and prints only what the search found.
    TZfForm::DefineImpressao(ExecutaImpressaoFormulario);
    TFrmCliente tela;
    tela.FcNome->SetItens({QStringLiteral("Souza")});
    // The search by part of a name is what the print dialog must respect.
    tela.AcPesquisar->trigger();
    QVERIFY(tela.AcImprimir->isEnabled());
    QString formulario;
    QString condicao;
    QString texto;
    // The print dialog opens modally from AcImprimir; its handler records what the screen handed
    // over.
    ExecutaQuandoModal([&](QWidget* janela) {
        auto* dialogo = qobject_cast<TFrmZfImpressaoFireDac*>(janela);
        QVERIFY(dialogo);
        formulario = dialogo->FFormulario;
        condicao = dialogo->ppCondExibSoRegAtual;
        // Registered inside the first handler, since the preview opens modally from the dialog's
        // Visualizar.
        ExecutaQuandoModal([&](QWidget* previa) {
            const QString arquivo = m_pasta.filePath(QStringLiteral("f7.pdf"));
            qobject_cast<TFrmRelPrevia*>(previa)->Relatorio().GravaPDF(arquivo);
            texto = TextoNaPagina(arquivo);
            previa->close();
        });
        dialogo->btVisualizar->click();
        dialogo->close();
    });
    tela.AcImprimir->trigger();
    QCOMPARE(formulario, QStringLiteral("FrmCliente"));
    // The screen hands over a condition on ID that matches the records it found.
    QVERIFY2(condicao.contains(QStringLiteral("ID")), qPrintable(condicao));
    QVERIFY(texto.contains(Texto("Relação de Clientes")));
    QVERIFY(texto.contains(Texto("Carlos Moreira Souza")));
    QVERIFY(!texto.contains(Texto("Maria Rodrigues Silva")));
    TZfForm::DefineImpressao({});
}

void TstRelatorios::fichaDoLoteComParcelas()
{
    // The lot screen's statement, only the lot on screen: its installments
    // with their count and total.
    const QString lote =
        Valor(QStringLiteral("SELECT MIN(ID_LOTE) FROM TITULO WHERE ID_EMPRESA = 1")).toString();
    auto relatorio = CriaRelatorio(QStringLiteral("TRelFichaLote"));
    auto* ficha = qobject_cast<TZfQuickRep*>(relatorio.get());
    QVERIFY(ficha);
    TZfQuery tela;
    // The lot screen's query narrowed to one lot, as the screen would hand it over.
    tela.SetSQL(fuAcrescentaCondicao(
        QStringLiteral("SELECT L.* FROM LOTE L WHERE L.ID_EMPRESA = :ID_EMPRESA ORDER BY L.QUADRA"),
        QStringLiteral(" L.ID = ") + lote, true));
    tela.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(1);
    // The statement prints from the screen's SQL and parameter values.
    ficha->DefineSQLImpressao(tela.SQL(), tela);
    ficha->Prepara();
    const std::vector<TRelBanda> bandas = ficha->Bandas();
    const int parcelas =
        Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = ") + lote).toInt();
    // One group header, one detail per installment, the group footer and the summary: installments
    // + 3 bands.
    QCOMPARE(static_cast<int>(bandas.size()), parcelas + 3);
    QCOMPARE(bandas[0].Tipo, TRelTipoBanda::CabecalhoGrupo);
    // The group footer comes just before the summary.
    const TRelBanda& rodape = bandas[bandas.size() - 2];
    QCOMPARE(rodape.Totais[0].Contagem, qint64(parcelas));
    QCOMPARE(rodape.Totais[1].Soma.TextoDecimal(),
             Decimal(QStringLiteral("SELECT SUM(ROUND(CAST(VALOR_TITULO AS DECIMAL(30,10)), 2)) "
                                    "FROM TITULO WHERE ID_LOTE = ") +
                     lote));
    const QString arquivo = m_pasta.filePath(QStringLiteral("ficha.pdf"));
    ficha->GravaPDF(arquivo);
    const QString texto = TextoNaPagina(arquivo);
    QVERIFY(texto.contains(Texto("Ficha do Lote")));
    QVERIFY(texto.contains(Texto("Residencial Vale Verde")));
    QVERIFY2(texto.contains(Texto("Qtd. Parcelas: %1").arg(parcelas)),
             qPrintable(texto.right(300)));
}

void TstRelatorios::relatorioNaoConfigurado()
{
    // A catalogue entry for a screen whose report name has no registered report.
    ExecutaSQL(QStringLiteral("INSERT INTO FORMULARIO (ID_FORMULARIO, NOME, TITULO) "
                              "VALUES (50, 'FrmTeste', 'Teste')"));
    ExecutaSQL(QStringLiteral("INSERT INTO RELATORIO (ID_FORMULARIO, TITULO, NOME) "
                              "VALUES (50, 'Inexistente', 'RelQueNaoExiste')"));
    TFrmZfImpressaoFireDac dialogo;
    dialogo.FFormulario = QStringLiteral("FrmTeste");
    dialogo.show();
    // Collects the text of the message boxes shown while it lives, and closes them.
    TFechaMensagens mensagens;
    dialogo.btVisualizar->click();
    QCOMPARE(
        mensagens.Textos(),
        QStringList{Texto("Formulário não configurado para este sistema, contate o suporte!")});
}

void TstRelatorios::planilhaXlsx()
{
    auto relatorio = Preparado("TRelTituloEmAberto");
    const QString arquivo = m_pasta.filePath(QStringLiteral("vencidos.xlsx"));
    GravaRelatorioXlsx(*relatorio, arquivo);
    QProcess unzip;
    // unzip -p prints the first sheet's XML to standard output.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), arquivo, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    // Numbers are written as numbers (no t="s"), the header as shared strings.
    QVERIFY2(xml.contains(QStringLiteral("<c r=\"C3\" s=\"")), qPrintable(xml.left(600)));
    QVERIFY(!xml.contains(QStringLiteral("<c r=\"C3\" s=\"0\" t=\"s\"")));
    // A real workbook, not an empty archive.
    QVERIFY(QFileInfo(arquivo).size() > 1000);
    // No temporary file is left beside the workbook.
    QVERIFY(!QFileInfo::exists(m_pasta.filePath(QStringLiteral(".vencidos.xlsx.tmp"))));
}

// The report's spreadsheet: the sheet named after the report, money as its
// cents, dates without a time of day.
void TstRelatorios::planilhaComoORelatorioMostra()
{
    auto relatorio = Preparado("TRelLotes");
    const QString arquivo = m_pasta.filePath(QStringLiteral("lotes.xlsx"));
    GravaRelatorioXlsx(*relatorio, arquivo);
    const QList<TPlanilhaXlsx> planilhas = LePastaXlsx(arquivo);
    QCOMPARE(planilhas.size(), 1);
    // The sheet is named after the report's title.
    QCOMPARE(planilhas[0].Nome, QStringLiteral("Relatório de Lotes"));
    const auto& celulas = planilhas[0].Celulas;
    // Column M holds the last installment's date, with a date-only format from row 2 on.
    QCOMPARE(celulas[QStringLiteral("M1")].Valor, QStringLiteral("Última Parcela"));
    QCOMPARE(celulas[QStringLiteral("M2")].Formato, QStringLiteral("dd/mm/yyyy"));
    int dinheiro = 0;
    for (auto celula = celulas.begin(); celula != celulas.end(); ++celula) {
        // Cells whose format ends in .00 are money.
        if (!celula->Formato.endsWith(QLatin1String(".00")))
            continue;
        ++dinheiro;
        // The very number typing the cents gives (the file may spell it with
        // 16 digits, 8604.190000000001: read back it is 8604.19).
        const double valor = celula->Valor.toDouble();
        QVERIFY2(valor == std::round(valor * 100) / 100,
                 qPrintable(celula.key() + QLatin1Char(' ') + celula->Valor));
    }
    // More than ten money cells, so the check is not passing on an empty sheet.
    QVERIFY(dinheiro > 10);
}

void TstRelatorios::planilhaGuardaContagemDosGrupos_data()
{
    QTest::addColumn<QString>("classe");
    QTest::newRow("Titulos Vencidos") << QStringLiteral("TRelTituloEmAberto");
    QTest::newRow("Ficha do Lote") << QStringLiteral("TRelFichaLote");
}

void TstRelatorios::planilhaGuardaContagemDosGrupos()
{
    QFETCH(QString, classe);
    std::unique_ptr<TZfRelatorio> relatorio = CriaRelatorio(classe);
    // Only the lot statement needs a screen's query; the overdue report prepares from its own.
    if (auto* ficha = qobject_cast<TZfQuickRep*>(relatorio.get())) {
        // The lot screen's statement: the lots of the first block.
        TZfQuery tela;
        tela.SetSQL(QStringLiteral("SELECT L.* FROM LOTE L WHERE L.ID_EMPRESA = :ID_EMPRESA AND "
                                   "L.QUADRA = (SELECT MIN(QUADRA) FROM LOTE) ORDER BY L.LOTE"));
        tela.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(1);
        ficha->DefineSQLImpressao(tela.SQL(), tela);
    }
    relatorio->Prepara();
    QList<qint64> contagens;
    QStringList somas;
    // Each group footer's sum and count in print order, then the summary's count last.
    for (const TRelBanda& banda : relatorio->Bandas()) {
        if (banda.Tipo == TRelTipoBanda::RodapeGrupo)
            somas << banda.Totais[1].Soma.TextoDecimal();
        if (banda.Tipo == TRelTipoBanda::RodapeGrupo || banda.Tipo == TRelTipoBanda::Resumo)
            contagens << banda.Totais[0].Contagem;
    }
    QVERIFY(somas.size() > 1);

    const QString arquivo = m_pasta.filePath(classe + QStringLiteral(".xlsx"));
    GravaRelatorioXlsx(*relatorio, arquivo);
    const TPlanilhaXlsx planilha = LePastaXlsx(arquivo).value(0);
    // Each group's "Qtd. Parcelas:" with its count beside it, and "Total:"
    // with the sum of the values, read cell by cell, then the summary's count.
    QList<qint64> contagensLidas;
    QStringList somasLidas;
    int ultima = 0;
    // The last row from the cell references; the number follows a one-letter column, so C12 gives
    // 12.
    for (const QString& referencia : planilha.Celulas.keys())
        ultima = std::max(ultima, referencia.mid(1).toInt());
    for (int linha = 1; linha <= ultima; ++linha) {
        const auto celula = [&](char coluna) {
            return planilha.Celulas.value(
                QStringLiteral("%1%2").arg(QLatin1Char(coluna)).arg(linha));
        };
        // The count beside the label must be stored as a number.
        if (celula('A').Valor == QStringLiteral("Qtd. Parcelas:")) {
            QCOMPARE(celula('B').Tipo, QStringLiteral("n"));
            contagensLidas << celula('B').Valor.toLongLong();
        }
        // The sum is compared with two decimals, so 1500 read back becomes 1500.00, as
        // TextoDecimal writes it.
        if (celula('B').Valor == QStringLiteral("Total:"))
            somasLidas << QString::number(celula('C').Valor.toDouble(), 'f', 2);
    }
    // Same counts and sums, in the same order as the report printed them.
    QCOMPARE(contagensLidas, contagens);
    QCOMPARE(somasLidas, somas);
}

void TstRelatorios::ferramentaDeLinhaDeComando()
{
    // Settings file of the tool for the test database.
    const QString ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    TestDatabase::GravaConfiguracao(ini, TestDatabase::Conexao(QStringLiteral("tst_relatorios")));
    // Starts the tool with the settings file first, returns its exit code and, when asked, hands
    // back its stderr through erro.
    const auto roda = [&](const QStringList& argumentos, QString* erro = nullptr) {
        QProcess ferramenta;
        ferramenta.start(QStringLiteral(GLEBRANO_RELATORIO_EXE),
                         QStringList{QStringLiteral("--config"), ini} + argumentos);
        ferramenta.waitForFinished(120000);
        if (erro)
            *erro = QString::fromUtf8(ferramenta.readAllStandardError());
        return ferramenta.exitCode();
    };

    const QString pdf = m_pasta.filePath(QStringLiteral("lotes-quadra.pdf"));
    // QUADRA=2 on the command line must filter as QUADRA = 2 does in process, checked through the
    // summary's total text.
    QCOMPARE(roda({QStringLiteral("--usuario"), QStringLiteral("DEMO"), QStringLiteral("TRelLotes"),
                   QStringLiteral("--saida"), pdf, QStringLiteral("--filtro"),
                   QStringLiteral("QUADRA=2")}),
             0);
    auto relatorio = CriaRelatorio(QStringLiteral("TRelLotes"));
    relatorio->Prepara(QStringLiteral("QUADRA = 2"));
    const TRelBanda resumo = UltimaBanda(relatorio->Bandas());
    QVERIFY(TextoNaPagina(pdf).contains(Texto("Valor Total à Receber ") + resumo.Totais[1].Texto));

    const QString xlsx = m_pasta.filePath(QStringLiteral("retorno.xlsx"));
    // An .xlsx output path together with a period, given as two dates joined by a hyphen.
    QCOMPARE(roda({QStringLiteral("--usuario"), QStringLiteral("DEMO"),
                   QStringLiteral("TRelRetornoBancario"), QStringLiteral("--saida"), xlsx,
                   QStringLiteral("--periodo"), QStringLiteral("01/10/2026-13/12/2026")}),
             0);
    QVERIFY(QFileInfo::exists(xlsx));

    QString erro;
    // Each error exits with 1 and explains on stderr: an unknown report, an unknown user, a column
    // the report cannot filter by.
    QCOMPARE(roda({QStringLiteral("--usuario"), QStringLiteral("DEMO"), QStringLiteral("TRelNada"),
                   QStringLiteral("--saida"), pdf},
                  &erro),
             1);
    QVERIFY2(erro.contains(Texto("Relatório TRelNada não existe.")), qPrintable(erro));
    QCOMPARE(roda({QStringLiteral("--usuario"), QStringLiteral("NINGUEM"),
                   QStringLiteral("TRelLotes"), QStringLiteral("--saida"), pdf},
                  &erro),
             1);
    QVERIFY2(erro.contains(Texto("Usuário NINGUEM não encontrado.")), qPrintable(erro));
    QCOMPARE(roda({QStringLiteral("--usuario"), QStringLiteral("DEMO"), QStringLiteral("TRelLotes"),
                   QStringLiteral("--saida"), pdf, QStringLiteral("--filtro"),
                   QStringLiteral("BANCO=1")},
                  &erro),
             1);
    QVERIFY2(erro.contains(Texto("não tem filtro pela coluna BANCO")), qPrintable(erro));
}

// Screenshots of two previews for a person to look at; runs only when
// GLEBRANO_CAPTURAS names a folder (run under xvfb-run with QT_QPA_PLATFORM=xcb).
void TstRelatorios::capturaPrevias()
{
    const QString pasta = qEnvironmentVariable("GLEBRANO_CAPTURAS");
    if (pasta.isEmpty())
        QSKIP("GLEBRANO_CAPTURAS não definido");
    for (const char* classe : {"TRelLotes", "TRelTituloEmAberto"}) {
        // Creating the screen by report class gives its preview window.
        std::unique_ptr<QWidget> tela(CriaTela(QString::fromLatin1(classe), nullptr));
        auto* previa = qobject_cast<TFrmRelPrevia*>(tela.get());
        QVERIFY(previa);
        // Any filter dialog the preview opens is saved after a short wait and then closed; other
        // modal windows are left alone.
        ExecutaQuandoModal([](QWidget* janela) {
            if (auto* filtro = qobject_cast<TFrmFiltroRelatorio*>(janela)) {
                QTest::qWait(300);
                filtro->grab().save(qEnvironmentVariable("GLEBRANO_CAPTURAS") +
                                    QStringLiteral("/filtro-%1.png").arg(filtro->objectName()));
                filtro->close();
            }
        });
        // After 2.5 seconds the preview saves its image and closes, which ends the exec below.
        QTimer::singleShot(2500, previa, [previa, classe, pasta] {
            previa->grab().save(pasta +
                                QStringLiteral("/previa-%1.png").arg(QLatin1String(classe)));
            previa->close();
        });
        previa->exec();
    }
}

QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
