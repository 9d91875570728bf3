#include "forms/ZfEditNumerico.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

class TstEditNumerico : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitacao_data();
    void digitacao();
    void segundoSeparadorSelecionaDecimais();
    void arredondaAoSairEMudancaDoPrograma();
    void textoInvalidoFicaComoEsta();
    void alinhamentoSegueOFoco();
};

void TstEditNumerico::digitacao_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ponto vira vírgula") << QStringLiteral("12.5") << QStringLiteral("12,5");
    QTest::newRow("letras descartadas") << QStringLiteral("1a2b") << QStringLiteral("12");
    QTest::newRow("menos na frente") << QStringLiteral("-7") << QStringLiteral("-7");
    QTest::newRow("menos no meio recusado") << QStringLiteral("7-1") << QStringLiteral("71");
    QTest::newRow("segundo menos recusado") << QStringLiteral("--3") << QStringLiteral("-3");
}

void TstEditNumerico::digitacao()
{
    QFETCH(QString, teclas);
    QFETCH(QString, esperado);
    TZfEditNumerico edit;
    QVERIFY(edit.text().isEmpty());
    QTest::keyClicks(&edit, teclas);
    QCOMPARE(edit.text(), esperado);
    QVERIFY(!edit.KeyPressed());
}

void TstEditNumerico::segundoSeparadorSelecionaDecimais()
{
    TZfEditNumerico edit;
    QTest::keyClicks(&edit, QStringLiteral("12,345"));
    QTest::keyClick(&edit, ',');
    QCOMPARE(edit.text(), QStringLiteral("12,345"));
    QCOMPARE(edit.selectedText(), QStringLiteral("345"));
    QTest::keyClicks(&edit, QStringLiteral("7"));
    QCOMPARE(edit.text(), QStringLiteral("12,7"));
}

void TstEditNumerico::arredondaAoSairEMudancaDoPrograma()
{
    TZfEditNumerico edit;
    edit.SetRound(true);
    edit.SetRoundingDecimals(2);
    edit.setText(QStringLiteral("3,14159"));
    QCOMPARE(edit.text(), QStringLiteral("3,14"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1234.5"));
    QCOMPARE(edit.text(), QStringLiteral("1234,5"));
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &saida);
    QCOMPARE(edit.text(), QStringLiteral("1234,50"));
    double valor = 0;
    QVERIFY(edit.Valor(valor));
    QCOMPARE(valor, 1234.5);
}

void TstEditNumerico::textoInvalidoFicaComoEsta()
{
    TZfEditNumerico edit;
    edit.SetRound(true);
    QTest::keyClicks(&edit, QStringLiteral("-"));
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &saida);
    QCOMPARE(edit.text(), QStringLiteral("-"));
    double valor = 0;
    QVERIFY(!edit.Valor(valor));
}

void TstEditNumerico::alinhamentoSegueOFoco()
{
    TZfEditNumerico edit;
    QVERIFY(edit.alignment() & Qt::AlignRight);
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &entrada);
    QVERIFY(edit.alignment() & Qt::AlignLeft);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &saida);
    QVERIFY(edit.alignment() & Qt::AlignRight);
}

QTEST_MAIN(TstEditNumerico)
#include "tst_editnumerico.moc"
