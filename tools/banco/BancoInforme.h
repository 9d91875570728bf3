#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco informe --ano AAAA [--contrato C] --saida PASTA: the annual payment statements
// of the year, one PDF per lot with a buyer (only the contract's lot when given; one per buyer of
// a lot that changed hands) in the folder; one line per statement on standard output: contract
// and PDF file (tab-separated). On standard error: how many lots were left out and why (bought
// after the year, paid off before it), one line each, and the payments no statement prints.
int ExecutarInforme(const TArgumentos& argumentos);
