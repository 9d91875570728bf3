#pragma once

#include "collection/CobDate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Builds one fixed-width record field after field, in position order. Texts are UTF-8 and their
// widths count characters; control characters become blanks so that no text can break a record.
// Fin() checks that the record has exactly the expected number of characters.
class TCobRegistro
{
public:
    explicit TCobRegistro(std::size_t tamanho);

    // Left-aligned, blank-filled, cut to the width (PadRight).
    TCobRegistro& Texto(std::string_view texto, std::size_t largura);
    // An alphanumeric field the bank reads (names, address, messages): TextoParaBanco, then Texto.
    TCobRegistro& Alfanumerico(std::string_view texto, std::size_t largura);
    // Right-aligned, zero-filled; a longer value is cut to its leftmost characters (PadLeft).
    TCobRegistro& Zeros(std::string_view digitos, std::size_t largura);
    TCobRegistro& Numero(std::int64_t n, std::size_t largura);
    // A floating value rounded half to even and written as Numero; raises ECobException when it is
    // negative, not a number or too large for any field.
    TCobRegistro& Arredondado(double valor, std::size_t largura);
    // A fixed text written as it stands (counts its own characters).
    TCobRegistro& Literal(std::string_view texto);
    TCobRegistro& Brancos(std::size_t n);
    TCobRegistro& ZerosFixos(std::size_t n);
    TCobRegistro& DataDDMMAAAA(TCobDate data);
    TCobRegistro& DataDDMMAA(TCobDate data);

    // The record; raises ECobException when its length is not the expected one.
    std::string Fin();

private:
    std::string FTexto;
    std::size_t FTamanho;
    std::size_t FCaracteres = 0;
};
