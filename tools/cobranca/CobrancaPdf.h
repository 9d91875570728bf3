#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// "pdf --saida PASTA [--modelo ARQUIVO] < lote.json": one boleto PDF per title of the batch,
// named "boleto_" + nosso número + ".pdf" in the folder; prints the path of each file written.
int ExecutarPdf(const TArgumentos& argumentos);
