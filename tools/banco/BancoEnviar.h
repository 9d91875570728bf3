#pragma once

#include "tools/cobranca/CobrancaOpcoes.h"

// glebrano-banco enviar [--contrato C] [--parcelas N,...] [--reenviar]: the boletos by e-mail
// to their buyers, for a nightly job. Queues the open boletos of the installments given (every
// open boleto of the company never queued, without --contrato; --reenviar queues them again even
// when sent), then sends every message of the company that is due. One line per message on
// standard output: outcome ("enviado", "falhou", "pendente"), boleto, installment, address and
// the server's reply (tab-separated), then the summary. Status 3 when a message was not sent
// (failed, or left waiting because the server did not answer); the boletos named with
// --contrato that were not queued are named on standard error.
int ExecutarEnviar(const TArgumentos& argumentos);
