#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Janela de Acesso ao Sistema": six attempts, then the dialog closes cancelled.
class TFrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmLogin(QWidget* parent = nullptr);

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edSenha() const { return m_edSenha; }
    QPushButton* BtOk() const { return m_btOk; }
    int Tentativas() const { return m_tentativas; }

    // Checks the typed pair; throws EZfValidateError on failure.
    void BtOkClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* m_edUser;
    QLineEdit* m_edSenha;
    QPushButton* m_btOk;
    int m_tentativas = 0;
};
