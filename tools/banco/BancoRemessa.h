#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco remessa: the remittance file of every unsent open boleto of the user's
// company and of every instruction waiting (write-offs, changes); prints the file, the number
// of registrations and the number of instructions (tab-separated).
int ExecutarRemessa(const TArgumentos& argumentos);
