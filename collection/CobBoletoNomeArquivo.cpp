/*
 * Builds a boleto file name from block, lot and installment, turning slashes, backslashes, control
 * characters and DEL in each part into underscores, so "A/1" becomes "A_1".
 */
#include "collection/CobBoletoNomeArquivo.h"

namespace {

std::string Seguro(std::string_view parte)
{
    std::string texto(parte);
    for (char& c : texto)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return texto;
}

} // namespace

std::string NomeArquivoBoleto(std::string_view quadra, std::string_view lote,
                              std::string_view parcela)
{
    return "boleto_quadra_" + Seguro(quadra) + "_lote_" + Seguro(lote) + "_parcela_" +
           Seguro(parcela) + ".pdf";
}
