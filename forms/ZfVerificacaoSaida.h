#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// The own check an input control runs when the user leaves it (CPF/CNPJ,
// date, number): a refused value shows the control's message and brings the
// focus back, so the user cannot leave the control while its value is wrong.
//
// Leaving by Tab or a click checks at once but shows the message only once
// the focus change is over, because a message box takes the focus itself. An
// operation that starts before that (a save by F5, a search) calls
// SaiDoControleAtivo, which shows the message right then and tells the
// operation to stop: nothing is stored, and only one message box is up at a
// time.
class TZfVerificacaoSaida : public QObject
{
    Q_OBJECT

public:
    // recusa: the message for the control's current value, empty when the
    // value is accepted. mostra: shows that message to the user.
    TZfVerificacaoSaida(QWidget* controle, std::function<QString()> recusa,
                        std::function<void(const QString&)> mostra);
    ~TZfVerificacaoSaida() override;

    // For the control's focus-out: checks now; a refusal is shown once the
    // focus change is over. A focus lost to a pop-up or another window is no leave.
    void AoSair(Qt::FocusReason motivo);
    // Checks now: on a refusal shows the message, puts the focus back in the
    // control and returns false.
    bool Confirma();
    // A refusal waiting to be shown.
    bool Pendente() const { return m_aviso.isActive(); }
    // The message for the control's current value; empty when it is accepted
    // or the control is disabled.
    QString Recusa() const;

    // The check of the widget or of the control it is part of (the edit
    // inside a date input); null when there is none.
    static TZfVerificacaoSaida* DoControle(QWidget* widget);

private:
    QWidget* m_controle;
    std::function<QString()> m_recusa;
    std::function<void(const QString&)> m_mostra;
    QTimer m_aviso;
};

// Takes the focus off the active control so that it hands its text over to
// its field. Returns false, after the control showed its own message, when
// the control (or one just left whose check is still waiting) refuses its
// value; the focus is then in that control.
bool SaiDoControleAtivo();
