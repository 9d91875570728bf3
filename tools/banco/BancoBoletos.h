#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco boletos [--contrato C] [--estado E]: the company's boletos with their state at
// the bank (E: nao-enviado, enviado, registrado, rejeitado, baixa-solicitada, baixado), one line
// each (tab-separated): contract, installment, nosso número, due date, value, situation, bank
// state, the instruction waiting, the bank's last reasons.
int ExecutarBoletos(const TArgumentos& argumentos);
