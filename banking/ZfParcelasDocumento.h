#pragma once

#include "collection/CobMoney.h"

#include <QDate>

#include <vector>

// The installments of a lot as the documents of the lot (payment statement,
// quitação declaration) count them: as they are now, or as they stood at a
// past moment, read back from the installments' history (TITULO_HISTORICO)
// and from the readjustments made since.

struct TParcelaDocumento
{
    int Id = 0;
    int Parcela = 0;
    int IdCliente = 0;
    // The installment that took this one's place in a renegotiation (0: none).
    int IdNegociacao = 0;
    bool Cancelada = false;
    // Paid or paid by hand.
    bool Paga = false;
    QDate Pagamento;
    TCobMoney Valor;
    // The amount paid (the value when none was recorded).
    TCobMoney ValorPago;
};

// Every installment of a lot of the signed-in user's company as it is now.
std::vector<TParcelaDocumento> fuParcelasDoLote(int idLote);

// The installments as they stood when the day began: those entered before
// it (all of them when none was: a plan typed in later), deleted ones
// included when deleted on that day or later, each with the situation, value
// and dates it had then (changes and readjustments made since do not count).
// A payment made before the day counts as made also when it was recorded later.
std::vector<TParcelaDocumento> fuParcelasDoLoteEm(int idLote, const QDate& dia);
