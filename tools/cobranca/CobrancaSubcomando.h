#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

#include <ostream>

// One subcommand of glebrano-cobranca: its name, what runs it and its usage line.
struct TSubcomando
{
    const char* Nome;
    int (*Executar)(const TArgumentos&);
    const char* Uso;
};

// Runs the subcommand with the arguments that follow its name and turns its errors into the
// exit status: 2 and the usage for a wrong command line, 1 with the message for a failure.
int ExecutarSubcomando(const TSubcomando& subcomando, int argc, char* argv[]);
