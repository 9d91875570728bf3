/*
 * Exercises TZfFiltro, a widget made of an operator combo box, one or two value editors and a
 * value list. The tests check the SQL condition (GetSQL and SQL) and the readable phrase
 * (fuSQLPorExtenso) it builds for each field type and operator. They also cover the validation
 * codes and error messages, list editing keys, operator changes, the fixed mode, date conversion,
 * and the page helpers MontaSQLFiltros and LimpaFiltros. Tests set the type and operator before
 * filling editors, because the widget behind EditorInicial and EditorFinal follows them: a
 * TZfDateEdit for Data, a QLineEdit otherwise. Message boxes raised during validation are
 * collected by TFechaMensagens, which exposes their texts and titles.
 */
#include "base/ZfException.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFiltroUtils.h"
#include "forms/ZfFramework.h"
#include "tests/support/ZfTesteModal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// These enums are registered as metatypes so they can be used as QTest data columns.
Q_DECLARE_METATYPE(TTipoCampo)
Q_DECLARE_METATYPE(TOperador)
Q_DECLARE_METATYPE(TfuSQLValido)

class TstFiltro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listaDeOperadores();
    void condicaoEFrase_data();
    void condicaoEFrase();
    void contendoDataParcial();
    void validacao_data();
    void validacao();
    void entreUsaValorDigitadoSoComListaFeita();
    void insertEDeleteNaLista();
    void intervaloCopiaLimiteAoSair();
    void trocaDeOperadorMantemValores();
    void fixoRecusaNulo();
    void converteDataSQL_data();
    void converteDataSQL();
    void montaELimpaFiltros();
};

namespace {

// Writes up to two values into the lower and upper editors. An editor that is null is skipped, and
// values beyond the second are ignored.
void Preenche(TZfFiltro& filtro, const QStringList& valores)
{
    QWidget* editores[] = {filtro.EditorInicial(), filtro.EditorFinal()};
    for (int i = 0; i < 2 && i < valores.size(); ++i)
        if (editores[i])
            TZfFiltro::DefineTextoEditor(editores[i], valores.at(i));
}

} // namespace

void TstFiltro::initTestCase()
{
    // Runs once, before any test in this class.
    InstalaFramework();
}

void TstFiltro::listaDeOperadores()
{
    TZfFiltro filtro;
    QStringList itens;
    for (int i = 0; i < filtro.ListaOperadores()->count(); ++i)
        itens.append(filtro.ListaOperadores()->itemText(i));
    // The order of the combo items matters: index 3 is "Maior ou Igual", which the end of this
    // test relies on.
    QCOMPARE(itens, (QStringList{"Igual", "Diferente", "Maior", "Maior ou Igual", "Menor",
                                 "Menor ou Igual", "Intervalo", "Entre", "Exceto", "Nulo",
                                 "Não Nulo", "Contendo"}));
    // Defaults of a new filter are field "Campo", operator Igual and type Texto.
    QCOMPARE(filtro.Campo(), QStringLiteral("Campo"));
    QCOMPARE(filtro.Operador(), TOperador::Igual);
    QCOMPARE(filtro.TipoCampo(), TTipoCampo::Texto);
    filtro.ListaOperadores()->setCurrentIndex(3);
    // In Qt, setCurrentIndex does not emit activated, which is reserved for user choices. The test
    // emits activated itself to simulate the user, and Operador then follows the combo.
    Q_EMIT filtro.ListaOperadores()->activated(3);
    QCOMPARE(filtro.Operador(), TOperador::MaiorIgual);
}

void TstFiltro::condicaoEFrase_data()
{
    QTest::addColumn<TTipoCampo>("tipo");
    QTest::addColumn<TOperador>("operador");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("frase");
    const auto T = TTipoCampo::Texto;
    const auto N = TTipoCampo::Numerico;
    const auto D = TTipoCampo::Data;
    // Each row gives the type, operator, values, expected SQL and expected phrase. The spaces
    // inside and at the end of the expected strings are part of the output and must match exactly.
    QTest::newRow("texto igual") << T << TOperador::Igual << QStringList{"MARIA"} << "C = 'MARIA' "
                                 << " R igual à 'MARIA' ";
    // An apostrophe is doubled both in the SQL and in the phrase.
    QTest::newRow("texto com apóstrofo")
        << T << TOperador::Igual << QStringList{"O'BRIEN"} << "C = 'O''BRIEN' "
        << " R igual à 'O''BRIEN' ";
    QTest::newRow("texto diferente") << T << TOperador::Diferente << QStringList{"A"} << "C <> 'A' "
                                     << " R diferente de 'A' ";
    QTest::newRow("texto maior") << T << TOperador::Maior << QStringList{"A"} << "C > 'A' "
                                 << " R maior que 'A' ";
    QTest::newRow("texto menor") << T << TOperador::Menor << QStringList{"A"} << "C < 'A' "
                                 << " R menor que 'A' ";
    QTest::newRow("texto maior ou igual")
        << T << TOperador::MaiorIgual << QStringList{"A"} << "C >= 'A' "
        << " R maior ou igual que 'A' ";
    QTest::newRow("texto menor ou igual")
        << T << TOperador::MenorIgual << QStringList{"A"} << "C <= 'A' "
        << " R menor ou igual que 'A' ";
    QTest::newRow("texto intervalo")
        << T << TOperador::Intervalo << QStringList{"A", "M"} << "C BETWEEN 'A' AND 'M'  "
        << " R de 'A' à 'M' ";
    // Entre and Exceto sort their values, so B, A, C comes out as 'A', 'B', 'C'.
    QTest::newRow("texto entre") << T << TOperador::Entre << QStringList{"B", "A", "C"}
                                 << "C IN ('A', 'B' , 'C' )  "
                                 << " R entre 'A', 'B' , 'C'  ";
    QTest::newRow("texto exceto") << T << TOperador::Exceto << QStringList{"B", "A"}
                                  << "C NOT IN ('A', 'B' )  "
                                  << " R exceto 'A', 'B'  ";
    QTest::newRow("texto nulo") << T << TOperador::Nulo << QStringList{} << "C IS NULL  "
                                << " R nulo ";
    QTest::newRow("texto não nulo") << T << TOperador::NaoNulo << QStringList{} << "C IS NOT NULL  "
                                    << " R não nulo ";
    QTest::newRow("texto contendo")
        << T << TOperador::Contendo << QStringList{"MARIA"} << "C LIKE '%MARIA%' "
        << " R contendo 'MARIA' ";
    QTest::newRow("texto contendo com apóstrofo")
        << T << TOperador::Contendo << QStringList{"D'A"} << "C LIKE '%D''A%' "
        << " R contendo 'D''A' ";
    // In a LIKE pattern the backslash is doubled: a\b becomes a\\b, while the phrase keeps the
    // single backslash.
    QTest::newRow("texto contendo barra")
        << T << TOperador::Contendo << QStringList{"a\\b"} << "C LIKE '%a\\\\b%' "
        << " R contendo 'a\\b' ";
    // Numbers are unquoted in the SQL but quoted in the phrase. A decimal comma becomes a dot, so
    // 1234,5 becomes 1234.5.
    QTest::newRow("número igual") << N << TOperador::Igual << QStringList{"12"} << "C = 12 "
                                  << " R igual à '12' ";
    QTest::newRow("número decimal")
        << N << TOperador::Maior << QStringList{"1234,5"} << "C > 1234.5 "
        << " R maior que '1234,5' ";
    QTest::newRow("número negativo") << N << TOperador::Menor << QStringList{"-3"} << "C < -3 "
                                     << " R menor que '-3' ";
    QTest::newRow("número intervalo")
        << N << TOperador::Intervalo << QStringList{"1", "10"} << "C BETWEEN 1 AND 10 "
        << " R de '1' à '10' ";
    // The numeric list is sorted too, and it is joined with plain ", " in the SQL.
    QTest::newRow("número entre") << N << TOperador::Entre << QStringList{"3", "1", "2"}
                                  << "C IN (1, 2, 3)  "
                                  << " R entre '1', '2' , '3'  ";
    QTest::newRow("número exceto") << N << TOperador::Exceto << QStringList{"7"} << "C NOT IN (7)  "
                                   << " R exceto '7' ";
    QTest::newRow("número nulo") << N << TOperador::Nulo << QStringList{} << "C IS NULL  "
                                 << " R nulo ";
    QTest::newRow("número contendo")
        << N << TOperador::Contendo << QStringList{"12"} << "C LIKE '%12%' "
        << " R contendo '12' ";
    // The typed dd/mm/yyyy date becomes 'yyyy/mm/dd' in the SQL, while the phrase keeps the typed
    // form.
    QTest::newRow("data igual") << D << TOperador::Igual << QStringList{"01/02/2022"}
                                << "C = '2022/02/01' "
                                << " R igual à '01/02/2022' ";
    QTest::newRow("data diferente")
        << D << TOperador::Diferente << QStringList{"01/02/2022"} << "C <> '2022/02/01' "
        << " R diferente de '01/02/2022' ";
    QTest::newRow("data intervalo")
        << D << TOperador::Intervalo << QStringList{"01/02/2022", "28/02/2022"}
        << "C BETWEEN '2022/02/01' AND '2022/02/28' "
        << " R de '01/02/2022' à '28/02/2022' ";
    QTest::newRow("data entre") << D << TOperador::Entre << QStringList{"05/02/2022", "01/02/2022"}
                                << "C IN ('2022/02/01', '2022/02/05' )  "
                                << " R entre '01/02/2022', '05/02/2022'  ";
    QTest::newRow("data não nulo") << D << TOperador::NaoNulo << QStringList{} << "C IS NOT NULL  "
                                   << " R não nulo ";
    // Contendo on a date builds its LIKE pattern with dashes (yyyy-mm-dd) instead of slashes.
    QTest::newRow("data contendo")
        << D << TOperador::Contendo << QStringList{"01/02/2022"} << "C LIKE '%2022-02-01%' "
        << " R contendo '01/02/2022' ";
}

void TstFiltro::condicaoEFrase()
{
    QFETCH(TTipoCampo, tipo);
    QFETCH(TOperador, operador);
    QFETCH(QStringList, valores);
    QFETCH(QString, sql);
    QFETCH(QString, frase);
    TZfFiltro filtro;
    filtro.SetCampo(QStringLiteral("C"));
    filtro.SetCampoRotulo(QStringLiteral("R"));
    filtro.SetTipoCampo(tipo);
    filtro.SetOperador(operador);
    filtro.SetItens(valores);
    // Every row here is expected to be valid.
    QCOMPARE(filtro.fuSQL_Valido(), tSQLValido);
    QCOMPARE(filtro.GetSQL(), sql);
    // SQL() and GetSQL() must return the same text.
    QCOMPARE(filtro.SQL(), sql);
    QCOMPARE(filtro.fuSQLPorExtenso(), frase);
}

void TstFiltro::contendoDataParcial()
{
    TZfFiltro filtro;
    filtro.SetCampo(QStringLiteral("D"));
    filtro.SetTipoCampo(TTipoCampo::Data);
    filtro.SetOperador(TOperador::Contendo);
    auto* data = qobject_cast<TZfDateEdit*>(filtro.EditorInicial());
    QVERIFY(data);
    QCOMPARE(filtro.fuSQL_Valido(), tSQLFiltroNaoUsado);
    // Typing "0102" fills the day and month and leaves the year blank. GetSQL then puts four
    // underscores in place of the year, each matching any one character in LIKE.
    QTest::keyClicks(data->Editor(), QStringLiteral("0102"));
    QCOMPARE(data->Texto(), QStringLiteral("01/02/    "));
    QCOMPARE(filtro.GetSQL(), QStringLiteral("D LIKE '%____-02-01%' "));
}

void TstFiltro::validacao_data()
{
    QTest::addColumn<TTipoCampo>("tipo");
    QTest::addColumn<TOperador>("operador");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<TfuSQLValido>("esperado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("foco"); // 0 none, 1 lower editor, 2 upper editor
    const auto T = TTipoCampo::Texto;
    const auto N = TTipoCampo::Numerico;
    const auto D = TTipoCampo::Data;
    // Text made only of spaces counts as an unused filter, with no message.
    QTest::newRow("texto vazio") << T << TOperador::Igual << QStringList{"  "} << tSQLFiltroNaoUsado
                                 << QString() << 0;
    // 31/02 is not a real date, so the error is "Data inválida!" and focus goes to the lower
    // editor.
    QTest::newRow("data impossível") << D << TOperador::Igual << QStringList{"31/02/2022"}
                                     << tSQLDataInvalida << "Data inválida!" << 1;
    QTest::newRow("data parcial") << D << TOperador::Igual << QStringList{"01/02"}
                                  << tSQLDataInvalida << "Data inválida!" << 1;
    QTest::newRow("data vazia") << D << TOperador::Igual << QStringList{} << tSQLFiltroNaoUsado
                                << QString() << 0;
    // When an interval lacks one end, focus goes to the missing end: the upper editor here, the
    // lower one in the next row.
    QTest::newRow("intervalo só o início")
        << D << TOperador::Intervalo << QStringList{"01/02/2022", ""} << tSQLIntervalosIncompleto
        << "Intervalo incompleto!" << 2;
    QTest::newRow("intervalo só o fim") << T << TOperador::Intervalo << QStringList{"", "B"}
                                        << tSQLIntervalosIncompleto << "Intervalo incompleto!" << 1;
    QTest::newRow("intervalo de datas invertido")
        << D << TOperador::Intervalo << QStringList{"28/02/2022", "01/02/2022"}
        << tSQLIntervalosInvertidos << "Intervalo invertido!" << 1;
    QTest::newRow("fim do intervalo não é data")
        << D << TOperador::Intervalo << QStringList{"01/02/2022", "99/99/2022"} << tSQLDataInvalida
        << "Data inválida!" << 2;
    QTest::newRow("intervalo numérico invertido")
        << N << TOperador::Intervalo << QStringList{"10", "9"} << tSQLIntervalosInvertidos
        << "Intervalo invertido!" << 1;
    // Text comparison is case-sensitive: "a" (97) sorts after "B" (66), so the interval counts as
    // inverted.
    QTest::newRow("intervalo de texto distingue caixa")
        << T << TOperador::Intervalo << QStringList{"a", "B"} << tSQLIntervalosInvertidos
        << "Intervalo invertido!" << 1;
    // A number that cannot be parsed returns the tSQLDataInvalida code, but the message text is
    // "Número inválido!".
    QTest::newRow("número que não é número")
        << N << TOperador::Igual << QStringList{"-"} << tSQLDataInvalida << "Número inválido!" << 1;
    QTest::newRow("intervalo numérico não numérico")
        << N << TOperador::Intervalo << QStringList{"1", ","} << tSQLDataInvalida
        << "Número inválido!" << 2;
    // Entre with a typed value but an empty list is unused; see
    // entreUsaValorDigitadoSoComListaFeita.
    QTest::newRow("entre sem lista")
        << T << TOperador::Entre << QStringList{"A"} << tSQLFiltroNaoUsado << QString() << 0;
    QTest::newRow("nulo sempre vale")
        << T << TOperador::Nulo << QStringList{} << tSQLValido << QString() << 0;
    QTest::newRow("sem operador nunca vale")
        << T << TOperador::SemOperador << QStringList{"A"} << tSQLFiltroNaoUsado << QString() << 0;
    // Contendo on a date accepts a partial date without complaint.
    QTest::newRow("contendo data qualquer coisa digitada")
        << D << TOperador::Contendo << QStringList{"01/02"} << tSQLValido << QString() << 0;
}

void TstFiltro::validacao()
{
    QFETCH(TTipoCampo, tipo);
    QFETCH(TOperador, operador);
    QFETCH(QStringList, valores);
    QFETCH(TfuSQLValido, esperado);
    QFETCH(QString, mensagem);
    QFETCH(int, foco);
    QWidget janela;
    // The filter lives in a shown, active window so that the focus checks below can work.
    auto* filtro = new TZfFiltro(&janela);
    filtro->SetTipoCampo(tipo);
    filtro->SetOperador(operador);
    Preenche(*filtro, valores);
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));

    // fuSQL_Valido returns the code without any message. ValidaComMensagens returns the same code
    // and raises at most one message, titled "Erro".
    QCOMPARE(filtro->fuSQL_Valido(), esperado);
    TFechaMensagens fecha;
    QCOMPARE(filtro->ValidaComMensagens(), esperado);
    QCOMPARE(fecha.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    for (const auto& m : fecha.Mensagens())
        QCOMPARE(m.titulo, QStringLiteral("Erro"));
    if (foco != 0) {
        QWidget* alvo = foco == 1 ? filtro->EditorInicial() : filtro->EditorFinal();
        // A composite editor such as the date edit hands its focus to a proxy, so the comparison
        // uses the proxy when there is one.
        QCOMPARE(janela.focusWidget(), alvo->focusProxy() ? alvo->focusProxy() : alvo);
    }
    // After any failed validation, the SQL and the phrase both become " " and Itens is empty.
    if (esperado != tSQLValido) {
        QCOMPARE(filtro->GetSQL(), QStringLiteral(" "));
        QCOMPARE(filtro->fuSQLPorExtenso(), QStringLiteral(" "));
        QVERIFY(filtro->Itens().isEmpty());
    }
}

void TstFiltro::entreUsaValorDigitadoSoComListaFeita()
{
    TZfFiltro filtro;
    filtro.SetCampo(QStringLiteral("C"));
    filtro.SetOperador(TOperador::Entre);
    // With an empty list, a value typed alone produces " ".
    TZfFiltro::DefineTextoEditor(filtro.EditorInicial(), QStringLiteral("X"));
    QCOMPARE(filtro.GetSQL(), QStringLiteral(" "));
    filtro.SetItens({QStringLiteral("A")});
    // Once the list holds an item, the typed value joins it in the SQL and in Itens.
    TZfFiltro::DefineTextoEditor(filtro.EditorInicial(), QStringLiteral("X"));
    QCOMPARE(filtro.GetSQL(), QStringLiteral("C IN ('A', 'X' )  "));
    QCOMPARE(filtro.Itens(), (QStringList{"A", "X"}));
}

void TstFiltro::insertEDeleteNaLista()
{
    TZfFiltro filtro;
    filtro.SetCampo(QStringLiteral("N"));
    filtro.SetTipoCampo(TTipoCampo::Numerico);
    // SetMaxLength(3) pads numeric list entries with zeros ("5" becomes "005"), but the SQL writes
    // the plain numbers 5 and 12.
    filtro.SetMaxLength(3);
    filtro.SetOperador(TOperador::Exceto);
    auto* editor = qobject_cast<QLineEdit*>(filtro.EditorInicial());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("5"));
    // Insert adds the editor's text to the list and makes it the current entry.
    QTest::keyClick(editor, Qt::Key_Insert);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Insert);
    QCOMPARE(filtro.Itens(), (QStringList{"005", "012"}));
    QCOMPARE(filtro.ListaValores()->currentText(), QStringLiteral("012"));
    QCOMPARE(filtro.GetSQL(), QStringLiteral("N NOT IN (5, 12)  "));

    // Up loads the previous list entry into the editor, and Delete then removes that entry from
    // the list.
    QTest::keyClick(editor, Qt::Key_Up);
    QCOMPARE(editor->text(), QStringLiteral("005"));
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(filtro.Itens(), QStringList{"012"});

    TZfFiltro texto;
    texto.SetOperador(TOperador::Entre);
    texto.SetItens({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    auto* editorTexto = qobject_cast<QLineEdit*>(texto.EditorInicial());
    editorTexto->setText(QStringLiteral("B"));
    // Deleting "B" from A, B, C leaves the editor showing the following entry, "C".
    QTest::keyClick(editorTexto, Qt::Key_Delete);
    QCOMPARE(texto.Itens(), (QStringList{"A", "C"}));
    QCOMPARE(editorTexto->text(), QStringLiteral("C"));
}

void TstFiltro::intervaloCopiaLimiteAoSair()
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* filtro = new TZfFiltro(&janela);
    layout->addWidget(filtro);
    auto* outro = new QLineEdit(&janela);
    layout->addWidget(outro);
    filtro->SetTipoCampo(TTipoCampo::Data);
    filtro->SetOperador(TOperador::Intervalo);
    // With SetValidar on, leaving the filter copies the lower date into an empty upper editor and
    // validates the interval.
    filtro->SetValidar(true);
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));

    auto* de = qobject_cast<TZfDateEdit*>(filtro->EditorInicial());
    auto* ate = qobject_cast<TZfDateEdit*>(filtro->EditorFinal());
    de->setFocus();
    QTRY_VERIFY(de->Editor()->hasFocus());
    // The eight digits fill the dd/mm/yyyy mask of the date edit.
    QTest::keyClicks(de->Editor(), QStringLiteral("01022022"));
    outro->setFocus();
    QTRY_VERIFY(outro->hasFocus());
    QCOMPARE(ate->Texto(), QStringLiteral("01/02/2022"));
    QCOMPARE(filtro->GetSQL(), QStringLiteral("Campo BETWEEN '2022/02/01' AND '2022/02/01' "));

    // The upper end is cleared and then left. Validation shows "Intervalo incompleto!" and puts
    // focus back on the upper editor. The QTRY macros wait because focus changes are delivered
    // asynchronously.
    ate->Limpa();
    TFechaMensagens fecha;
    ate->setFocus();
    QTRY_VERIFY(ate->Editor()->hasFocus());
    outro->setFocus();
    QTRY_COMPARE(fecha.Textos(), QStringList{"Intervalo incompleto!"});
    QCOMPARE(filtro->fuSQL_Valido(), tSQLIntervalosIncompleto);
    QCOMPARE(janela.focusWidget(), ate->Editor());
}

void TstFiltro::trocaDeOperadorMantemValores()
{
    TZfFiltro filtro;
    int mudancas = 0;
    filtro.OnMudaOperador = [&mudancas](TZfFiltro&) {
        ++mudancas;
    };
    // The changes are Igual to Intervalo, to Entre, and to Igual; repeating Igual does not call
    // OnMudaOperador again, so the count is 3.
    filtro.SetOperador(TOperador::Intervalo);
    filtro.SetItens({QStringLiteral("A"), QStringLiteral("B")});
    filtro.SetOperador(TOperador::Entre);
    QCOMPARE(filtro.Itens(), (QStringList{"A", "B"}));
    filtro.SetOperador(TOperador::Igual);
    // Moving to a single-value operator keeps only the first value.
    QCOMPARE(filtro.Itens(), QStringList{"A"});
    filtro.SetOperador(TOperador::Igual);
    QCOMPARE(mudancas, 3);
    filtro.SetOperador(TOperador::Nulo);
    // Nulo drops every value, so returning to Igual leaves the filter unused.
    QCOMPARE(filtro.Itens(), QStringList{});
    filtro.SetOperador(TOperador::Igual);
    QCOMPARE(filtro.fuSQL_Valido(), tSQLFiltroNaoUsado);
}

void TstFiltro::fixoRecusaNulo()
{
    const QString mensagem =
        QStringLiteral("Os operadores \"Nulo\" e \"Não Nulo\" não podem ser fixos!");
    TZfFiltro filtro;
    // Fixed mode hides the operator combo. Nulo and Não Nulo cannot be combined with it in either
    // order, and both orders throw EZfErro with the same message.
    filtro.SetFixo(true);
    QVERIFY(!filtro.ListaOperadores()->isVisibleTo(&filtro));
    try {
        filtro.SetOperador(TOperador::NaoNulo);
        QFAIL("esperava erro");
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(), mensagem);
    }
    filtro.SetFixo(false);
    filtro.SetOperador(TOperador::Nulo);
    try {
        filtro.SetFixo(true);
        QFAIL("esperava erro");
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(), mensagem);
    }
}

void TstFiltro::converteDataSQL_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("esperado");
    // Two-digit years are expanded: 22 becomes 2022 and 51 becomes 1951.
    QTest::newRow("quatro dígitos") << "01/02/2022"
                                    << "2022/02/01";
    QTest::newRow("ano curto até 50") << "01/02/22"
                                      << "2022/02/01";
    QTest::newRow("ano curto depois de 50") << "01/02/51"
                                            << "1951/02/01";
    // A date with one-digit day or month, or an empty date, is expected to throw instead of
    // returning a value.
    QTest::newRow("inválida") << "1/2/2022" << QString();
    QTest::newRow("vazia") << QString() << QString();
}

void TstFiltro::converteDataSQL()
{
    QFETCH(QString, data);
    QFETCH(QString, esperado);
    try {
        // A successful conversion is only allowed for rows with a non-empty expected value. A
        // thrown error is only allowed for rows with an empty one, and it must carry the fixed
        // message.
        QCOMPARE(TZfFiltro::ConverteDataSQL(data), esperado);
        QVERIFY(!esperado.isEmpty());
    } catch (const EZfErro& e) {
        QVERIFY(esperado.isEmpty());
        QCOMPARE(e.Mensagem(), QStringLiteral("Não foi Possível Converter a Data"));
    }
}

void TstFiltro::montaELimpaFiltros()
{
    // The page holds a valid filter a, an unused filter vazio, a Nulo filter b, and a filter
    // aninhado placed inside painel.
    QWidget pagina;
    auto* a = new TZfFiltro(&pagina);
    a->SetCampo(QStringLiteral("A"));
    a->SetItens({QStringLiteral("1")});
    auto* vazio = new TZfFiltro(&pagina);
    vazio->SetCampo(QStringLiteral("V"));
    auto* b = new TZfFiltro(&pagina);
    b->SetCampo(QStringLiteral("B"));
    b->SetOperador(TOperador::Nulo);
    auto* painel = new QWidget(&pagina);
    auto* aninhado = new TZfFiltro(painel);
    aninhado->SetCampo(QStringLiteral("X"));
    aninhado->SetItens({QStringLiteral("9")});

    // Only A and B appear, joined by AND; the filter inside painel is expected to be neither
    // collected here nor cleared by LimpaFiltros.
    QCOMPARE(MontaSQLFiltros(&pagina), QStringLiteral("A = '1'  AND B IS NULL"));
    LimpaFiltros(&pagina);
    // LimpaFiltros leaves a unused, while b stays valid because Nulo needs no value.
    QCOMPARE(a->fuSQL_Valido(), tSQLFiltroNaoUsado);
    QCOMPARE(aninhado->fuSQL_Valido(), tSQLValido);
    QCOMPARE(MontaSQLFiltros(&pagina), QStringLiteral("B IS NULL  "));
    b->Clear();
    b->SetOperador(TOperador::Igual);
    // After Clear and a switch to Igual, b is unused too, and with no valid filter left the result
    // is an empty string.
    QCOMPARE(MontaSQLFiltros(&pagina), QString());
}

QTEST_MAIN(TstFiltro)
#include "tst_filtro.moc"
