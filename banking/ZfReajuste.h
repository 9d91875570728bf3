#pragma once

#include "collection/CobMoney.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TProgressoBanco;

// The yearly readjustment of the lots' installments by a price index, for
// the signed-in user's company. The factor is the accumulated variation of
// the index over the twelve months before the reference month; it changes
// the open installments due after the reference month that have no open
// boleto. Paid and cancelled installments never change; one with an open
// boleto is listed and left (the clerk cancels the boleto and issues it
// again). A negative accumulation lowers the values only when the lot's
// contract allows it; otherwise the factor is 1 and nothing changes.

struct TParcelaReajuste
{
    int IdTitulo = 0;
    int Parcela = 0;
    QDate Vencimento;
    TCobMoney ValorAntes;
    TCobMoney ValorDepois;
    // The highest boleto of the installment (0 without one).
    int UltimoBoleto = 0;
};

struct TPreviaReajusteLote
{
    int IdLote = 0;
    int Quadra = 0;
    int Lote = 0;
    QString Contrato;
    QString Cliente;
    std::int64_t FatorAcumulado = 0;
    // The factor applied, in millionths.
    std::int64_t Fator = 0;
    std::vector<TParcelaReajuste> Parcelas;
    // Open installments due after the reference month left for their open boleto.
    std::vector<TParcelaReajuste> ComBoletoEmAberto;
    // Sum of every installment of the lot before and after.
    TCobMoney TotalAntes;
    TCobMoney TotalDepois;
    // Why the lot is not readjusted (already readjusted, nothing to change); empty otherwise.
    QString Impedimento;
};

struct TPedidoReajuste
{
    QString Indice;
    // First day of the reference month.
    QDate MesReferencia;
    // Condition of the lot filters (CONTRATO, QUADRA, LOTE, CPF_CNPJ, NOME); blank for all.
    QString Condicao;
    // Only the lots whose anniversary month is the reference month's.
    bool SoAniversariantes = true;
};

// The lots of the company with a buyer whose contract follows the index,
// by block and lot.
std::vector<int> fuLotesDoReajuste(const TPedidoReajuste& pedido);

// The preview of each lot. A month of the index missing in the window stops
// with a message naming it.
std::vector<TPreviaReajusteLote> fuPreviaReajuste(const TPedidoReajuste& pedido);
TPreviaReajusteLote fuPreviaReajusteLote(int idLote, const QString& indice,
                                         const QDate& referencia);

// Readjusts one lot in one transaction, worked out again inside it; stops
// with the lot's impediment (a readjustment of the same lot, index and
// reference month not undone, nothing to change). Returns what was applied.
TPreviaReajusteLote AplicaReajusteLote(int idLote, const QString& indice, const QDate& referencia);

struct TResultadoReajuste
{
    std::vector<TPreviaReajusteLote> Aplicados;
    // One line per lot not readjusted, with the reason.
    QStringList Recusados;
};
// Each lot in its own transaction; a lot refused does not stop the others.
TResultadoReajuste AplicaReajuste(const QString& indice, const QDate& referencia,
                                  const std::vector<int>& lotes,
                                  TProgressoBanco* progresso = nullptr);

// Undoes the lot's last readjustment not undone, in one transaction: the
// installments get their values back and the history row is marked undone.
// Refused when the lot has none, or when one of its installments was paid,
// changed or had a boleto issued since.
void DesfazUltimoReajuste(int idLote);
