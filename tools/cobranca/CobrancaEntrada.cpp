/*
 * Reads a collection batch from standard input. The --ndjson flag selects the form. LerLote pulls
 * the text in blocks through a reader that wraps stdin.
 */
#include "tools/cobranca/CobrancaEntrada.h"

#include "collection/CobException.h"
#include "tools/cobranca/CobrancaOpcoes.h"

#include <cstdio>

TFormaLote FormaDoLote(const TCobrancaOpcoes& opcoes)
{
    return opcoes.Marcado("ndjson") ? TFormaLote::Ndjson : TFormaLote::Json;
}

void LerLoteDaEntrada(TFormaLote forma, TCobBoleto& boleto, const TAoLerTitulo& aoLerTitulo)
{
    LerLote(
        [](char* destino, std::size_t maximo) {
            // Returns up to maximo bytes; zero with no stream error means the end of input, while
            // zero with ferror set throws.
            const std::size_t lidos = std::fread(destino, 1, maximo, stdin);
            if (lidos == 0 && std::ferror(stdin))
                throw ECobException("Não foi possível ler a entrada padrão");
            return lidos;
        },
        forma, boleto, aoLerTitulo);
}
