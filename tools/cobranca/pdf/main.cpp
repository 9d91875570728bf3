// glebrano-cobranca-pdf: the "pdf" subcommand of glebrano-cobranca, which starts it.

#include "base/ZfVersao.h"
#include "tools/cobranca/CobrancaPdf.h"
#include "tools/cobranca/CobrancaProgramaPdf.h"
#include "tools/cobranca/CobrancaSubcomando.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (fuMostraVersao(argc, argv, "glebrano-cobranca-pdf"))
        return 0;
    std::ios::sync_with_stdio(false);
    return ExecutarSubcomando({"pdf", ExecutarPdf, UsoPdf}, argc - 1, argv + 1);
}
