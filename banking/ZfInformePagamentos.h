#pragma once

#include "banking/ZfDadosLote.h"
#include "collection/CobMoney.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

// The annual payment statement ("Informe de Pagamentos") of a lot, for the
// buyer's income-tax return: what was paid in a calendar year, by payment
// date. Only installments settled (paid or paid by hand) with a payment date
// in the year count, and the down payment in the year of the purchase date;
// cancelled installments never count.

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
    TIdentificacaoLote Lote;
    int Ano = 0;
    std::vector<TPagamentoInforme> Pagamentos;
    TCobMoney TotalAno;
    // Down payment and installments paid up to 31 December of the year.
    TCobMoney TotalAteFimAno;
    // Values of the installments neither cancelled nor paid by 31 December, as
    // they stood then (before any readjustment made later).
    TCobMoney SaldoFimAno;
};

// The statement of a lot of the signed-in user's company for the year.
TInformePagamentos fuInformePagamentos(int idLote, int ano);

// The rows of the statement (PARCELA, DATA_VENCIMENTO, DATA_PAGAMENTO,
// VALOR_PAGO) with the parameters :ID_LOTE, :ID_EMPRESA, :INICIO (1 January)
// and :FIM (1 January of the next year), and their values.
QString fuSQLPagamentosDoAno();
QVariantMap fuParametrosPagamentosDoAno(int idLote, int ano);

// "informe_2025_quadra_1_lote_3.pdf"
QString fuArquivoInforme(const TIdentificacaoLote& lote, int ano);
