#pragma once

#include "collection/CobDate.h"
#include "collection/CobDateTime.h"
#include "collection/CobMoney.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class TCobBoleto;

// One value of the document data: text, integer, date, date-time, money or floating number.
using TCobValorDados =
    std::variant<std::string, std::int64_t, TCobDate, TCobDateTime, TCobMoney, double>;

// One row of a data table: named values in a fixed order.
class TCobLinhaDados
{
public:
    void Definir(std::string nome, TCobValorDados valor);
    // The value of the field, or null when the row has no such field.
    const TCobValorDados* Valor(std::string_view nome) const;
    const std::vector<std::pair<std::string, TCobValorDados>>& Campos() const { return FCampos; }

private:
    std::vector<std::pair<std::string, TCobValorDados>> FCampos;
};

// The data a boleto template binds to: one "Banco" row, one "Cedente" row and one "Titulo" row
// per rendered title. Field names are the contract with the template.
struct TCobDadosBoleto
{
    TCobLinhaDados Banco;
    TCobLinhaDados Cedente;
    std::vector<TCobLinhaDados> Titulo;
};

// Builds the tables from the collection: every title of its list when `indice` is -1, else only
// the title at that position. Computes the printed nosso número, the beneficiary field, the
// barcode and the digitable line with the bank's rules (ECobException on their errors).
// The instruction block of each title is its message followed by the standard lines when the
// collection's ImprimirMensagemPadrao is on.
TCobDadosBoleto MontarDadosBoleto(TCobBoleto& boleto, int indice);
