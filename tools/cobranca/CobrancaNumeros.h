#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// "numeros < lote.json": per title, tab-separated, the printed nosso-número field, the printed
// beneficiary field, the 44-digit barcode and the digitable line.
int ExecutarNumeros(const TArgumentos& argumentos);
