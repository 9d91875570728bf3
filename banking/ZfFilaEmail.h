#pragma once

#include <QString>

#include <vector>

// The outbox of boleto e-mails (BOLETO_EMAIL) of the signed-in user's
// company: what the clerk or the nightly job asks to send. The sending is
// banking/ZfEnvioEmail.h.

// The states of a row.
namespace SituacaoEmail {
constexpr char Pendente = 'P';
constexpr char Enviando = 'E';
constexpr char Enviado = 'S';
constexpr char Falhou = 'F';
} // namespace SituacaoEmail

// "Pendente", "Enviando", "Enviado", "Falhou"; "Não enviado" for no row.
QString fuTextoSituacaoEmail(const QString& situacao);

// One boleto of a request: queued, or why not.
struct TPedidoEmail
{
    int IdBoleto = 0;
    // "Quadra 5 Lote 12 Parcela 3"
    QString Parcela;
    QString Email;
    bool NaFila = false;
    // Why it was not queued: "já foi enviado", "o comprador não tem e-mail"...
    QString Motivo;

    // "Quadra 5 Lote 12 Parcela 3: já foi enviado (use Reenviar)."
    QString Texto() const;
};

// Queues an e-mail of each open boleto of the company to its buyer (the
// client's e-mail, else the one the boleto carries), all in one
// transaction. A boleto is queued once: one waiting, being sent, sent or
// failed is left as it is, unless reenviar (then only one waiting or being
// sent is left). An address that is not valid is queued as failed at once,
// with the reason. Boletos that are paid, cancelled or not the company's are
// named and left.
std::vector<TPedidoEmail> PedeEnvioEmail(const std::vector<int>& idsBoleto, bool reenviar);

// The open boletos of the installments (IDs of TITULO) of the company.
std::vector<int> fuBoletosAbertosDasParcelas(const std::vector<int>& idsTitulo);
// The open boletos of the company's contract (every installment).
std::vector<int> fuBoletosAbertosDoContrato(const QString& contrato);
// Every open boleto of the company that has no e-mail in the outbox.
std::vector<int> fuBoletosAbertosSemEmail();
