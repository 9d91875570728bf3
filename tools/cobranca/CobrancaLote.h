#pragma once

#include <string_view>

class TCobBoleto;

// Fills a Caixa collection from a batch in JSON:
//   {"Banco": {...}, "Cedente": {...}, "Titulos": [{...}, ...]}
// Keys are the model's field names; missing keys keep the model's defaults; dates "YYYY-MM-DD";
// amounts as decimal text (read exactly) or numbers; enumerations by member name. Unknown keys
// and wrong types are refused. Raises ECobException with a Portuguese message naming the field.
void CarregarLote(std::string_view json, TCobBoleto& boleto);
