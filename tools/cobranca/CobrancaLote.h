#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

class TCobBoleto;
class TCobTitulo;

// The batch of titles, in one of two forms:
// - Json: one document {"Banco": {...}, "Cedente": {...}, "Titulos": [{...}, ...]};
// - Ndjson: a first line {"Banco": {...}, "Cedente": {...}}, then one title object per line.
// Keys are the model's field names; missing keys keep the model's defaults; dates "YYYY-MM-DD";
// amounts as decimal text (read exactly) or numbers; enumerations by member name. Unknown keys
// and wrong types are refused. Errors raise ECobException with a Portuguese message naming the
// field, or the position of a syntax error.
enum class TFormaLote
{
    Json,
    Ndjson
};

// Fills up to `maximo` bytes of `destino` with the next bytes of the input; 0 at its end.
using TLeitura = std::function<std::size_t(char* destino, std::size_t maximo)>;
// Called with each title as soon as it is set (the last of the collection's list).
using TAoLerTitulo = std::function<void(TCobTitulo&)>;

// Reads the batch in blocks and fills the Caixa collection: the bank and the beneficiary first,
// then the titles one by one. Memory follows the work in hand, not the batch, when "Banco" and
// "Cedente" come before "Titulos" (always so in NDJSON); titles that come before them wait.
void LerLote(const TLeitura& ler, TFormaLote forma, TCobBoleto& boleto,
             const TAoLerTitulo& aoLerTitulo);

// The whole batch from a JSON document in memory.
void CarregarLote(std::string_view json, TCobBoleto& boleto);
