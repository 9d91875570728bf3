#pragma once

#include "collection/CobDate.h"
#include "collection/CobMoney.h"

#include <string>
#include <string_view>

// How the boleto document writes numbers, dates and documents (Brazilian conventions).

// "1.234,56": two decimals, point thousands, comma decimals (rounded half to even to cents).
std::string FormatarValor(TCobMoney valor);
// "R$ 1.234,56".
std::string FormatarReais(TCobMoney valor);
// A number with `casas` decimals and a comma ("2,50"); no thousands separator.
std::string FormatarDecimal(double valor, int casas);
// The same without trailing zeros after the comma ("2", "2,5").
std::string FormatarDecimalCurto(double valor);
// "dd/mm/aaaa", or empty when the date is not set.
std::string FormatarData(TCobDate data);
// 11 digits as a CPF, 14 as a CNPJ; any other text as it stands.
std::string FormatarCPFCNPJ(std::string_view texto);
// 8 digits as "12345-678"; any other text as it stands.
std::string FormatarCEP(std::string_view texto);
