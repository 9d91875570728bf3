#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using TArgumentos = std::vector<std::string>;

// A command line that does not follow the subcommand's usage; main shows the usage.
class EUsoInvalido : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Options "--name value" and flags "--name" of one subcommand. Raises EUsoInvalido for an
// unknown option, a repeated one, a missing value or a stray argument.
class TCobrancaOpcoes
{
public:
    TCobrancaOpcoes(const TArgumentos& argumentos, const std::vector<std::string>& comValor,
                    const std::vector<std::string>& marcas);

    std::optional<std::string> Valor(const std::string& nome) const;
    // The value, or EUsoInvalido when the option is missing.
    std::string Obrigatorio(const std::string& nome) const;
    bool Marcado(const std::string& nome) const;

private:
    std::map<std::string, std::string> FValores;
    std::vector<std::string> FMarcas;
};
