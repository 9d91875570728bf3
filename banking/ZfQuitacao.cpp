/*
 * Works out a lot's quitação figures from the lot, its current installments and its readjustments.
 * Pendencias turns those figures into the lines that block the declaration, and fuQuitacao throws
 * when any line is present. Cancelled installments either move the contract value (when they were
 * renegotiated), are ignored (when they belonged to a former owner), or are listed as not
 * accounted for.
 */
#include "banking/ZfQuitacao.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfParcelasDocumento.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <map>
#include <set>

namespace {

// The net change of every readjustment not undone: VALOR_DEPOIS minus VALOR_ANTES, added up; zero
// when there is none.
TCobMoney Reajustes(int idLote)
{
    QSqlQuery soma =
        fuExecutaBanco(QStringLiteral("SELECT COALESCE(SUM(R.VALOR_DEPOIS - R.VALOR_ANTES), 0)\n"
                                      "  FROM REAJUSTE R\n"
                                      " WHERE R.ID_LOTE = :ID_LOTE AND R.ID_EMPRESA = :ID_EMPRESA\n"
                                      "   AND R.DESFEITO = '0'"),
                       fuComEmpresa({{QStringLiteral(":ID_LOTE"), idLote}}));
    return soma.next() ? fuDinheiro(soma.value(0)) : TCobMoney();
}

// The clients the lot passed from in a transfer.
std::set<int> DonosAnteriores(const TIdentificacaoLote& lote)
{
    // A client counts as a former owner when any of its ownership periods has an end date.
    std::set<int> anteriores;
    for (const TDonoLote& dono : fuDonosDoLote(lote))
        if (dono.Ate.isValid())
            anteriores.insert(dono.IdCliente);
    return anteriores;
}

QString Parcelas(const std::vector<int>& numeros)
{
    QStringList textos;
    for (int numero : numeros)
        textos << QString::number(numero);
    return textos.join(QStringLiteral(", "));
}

QString Quantidade(std::size_t n, const QString& singular, const QString& plural)
{
    // For example, 1 gives "1 parcela em aberto" and 3 gives "3 parcelas em aberto".
    return n == 1 ? QStringLiteral("1 ") + singular : QStringLiteral("%1 ").arg(n) + plural;
}

} // namespace

bool TQuitacao::Quitado() const
{
    return Pendencias().isEmpty();
}

QString TQuitacao::Pendencias() const
{
    QStringList linhas;
    // A zero or negative sale price counts as missing. Only a positive value is compared with the
    // money received.
    if (ValorContrato.IsZero() || ValorContrato < TCobMoney())
        linhas << QStringLiteral("- o lote não tem o valor da compra: informe-o no lote");
    else if (TotalPago < ValorContrato)
        linhas << QStringLiteral(
                      "- valor do contrato R$\u00A0%1, recebido R$\u00A0%2: faltam R$\u00A0%3")
                      .arg(fuTextoValor(ValorContrato), fuTextoValor(TotalPago),
                           fuTextoValor(ValorContrato - TotalPago));
    if (ParcelasAbertas > 0)
        linhas << QStringLiteral("- %1, no total de R$\u00A0%2")
                      .arg(Quantidade(ParcelasAbertas, QStringLiteral("parcela em aberto"),
                                      QStringLiteral("parcelas em aberto")),
                           fuTextoValor(ValorAberto));
    if (!CanceladasSemCobertura.empty())
        linhas << QStringLiteral("- %1 sem renegociação nem transferência do plano (%2), no "
                                 "total de R$\u00A0%3")
                      .arg(Quantidade(CanceladasSemCobertura.size(),
                                      QStringLiteral("parcela cancelada"),
                                      QStringLiteral("parcelas canceladas")),
                           Parcelas(CanceladasSemCobertura), fuTextoValor(ValorCanceladas));
    if (!PagamentosFuturos.empty())
        linhas << QStringLiteral("- %1 com data de pagamento futura (%2): corrija a data do "
                                 "pagamento")
                      .arg(Quantidade(PagamentosFuturos.size(), QStringLiteral("parcela"),
                                      QStringLiteral("parcelas")),
                           Parcelas(PagamentosFuturos));
    return linhas.join(QLatin1Char('\n'));
}

TQuitacao fuSituacaoQuitacao(int idLote)
{
    TQuitacao q;
    q.Lote = fuIdentificacaoLote(idLote);
    const std::vector<TParcelaDocumento> parcelas = fuParcelasDoLote(idLote);
    const QDate hoje = fuDataServidor();

    // The down payment counts as received, and its date is taken as the purchase date.
    q.TotalPago = q.Lote.ValorEntrada;
    if (!q.Lote.ValorEntrada.IsZero() && q.Lote.DataCompra.isValid())
        q.UltimoPagamento = q.Lote.DataCompra;

    // Renegotiations: the live installment that replaced cancelled ones adds
    // its value and takes theirs off the contract.
    std::map<int, const TParcelaDocumento*> vivas;
    // Holds pointers into parcelas, which lives until the function returns.
    for (const TParcelaDocumento& p : parcelas)
        if (!p.Cancelada)
            vivas.emplace(p.Id, &p);
    TCobMoney renegociacao;
    std::set<int> novas;
    const std::set<int> anteriores = DonosAnteriores(q.Lote);
    for (const TParcelaDocumento& p : parcelas) {
        if (!p.Cancelada)
            continue;
        const auto nova = vivas.find(p.IdNegociacao);
        // The cancelled installment's value comes off the contract, and the live replacement's
        // value is added only once. For example, two cancelled installments of 100 replaced by one
        // of 210 give -100 + 210 - 100 = +10.
        if (p.IdNegociacao != 0 && nova != vivas.end()) {
            renegociacao = renegociacao - p.Valor;
            if (novas.insert(nova->first).second)
                renegociacao += nova->second->Valor;
        } else if (p.IdCliente == q.Lote.IdCliente || !anteriores.count(p.IdCliente)) {
            q.CanceladasSemCobertura.push_back(p.Parcela);
            q.ValorCanceladas += p.Valor;
        }
    }
    // The contract value is the sale price plus the net readjustments plus the net renegotiation.
    q.ValorContrato = q.Lote.ValorCompra + Reajustes(idLote) + renegociacao;

    // Open installments count in ValorAberto at their full value. Paid ones add their paid value
    // to TotalPago.
    for (const TParcelaDocumento& p : parcelas) {
        if (p.Cancelada)
            continue;
        if (!p.Paga) {
            ++q.ParcelasAbertas;
            q.ValorAberto += p.Valor;
            continue;
        }
        ++q.ParcelasPagas;
        q.TotalPago += p.ValorPago;
        if (p.Pagamento > hoje)
            q.PagamentosFuturos.push_back(p.Parcela);
        // The latest valid payment date wins over the down payment's purchase date.
        if (p.Pagamento.isValid() &&
            (!q.UltimoPagamento.isValid() || p.Pagamento > q.UltimoPagamento))
            q.UltimoPagamento = p.Pagamento;
    }
    return q;
}

TQuitacao fuQuitacao(int idLote)
{
    TQuitacao quitacao = fuSituacaoQuitacao(idLote);
    const QString pendencias = quitacao.Pendencias();
    // The pending lines go into the message, one per line.
    if (!pendencias.isEmpty())
        throw EZfErro(QStringLiteral("O contrato %1 não está quitado; a declaração de quitação "
                                     "não pode ser emitida:\n%2")
                          .arg(quitacao.Lote.Contrato, pendencias));
    return quitacao;
}

QString fuArquivoQuitacao(const TIdentificacaoLote& lote)
{
    return QStringLiteral("quitacao_quadra_%1_lote_%2.pdf").arg(lote.Quadra).arg(lote.Lote);
}
