// glebrano-cobranca: boleto numbers and remittance files from a batch in JSON.

#include "base/ZfVersao.h"
#include "tools/cobranca/CobrancaNumeros.h"
#include "tools/cobranca/CobrancaProgramaPdf.h"
#include "tools/cobranca/CobrancaRemessa.h"
#include "tools/cobranca/CobrancaRetorno.h"
#include "tools/cobranca/CobrancaSubcomando.h"

#include <iostream>
#include <string>

namespace {

// One line per subcommand.
const TSubcomando Subcomandos[] = {
    {"numeros", ExecutarNumeros, "numeros [--ndjson] < lote.json"},
    {"remessa", ExecutarRemessa,
     "remessa --layout 240|400 --numero N --saida ARQUIVO [--agora AAAA-MM-DDTHH:MM:SS] [--teste]"
     " [--ndjson] < lote.json"},
    {"pdf", ExecutarProgramaPdf, UsoPdf},
    {"retorno", ExecutarRetorno, "retorno ARQUIVO"},
};

void MostrarUso(std::ostream& saida)
{
    saida << "Uso:\n";
    for (const TSubcomando& s : Subcomandos)
        saida << "  glebrano-cobranca " << s.Uso << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    // The version option is answered before any other argument is read.
    if (fuMostraVersao(argc, argv, "glebrano-cobranca"))
        return 0;
    std::ios::sync_with_stdio(false);
    // A missing subcommand is a wrong command line: the usage goes to standard error with status
    // 2, as for an unknown name.
    if (argc < 2) {
        MostrarUso(std::cerr);
        return 2;
    }
    const std::string nome = argv[1];
    // Help that was asked for is not an error, so the usage goes to standard output with status 0.
    if (nome == "--help" || nome == "-h" || nome == "ajuda") {
        MostrarUso(std::cout);
        return 0;
    }
    // Looks the name up linearly in Subcomandos. The subcommand sees only what follows its name:
    // "retorno x.ret" gives it argc 1 and argv {"x.ret"}.
    for (const TSubcomando& s : Subcomandos)
        if (nome == s.Nome)
            return ExecutarSubcomando(s, argc - 2, argv + 2);
    std::cerr << "Subcomando desconhecido: " << nome << '\n';
    MostrarUso(std::cerr);
    return 2;
}
