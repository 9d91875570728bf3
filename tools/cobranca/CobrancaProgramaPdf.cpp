/*
 * Replaces this process with glebrano-cobranca-pdf from the directory of the running executable,
 * passing the same arguments.
 */
#include "tools/cobranca/CobrancaProgramaPdf.h"

#include "collection/CobException.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int ExecutarProgramaPdf(const TArgumentos& argumentos)
{
    std::error_code erro;
    const std::filesystem::path estePrograma =
        std::filesystem::read_symlink("/proc/self/exe", erro);
    const std::string programa = (estePrograma.parent_path() / "glebrano-cobranca-pdf").string();
    std::vector<char*> argv;
    argv.reserve(argumentos.size() + 2);
    argv.push_back(const_cast<char*>(programa.c_str()));
    for (const std::string& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    // execv returns only on failure. Reaching the throw means either the executable's path could
    // not be read (its error code is shown) or the exec failed (errno is shown).
    if (!erro)
        ::execv(programa.c_str(), argv.data());
    throw ECobException("Não foi possível executar " + programa + ": " +
                        std::strerror(erro ? erro.value() : errno));
}
