/*
 * Edits how the company e-mails its boletos, all on one screen. Carrega fills the fields from the
 * stored configuration, or from the defaults when none is stored. btSalvarClick builds a
 * TConfiguracaoEmail from the fields, passes it to GravaConfiguracaoEmail together with a decision
 * about the password, and then reloads. The password is never read back into its field; m_temSenha
 * only records whether one is stored, and it drives the placeholder and the closing notice.
 * Choosing a security mode fills in its usual port, "..." picks a certificate file, and "Textos
 * Padrão" refills the subject and body without saving.
 */
#include "banking/UFrmConfiguracaoEmail.h"

#include "banking/ZfConfiguracaoEmail.h"
#include "base/ZfCofreSenha.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Creates a line edit owned by the given widget and gives it the object name passed in.
QLineEdit* Campo(QWidget* dono, const char* nome)
{
    auto* campo = new QLineEdit(dono);
    campo->setObjectName(QLatin1String(nome));
    return campo;
}

} // namespace

TFrmConfiguracaoEmail::TFrmConfiguracaoEmail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmConfiguracaoEmail"));
    setWindowTitle(QStringLiteral("Configuração de E-mail"));
    auto* layout = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    layout->addLayout(formulario);

    edHost = Campo(this, "edHost");
    formulario->addRow(QStringLiteral("Servidor SMTP:"), edHost);
    edPorta = new QSpinBox(this);
    edPorta->setObjectName(QStringLiteral("edPorta"));
    // Accepts any TCP port number; the spin box refuses zero.
    edPorta->setRange(1, 65535);
    formulario->addRow(QStringLiteral("Porta:"), edPorta);
    cbSeguranca = new QComboBox(this);
    cbSeguranca->setObjectName(QStringLiteral("cbSeguranca"));
    // Each item carries its TSegurancaEmail value as an int, which Carrega finds with findData and
    // btSalvarClick reads back with currentData.
    cbSeguranca->addItem(QStringLiteral("STARTTLS (porta 587)"),
                         static_cast<int>(TSegurancaEmail::StartTls));
    cbSeguranca->addItem(QStringLiteral("TLS (porta 465)"), static_cast<int>(TSegurancaEmail::Tls));
    cbSeguranca->addItem(QStringLiteral("Nenhuma (só servidor deste computador)"),
                         static_cast<int>(TSegurancaEmail::Nenhuma));
    formulario->addRow(QStringLiteral("Segurança:"), cbSeguranca);
    edUsuario = Campo(this, "edUsuario");
    edUsuario->setPlaceholderText(QStringLiteral("em branco: servidor sem autenticação"));
    formulario->addRow(QStringLiteral("Usuário:"), edUsuario);
    edSenha = Campo(this, "edSenha");
    edSenha->setEchoMode(QLineEdit::Password);
    formulario->addRow(QStringLiteral("Senha:"), edSenha);
    edRemetenteNome = Campo(this, "edRemetenteNome");
    formulario->addRow(QStringLiteral("Remetente (nome):"), edRemetenteNome);
    edRemetenteEmail = Campo(this, "edRemetenteEmail");
    formulario->addRow(QStringLiteral("Remetente (e-mail):"), edRemetenteEmail);
    edResponderPara = Campo(this, "edResponderPara");
    edResponderPara->setPlaceholderText(QStringLiteral("em branco: o remetente"));
    formulario->addRow(QStringLiteral("Responder para:"), edResponderPara);
    edCertificadoCa = Campo(this, "edCertificadoCa");
    edCertificadoCa->setPlaceholderText(QStringLiteral("em branco: as autoridades do sistema"));
    auto* certificado = new QHBoxLayout;
    certificado->addWidget(edCertificadoCa, 1);
    auto* btCertificado = new QPushButton(QStringLiteral("..."), this);
    btCertificado->setObjectName(QStringLiteral("btCertificado"));
    certificado->addWidget(btCertificado);
    formulario->addRow(QStringLiteral("Autoridade certificadora:"), certificado);
    edAssunto = Campo(this, "edAssunto");
    formulario->addRow(QStringLiteral("Assunto:"), edAssunto);
    mmCorpo = new QPlainTextEdit(this);
    mmCorpo->setObjectName(QStringLiteral("mmCorpo"));
    formulario->addRow(QStringLiteral("Mensagem:"), mmCorpo);
    // The hint lists every placeholder that the subject and body templates accept, joined with ";
    // ".
    auto* campos = new QLabel(QStringLiteral("Campos do assunto e da mensagem: ") +
                                  fuCamposDoModelo().join(QStringLiteral("; ")) +
                                  QStringLiteral(". O PDF do boleto vai anexo."),
                              this);
    campos->setWordWrap(true);
    layout->addWidget(campos);

    auto* botoes = new QHBoxLayout;
    auto* btTextosPadrao = new QPushButton(QStringLiteral("Textos Padrão"), this);
    btTextosPadrao->setObjectName(QStringLiteral("btTextosPadrao"));
    botoes->addWidget(btTextosPadrao);
    botoes->addStretch(1);
    btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btSalvar->setObjectName(QStringLiteral("btSalvar"));
    botoes->addWidget(btSalvar);
    layout->addLayout(botoes);

    // Only saving goes through ExecutaAcao; the certificate and default-text buttons are connected
    // directly.
    connect(btSalvar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btSalvarClick(); }); });
    connect(btCertificado, &QPushButton::clicked, this, &TFrmConfiguracaoEmail::btCertificadoClick);
    connect(btTextosPadrao, &QPushButton::clicked, this,
            &TFrmConfiguracaoEmail::btTextosPadraoClick);
    // activated is emitted only when the user makes a choice, not by Carrega's setCurrentIndex, so
    // loading never overwrites a stored port. Picking STARTTLS sets 587, TLS sets 465, and
    // "Nenhuma" leaves the port as it is.
    connect(cbSeguranca, &QComboBox::activated, this, [this] {
        const auto seguranca = static_cast<TSegurancaEmail>(cbSeguranca->currentData().toInt());
        if (seguranca == TSegurancaEmail::StartTls)
            edPorta->setValue(587);
        else if (seguranca == TSegurancaEmail::Tls)
            edPorta->setValue(465);
    });
    // Called last, after every widget exists, because Carrega writes into all of them.
    Carrega();
    resize(720, 640);
}

void TFrmConfiguracaoEmail::Carrega()
{
    // With nothing stored the defaults fill the screen, so the first save writes a complete
    // configuration.
    const TConfiguracaoEmail c = fuLeConfiguracaoEmail().value_or(fuConfiguracaoEmailPadrao());
    edHost->setText(c.Host);
    edPorta->setValue(c.Porta);
    // findData returns -1 when the stored mode matches no item, which leaves the combo with no
    // selection.
    cbSeguranca->setCurrentIndex(cbSeguranca->findData(static_cast<int>(c.Seguranca)));
    edUsuario->setText(c.Usuario);
    m_temSenha = c.TemSenha;
    // The field always starts blank; the placeholder alone tells whether a password is stored.
    edSenha->clear();
    edSenha->setPlaceholderText(
        m_temSenha ? QStringLiteral("gravada cifrada: em branco, mantém a atual") : QString());
    edRemetenteNome->setText(c.RemetenteNome);
    edRemetenteEmail->setText(c.RemetenteEmail);
    edResponderPara->setText(c.ResponderPara);
    edCertificadoCa->setText(c.CertificadoCa);
    edAssunto->setText(c.Assunto);
    mmCorpo->setPlainText(c.Corpo);
}

void TFrmConfiguracaoEmail::btSalvarClick()
{
    TConfiguracaoEmail c;
    c.Host = edHost->text();
    c.Porta = edPorta->value();
    c.Seguranca = static_cast<TSegurancaEmail>(cbSeguranca->currentData().toInt());
    // Only the user name is trimmed, because whether it is empty decides the password handling
    // below; the other texts are stored as typed.
    c.Usuario = edUsuario->text().trimmed();
    c.RemetenteNome = edRemetenteNome->text();
    c.RemetenteEmail = edRemetenteEmail->text();
    c.ResponderPara = edResponderPara->text();
    c.CertificadoCa = edCertificadoCa->text();
    c.Assunto = edAssunto->text();
    c.Corpo = mmCorpo->toPlainText();
    // No user: no sign-in, and no password kept. A blank field keeps the stored one.
    std::optional<QString> senha;
    // Three outcomes: an empty string drops the stored password, a typed value replaces it, and
    // nullopt keeps it. For example, user "x" with a blank field gives nullopt, while a blank user
    // gives an empty string whatever was typed.
    if (c.Usuario.isEmpty())
        senha = QString();
    else if (!edSenha->text().isEmpty())
        senha = edSenha->text();
    GravaConfiguracaoEmail(c, senha);
    // Reloading clears the typed password and refreshes m_temSenha from what was really stored, so
    // the notice below matches the saved state.
    Carrega();
    // The key-file note is added only when a password is now stored, since only then does another
    // station need the key to read it.
    MostraAviso(QStringLiteral("Configuração de e-mail gravada.") +
                (m_temSenha ? QStringLiteral("\nA senha fica cifrada no banco de dados; a chave "
                                             "está em %1 e deve ser copiada para as outras "
                                             "estações que enviam boletos.")
                                  .arg(fuArquivoChaveCofre())
                            : QString()));
}

void TFrmConfiguracaoEmail::btCertificadoClick()
{
    // The dialog opens at the current path; cancelling returns an empty string, which leaves the
    // field unchanged.
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Autoridade certificadora"), edCertificadoCa->text(),
        QStringLiteral("Certificados (*.pem *.crt);;Todos os arquivos (*)"));
    if (!arquivo.isEmpty())
        edCertificadoCa->setText(arquivo);
}

// Overwrites only the subject and body; nothing is stored until Salvar.
void TFrmConfiguracaoEmail::btTextosPadraoClick()
{
    edAssunto->setText(fuAssuntoPadrao());
    mmCorpo->setPlainText(fuCorpoPadrao());
}
