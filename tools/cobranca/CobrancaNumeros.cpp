#include "tools/cobranca/CobrancaNumeros.h"

#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaEntrada.h"

#include <iostream>

int ExecutarNumeros(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {}, {});
    TCobBoleto boleto;
    CarregarLoteDaEntrada(boleto);
    std::string saida;
    for (const auto& titulo : boleto.ListadeBoletos()) {
        TCobBanco& banco = boleto.Banco();
        const std::string barras = banco.MontarCodigoBarras(*titulo);
        saida.append(banco.MontarCampoNossoNumero(*titulo)).push_back('\t');
        saida.append(banco.MontarCampoCodigoCedente(*titulo)).push_back('\t');
        saida.append(barras).push_back('\t');
        saida.append(banco.MontarLinhaDigitavel(barras, *titulo)).push_back('\n');
    }
    std::cout << saida << std::flush;
    return std::cout ? 0 : 1;
}
