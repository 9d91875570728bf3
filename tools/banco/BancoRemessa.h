#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco remessa: the remittance file of every unsent open boleto of the user's
// company; prints the file and the number of boletos (tab-separated).
int ExecutarRemessa(const TArgumentos& argumentos);
