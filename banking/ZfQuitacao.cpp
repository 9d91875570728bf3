#include "banking/ZfQuitacao.h"

#include "base/ZfException.h"

TQuitacao fuQuitacao(int idLote)
{
    TQuitacao quitacao;
    quitacao.Lote = fuIdentificacaoLote(idLote);
    int abertas = 0;
    TCobMoney valorAberto;
    quitacao.TotalPago = quitacao.Lote.ValorEntrada;
    for (const TParcelaDocumento& parcela : fuParcelasDoLote(idLote)) {
        if (parcela.Cancelada)
            continue;
        if (!parcela.Paga) {
            ++abertas;
            valorAberto += parcela.Valor;
            continue;
        }
        ++quitacao.ParcelasPagas;
        quitacao.TotalPago += parcela.ValorPago;
        if (parcela.Pagamento.isValid() &&
            (!quitacao.UltimoPagamento.isValid() || parcela.Pagamento > quitacao.UltimoPagamento))
            quitacao.UltimoPagamento = parcela.Pagamento;
    }
    if (abertas > 0)
        throw EZfErro(
            QStringLiteral("O contrato não está quitado: %1 em aberto, no total de R$ %2. "
                           "A declaração de quitação só é emitida com todas as parcelas "
                           "pagas.")
                .arg(abertas == 1 ? QStringLiteral("1 parcela")
                                  : QStringLiteral("%1 parcelas").arg(abertas),
                     fuTextoValor(valorAberto)));
    if (quitacao.ParcelasPagas == 0)
        throw EZfErro(
            QStringLiteral("O lote não tem parcelas pagas: não há o que declarar quitado."));
    return quitacao;
}

QString fuArquivoQuitacao(const TIdentificacaoLote& lote)
{
    return QStringLiteral("quitacao_quadra_%1_lote_%2.pdf").arg(lote.Quadra).arg(lote.Lote);
}
