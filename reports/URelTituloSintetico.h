#pragma once

#include "reports/ZfRelatorio.h"

// The per-lot statement of "Resumo Financeiro" over the user's company. The
// payment report's form also counts the paid installments (2 and 5), counts
// 1, 3 and 4 as remaining and gives the next open due date. Grouped by every
// lot column it shows, so that it runs under ONLY_FULL_GROUP_BY.
QString SQLResumoPorLote(bool pagamento);

// "Resumo Financeiro": one row per lot with its plan, the installments overdue
// and still open, what was paid and what is still to receive.
class TRelTituloSintetico : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelTituloSintetico(QObject* dono = nullptr);
};
