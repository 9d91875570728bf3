/*
 * Builds the element sequence for an Interleaved 2 of 5 barcode. After the text is checked, each
 * digit pair is encoded from a ten-entry pattern table, the first digit on the bars and the second
 * on the spaces, between fixed start and stop elements.
 */
#include "collection/CobCodigoBarrasI25.h"

#include "collection/CobException.h"

#include <string>

namespace {

// Wide elements of each digit among its five elements (n = narrow, w = wide).
constexpr const char* Padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                     "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

} // namespace

std::vector<bool> ElementosI25(std::string_view digitos)
{
    if (digitos.empty() || digitos.size() % 2 != 0 ||
        digitos.find_first_not_of("0123456789") != std::string_view::npos)
        throw ECobException("Código de barras inválido: \"" + std::string(digitos) +
                            "\" (o intercalado 2 de 5 exige um número par de dígitos)");
    // The start pattern is four narrow elements, bar first.
    std::vector<bool> elementos = {false, false, false, false};
    // Space is reserved for four start elements, five per digit and three stop elements.
    elementos.reserve(4 + digitos.size() * 5 + 3);
    for (std::size_t i = 0; i < digitos.size(); i += 2) {
        const char* barras = Padroes[digitos[i] - '0'];
        const char* espacos = Padroes[digitos[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            // For "12" the pairs come out w n, n w, n n, n n, w w, bar then space each time.
            elementos.push_back(barras[k] == 'w');
            elementos.push_back(espacos[k] == 'w');
        }
    }
    elementos.insert(elementos.end(), {true, false, false});
    return elementos;
}
