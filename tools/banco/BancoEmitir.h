#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco emitir --contrato C --parcelas N[,N...] [--negociacao] [--saida PASTA]:
// issues (or finds the open) boletos of the installments and writes their PDFs; one line per
// boleto on standard output: id, nosso número, PDF file (tab-separated).
int ExecutarEmitir(const TArgumentos& argumentos);
