#pragma once

#include <QLineEdit>

class QFocusEvent;
class QKeyEvent;

// Unbound numeric edit: accepts digits, one minus sign in front and one decimal
// separator (a typed "." becomes the Brazilian ","). Right-aligned while it
// does not have the focus. With Round, the value is rewritten with
// RoundingDecimals decimals on leaving and after changes made by the program;
// a text that is not a number is left as it is.
class TZfEditNumerico : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZfEditNumerico(QWidget* parent = nullptr);

    bool Round() const { return m_round; }
    void SetRound(bool round) { m_round = round; }
    int RoundingDecimals() const { return m_casas; }
    void SetRoundingDecimals(int casas) { m_casas = casas < 0 ? 0 : casas; }

    // True while the text is being typed; program changes leave it false.
    bool KeyPressed() const { return m_keyPressed; }

    // The text as a number; false when empty or not a number.
    bool Valor(double& valor) const;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    void Formata();
    void AoMudarTexto();

    bool m_round = false;
    int m_casas = 0;
    bool m_keyPressed = false;
    bool m_formatando = false;
};
