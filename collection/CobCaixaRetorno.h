#pragma once

#include "collection/CobDate.h"
#include "collection/CobException.h"
#include "collection/CobMoney.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One record of a return file, read at fixed 1-based character positions. A field that runs past
// the end of the line gives only the characters that exist, so a damaged line can never be read
// out of range; the return readers refuse records of the wrong length before they read them.
class TCobRegistroRetorno
{
public:
    // `linha` must outlive the record; `numero` is its 1-based line number in the file. A line
    // in Windows-1252 (`cp1252`) is decoded to UTF-8 only when a field past its leading plain
    // ASCII is read, so that a large file is never copied whole.
    TCobRegistroRetorno(std::string_view linha, std::size_t numero, bool cp1252 = false);
    TCobRegistroRetorno(const TCobRegistroRetorno&) = delete;
    TCobRegistroRetorno& operator=(const TCobRegistroRetorno&) = delete;

    std::size_t Numero() const { return FNumero; }
    std::size_t Tamanho() const; // in characters

    // `n` characters from position `inicio` (fewer, or none, at the end of the line).
    std::string_view Campo(std::size_t inicio, std::size_t n) const;
    std::string Texto(std::size_t inicio, std::size_t n) const
    {
        return std::string(Campo(inicio, n));
    }
    std::string Aparado(std::size_t inicio, std::size_t n) const;
    // The field as decimal digits, blanks around them allowed; nothing for anything else.
    std::optional<std::int64_t> Inteiro(std::size_t inicio, std::size_t n) const;
    // The field read as cents; a field that is not a number reads as 0.
    TCobMoney Centavos(std::size_t inicio, std::size_t n) const;
    // dd/mm/yy from the two-digit fields at `dia`, `mes` and `ano` (year 20yy); not set for
    // 00/00/00 and for anything that is not a date.
    TCobDate DataDMA(std::size_t dia, std::size_t mes, std::size_t ano) const;
    // ddmmyyyy at `inicio`; not set when its first six digits are zeros or it is not a date.
    TCobDate DataDDMMAAAA(std::size_t inicio) const;

    // "Linha <n> do arquivo de retorno: <mensagem>".
    ECobException Erro(std::string_view mensagem) const;

private:
    // Byte offset of the 0-based character `caractere` (the line's size past its end).
    std::size_t Offset(std::size_t caractere) const;
    // The line in UTF-8 from here on (decoded the first time it is needed).
    void Decodifica() const;

    mutable std::string_view FLinha;
    mutable bool FCp1252; // FLinha still holds Windows-1252 bytes past the ASCII prefix
    mutable std::string FDecodificada;
    std::size_t FNumero;
    std::size_t FAscii; // leading plain ASCII bytes: characters and bytes coincide there
    // The last character reached past the ASCII prefix and its byte offset.
    mutable std::size_t FMarcaCaractere;
    mutable std::size_t FMarcaByte;
};
