#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

#include <string>
#include <vector>

// glebrano-banco emitir --contrato C --parcelas N[,N...] [--negociacao] [--saida PASTA]:
// issues (or finds the open) boletos of the installments and writes their PDFs; one line per
// boleto on standard output: id, nosso número, PDF file (tab-separated).
int ExecutarEmitir(const TArgumentos& argumentos);

// The installment numbers of "--parcelas 1,2,5"; EUsoInvalido for anything else.
std::vector<int> fuListaDeParcelas(const std::string& lista);
