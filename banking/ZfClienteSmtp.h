#pragma once

#include "banking/ZfConfiguracaoEmail.h"

#include <QString>

#include <memory>

struct TMensagemEmail;

// How the server answered one message.
enum class TResultadoSmtp
{
    // Accepted for delivery.
    Aceita,
    // Refused for good (recipient or message, 5xx): only this message fails.
    Recusada,
    // Refused for now (4xx): this message waits for a later try.
    Adiada,
    // No server, no answer or the connection fell: nothing more goes now.
    ServidorFora,
    // The server cannot be used as configured (certificate not trusted, TLS
    // refused, sign-in denied, sender refused): nothing goes until mended.
    Configuracao
};

struct TRespostaSmtp
{
    TResultadoSmtp Resultado = TResultadoSmtp::ServidorFora;
    // The server's last reply ("250 2.0.0 Ok: queued as 4F1A", "550 5.1.1
    // User unknown"), or what the library says when there is none.
    QString Texto;
};

// One SMTP session (libcurl) for a batch of messages; the connection is kept
// between messages. TLS certificates are always verified: against the
// configured authority file, else the system's. Never logs the password.
class TClienteSmtp
{
public:
    TClienteSmtp(const TConfiguracaoEmail& configuracao, const QString& senha);
    ~TClienteSmtp();
    TClienteSmtp(const TClienteSmtp&) = delete;
    TClienteSmtp& operator=(const TClienteSmtp&) = delete;

    TRespostaSmtp Envia(const TMensagemEmail& mensagem);

private:
    struct TEstado;
    std::unique_ptr<TEstado> m_estado;
};
