/*
 * Converts occurrence types to their enumerator names and back, using a table built from the same
 * X-macro list as the enumeration.
 */
#include "collection/CobOcorrencia.h"

#include <array>

namespace {

#define COB_OCORRENCIA_NOME(nome) #nome,
constexpr std::array<std::string_view, toTipoOcorrenciaNenhum + 1> Nomes = {
    COB_TIPOS_OCORRENCIA(COB_OCORRENCIA_NOME)};
#undef COB_OCORRENCIA_NOME

} // namespace

std::string_view TipoOcorrenciaNome(TCobTipoOcorrencia tipo)
{
    // A value outside the table gives an empty view.
    const auto i = static_cast<std::size_t>(tipo);
    return i < Nomes.size() ? Nomes[i] : std::string_view();
}

std::optional<TCobTipoOcorrencia> TipoOcorrenciaPorNome(std::string_view nome)
{
    // Linear search.
    for (std::size_t i = 0; i < Nomes.size(); ++i)
        if (Nomes[i] == nome)
            return static_cast<TCobTipoOcorrencia>(i);
    return std::nullopt;
}
