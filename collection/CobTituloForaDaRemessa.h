#pragma once

#include <cstddef>
#include <string>

// A title the remittance left out, and why: the file goes to the bank without it, and the caller
// tells the clerk (TCobBoleto::TitulosForaDaRemessa).
struct TCobTituloForaDaRemessa
{
    std::size_t Indice = 0; // 0-based place among the titles handed to the remittance
    std::string NossoNumero;
    std::string NumeroDocumento;
    std::string Motivo; // MotivoForaDaRemessa
};
