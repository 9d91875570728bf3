#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// "retorno ARQUIVO": reads a Caixa CNAB 240/400 return file (beneficiary taken from the file, as
// the application does) and prints in JSON the file's data and one object per returned title.
int ExecutarRetorno(const TArgumentos& argumentos);
