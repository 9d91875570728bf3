/*
 * Builds and runs the login dialog: a user field and a masked password field, both forced to upper
 * case, with OK as the default button and Cancel rejecting. Enter in the user field is swallowed
 * by eventFilter and moves focus to the password. OK runs BtOkClick, which accepts the dialog when
 * VerificaLogin matches the pair. Otherwise it counts the attempt in m_tentativas and throws
 * EZfValidateError aimed at the password field, and it rejects the dialog once a sixth attempt has
 * failed.
 */
#include "app/UFrmLogin.h"

#include "app/ZfLogin.h"
#include "base/ZfException.h"
#include "base/ZfSenha.h"
#include "data/ZfBloqueioAcesso.h"
#include "forms/ZfErrorDisplay.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Forces typed text to upper case as it is typed.
class TMaiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& entrada, int&) const override
    {
        // Both fields pass through this, so the password is always checked in upper case;
        // returning Acceptable means no text is ever refused.
        entrada = entrada.toUpper();
        return Acceptable;
    }
};

} // namespace

TFrmLogin::TFrmLogin(QWidget* parent)
    : QDialog(parent), m_edUser(new QLineEdit(this)), m_edSenha(new QLineEdit(this)),
      m_btOk(new QPushButton(QStringLiteral("&OK"), this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Janela de Acesso ao Sistema"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    m_edUser->setObjectName(QStringLiteral("edUser"));
    m_edUser->setValidator(new TMaiusculas(m_edUser));
    m_edSenha->setObjectName(QStringLiteral("edSenha"));
    m_edSenha->setValidator(new TMaiusculas(m_edSenha));
    m_edSenha->setMaxLength(TamanhoMaximoSenha);
    m_edSenha->setEchoMode(QLineEdit::Password);
    // Enter in the password presses OK instead of moving on.
    m_edSenha->setProperty("ZfMantemEnter", true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuário:"), m_edUser);
    campos->addRow(QStringLiteral("Senha de Acesso:"), m_edSenha);

    auto* botoes = new QDialogButtonBox(this);
    m_btOk->setObjectName(QStringLiteral("BtOk"));
    m_btOk->setDefault(true);
    auto* btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("BtCancelar"));
    botoes->addButton(m_btOk, QDialogButtonBox::AcceptRole);
    botoes->addButton(btCancelar, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_edUser->installEventFilter(this);
    // BtOkClick reports a failed check by throwing, so it runs inside ExecutaAcao rather than
    // being the slot itself.
    connect(m_btOk, &QPushButton::clicked, this, [this] { ExecutaAcao([this] { BtOkClick(); }); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmLogin::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter in the user field moves on to the password instead of pressing OK.
    if (objeto == m_edUser && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            m_edSenha->setFocus();
            // Returning true consumes the key, so QDialog never sees it and the default OK button
            // is not pressed.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmLogin::BtOkClick()
{
    // Clears any result left from a previous press before this check.
    setResult(0);
    // A locked login counts as a failed attempt too: the sixth still closes the dialog.
    const auto falhou = [this] {
        ++m_tentativas;
        // The count goes up before the test: attempts one to five leave the dialog open, the sixth
        // makes m_tentativas 6 and rejects it, and the error is still thrown after the reject.
        if (m_tentativas > 5)
            reject();
    };
    try {
        if (VerificaLogin(m_edUser->text(), m_edSenha->text())) {
            accept();
            return;
        }
    } catch (const EZfLoginBloqueado& bloqueio) {
        falhou();
        throw EZfValidateError(bloqueio.Mensagem(), m_edSenha);
    }
    falhou();
    throw EZfValidateError(QStringLiteral("Login ou Senha inválidos"), m_edSenha);
}
