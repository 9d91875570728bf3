#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// Exit status of "retorno" when the file is the bank's pre-critique of a remittance: the JSON is
// printed as for any return (with "Rejeicao") and the rejection goes to standard error.
inline constexpr int CodigoRemessaRejeitada = 3;

// "retorno ARQUIVO": reads a Caixa CNAB 240/400 return file (beneficiary taken from the file, as
// the application does) and prints in JSON the file's data and one object per returned title.
int ExecutarRetorno(const TArgumentos& argumentos);
