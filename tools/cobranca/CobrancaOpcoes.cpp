/*
 * Parses a subcommand's arguments into options with values and flags, each accepted at most once.
 * The constructor does all checking; the getters only look up what it stored.
 */
#include "tools/cobranca/CobrancaOpcoes.h"

#include <algorithm>

namespace {

bool Contem(const std::vector<std::string>& lista, const std::string& item)
{
    return std::find(lista.begin(), lista.end(), item) != lista.end();
}

} // namespace

TCobrancaOpcoes::TCobrancaOpcoes(const TArgumentos& argumentos,
                                 const std::vector<std::string>& comValor,
                                 const std::vector<std::string>& marcas)
{
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const std::string& arg = argumentos[i];
        if (!arg.starts_with("--"))
            throw EUsoInvalido("Argumento inesperado: " + arg);
        const std::string nome = arg.substr(2);
        // A name counts as repeated whether it was first seen as a flag or as an option with a
        // value, so "--ndjson --ndjson" is refused.
        if (FValores.count(nome) != 0 || Contem(FMarcas, nome))
            throw EUsoInvalido("Opção repetida: " + arg);
        // Flags are checked before value options, so a name in both lists is taken as a flag.
        if (Contem(marcas, nome)) {
            FMarcas.push_back(nome);
        } else if (Contem(comValor, nome)) {
            if (i + 1 >= argumentos.size())
                throw EUsoInvalido("Falta o valor da opção " + arg);
            // The next argument is consumed as the value even when it starts with "--".
            FValores[nome] = argumentos[++i];
        } else {
            throw EUsoInvalido("Opção desconhecida: " + arg);
        }
    }
}

std::optional<std::string> TCobrancaOpcoes::Valor(const std::string& nome) const
{
    const auto it = FValores.find(nome);
    if (it == FValores.end())
        return std::nullopt;
    return it->second;
}

std::string TCobrancaOpcoes::Obrigatorio(const std::string& nome) const
{
    const auto valor = Valor(nome);
    if (!valor)
        throw EUsoInvalido("Falta a opção --" + nome);
    return *valor;
}

bool TCobrancaOpcoes::Marcado(const std::string& nome) const
{
    return Contem(FMarcas, nome);
}
