#pragma once

#include "collection/CobMoney.h"

#include <QString>

#include <cstdint>
#include <vector>

// The arithmetic of the yearly readjustment, exact: monthly percentages with
// four decimals, their accumulated factor and the readjusted installments.

// A percentage as ten-thousandths of a percent: "0,4512" and "0.4512" give
// 4512, "-1,5" gives -15000. At most four decimals, an optional sign and a
// trailing "%"; ok is false for anything else.
std::int64_t fuPercentualDeTexto(const QString& texto, bool* ok);
// "0,4512" (always four decimals).
QString fuTextoPercentual(std::int64_t decimilesimos);

// The product of (1 + p/100) over the percentages (ten-thousandths of a
// percent, each above -100 %), computed exactly and rounded half up to six
// decimals: the factor in millionths (1,045123 is 1045123).
std::int64_t fuFatorAcumulado(const std::vector<std::int64_t>& percentuais);
// "1,045123"
QString fuTextoFator(std::int64_t milionesimos);

// The value times the factor, rounded half up to the cent.
TCobMoney fuValorReajustado(TCobMoney valor, std::int64_t fatorMilionesimos);
