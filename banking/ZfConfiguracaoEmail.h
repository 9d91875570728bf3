#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the signed-in user's company sends boletos by e-mail (EMAIL_CONFIGURACAO).

enum class TSegurancaEmail
{
    // Plain SMTP that must turn to TLS (STARTTLS) before anything else.
    StartTls,
    // TLS from the first byte (SMTPS).
    Tls,
    // No encryption: only to a server on this machine (a local relay).
    Nenhuma
};

// "starttls", "tls", "nenhuma" and back; nullopt for another text.
QString fuTextoSeguranca(TSegurancaEmail seguranca);
std::optional<TSegurancaEmail> fuSegurancaDoTexto(const QString& texto);

struct TConfiguracaoEmail
{
    QString Host;
    int Porta = 587;
    TSegurancaEmail Seguranca = TSegurancaEmail::StartTls;
    // Blank: the server takes mail without signing in.
    QString Usuario;
    // Whether a password is stored (it is never read into this structure).
    bool TemSenha = false;
    QString RemetenteNome;
    QString RemetenteEmail;
    QString ResponderPara;
    // Blank: the authorities the system trusts.
    QString CertificadoCa;
    // Templates: the fields of fuCamposDoModelo between braces.
    QString Assunto;
    QString Corpo;
};

// The templates' fields, "{nome}", "{contrato}"..., each with what it stands for.
const QStringList& fuCamposDoModelo();
QString fuAssuntoPadrao();
QString fuCorpoPadrao();

// A configuration with the default templates and nothing else.
TConfiguracaoEmail fuConfiguracaoEmailPadrao();

// The company's configuration, nullopt when it has none.
std::optional<TConfiguracaoEmail> fuLeConfiguracaoEmail();

// Stores the company's configuration. senha: nullopt keeps the stored one,
// an empty text removes it (no sign-in), another text is sealed
// (base/ZfCofreSenha.h) and stored so. Raises EZfErro naming every problem
// (fuProblemasConfiguracaoEmail) and stores nothing then.
void GravaConfiguracaoEmail(const TConfiguracaoEmail& configuracao,
                            const std::optional<QString>& senha);

// What prevents sending with this configuration, one line each.
QStringList fuProblemasConfiguracaoEmail(const TConfiguracaoEmail& configuracao);

// The stored password in clear, for signing in to the server only; empty
// when none is stored. Raises EZfErro when it cannot be opened.
QString fuSenhaEmail();

// "localhost", "127.0.0.1", "::1" and the rest of 127.0.0.0/8.
bool fuHostLocal(const QString& host);
