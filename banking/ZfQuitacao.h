#pragma once

#include "banking/ZfDadosLote.h"
#include "collection/CobMoney.h"

#include <QDate>

// The quitação declaration of a lot: issued only when every installment not
// cancelled is paid.

struct TQuitacao
{
    TIdentificacaoLote Lote;
    int ParcelasPagas = 0;
    // The down payment and every paid installment.
    TCobMoney TotalPago;
    QDate UltimoPagamento;
};

// The data of the declaration of a lot of the signed-in user's company.
// Refused, with the count and the total of the open installments, while any
// is open; refused for a lot without installments.
TQuitacao fuQuitacao(int idLote);

// "quitacao_quadra_1_lote_3.pdf"
QString fuArquivoQuitacao(const TIdentificacaoLote& lote);
