// glebrano-banco [--config ARQUIVO] --usuario LOGIN COMANDO: the bank flows of the screens
// from the command line, for administrators and nightly jobs, run as that user (company,
// author columns). The database is reached through the program's settings file, given with
// --config or found beside this tool as "glebrano.ini".

#include "banking/ZfUsuarioBanco.h"
#include "base/ZfException.h"
#include "base/ZfVersao.h"
#include "collection/CobException.h"
#include "data/DMPrincipal.h"
#include "tools/banco/BancoBoletos.h"
#include "tools/banco/BancoCancelar.h"
#include "tools/banco/BancoDimob.h"
#include "tools/banco/BancoEmitir.h"
#include "tools/banco/BancoEnviar.h"
#include "tools/banco/BancoInforme.h"
#include "tools/banco/BancoReajuste.h"
#include "tools/banco/BancoRemessa.h"
#include "tools/banco/BancoRetorno.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

namespace {

// One subcommand: the name matched against the command argument, its function, and its usage text
// for help and usage errors.
struct TComando
{
    const char* Nome;
    int (*Executar)(const TArgumentos&);
    const char* Uso;
};

// One line per command.
const TComando Comandos[] = {
    {"emitir", ExecutarEmitir,
     "emitir --contrato C --parcelas N[,N...] [--negociacao] [--saida PASTA]"},
    {"remessa", ExecutarRemessa, "remessa"},
    {"cancelar", ExecutarCancelar, "cancelar --contrato C --parcelas N[,N...]"},
    {"boletos", ExecutarBoletos, "boletos [--contrato C] [--estado E]"},
    {"retorno", ExecutarRetorno, "retorno [ARQUIVO...]"},
    {"informe", ExecutarInforme, "informe --ano AAAA [--contrato C] --saida PASTA"},
    {"reajuste", ExecutarReajuste, "reajuste --indice IGPM|IPCA --referencia MM/AAAA [--aplicar]"},
    {"enviar", ExecutarEnviar, "enviar [--contrato C] [--parcelas N[,N...]] [--reenviar]"},
    {"dimob", ExecutarDimob, "dimob --ano AAAA --saida ARQUIVO.txt [--retificadora RECIBO]"},
};

// Prints every command's usage prefixed with the global options.
void MostrarUso(std::FILE* saida)
{
    std::fputs("Uso:\n", saida);
    for (const TComando& c : Comandos)
        std::fprintf(saida, "  glebrano-banco [--config ARQUIVO] --usuario LOGIN %s\n", c.Uso);
}

// Exact, case-sensitive match on the name; null for an unknown command.
const TComando* Procura(const std::string& nome)
{
    for (const TComando& c : Comandos)
        if (nome == c.Nome)
            return &c;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    // Handled before any Qt object exists.
    if (fuMostraVersao(argc, argv, "glebrano-banco"))
        return 0;
    // Boleto documents need fonts; the tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Built after the platform variable is set, since the platform is taken when the application
    // is constructed.
    QGuiApplication aplicacao(argc, argv);

    // argv[0], the program name, is left out.
    TArgumentos argumentos(argv + 1, argv + argc);
    // The default settings file sits beside the executable; applicationDirPath needs the
    // application object built above.
    std::string config = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("glebrano.ini"))
                             .toStdString();
    std::string usuario;
    std::size_t i = 0;
    // Global options are read in pairs while the argument begins with "--" and has a value after
    // it. An unknown "--" option stops the loop, so "--usuario LOGIN --config x.ini emitir" sets
    // both options and leaves i at 4.
    for (; i + 1 < argumentos.size() && argumentos[i].rfind("--", 0) == 0; i += 2) {
        if (argumentos[i] == "--config")
            config = argumentos[i + 1];
        else if (argumentos[i] == "--usuario")
            usuario = argumentos[i + 1];
        else
            break;
    }
    // "--help" or "ajuda" in the command position prints the usage to standard output with status
    // 0, even without --usuario.
    if (i < argumentos.size() && (argumentos[i] == "--help" || argumentos[i] == "ajuda")) {
        MostrarUso(stdout);
        return 0;
    }
    const TComando* comando = i < argumentos.size() ? Procura(argumentos[i]) : nullptr;
    // An unknown command is reported before a missing user; with no command at all and a user
    // given, only the usage is printed. Every case here ends with status 2.
    if (!comando || usuario.empty()) {
        if (i < argumentos.size() && !comando)
            std::fprintf(stderr, "Comando desconhecido: %s\n", argumentos[i].c_str());
        else if (usuario.empty())
            std::fputs("Informe o usuário com --usuario LOGIN.\n", stderr);
        MostrarUso(stderr);
        return 2;
    }
    try {
        TDMPrincipal modulo;
        // The global DMPrincipal points to this module while the command runs and is cleared after
        // a normal return.
        DMPrincipal = &modulo;
        modulo.ConectaDBFireDac(QString::fromStdString(config));
        EntraComoUsuario(QString::fromStdString(usuario));
        // The command receives only the arguments after its name.
        const int status = comando->Executar(
            TArgumentos(argumentos.begin() + static_cast<long>(i) + 1, argumentos.end()));
        DMPrincipal = nullptr;
        return status;
    } catch (const EUsoInvalido& e) {
        // comando is non-null here because a missing command returned earlier, so its own usage
        // line is shown; status 2.
        std::fprintf(stderr, "%s\nUso: glebrano-banco [--config ARQUIVO] --usuario LOGIN %s\n",
                     e.what(), comando->Uso);
        return 2;
    } catch (const std::exception& e) {
        // Any other failure prints its message with status 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
