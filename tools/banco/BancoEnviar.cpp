/*
 * Queues boletos for e-mail and then sends everything pending. The options choose which open
 * boletos PedeEnvioEmail queues. EnviaPendentes then sends the messages while TAvisoLinhas prints
 * one line for each, and the summary decides the status.
 */
#include "tools/banco/BancoEnviar.h"

#include "banking/ZfEmissaoBoleto.h"
#include "banking/ZfEnvioEmail.h"
#include "banking/ZfFilaEmail.h"
#include "tools/banco/BancoEmitir.h"

#include <cstdio>

namespace {

// Receives the sending progress: the message count on standard error at the start, then each
// message's outcome on standard output.
class TAvisoLinhas : public TAvisoEnvio
{
public:
    void Inicio(int mensagens) override
    {
        std::fprintf(stderr, "Enviando %d mensagem(ns)...\n", mensagens);
    }
    void Linha(const TLinhaEnvio& linha) override
    {
        std::printf("%s\t%d\t%s\t%s\t%s\n", qPrintable(linha.TextoDesfecho()), linha.IdBoleto,
                    qPrintable(linha.Parcela), qPrintable(linha.Email), qPrintable(linha.Texto));
        // Flushed line by line so each outcome appears as soon as it is known, even when the
        // output goes to a pipe or file.
        std::fflush(stdout);
    }
};

} // namespace

int ExecutarEnviar(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"contrato", "parcelas"}, {"reenviar"});
    const auto contrato = opcoes.Valor("contrato");
    const auto parcelas = opcoes.Valor("parcelas");
    if (parcelas && !contrato)
        throw EUsoInvalido("--parcelas pede --contrato");
    const bool reenviar = opcoes.Marcado("reenviar");

    // Three cases fill the list: a contract with installments, a whole contract, or, without a
    // contract, every open boleto never queued; --reenviar without --contrato is refused.
    std::vector<int> boletos;
    if (contrato) {
        const QString numero = QString::fromStdString(*contrato);
        boletos = parcelas ? fuBoletosAbertosDasParcelas(
                                 fuParcelasDoContrato(numero, fuListaDeParcelas(*parcelas)))
                           : fuBoletosAbertosDoContrato(numero);
    } else if (!reenviar) {
        boletos = fuBoletosAbertosSemEmail();
    } else {
        throw EUsoInvalido("--reenviar pede --contrato");
    }
    // Boletos that could not be queued are named only when a contract was given; the run without a
    // contract keeps them silent.
    for (const TPedidoEmail& pedido : PedeEnvioEmail(boletos, reenviar))
        if (!pedido.NaFila && contrato)
            std::fprintf(stderr, "%s\n", qPrintable(pedido.Texto()));

    TAvisoLinhas aviso;
    const TResumoEnvio resumo = EnviaPendentes(&aviso);
    std::printf("%s\n", qPrintable(resumo.Texto()));
    // Status 3 unless the summary reports every message sent.
    return resumo.TudoEnviado() ? 0 : 3;
}
