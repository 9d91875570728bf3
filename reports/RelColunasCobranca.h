#pragma once

#include "reports/RelDefinicao.h"

#include <vector>

// The columns of the boleto and return reports: who and which installment,
// the report's two dates, the amounts and the bank's numbers.
std::vector<TRelColuna> ColunasDeCobranca(const TRelColuna& primeiraData,
                                          const TRelColuna& segundaData,
                                          const QString& campoMeuNumero);
