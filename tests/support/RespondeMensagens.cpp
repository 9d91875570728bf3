/*
 * Answers message boxes by polling: a 10 ms timer started in the constructor scans the top-level
 * widgets, records the caption and text of each visible QMessageBox, and presses a button on it.
 * Limpa empties both records together, so they stay the same length.
 */
#include "tests/support/RespondeMensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

RespondeMensagens::RespondeMensagens(QMessageBox::StandardButton resposta) : m_resposta(resposta)
{
    connect(&m_timer, &QTimer::timeout, this, &RespondeMensagens::Verifica);
    m_timer.start(10);
}

void RespondeMensagens::Limpa()
{
    m_titulos.clear();
    m_textos.clear();
}

void RespondeMensagens::Verifica()
{
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        auto* caixa = qobject_cast<QMessageBox*>(janela);
        if (!caixa || !caixa->isVisible())
            continue;
        m_titulos << caixa->windowTitle();
        m_textos << caixa->text();
        // The chosen button is tried first, then the box's default, then its first button; a box
        // with no buttons is rejected.
        QAbstractButton* botao =
            m_resposta != QMessageBox::NoButton ? caixa->button(m_resposta) : nullptr;
        if (!botao)
            botao = caixa->defaultButton();
        if (!botao && !caixa->buttons().isEmpty())
            botao = caixa->buttons().first();
        if (botao)
            botao->click();
        else
            caixa->reject();
    }
}
