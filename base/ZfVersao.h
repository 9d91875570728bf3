#pragma once

#include <cstdio>
#include <cstring>

// "PROGRAMA --versao": every program of the installation answers with its
// name and version on standard output, before it loads anything (no display,
// database or settings needed), so that an installation can be checked.
// True when asked: the caller then ends with status 0.
inline bool fuMostraVersao(int argc, char* argv[], const char* programa)
{
    if (argc != 2 || std::strcmp(argv[1], "--versao") != 0)
        return false;
    std::printf("%s %s\n", programa, GLEBRANO_VERSION);
    return true;
}
