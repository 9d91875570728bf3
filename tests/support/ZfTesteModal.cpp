/*
 * Drives modal windows in headless tests by polling every 5 ms. TFechaMensagens looks only at the
 * active modal widget; it records each message box it answers, with the number of boxes visible at
 * that moment, and can save a picture of it. ExecutaQuandoModal instead waits for a modal window
 * that is not a message box and hands it once to a callback.
 */
#include "tests/support/ZfTesteModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <algorithm>

namespace {

// A function-local static, so the numbering is shared by all TFechaMensagens objects in the
// process and keeps rising from test to test, and file names never repeat within a run.
int& ContadorDeCapturas()
{
    static int contador = 0;
    return contador;
}

// Counts the visible message boxes among the top-level widgets; the box being answered is still
// shown, so it is counted.
int CaixasAbertas()
{
    const QWidgetList janelas = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(janelas.cbegin(), janelas.cend(), [](QWidget* janela) {
        return qobject_cast<QMessageBox*>(janela) && janela->isVisible();
    }));
}

} // namespace

TFechaMensagens::TFechaMensagens(QMessageBox::StandardButton botao) : m_botao(botao)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &TFechaMensagens::Verifica);
    m_timer.start();
}

QStringList TFechaMensagens::Textos() const
{
    QStringList textos;
    for (const Mensagem& m : m_mensagens)
        textos.append(m.texto);
    return textos;
}

QStringList TFechaMensagens::Titulos() const
{
    QStringList titulos;
    for (const Mensagem& m : m_mensagens)
        titulos.append(m.titulo);
    return titulos;
}

int TFechaMensagens::MaximoAbertas() const
{
    int maximo = 0;
    for (const Mensagem& m : m_mensagens)
        maximo = std::max(maximo, m.abertas);
    return maximo;
}

void TFechaMensagens::Verifica()
{
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return;
    // Recorded before clicking, so abertas includes the box being answered.
    m_mensagens.append({caixa->windowTitle(), caixa->text(), caixa->icon(), CaixasAbertas()});
    // A picture of each box answered, for a look at what the clerk reads.
    const QString pasta = qEnvironmentVariable("GLEBRANO_CAPTURA_MENSAGENS");
    if (!pasta.isEmpty())
        caixa->grab().save(
            QDir(pasta).filePath(QStringLiteral("%1-%2.png")
                                     .arg(QCoreApplication::applicationName())
                                     .arg(++ContadorDeCapturas(), 3, 10, QLatin1Char('0'))));
    // A box without m_botao is rejected, which closes it as Escape would.
    if (QAbstractButton* botao = caixa->button(m_botao))
        botao->click();
    else
        caixa->reject();
}

void ExecutaQuandoModal(std::function<void(QWidget*)> acao)
{
    // Parented to qApp so it outlives the caller's frame; it stops and deletes itself at the first
    // match.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, acao]() {
        QWidget* modal = QApplication::activeModalWidget();
        // Message boxes are skipped, so a TFechaMensagens running alongside can answer them while
        // this timer keeps waiting.
        if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal))
            return;
        // Stopped before acao runs, because acao may start another modal loop, and the timer would
        // otherwise fire again inside it.
        timer->stop();
        timer->deleteLater();
        acao(modal);
    });
    timer->start();
}
