/*
 * Wraps a subcommand's run so that no exception escapes main. A wrong command line prints its
 * message and the usage line. Other library or standard exceptions print only the message.
 */
#include "tools/cobranca/CobrancaSubcomando.h"

#include "collection/CobException.h"

#include <exception>
#include <iostream>

int ExecutarSubcomando(const TSubcomando& subcomando, int argc, char* argv[])
{
    try {
        return subcomando.Executar(TArgumentos(argv, argv + argc));
    } catch (const EUsoInvalido& e) {
        std::cerr << e.what() << "\nUso: glebrano-cobranca " << subcomando.Uso << '\n';
        return 2;
    } catch (const ECobException& e) {
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro inesperado: " << e.what() << '\n';
        return 1;
    }
}
