#pragma once

#include "banking/ZfDadosLote.h"
#include "collection/CobMoney.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// The annual payment statement ("Informe de Pagamentos") of a lot, for the
// buyer's income-tax return: what was paid in a calendar year, by payment
// date. Only installments settled (paid or paid by hand) with a payment date
// in the year count, and the down payment in the year of the purchase date;
// cancelled installments never count, nor does a payment without a date
// (the batch names it in a warning), so the years add up to the running total.
// A lot that changed hands has one statement per buyer of the year, each with
// the payments made while the lot was theirs (transfer history).

struct TPagamentoInforme
{
    // The installment number, or "Entrada" for the down payment.
    QString Parcela;
    QDate Vencimento;
    QDate Pagamento;
    TCobMoney Valor;
};

struct TInformePagamentos
{
    // The lot, with this statement's buyer as its client.
    TIdentificacaoLote Lote;
    int Ano = 0;
    // The buyer and the days the lot was theirs.
    TDonoLote Dono;
    // The lot had more than one buyer: the statement names the buyer's days.
    bool Transferido = false;
    // The days counted: the year, or the part of it the lot was the buyer's.
    QDate Inicio;
    QDate Fim;
    std::vector<TPagamentoInforme> Pagamentos;
    TCobMoney TotalAno;
    // Down payment and installments the buyer paid up to Fim.
    TCobMoney TotalAteFimAno;
    // Values of the installments neither cancelled nor paid when Fim ended,
    // as they stood then (changes and readjustments made later do not count).
    TCobMoney SaldoFimAno;
};

// Why a lot has no statement for a year.
enum class TSemInforme
{
    Nenhum,
    CompradoDepois,
    QuitadoAntes,
};

struct TInformesDoLote
{
    TIdentificacaoLote Lote;
    // One per buyer the lot had in the year, in order.
    std::vector<TInformePagamentos> Informes;
    TSemInforme SemInforme = TSemInforme::Nenhum;
    // "comprado em 15/03/2026", "quitado em 2023" when there is none.
    QString Motivo;
    // Payments printed in no statement: a paid installment without a payment
    // date, a down payment without a purchase date; the lot is named.
    QStringList Avisos;
};

// The statements of a lot of the signed-in user's company for the year: none
// for a year before the purchase, nor after the contract was paid off (as
// the quitação counts it) in an earlier year.
TInformesDoLote fuInformesPagamentos(int idLote, int ano);

// The statement of a lot with one buyer in the year; stops with the reason
// when there is none, or when the lot had several buyers that year.
TInformePagamentos fuInformePagamentos(int idLote, int ano);

// The rows of a statement (PARCELA, DATA_VENCIMENTO, DATA_PAGAMENTO,
// VALOR_PAGO) with the parameters :ID_LOTE, :ID_EMPRESA, :INICIO (first day)
// and :FIM (the day after the last), and their values.
QString fuSQLPagamentosDoAno();
QVariantMap fuParametrosPagamentos(const TInformePagamentos& informe);

// "informe_2025_quadra_1_lote_3.pdf"; with porComprador (a lot with several
// buyers in the year) "informe_2025_quadra_1_lote_3_cliente_12.pdf".
QString fuArquivoInforme(const TInformePagamentos& informe, bool porComprador = false);
