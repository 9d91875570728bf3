/*
 * Checks the dialog helpers that the framework installs: message and question boxes with their
 * titles and icons, ExibeErro for each kind of exception, focus of a validation target inside
 * hidden tabs, ExecutaAcao, the Enter key moving between controls, the progress dialog and the
 * Portuguese texts of Qt's own widgets. initTestCase calls InstalaFramework once, and the tests
 * expect its effects, such as the Enter handling and the translations. Tests that open modal boxes
 * create a TFechaMensagens first, which answers each box so the blocking call returns and records
 * what it showed.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/UFrmZfProgresso.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFramework.h"
#include "tests/support/ZfTesteModal.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

class TstDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mensagensComTituloEIcone();
    void caixaMensagemDevolveBotao();
    void tituloDaMensagemInteiro();
    void exibeErro_data();
    void exibeErro();
    void erroDeValidacaoFocaControleNaAbaOculta();
    void executaAcao();
    void avisoDosServicos();
    void enterVaiParaOProximoControle();
    void enterNaCaixaDeAnoConfirma();
    void enterNoDialogoDeArquivoConfirma();
    void progresso();
    void progressoSecundario();
    void textosDoQtEmPortugues();
};

void TstDialogs::initTestCase()
{
    InstalaFramework();
}

void TstDialogs::mensagensComTituloEIcone()
{
    // Both boxes are modal. Each call returns only after the helper answers it, so the order of
    // Mensagens follows the order of the calls.
    TFechaMensagens fecha;
    MostraErro(QStringLiteral("deu errado"));
    MostraAviso(QStringLiteral("cuidado"));
    QCOMPARE(fecha.Mensagens().size(), 2);
    QCOMPARE(fecha.Mensagens().at(0).titulo, QStringLiteral("Erro"));
    QCOMPARE(fecha.Mensagens().at(0).texto, QStringLiteral("deu errado"));
    QCOMPARE(fecha.Mensagens().at(0).icone, QMessageBox::Critical);
    QCOMPARE(fecha.Mensagens().at(1).titulo, QStringLiteral("Aviso"));
    QCOMPARE(fecha.Mensagens().at(1).icone, QMessageBox::Warning);
}

void TstDialogs::caixaMensagemDevolveBotao()
{
    // The box is answered with No, and CaixaMensagem must return that button.
    TFechaMensagens fecha(QMessageBox::No);
    const auto botao =
        CaixaMensagem(nullptr, QStringLiteral("Confirma?"), QStringLiteral("Atenção!"),
                      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(botao, QMessageBox::No);
    QCOMPARE(fecha.Mensagens().at(0).titulo, QStringLiteral("Atenção!"));
}

void TstDialogs::tituloDaMensagemInteiro()
{
    // A short message under a long title: the box is as wide as the title
    // bar needs to show the title and the program's name whole.
    const QString titulo = QStringLiteral("Confirmação de Transferência do Lote");
    int largura = 0;
    // A zero-delay timer fires once the box's own event loop runs, so it can read the width of the
    // open box and close it. If no modal box is found, largura stays 0 and the check fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* caixa = QApplication::activeModalWidget()) {
            largura = caixa->width();
            caixa->close();
        }
    });
    CaixaMensagem(nullptr, QStringLiteral("Ok."), titulo, QMessageBox::Information);
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    // Minimum width: the bold title, an em dash and the application name, plus 100 pixels for the
    // title bar's buttons and margins.
    const int barra =
        QFontMetrics(negrito).horizontalAdvance(titulo + QStringLiteral(" \u2014 ") +
                                                QGuiApplication::applicationDisplayName()) +
        100;
    QVERIFY2(largura >= barra, qPrintable(QStringLiteral("%1 < %2").arg(largura).arg(barra)));
}

void TstDialogs::exibeErro_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("mostradas");
    // The number chooses the exception thrown in exibeErro. Each row lists the texts the user must
    // see.
    QTest::newRow("erro do programa") << 0 << QStringList{QStringLiteral("Cliente não encontrado")};
    QTest::newRow("abort silencioso") << 1 << QStringList{};
    // The non-ASCII text checks that a std::exception message reaches the box with its accents
    // intact.
    QTest::newRow("erro da biblioteca") << 2 << QStringList{QStringLiteral("falha çã")};
    QTest::newRow("consulta") << 3 << QStringList{QStringLiteral("Erro ao abrir")};
}

void TstDialogs::exibeErro()
{
    QFETCH(int, tipo);
    QFETCH(QStringList, mostradas);
    TFechaMensagens fecha;
    switch (tipo) {
    case 0:
        ExibeErro(EZfErro(QStringLiteral("Cliente não encontrado")));
        break;
    case 1:
        // EZfAbort is shown to nobody.
        ExibeErro(EZfAbort());
        break;
    case 2:
        ExibeErro(std::runtime_error("falha çã"));
        break;
    default:
        // Only the main text of a query error is shown. "detalhe" must not appear in the box.
        ExibeErro(EZfOpenQueryError(QStringLiteral("Erro ao abrir"), QStringLiteral("detalhe")));
    }
    QCOMPARE(fecha.Textos(), mostradas);
    // Every box ExibeErro shows uses the program's name as its title.
    for (const auto& m : fecha.Mensagens())
        QCOMPARE(m.titulo, QStringLiteral("glebrano"));
}

void TstDialogs::erroDeValidacaoFocaControleNaAbaOculta()
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* primeiro = new QLineEdit(&janela);
    layout->addWidget(primeiro);
    auto* externas = new QTabWidget(&janela);
    layout->addWidget(externas);
    externas->addTab(new QLabel(QStringLiteral("um")), QStringLiteral("Um"));
    auto* internas = new QTabWidget;
    externas->addTab(internas, QStringLiteral("Dois"));
    internas->addTab(new QLabel(QStringLiteral("a")), QStringLiteral("A"));
    // The target sits on page B of the inner tabs, which is on page "Dois" of the outer tabs, so
    // it starts hidden on both levels.
    auto* pagina = new QWidget;
    auto* alvo = new QLineEdit(pagina);
    internas->addTab(pagina, QStringLiteral("B"));
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    primeiro->setFocus();

    TFechaMensagens fecha;
    ExibeErro(EZfValidateError(QStringLiteral("Informe o nome"), alvo));
    QCOMPARE(fecha.Textos(), QStringList{QStringLiteral("Informe o nome")});
    // The error must switch both tab widgets to the target's page and give it focus.
    QCOMPARE(externas->currentIndex(), 1);
    QCOMPARE(internas->currentIndex(), 1);
    QCOMPARE(janela.focusWidget(), alvo);
}

void TstDialogs::executaAcao()
{
    TFechaMensagens fecha;
    bool rodou = false;
    // ExecutaAcao returns true when the action finishes and false when it throws. EZfAbort gives
    // false without a message, so only "falhou" is recorded.
    QVERIFY(ExecutaAcao([&rodou]() { rodou = true; }));
    QVERIFY(rodou);
    QVERIFY(!ExecutaAcao([]() { throw EZfErro(QStringLiteral("falhou")); }));
    QVERIFY(!ExecutaAcao([]() { throw EZfAbort(); }));
    QCOMPARE(fecha.Textos(), QStringList{QStringLiteral("falhou")});
}

void TstDialogs::avisoDosServicos()
{
    TFechaMensagens fecha;
    // The title is passed through as given, with a warning icon.
    MostraAvisoServico(QStringLiteral("Atenção !!!"), QStringLiteral("sem resposta"));
    QCOMPARE(fecha.Mensagens().size(), 1);
    QCOMPARE(fecha.Mensagens().at(0).titulo, QStringLiteral("Atenção !!!"));
    QCOMPARE(fecha.Mensagens().at(0).icone, QMessageBox::Warning);
}

void TstDialogs::enterVaiParaOProximoControle()
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    auto* memo = new QPlainTextEdit(&janela);
    auto* c = new QLineEdit(&janela);
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b),
                       static_cast<QWidget*>(memo), static_cast<QWidget*>(c)})
        layout->addWidget(w);
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    a->setFocus();
    QTRY_VERIFY(a->hasFocus());
    // Return and keypad Enter both move focus to the next control.
    QTest::keyClick(a, Qt::Key_Return);
    QTRY_VERIFY(b->hasFocus());
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("x"));
    // In a multi-line editor, Return must insert a new line and keep focus there.
    QTest::keyClick(memo, Qt::Key_Return);
    QVERIFY(memo->hasFocus());
    QCOMPARE(memo->toPlainText(), QStringLiteral("x\n"));

    // The ZfMantemEnter property opts a single control out of that behaviour, so Return leaves
    // focus where it is.
    c->setProperty("ZfMantemEnter", true);
    c->setFocus();
    QTRY_VERIFY(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Return);
    QVERIFY(c->hasFocus());
}

void TstDialogs::enterNaCaixaDeAnoConfirma()
{
    // The year asked for by a one-question box: Enter answers at once.
    QInputDialog caixa;
    caixa.setInputMode(QInputDialog::IntInput);
    caixa.setIntRange(1900, 9999);
    caixa.setIntValue(2025);
    caixa.show();
    QApplication::setActiveWindow(&caixa);
    QVERIFY(QTest::qWaitForWindowActive(&caixa));
    auto* ano = caixa.findChild<QSpinBox*>();
    QVERIFY(ano);
    ano->setFocus();
    QTRY_VERIFY(ano->hasFocus());
    ano->selectAll();
    QTest::keyClicks(ano, QStringLiteral("2024"));
    // Enter is sent to whatever widget actually holds focus inside the spin box. It must accept
    // the dialog at once, not move to the next control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(caixa.result(), int(QDialog::Accepted));
    QCOMPARE(caixa.intValue(), 2024);
}

void TstDialogs::enterNoDialogoDeArquivoConfirma()
{
    // The file name typed in the save dialog: Enter saves.
    QTemporaryDir pasta;
    QFileDialog dialogo(nullptr, QStringLiteral("Salvar"), pasta.path());
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // The non-native dialog is used so its file-name editor can be found by object name.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nome);
    nome->setFocus();
    QTRY_VERIFY(nome->hasFocus());
    QTest::keyClicks(nome, QStringLiteral("planilha.xlsx"));
    QTest::keyClick(nome, Qt::Key_Return);
    // Enter in the name field must accept the dialog and return the full path inside the chosen
    // folder.
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(dialogo.selectedFiles(),
             QStringList{QDir(pasta.path()).filePath(QStringLiteral("planilha.xlsx"))});
}

void TstDialogs::progresso()
{
    TFrmZfProgresso dialogo;
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Processo em Andamento..."));
    QVERIFY(!dialogo.MultiProcesso());
    // Starting a process with 5 steps shows the dialog and sets the bar's maximum to 5.
    QVERIFY(dialogo.ProcessoEmAndamento(5));
    QVERIFY(dialogo.isVisible());
    QCOMPARE(dialogo.PbProgresso()->maximum(), 5);
    dialogo.Incrementa();
    // Each Incrementa adds one, and the text form also replaces the process label.
    dialogo.Incrementa(QStringLiteral("Gravando..."));
    QCOMPARE(dialogo.PbProgresso()->value(), 2);
    QCOMPARE(dialogo.Processo(), QStringLiteral("Gravando..."));
    // 2 + 2 - 1 = 3.
    dialogo.Incrementa(2);
    dialogo.Decrementa();
    QCOMPARE(dialogo.PbProgresso()->value(), 3);
    // Starting again with 0 steps resets the bar to 0.
    QVERIFY(dialogo.ProcessoEmAndamento(0));
    QCOMPARE(dialogo.PbProgresso()->value(), 0);
}

void TstDialogs::progressoSecundario()
{
    TFrmZfProgresso dialogo;
    dialogo.SetMultiProcesso(true);
    dialogo.ProcessoEmAndamento(3);
    QVERIFY(dialogo.PbProgressoSecundario()->isVisible());
    const int alturaDupla = dialogo.height();
    // Starting the secondary process advances the main bar by one and sets the secondary maximum
    // to 10.
    dialogo.IniciaProcessoSecundario(QStringLiteral("Processando Títulos..."), 10);
    QCOMPARE(dialogo.PbProgresso()->value(), 1);
    QCOMPARE(dialogo.ProcessoSecundario(), QStringLiteral("Processando Títulos..."));
    QCOMPARE(dialogo.PbProgressoSecundario()->maximum(), 10);
    dialogo.IncrementaSecundario(4);
    QCOMPARE(dialogo.PbProgressoSecundario()->value(), 4);
    // Leaving multi-process mode hides the secondary bar and shrinks the dialog.
    dialogo.SetMultiProcesso(false);
    QVERIFY(!dialogo.PbProgressoSecundario()->isVisible());
    QVERIFY(dialogo.height() < alturaDupla);
}

// The standard buttons and the calendar speak Portuguese.
void TstDialogs::textosDoQtEmPortugues()
{
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirma?"), QStringLiteral("?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes and No carry keyboard accelerators. Cancel has none.
    QCOMPARE(caixa.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
    QCOMPARE(caixa.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
    QCOMPARE(caixa.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QDialogButtonBox botoes(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCalendarWidget calendario;
    QCOMPARE(calendario.locale().monthName(3), QStringLiteral("março"));
    // Day 1 is Monday in QLocale, abbreviated as "seg.".
    QCOMPARE(calendario.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("seg."));
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
