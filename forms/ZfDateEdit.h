#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// Date input "dd/mm/yyyy" with a calendar button. Empty is allowed: the edit
// then shows only its separators. Partly typed dates are kept as typed.
class TZfDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TZfDateEdit(QWidget* parent = nullptr);

    // The typed text, 10 characters, a space in each position not typed
    // ("01/02/    "); "  /  /    " when empty.
    QString Texto() const;
    // Accepts "dd/mm/yyyy" (a null or invalid text clears the edit).
    void SetTexto(const QString& texto);
    // Only the separators are shown.
    bool Vazia() const;
    // The date typed in full; null when empty, partly typed or not a date.
    QDate Data() const;
    void SetData(const QDate& data);
    void Limpa();
    void SetReadOnly(bool somenteLeitura);
    bool IsReadOnly() const;

    QLineEdit* Editor() const { return m_edit; }
    QToolButton* BotaoCalendario() const { return m_botao; }

Q_SIGNALS:
    // The user typed or picked a date.
    void Editado();

private:
    void AbreCalendario();

    QLineEdit* m_edit;
    QToolButton* m_botao;
    QCalendarWidget* m_calendario = nullptr;
};

// "dd/mm/yyyy" or "dd/mm/yy" (years up to 50 are 20yy, the others 19yy);
// null when the text is not such a date.
QDate fuTextoParaData(const QString& texto);
