/*
 * Implements the numeros subcommand: it reads the batch and writes one tab-separated line per
 * title with the nosso-número field, the beneficiary field, the barcode and the digitable line.
 */
#include "tools/cobranca/CobrancaNumeros.h"

#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaEntrada.h"
#include "tools/cobranca/CobrancaSaida.h"

int ExecutarNumeros(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {}, {"ndjson"});
    TCobBoleto boleto;
    TCobBanco& banco = boleto.Banco();
    TSaidaBufferizada saida;
    std::string& texto = saida.Texto();
    // One title at a time: its line is printed and the title freed before the next is read.
    LerLoteDaEntrada(FormaDoLote(opcoes), boleto, [&](TCobTitulo& titulo) {
        // The barcode is built once and passed to the digitable-line builder, so both fields come
        // from the same digits.
        const std::string barras = banco.MontarCodigoBarras(titulo);
        texto.append(banco.MontarCampoNossoNumero(titulo)).push_back('\t');
        texto.append(banco.MontarCampoCodigoCedente(titulo)).push_back('\t');
        texto.append(barras).push_back('\t');
        texto.append(banco.MontarLinhaDigitavel(barras, titulo)).push_back('\n');
        saida.Pronto();
        boleto.ListadeBoletos().Clear();
    });
    // Exit status 1 when the buffered output reports failure on closing.
    return saida.Fecha() ? 0 : 1;
}
