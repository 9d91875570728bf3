#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco dimob --ano AAAA --saida ARQUIVO.txt [--retificadora RECIBO]: the DIMOB file
// of the year for the user's company, as the screen "DIMOB" writes it. Prints the file and the
// number of sales declared (tab-separated). While a record has a problem, every problem goes to
// standard error, one per line, no file is written and the status is 1.
int ExecutarDimob(const TArgumentos& argumentos);
