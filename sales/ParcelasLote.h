#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class TDmLote;
class TZfQuery;

// The operations on a lot's installment plan (query QuTitulo of TDmLote).
// Their checks come first and raise EZfErro with the message for the user
// before anything changes; the changes stay in the lot's cache until the lot
// is saved, except ExcluiParcelas and CancelaBoleto, which write at once.
// Every operation that changes installments ends with AtualizaTotais.

// One calendar month later, same day and time; a day the next month lacks
// becomes its last day (31 January, 28 February, 28 March...).
QDateTime fuProximoMes(const QDateTime& data);

// A paid total split over n installments in whole cents: each takes the
// total divided by n, rounded half to even; the first absorbs the difference
// (100.00 over 3: 33.34, 33.33, 33.33).
struct TDivisaoPagamento
{
    double Primeira = 0;
    double Demais = 0;
};
TDivisaoPagamento fuDividePagamento(double total, int quantidade);

// Appends the installments 1..quantidade the lot lacks, one month apart from
// the first due date; an existing number (of the lot's client) is skipped
// without advancing the date.
void GeraParcelas(TDmLote& dm, const QDateTime& primeira, int quantidade, double valor);

// The installment value "Gerar Parcelas" proposes for a plan of quantidade
// installments: the price (VALOR_ORIGINAL) less the down payment and the
// installments already in the plan, shared among those the plan lacks,
// rounded to the cent; 0 when that leaves nothing or none is lacking.
double fuValorParcelaProposto(const TDmLote& dm, int quantidade);

// The lot's price, down payment and installment total (the lot's totals
// worked out) when the down payment plus the installments is not the price to
// the cent; "" when they match or the lot has no price.
QString fuDiferencaDoPreco(const TZfQuery& lote);

// Gives every selected installment (SELECAO "1") the value and clears its mark.
void AplicaValorSelecionadas(TDmLote& dm, double valor);

// Settles the ticked installments (SELECAO "1") in list order with the paid
// total received on the payment day: value and paid value from
// fuDividePagamento over their count, settlement date = the payment day
// (never after the server's today), the situation of every settlement by
// hand (fuSituacaoBaixaManual, "PAGO MANUALMENTE"), mark cleared. Refused
// when none is ticked or a ticked one is paid or cancelled.
void BaixaParcelas(TDmLote& dm, double valorPago, const QDate& pagamento);

// The ticked installments (SELECAO "1") as RecNo, in list order.
std::vector<int> fuParcelasMarcadas(const TZfQuery& titulo);

// Deletes every installment of the lot from the database at once, in one
// transaction that also writes the lot's totals to its stored row and
// cancels (situation 3) the open boletos of the deleted installments,
// requesting the write-off of those the bank holds: a
// failure leaves the database as it was, the list as the database holds
// it, and raises.
void ExcluiParcelas(TDmLote& dm);

// The save checks of an edited installment by the situation shown
// ("EM ABERTO" empties the payment date and paid value); the installment
// must be in edit.
void ValidaParcela(TZfQuery& titulo, const QString& situacao);

// Cancels the current boleto of the list (situation 1 becomes 3 in the
// database at once; one the bank holds gets its write-off request for the
// next remittance) and reopens the list; paid and cancelled boletos are
// refused. True when a write-off was requested.
bool CancelaBoleto(TZfQuery& boletos);
