#pragma once

#include "tools/cobranca/CobrancaLote.h"

class TCobBoleto;
class TCobrancaOpcoes;

// The form of the batch on standard input: NDJSON with the flag "--ndjson", else one JSON
// document.
TFormaLote FormaDoLote(const TCobrancaOpcoes& opcoes);

// Reads the batch from standard input, in blocks, into the collection (see LerLote); each title
// goes to `aoLerTitulo` as soon as it is set.
void LerLoteDaEntrada(TFormaLote forma, TCobBoleto& boleto, const TAoLerTitulo& aoLerTitulo = {});
