#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/UFrmZfProgresso.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFramework.h"
#include "tests/support/ZfTesteModal.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

class TstDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mensagensComTituloEIcone();
    void caixaMensagemDevolveBotao();
    void exibeErro_data();
    void exibeErro();
    void erroDeValidacaoFocaControleNaAbaOculta();
    void executaAcao();
    void avisoDosServicos();
    void enterVaiParaOProximoControle();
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
    TFechaMensagens fecha(QMessageBox::No);
    const auto botao =
        CaixaMensagem(nullptr, QStringLiteral("Confirma?"), QStringLiteral("Atenção!"),
                      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(botao, QMessageBox::No);
    QCOMPARE(fecha.Mensagens().at(0).titulo, QStringLiteral("Atenção!"));
}

void TstDialogs::exibeErro_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("mostradas");
    QTest::newRow("erro do programa") << 0 << QStringList{QStringLiteral("Cliente não encontrado")};
    QTest::newRow("abort silencioso") << 1 << QStringList{};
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
        ExibeErro(EZfAbort());
        break;
    case 2:
        ExibeErro(std::runtime_error("falha çã"));
        break;
    default:
        ExibeErro(EZfOpenQueryError(QStringLiteral("Erro ao abrir"), QStringLiteral("detalhe")));
    }
    QCOMPARE(fecha.Textos(), mostradas);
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
    QCOMPARE(externas->currentIndex(), 1);
    QCOMPARE(internas->currentIndex(), 1);
    QCOMPARE(janela.focusWidget(), alvo);
}

void TstDialogs::executaAcao()
{
    TFechaMensagens fecha;
    bool rodou = false;
    QVERIFY(ExecutaAcao([&rodou]() { rodou = true; }));
    QVERIFY(rodou);
    QVERIFY(!ExecutaAcao([]() { throw EZfErro(QStringLiteral("falhou")); }));
    QVERIFY(!ExecutaAcao([]() { throw EZfAbort(); }));
    QCOMPARE(fecha.Textos(), QStringList{QStringLiteral("falhou")});
}

void TstDialogs::avisoDosServicos()
{
    TFechaMensagens fecha;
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
    QTest::keyClick(a, Qt::Key_Return);
    QTRY_VERIFY(b->hasFocus());
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("x"));
    QTest::keyClick(memo, Qt::Key_Return);
    QVERIFY(memo->hasFocus());
    QCOMPARE(memo->toPlainText(), QStringLiteral("x\n"));

    c->setProperty("ZfMantemEnter", true);
    c->setFocus();
    QTRY_VERIFY(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Return);
    QVERIFY(c->hasFocus());
}

void TstDialogs::progresso()
{
    TFrmZfProgresso dialogo;
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Processo em Andamento..."));
    QVERIFY(!dialogo.MultiProcesso());
    QVERIFY(dialogo.ProcessoEmAndamento(5));
    QVERIFY(dialogo.isVisible());
    QCOMPARE(dialogo.PbProgresso()->maximum(), 5);
    dialogo.Incrementa();
    dialogo.Incrementa(QStringLiteral("Gravando..."));
    QCOMPARE(dialogo.PbProgresso()->value(), 2);
    QCOMPARE(dialogo.Processo(), QStringLiteral("Gravando..."));
    dialogo.Incrementa(2);
    dialogo.Decrementa();
    QCOMPARE(dialogo.PbProgresso()->value(), 3);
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
    dialogo.IniciaProcessoSecundario(QStringLiteral("Processando Títulos..."), 10);
    QCOMPARE(dialogo.PbProgresso()->value(), 1);
    QCOMPARE(dialogo.ProcessoSecundario(), QStringLiteral("Processando Títulos..."));
    QCOMPARE(dialogo.PbProgressoSecundario()->maximum(), 10);
    dialogo.IncrementaSecundario(4);
    QCOMPARE(dialogo.PbProgressoSecundario()->value(), 4);
    dialogo.SetMultiProcesso(false);
    QVERIFY(!dialogo.PbProgressoSecundario()->isVisible());
    QVERIFY(dialogo.height() < alturaDupla);
}

// The standard buttons and the calendar speak Portuguese.
void TstDialogs::textosDoQtEmPortugues()
{
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirma?"), QStringLiteral("?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(caixa.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
    QCOMPARE(caixa.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
    QCOMPARE(caixa.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QDialogButtonBox botoes(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCalendarWidget calendario;
    QCOMPARE(calendario.locale().monthName(3), QStringLiteral("março"));
    QCOMPARE(calendario.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("seg."));
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
