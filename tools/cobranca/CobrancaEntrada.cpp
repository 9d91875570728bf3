#include "tools/cobranca/CobrancaEntrada.h"

#include "collection/CobException.h"
#include "tools/cobranca/CobrancaLote.h"

#include <iostream>
#include <iterator>
#include <string>

void CarregarLoteDaEntrada(TCobBoleto& boleto)
{
    const std::string json((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    if (std::cin.bad())
        throw ECobException("Não foi possível ler a entrada padrão");
    if (json.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ECobException("Entrada vazia: envie o lote em JSON pela entrada padrão");
    CarregarLote(json, boleto);
}
