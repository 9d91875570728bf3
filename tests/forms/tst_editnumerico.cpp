/*
 * Drives TZfEditNumerico with simulated keystrokes, clipboard shortcuts and synthetic focus
 * events, then checks the text it holds. Each test builds a fresh edit, so no state carries over
 * between tests. Each data-driven test pairs a _data function that fills rows with a same-named
 * test that fetches the columns by name. The tests that check formatting on focus-out enable
 * SetRound and SetRoundingDecimals before typing. Typed text is expected to stay as typed until
 * the edit loses focus, while text set by the program is formatted at once.
 */
#include "forms/ZfEditNumerico.h"

#include <QApplication>
#include <QClipboard>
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
    void teclasDoUsuarioNaoFormatam_data();
    void teclasDoUsuarioNaoFormatam();
    void digitosInteirosLimitados_data();
    void digitosInteirosLimitados();
};

void TstEditNumerico::digitacao_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("esperado");
    // Each row gives the keys typed and the text the edit must hold afterwards; refused keys leave
    // no trace at all.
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
    // Once the keystrokes are done, KeyPressed() is expected to report false.
    QVERIFY(!edit.KeyPressed());
}

void TstEditNumerico::segundoSeparadorSelecionaDecimais()
{
    TZfEditNumerico edit;
    QTest::keyClicks(&edit, QStringLiteral("12,345"));
    // A second comma on "12,345" inserts nothing; it selects the existing decimals "345", so the
    // next digit "7" replaces them and gives "12,7".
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
    // Text set by the program is rounded immediately: 3,14159 at 2 decimals becomes 3,14, whereas
    // the typed text below waits for focus-out.
    edit.setText(QStringLiteral("3,14159"));
    QCOMPARE(edit.text(), QStringLiteral("3,14"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1234.5"));
    QCOMPARE(edit.text(), QStringLiteral("1234,5"));
    // The FocusOut event is sent directly, so no shown window is needed; on leaving, "1234,5" is
    // padded to "1234,50", and Valor still parses the comma text back to 1234.5.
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
    // A lone "-" cannot be parsed, so focus-out leaves it untouched and Valor returns false.
    QCOMPARE(edit.text(), QStringLiteral("-"));
    double valor = 0;
    QVERIFY(!edit.Valor(valor));
}

void TstEditNumerico::alinhamentoSegueOFoco()
{
    TZfEditNumerico edit;
    // The alignment is right while at rest, left while focused, and right again after focus
    // leaves.
    QVERIFY(edit.alignment() & Qt::AlignRight);
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &entrada);
    QVERIFY(edit.alignment() & Qt::AlignLeft);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &saida);
    QVERIFY(edit.alignment() & Qt::AlignRight);
}

void TstEditNumerico::teclasDoUsuarioNaoFormatam_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("formatado");
    // Each row names an action applied to the typed "150,50", the text expected right after it
    // (still unformatted) and the text expected after focus-out.
    QTest::newRow("backspace no fim") << "backspace"
                                      << "150,5"
                                      << "150,50";
    QTest::newRow("backspace depois da vírgula") << "backspaceNaVirgula"
                                                 << "15050"
                                                 << "15050,00";
    QTest::newRow("delete") << "delete"
                            << "50,50"
                            << "50,50";
    QTest::newRow("recortar os decimais") << "recortar"
                                          << "150,"
                                          << "150,00";
    QTest::newRow("colar") << "colar"
                           << "150,7"
                           << "150,70";
}

// Money as typed in the installment dialogs: rounding to 2 decimals, "150,50"
// typed. Every key of the user stays as typed; leaving the edit formats.
void TstEditNumerico::teclasDoUsuarioNaoFormatam()
{
    QFETCH(QString, acao);
    QFETCH(QString, digitado);
    QFETCH(QString, formatado);
    TZfEditNumerico edit;
    edit.SetRound(true);
    edit.SetRoundingDecimals(2);
    // The edit is shown and exposed before the keys, since this test sends the cut and paste
    // shortcuts.
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("150,50"));
    QCOMPARE(edit.text(), QStringLiteral("150,50"));
    if (acao == QLatin1String("backspace")) {
        QTest::keyClick(&edit, Qt::Key_Backspace);
    } else if (acao == QLatin1String("backspaceNaVirgula")) {
        // Position 4 is right after the comma in "150,50"; Backspace deletes the comma, leaving
        // "15050", which focus-out turns into "15050,00".
        edit.setCursorPosition(4);
        QTest::keyClick(&edit, Qt::Key_Backspace);
    } else if (acao == QLatin1String("delete")) {
        // Delete at position 0 removes the leading "1"; "50,50" already has two decimals, so
        // focus-out leaves it as it is.
        edit.setCursorPosition(0);
        QTest::keyClick(&edit, Qt::Key_Delete);
    } else if (acao == QLatin1String("recortar")) {
        // Selection (4, 2) covers the decimals "50"; cutting them leaves "150,", and focus-out
        // pads it to "150,00".
        edit.setSelection(4, 2);
        QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    } else if (acao == QLatin1String("colar")) {
        // Pasting "7" over the selected decimals gives "150,7", which is padded to "150,70" on
        // leaving.
        QApplication::clipboard()->setText(QStringLiteral("7"));
        edit.setSelection(4, 2);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit.text(), digitado);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &saida);
    QCOMPARE(edit.text(), formatado);
}

void TstEditNumerico::digitosInteirosLimitados_data()
{
    // The digitos column goes to SetDigitosInteiros; -1 keeps the default limit.
    QTest::addColumn<int>("digitos");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("esperado");
    // 15 significant digits, 2 of them decimals: what a DOUBLE holds to the cent.
    QTest::newRow("padrão com centavos") << -1 << "1001202760133000,00"
                                         << "1001202760133,00";
    // With a limit of 3, "12345,678" keeps only "123" of the integer part, but the three typed
    // decimals are not cut while typing.
    QTest::newRow("limite da coluna") << 3 << "12345,678"
                                      << "123,678";
    // Leading zeros are not counted against the limit, so all of "000123" is kept.
    QTest::newRow("zeros à esquerda não contam") << 3 << "000123"
                                                 << "000123";
    // The minus sign does not count either: "-9999" keeps "-999".
    QTest::newRow("negativo") << 3 << "-9999"
                              << "-999";
}

void TstEditNumerico::digitosInteirosLimitados()
{
    QFETCH(int, digitos);
    QFETCH(QString, teclas);
    QFETCH(QString, esperado);
    TZfEditNumerico edit;
    edit.SetRound(true);
    edit.SetRoundingDecimals(2);
    edit.SetDigitosInteiros(digitos);
    QTest::keyClicks(&edit, teclas);
    QCOMPARE(edit.text(), esperado);

    // Pasting a number too long for the column changes nothing.
    QApplication::clipboard()->setText(QStringLiteral("12345678901234567"));
    // Paste replaces the whole selection, and the text is expected to stay unchanged, so the
    // oversized paste is refused entirely rather than truncated.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), esperado);
}

QTEST_MAIN(TstEditNumerico)
#include "tst_editnumerico.moc"
