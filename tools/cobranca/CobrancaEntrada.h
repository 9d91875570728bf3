#pragma once

class TCobBoleto;

// Reads the whole standard input as a batch in JSON into the collection (see CarregarLote).
void CarregarLoteDaEntrada(TCobBoleto& boleto);
