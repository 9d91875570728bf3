#pragma once

#include <QString>

#include <atomic>

// The sending of the outbox (banking/ZfFilaEmail.h) of the signed-in user's
// company through its SMTP server, shared by the screens (on a worker
// thread with a connection of its own) and glebrano-banco enviar.
//
// Each row goes once: it is claimed ('E', its try counted, its Message-ID
// stored) and committed before the message leaves, and only the server's
// answer moves it on: accepted 'S'; refused for good 'F' with the server's
// reply; refused for now, or no answer, back to 'P' with a pause that
// doubles at every try (5, 10, 20... minutes), and 'F' after
// TentativasEmail tries. A row found 'E' after PrazoEnviando minutes belongs
// to a program that stopped mid-send: nobody knows whether the server took
// it, so it is never sent again by itself; it becomes 'F' saying so (the
// clerk may look for its Message-ID and use "Reenviar").

constexpr int TentativasEmail = 6;
constexpr int PrazoEnviando = 15;

// Minutes before the next try after the given number of tries.
int fuMinutosAteNovaTentativa(int tentativas);

enum class TDesfechoEmail
{
    Enviado,
    Falhou,
    Pendente
};

// One message of the run, as it ended.
struct TLinhaEnvio
{
    int IdEnvio = 0;
    int IdBoleto = 0;
    // "Quadra 5 Lote 12 Parcela 3"
    QString Parcela;
    QString Email;
    TDesfechoEmail Desfecho = TDesfechoEmail::Pendente;
    // The server's reply, or the reason.
    QString Texto;

    // "enviado", "falhou", "pendente"
    QString TextoDesfecho() const;
};

class TAvisoEnvio
{
public:
    virtual ~TAvisoEnvio() = default;
    virtual void Inicio(int mensagens) = 0;
    virtual void Linha(const TLinhaEnvio& linha) = 0;
};

struct TResumoEnvio
{
    int Enviados = 0;
    int Falharam = 0;
    // Rows of the company still waiting after the run (the run's own left
    // for later and those waiting for their pause).
    int Pendentes = 0;
    // Why the run stopped before its end (server out, configuration); empty
    // when it went through.
    QString Interrupcao;

    bool TudoEnviado() const { return Falharam == 0 && Pendentes == 0; }
    // "Enviados: 3. Falharam: 1. Pendentes: 0." and the interruption.
    QString Texto() const;
};

// Sends every row of the company that is waiting and due, in the order of
// the requests. Stops between messages when cancelar becomes true (the rest
// stay waiting). Raises EZfErro when the company has no usable
// configuration or its password cannot be opened; nothing is claimed then.
TResumoEnvio EnviaPendentes(TAvisoEnvio* aviso = nullptr,
                            const std::atomic_bool* cancelar = nullptr);
