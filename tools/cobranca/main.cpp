// glebrano-cobranca: boleto numbers and remittance files from a batch in JSON.

#include "collection/CobException.h"
#include "tools/cobranca/CobrancaNumeros.h"
#include "tools/cobranca/CobrancaOpcoes.h"
#include "tools/cobranca/CobrancaPdf.h"
#include "tools/cobranca/CobrancaRemessa.h"
#include "tools/cobranca/CobrancaRetorno.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

struct TSubcomando
{
    const char* Nome;
    int (*Executar)(const TArgumentos&);
    const char* Uso;
};

// One line per subcommand.
const TSubcomando Subcomandos[] = {
    {"numeros", ExecutarNumeros, "numeros [--ndjson] < lote.json"},
    {"remessa", ExecutarRemessa,
     "remessa --layout 240|400 --numero N --saida ARQUIVO [--agora AAAA-MM-DDTHH:MM:SS] [--teste]"
     " [--ndjson] < lote.json"},
    {"pdf", ExecutarPdf, "pdf --saida PASTA [--modelo ARQUIVO] [--ndjson] < lote.json"},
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
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        MostrarUso(std::cerr);
        return 2;
    }
    const std::string nome = argv[1];
    if (nome == "--help" || nome == "-h" || nome == "ajuda") {
        MostrarUso(std::cout);
        return 0;
    }
    for (const TSubcomando& s : Subcomandos) {
        if (nome != s.Nome)
            continue;
        try {
            return s.Executar(TArgumentos(argv + 2, argv + argc));
        } catch (const EUsoInvalido& e) {
            std::cerr << e.what() << "\nUso: glebrano-cobranca " << s.Uso << '\n';
            return 2;
        } catch (const ECobException& e) {
            std::cerr << e.what() << '\n';
            return 1;
        } catch (const std::exception& e) {
            std::cerr << "Erro inesperado: " << e.what() << '\n';
            return 1;
        }
    }
    std::cerr << "Subcomando desconhecido: " << nome << '\n';
    MostrarUso(std::cerr);
    return 2;
}
