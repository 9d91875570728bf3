#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// The usage line of "pdf", shown by either program.
inline constexpr const char* UsoPdf = "pdf --saida PASTA [--modelo ARQUIVO] [--ndjson] < lote.json";

// "pdf" runs in a program of its own, glebrano-cobranca-pdf beside this one: only the documents
// need the Qt libraries, and loading them at start would slow every other subcommand down.
// Replaces this process with it (same arguments, same standard input); raises ECobException
// when it cannot be started.
int ExecutarProgramaPdf(const TArgumentos& argumentos);
