#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco retorno [ARQUIVO...]: processes the given return files (or
// every one in the return folder of the company's Caixa configuration) as
// the "Retorno Bancário" screen does, and prints one line per file with
// what it did and a line of totals.
int ExecutarRetorno(const TArgumentos& argumentos);
