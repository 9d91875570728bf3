#pragma once

#include "banking/ZfDadosLote.h"
#include "collection/CobMoney.h"

#include <QDate>
#include <QString>

#include <vector>

// The quitação declaration of a lot: issued only when the money received
// covers the contract. The contract's value is the sale price with every
// readjustment not undone and every renegotiation (the installment that took
// the place of cancelled ones, less their values); the money received is the
// down payment and the paid value of every paid installment. No installment
// may be open, and every cancelled one must be accounted for: replaced in a
// renegotiation (its ID_TITULO_NEGOCIACAO names a live installment of the
// lot) or a former buyer's, whose plan passed to the new buyer in a transfer.

struct TQuitacao
{
    TIdentificacaoLote Lote;
    TCobMoney ValorContrato;
    // The down payment and every paid installment.
    TCobMoney TotalPago;
    int ParcelasPagas = 0;
    int ParcelasAbertas = 0;
    TCobMoney ValorAberto;
    // Numbers of the cancelled installments nothing accounts for, and their values.
    std::vector<int> CanceladasSemCobertura;
    TCobMoney ValorCanceladas;
    // Numbers of the paid installments whose payment date is after today.
    std::vector<int> PagamentosFuturos;
    // The last payment (the purchase date for the down payment); invalid when
    // no payment has a date.
    QDate UltimoPagamento;

    bool Quitado() const;
    // What keeps the declaration from being issued, one line per figure that
    // does not meet; empty when quitado.
    QString Pendencias() const;
};

// The figures of the declaration of a lot of the signed-in user's company,
// whether or not they allow it.
TQuitacao fuSituacaoQuitacao(int idLote);

// The data of the declaration; refused, with the figures that do not meet,
// when the contract is not paid off.
TQuitacao fuQuitacao(int idLote);

// "quitacao_quadra_1_lote_3.pdf"
QString fuArquivoQuitacao(const TIdentificacaoLote& lote);
