#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco reajuste --indice IGPM|IPCA --referencia MM/AAAA [--aplicar]: the yearly
// readjustment of the lots of the index with their anniversary in the reference month, as the
// screen "Reajuste de Parcelas" makes it: previewed by default, applied with --aplicar. One line
// per lot on standard output, tab-separated: the contract, the factor, the installments changed,
// the lot's total before and after; or the contract and why the lot was left out (or, applying,
// why it failed). Status 3 when a lot failed while being applied.
int ExecutarReajuste(const TArgumentos& argumentos);
