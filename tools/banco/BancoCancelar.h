#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco cancelar --contrato C --parcelas N[,N...]: cancels the open boletos of the
// installments; those the bank holds get their write-off request for the next remittance. One
// line on standard output: boletos cancelled and write-offs requested (tab-separated).
int ExecutarCancelar(const TArgumentos& argumentos);
