#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Where a JSON text first breaks the grammar and what breaks it, in the words the tool has always
// used ("lista sem \"]\" de fechamento"). Only run once a text is known to be bad: it is the
// slow path that names the fault.
struct TErroJson
{
    std::size_t Posicao; // byte offset in the text
    std::string Descricao;
};

std::optional<TErroJson> ErroDeSintaxeJson(std::string_view texto);
