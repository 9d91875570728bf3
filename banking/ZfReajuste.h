#pragma once

#include "collection/CobMoney.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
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
//
// A lot is readjusted at most once in twelve months, counted in reference
// months from its contract's month and from its last readjustment by any
// index (Lei 10.192/2001, art. 2º, § 1º, voids shorter intervals): the
// window of the index never reaches back before the contract, and two
// readjustments never fall within a year of each other.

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
    // Why the lot is left out (within twelve months of its contract or of its
    // last readjustment, no buyer, nothing to change); empty otherwise.
    QString Impedimento;
};

// A preview of the lots for one index and reference month, with the index's
// months as they were read: applying it refuses when one of them changed since.
struct TPreviaReajuste
{
    QString Indice;
    QDate MesReferencia;
    // The twelve months before the reference month, in ten-thousandths of a percent.
    std::map<QDate, std::int64_t> Percentuais;
    std::int64_t FatorAcumulado = 0;
    std::vector<TPreviaReajusteLote> Lotes;

    // The factors the lots not left out will take, without repeats, in millionths.
    std::vector<std::int64_t> FatoresAplicados() const;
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
TPreviaReajuste fuPreviaReajuste(const TPedidoReajuste& pedido);
TPreviaReajusteLote fuPreviaReajusteLote(int idLote, const QString& indice,
                                         const QDate& referencia);

// Readjusts one lot in one transaction, worked out again inside it; stops
// with the lot's impediment (within twelve months of its contract or of its
// last readjustment, no buyer, nothing to change). Returns what was applied.
TPreviaReajusteLote AplicaReajusteLote(int idLote, const QString& indice, const QDate& referencia);

// A lot of the preview that could not be readjusted when applied.
struct TReajusteRecusado
{
    int IdLote = 0;
    int Quadra = 0;
    int Lote = 0;
    QString Contrato;
    QString Motivo;

    // "Quadra 2, lote 5 (contrato R-1): the reason"
    QString Texto() const;
};

struct TResultadoReajuste
{
    std::vector<TPreviaReajusteLote> Aplicados;
    std::vector<TReajusteRecusado> Recusados;
};
// Readjusts the lots of the preview that it did not leave out, each in its
// own transaction: a lot that fails (left out now, lost its buyer, locked by
// another workstation) is reported and the others go on. Refused whole, with
// nothing changed, when a month of the index changed since the preview.
TResultadoReajuste AplicaReajuste(const TPreviaReajuste& previa,
                                  TProgressoBanco* progresso = nullptr);

// Undoes the lot's last readjustment not undone, in one transaction: the
// installments get their values back and the history row is marked undone.
// Refused when the lot has none, or when one of its installments was paid,
// changed or had a boleto issued since.
void DesfazUltimoReajuste(int idLote);
