#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco informe --ano AAAA [--contrato C] --saida PASTA: the annual payment statements
// of the year, one PDF per lot with a buyer (only the contract's lot when given) in the folder;
// one line per statement on standard output: contract and PDF file (tab-separated).
int ExecutarInforme(const TArgumentos& argumentos);
