#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Configuração de E-mail": how the signed-in user's company sends boletos by e-mail (server,
// security, sign-in, sender, reply-to, certificate authority, subject and body templates).
// The password is never shown: a blank field keeps the stored one.
class TFrmConfiguracaoEmail : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmConfiguracaoEmail(QWidget* parent = nullptr);

    QLineEdit* edHost = nullptr;
    QSpinBox* edPorta = nullptr;
    QComboBox* cbSeguranca = nullptr;
    QLineEdit* edUsuario = nullptr;
    QLineEdit* edSenha = nullptr;
    QLineEdit* edRemetenteNome = nullptr;
    QLineEdit* edRemetenteEmail = nullptr;
    QLineEdit* edResponderPara = nullptr;
    QLineEdit* edCertificadoCa = nullptr;
    QLineEdit* edAssunto = nullptr;
    QPlainTextEdit* mmCorpo = nullptr;
    QPushButton* btSalvar = nullptr;

    // Stores what the screen shows; raises EZfErro naming every problem.
    void btSalvarClick();

private:
    void Carrega();
    void btCertificadoClick();
    void btTextosPadraoClick();

    bool m_temSenha = false;
};
