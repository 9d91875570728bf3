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
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

// The documents of a lot on a small database of their own: the annual
// payment statement (rows, totals, the PDF's text, the screens and the
// command-line tool) and the quitação declaration (refused with open
// installments, issued when every one is paid).
//
// Lot 1 of company 1 (contract 'C-1', block 4, lot 7, bought 15/03/2024 for
// 50 000,00 with 5 000,00 down) has installments paid in 2024 and 2025, one
// cancelled with a stray payment date, one open and one negotiated. Company
// 2 has a lot with a payment in 2024 that company 1 never sees.
class TstDocumentosLote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void informeSoDoAnoPedido_data();
    void informeSoDoAnoPedido();
    void informeEmPdf();
    void saldoComOsValoresDoFimDoAno();
    void informeDeOutraEmpresaRecusado();
    void quitacaoRecusadaComParcelasEmAberto();
    void quitacaoComTudoPago();
    void informeDoDialogoDoLote();
    void informesDaAbaRelatorios();
    void ferramentaDeLinhaDeComando();

private:
    QTemporaryDir m_pasta;
};

namespace {

const QString Banco = QStringLiteral("tst_documentos_lote");

QString Texto(const char* texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

void TstDocumentosLote::initTestCase()
{
    QVERIFY(m_pasta.isValid());
    InstalaFramework();
    InstalaInterfaceQuery();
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
         })
        ExecutaSQL(QString::fromUtf8(sql));
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    RegistraTelasVendas();
}

void TstDocumentosLote::init()
{
    ExecutaSQL(QStringLiteral("DELETE FROM REAJUSTE"));
    ExecutaSQL(QStringLiteral("DELETE FROM TITULO WHERE ID_LOTE = 1"));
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

void TstDocumentosLote::informeSoDoAnoPedido_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("totalAno");
    QTest::addColumn<QString>("totalAteFim");
    QTest::addColumn<QString>("saldo");
    QTest::newRow("2024: entrada e parcelas 1 a 3")
        << 2024
        << QStringList{QStringLiteral("Entrada|15/03/2024|15/03/2024|5000.00"),
                       QStringLiteral("1|10/04/2024|08/04/2024|1000.00"),
                       QStringLiteral("2|10/05/2024|12/05/2024|1010.35"),
                       QStringLiteral("3|10/01/2025|31/12/2024|1000.10")}
        << QStringLiteral("8010.45") << QStringLiteral("8010.45") << QStringLiteral("3000.03");
    QTest::newRow("2025: só a parcela 4")
        << 2025 << QStringList{QStringLiteral("4|10/02/2025|01/01/2025|999.99")}
        << QStringLiteral("999.99") << QStringLiteral("9010.44") << QStringLiteral("2000.03");
    QTest::newRow("2023: nada pago, saldo de todas")
        << 2023 << QStringList{} << QStringLiteral("0.00") << QStringLiteral("0.00")
        << QStringLiteral("6000.03");
}

void TstDocumentosLote::informeSoDoAnoPedido()
{
    QFETCH(int, ano);
    QFETCH(QStringList, linhas);
    QFETCH(QString, totalAno);
    QFETCH(QString, totalAteFim);
    QFETCH(QString, saldo);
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
    QCOMPARE(static_cast<int>(bandas.size()), linhas.size() + 1);
    const TRelBanda& resumo = bandas.back();
    QCOMPARE(resumo.Tipo, TRelTipoBanda::Resumo);
    QCOMPARE(resumo.Totais.at(0).Soma.TextoDecimal(), totalAno);
}

void TstDocumentosLote::informeEmPdf()
{
    TRelInformePagamentos relatorio;
    relatorio.DefineLote(1, 2024);
    relatorio.Prepara();
    // Kept in the build folder to be looked at.
    const QString arquivo = QStringLiteral(GLEBRANO_CAPTURAS "/informe_pagamentos.pdf");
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
    ExecutaSQL(QStringLiteral(
        "INSERT INTO REAJUSTE (ID, ID_EMPRESA, ID_LOTE, INDICE, MES_REFERENCIA, MES_INICIAL, "
        "MES_FINAL, FATOR_ACUMULADO, FATOR, VALOR_ANTES, VALOR_DEPOIS, DATA_REAJUSTE, DESFEITO) "
        "VALUES (1, 1, 1, 'IGP-M', '2025-03-01', '2024-03-01', '2025-02-01', 1.1, 1.1, 1818.20, "
        "2000.03, '2025-03-05 10:00:00', '0'), (2, 1, 1, 'IPCA', '2025-03-01', '2024-03-01', "
        "'2025-02-01', 1.1, 1.1, 1, 1, '2025-03-06', '1')"));
    ExecutaSQL(QStringLiteral(
        "INSERT INTO REAJUSTE_PARCELA (ID_REAJUSTE, ID_TITULO, PARCELA, VALOR_ANTES, VALOR_DEPOIS) "
        "VALUES (1, 6, 6, 909.10, 1000.01), (1, 7, 7, 909.10, 1000.02), (2, 4, 4, 1, 1000)"));
    QCOMPARE(QString::fromStdString(fuInformePagamentos(1, 2024).SaldoFimAno.ToText()),
             QStringLiteral("2818.20"));
    QCOMPARE(QString::fromStdString(fuInformePagamentos(1, 2025).SaldoFimAno.ToText()),
             QStringLiteral("2000.03"));
}

void TstDocumentosLote::informeDeOutraEmpresaRecusado()
{
    QVERIFY_THROWS_EXCEPTION(EZfErro, fuInformePagamentos(3, 2024));
    try {
        fuInformePagamentos(2, 2024);
        QFAIL("um lote sem comprador não tem informe");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), Texto("O lote da quadra 4, lote 8 não tem comprador."));
    }
}

void TstDocumentosLote::quitacaoRecusadaComParcelasEmAberto()
{
    try {
        fuQuitacao(1);
        QFAIL("quitação com parcelas em aberto");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(),
                 Texto("O contrato não está quitado: 2 parcelas em aberto, no total de R$ "
                       "2.000,03. A declaração de quitação só é emitida com todas as parcelas "
                       "pagas."));
    }
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = "
                              "'2025-04-10', VALOR_PAGO = 1000.01 WHERE ID = 6"));
    QVERIFY_THROWS_EXCEPTION(EZfErro, fuQuitacao(1));
}

void TstDocumentosLote::quitacaoComTudoPago()
{
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, "
                              "DATA_BAIXA = DATE_ADD(DATA_VENCIMENTO, INTERVAL -1 DAY), "
                              "VALOR_PAGO = VALOR_TITULO WHERE ID IN (6, 7)"));
    const TQuitacao quitacao = fuQuitacao(1);
    QCOMPARE(quitacao.ParcelasPagas, 6);
    QCOMPARE(QString::fromStdString(quitacao.TotalPago.ToText()), QStringLiteral("11010.47"));
    QCOMPARE(quitacao.UltimoPagamento, QDate(2025, 5, 9));

    TRelDeclaracaoQuitacao relatorio;
    relatorio.DefineLote(1);
    relatorio.Prepara();
    const QString arquivo = QStringLiteral(GLEBRANO_CAPTURAS "/declaracao_quitacao.pdf");
    relatorio.GravaPDF(arquivo);
    const QString texto = TextoDoPdf(arquivo);
    for (const QString& esperado :
         {Texto("Declaração de Quitação"), Texto("João Araújo da Silva"), Texto("contrato nº C-1"),
          Texto("R$ 11.010,47"), Texto("09/05/2025"), Texto("Nada mais é devido"),
          Texto("Gleba Verde Ltda CNPJ 47.182.935/0001-08")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + texto));
}

void TstDocumentosLote::informeDoDialogoDoLote()
{
    TFechaMensagens mensagens;
    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("C-1")});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    int linhasNaPrevia = -1;
    QString quitacaoRecusada;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        QuandoAbrir<QInputDialog>([&](QInputDialog* ano) {
            ano->setIntValue(2024);
            QuandoAbrir<TFrmRelPrevia>([&](TFrmRelPrevia* previa) {
                linhasNaPrevia = previa->Relatorio().Query()->RecordCount();
                previa->reject();
            });
            ano->accept();
        });
        d->btInformePagamentos->click();
        d->btDeclaracaoQuitacao->click();
        quitacaoRecusada = mensagens.UltimoTexto();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    QCOMPARE(linhasNaPrevia, 4);
    QVERIFY2(quitacaoRecusada.startsWith(Texto("O contrato não está quitado: 2 parcelas")),
             qPrintable(quitacaoRecusada));
}

void TstDocumentosLote::informesDaAbaRelatorios()
{
    TFechaMensagens mensagens;
    const QString pasta = m_pasta.filePath(QStringLiteral("aba"));
    TFrmInformePagamentos dialogo;
    dialogo.edAno->setValue(2025);
    dialogo.edPasta->setText(pasta);
    dialogo.btFiltrar->click();
    // Only lot 1 of company 1 has a buyer.
    QCOMPARE(dialogo.Arquivos().size(), std::size_t(1));
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("informe_2025_quadra_4_lote_7.pdf"));
    QCOMPARE(dialogo.Arquivos().front(), arquivo);
    QVERIFY(TextoDoPdf(arquivo).contains(Texto("Total pago até 31/12/2025: R$ 9.010,44")));
    QVERIFY2(mensagens.UltimoTexto().startsWith(Texto("1 informe de 2025 gravado(s)")),
             qPrintable(mensagens.UltimoTexto()));

    // A filter that keeps no lot says so and writes nothing.
    mensagens.Limpa();
    dialogo.FcContrato->SetItens({QStringLiteral("NAO-EXISTE")});
    dialogo.btFiltrar->click();
    QCOMPARE(mensagens.UltimoTexto(), Texto("Nenhum lote com comprador atende aos filtros."));
}

void TstDocumentosLote::ferramentaDeLinhaDeComando()
{
    const QString ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    TestDatabase::GravaConfiguracao(ini, TestDatabase::Conexao(Banco));
    const auto roda = [&](const QStringList& argumentos, QString* saida, QString* erro) {
        QProcess ferramenta;
        ferramenta.start(QStringLiteral(GLEBRANO_BANCO_EXE),
                         QStringList{QStringLiteral("--config"), ini, QStringLiteral("--usuario"),
                                     QStringLiteral("CAIXA"), QStringLiteral("informe")} +
                             argumentos);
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
    QCOMPARE(saida, QStringLiteral("C-1\t") + arquivo + QLatin1Char('\n'));
    QVERIFY(TextoDoPdf(arquivo).contains(Texto("Saldo a pagar em 31/12/2024: R$ 3.000,03")));

    // Another company's contract is not found; a wrong year is a wrong command line.
    QCOMPARE(roda({QStringLiteral("--ano"), QStringLiteral("2024"), QStringLiteral("--contrato"),
                   QStringLiteral("OUTRA"), QStringLiteral("--saida"), pasta},
                  &saida, &erro),
             1);
    QVERIFY2(erro.contains(Texto("Contrato OUTRA não encontrado.")), qPrintable(erro));
    QCOMPARE(roda({QStringLiteral("--ano"), QStringLiteral("24"), QStringLiteral("--saida"), pasta},
                  &saida, &erro),
             2);
}

QTEST_MAIN(TstDocumentosLote)
#include "tst_documentos_lote.moc"
