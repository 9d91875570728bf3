#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// "remessa --layout 240|400 --numero N --saida ARQUIVO [--agora AAAA-MM-DDTHH:MM:SS] [--teste]
// < lote.json": writes the remittance file and prints its path.
int ExecutarRemessa(const TArgumentos& argumentos);
