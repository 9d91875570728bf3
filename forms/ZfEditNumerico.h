#pragma once

#include <QLineEdit>

class QEvent;
class QFocusEvent;
class QKeyEvent;

// Unbound numeric edit: accepts digits, one minus sign in front and one decimal
// separator (a typed "." becomes the Brazilian ","). Right-aligned while it
// does not have the focus. With Round, the value is rewritten with
// RoundingDecimals decimals on leaving and after changes made by the program;
// what the user types, deletes, cuts or pastes stays as typed until then. A
// text that is not a number is left as it is.
//
// The integer part holds at most DigitosInteiros digits, so that a value
// always fits the column it is stored in; by default the 15 significant
// digits a DOUBLE column keeps exactly, less the decimals.
class TZfEditNumerico : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZfEditNumerico(QWidget* parent = nullptr);

    bool Round() const { return m_round; }
    void SetRound(bool round) { m_round = round; }
    int RoundingDecimals() const { return m_casas; }
    void SetRoundingDecimals(int casas) { m_casas = casas < 0 ? 0 : casas; }
    int DigitosInteiros() const;
    // A negative count goes back to the default.
    void SetDigitosInteiros(int digitos) { m_digitosInteiros = digitos; }

    // True while the text is being typed; program changes leave it false.
    bool KeyPressed() const { return m_keyPressed; }

    // The text as a number; false when empty or not a number.
    bool Valor(double& valor) const;

protected:
    bool event(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    void Formata();
    void AoMudarTexto();

    bool m_round = false;
    int m_casas = 0;
    int m_digitosInteiros = -1;
    bool m_keyPressed = false;
    bool m_formatando = false;
};
