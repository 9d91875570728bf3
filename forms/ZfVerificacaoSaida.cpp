/*
 * Attaches a leave check to an input widget as its child object. AoSair checks on focus-out and
 * delays the message through a zero-interval single-shot timer, and one process-wide pointer,
 * Deixado, names the check whose message is waiting. Confirma shows the message and puts the focus
 * back at once, clearing that pointer. SaiDoControleAtivo confirms the waiting check first, then
 * the focused control's, and only then takes the focus away.
 */
#include "forms/ZfVerificacaoSaida.h"

#include "forms/ZfFocaControle.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// The control left with a refused value whose message is still waiting.
QPointer<TZfVerificacaoSaida>& Deixado()
{
    static QPointer<TZfVerificacaoSaida> pendente;
    return pendente;
}

} // namespace

TZfVerificacaoSaida::TZfVerificacaoSaida(QWidget* controle, std::function<QString()> recusa,
                                         std::function<void(const QString&)> mostra)
    : QObject(controle), m_controle(controle), m_recusa(std::move(recusa)),
      m_mostra(std::move(mostra))
{
    m_aviso.setSingleShot(true);
    m_aviso.setInterval(0);
    connect(&m_aviso, &QTimer::timeout, this, [this] { Confirma(); });
}

TZfVerificacaoSaida::~TZfVerificacaoSaida() = default;

void TZfVerificacaoSaida::AoSair(Qt::FocusReason motivo)
{
    // Focus lost to a pop-up or to another window, or by a hidden control, is not a leave.
    if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason ||
        !m_controle->isVisible())
        return;
    if (!m_controle->isEnabled() || m_recusa().isEmpty())
        return;
    // Only the latest refused leave is kept; a newer one replaces an older one.
    Deixado() = this;
    m_aviso.start();
}

bool TZfVerificacaoSaida::Confirma()
{
    // Stopping the timer keeps the delayed call from showing the same message a second time.
    m_aviso.stop();
    if (Deixado() == this)
        Deixado() = nullptr;
    if (!m_controle->isEnabled())
        return true;
    const QString mensagem = m_recusa();
    if (mensagem.isEmpty())
        return true;
    m_mostra(mensagem);
    FocaControle(m_controle);
    return false;
}

QString TZfVerificacaoSaida::Recusa() const
{
    return m_controle->isEnabled() ? m_recusa() : QString();
}

TZfVerificacaoSaida* TZfVerificacaoSaida::DoControle(QWidget* widget)
{
    // Walks up as far as the top-level window, so the edit inside a compound input finds the check
    // owned by its parent.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* verificacao =
                w->findChild<TZfVerificacaoSaida*>(QString(), Qt::FindDirectChildrenOnly))
            return verificacao;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

namespace {

// The focused control; between a message box closing and its window being
// active again, the control that window gives the focus back to.
QWidget* ControleAtivo()
{
    if (QWidget* foco = QApplication::focusWidget())
        return foco;
    QWidget* janela = QApplication::activeModalWidget();
    if (!janela)
        janela = QApplication::activeWindow();
    return janela ? janela->focusWidget() : nullptr;
}

} // namespace

bool SaiDoControleAtivo()
{
    if (TZfVerificacaoSaida* deixado = Deixado(); deixado && !deixado->Confirma())
        return false;
    QWidget* ativo = ControleAtivo();
    if (!ativo)
        return true;
    if (TZfVerificacaoSaida* verificacao = TZfVerificacaoSaida::DoControle(ativo);
        verificacao && !verificacao->Confirma())
        return false;
    // Leaving hands the text over; the check above already accepted it.
    ativo->clearFocus();
    // If the focus could not be taken off the control, the operation is told to stop.
    if (QApplication::focusWidget() == ativo)
        return false;
    // The focus is put back, so the user stays in the same control once its text is handed over.
    ativo->setFocus(Qt::OtherFocusReason);
    return true;
}
