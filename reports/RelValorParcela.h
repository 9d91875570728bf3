#pragma once

#include <QString>

// The column VALOR_PARCELA of the lot reports ("R$ Parcela"): what the lot's
// installment is worth, whatever month it is: the value of its next open
// installment, or, on a lot without one, of its last installment; 0 on a lot
// without installments. quadra and lote are the SQL expressions naming the
// lot in the report's query; the lot is looked for in the company :ID_EMPRESA.
QString SQLValorDaParcela(const QString& quadra, const QString& lote);
