/*
 * Works on the lot's installments in the cached installment query. Generating, re-valuing and
 * settling installments edit rows through Edit/Post. They hold their audit rows in
 * dm.AuditoriaPendente and end with dm.AtualizaTotais. Walks that move the cursor run inside
 * PercorreParcelas, which cancels a half-done edit and restores the current installment on success
 * or failure. Deleting all installments and cancelling a boleto write to the database at once,
 * inside fuExecutaTransacao. Money sums and splits are done in whole cents.
 */
#include "sales/ParcelasLote.h"

#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "collection/CobMoney.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "sales/UDmLote.h"

#include <QSqlQuery>

#include <cmath>
#include <vector>

namespace {

TZfField& Campo(const TZfQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome));
}

// The client of a lot or an installment as a number; no client is 0.
int ClienteNaLinha(const TZfQuery& titulo, int linha)
{
    // A null ID_CLIENTE converts to 0, which is how "no client" compares equal to a lot without a
    // client.
    return Campo(titulo, "ID_CLIENTE").ValorNaLinha(linha).toInt();
}

QString Data(const QVariant& data)
{
    // A null or invalid value gives an invalid date, which prints as empty text.
    return data.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Installment number, situation and value of the current installment, as an audit row shows it.
QString ParcelaComoEra(const TZfQuery& titulo)
{
    return QStringLiteral("Parcela %1; situação %2; valor %3; pago %4 em %5")
        .arg(Campo(titulo, "PARCELA").AsString(), Campo(titulo, "ID_TITULO_SITUACAO").AsString(),
             fuValorAuditoria(Campo(titulo, "VALOR_TITULO").Value()),
             fuValorAuditoria(Campo(titulo, "VALOR_PAGO").Value()),
             Data(Campo(titulo, "DATA_BAIXA").Value()));
}

// Holds the audit row of the current installment's change until the lot is saved.
void AuditaAlteracao(TDmLote& dm, const QString& operacao, const QString& antes)
{
    const TZfQuery& titulo = *dm.QuTitulo;
    dm.AuditoriaPendente.push_back(
        {operacao, Campo(titulo, "ID").Value().toLongLong(), antes, ParcelaComoEra(titulo)});
}

// Matches on both number and client, reading rows by index without moving the cursor. Rows with a
// null number never match.
bool ExisteParcela(const TZfQuery& titulo, int parcela, int cliente)
{
    const TZfField& numero = Campo(titulo, "PARCELA");
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (!numero.ValorNaLinha(linha).isNull() && numero.ValorNaLinha(linha).toInt() == parcela &&
            ClienteNaLinha(titulo, linha) == cliente)
            return true;
    return false;
}

// Walks the installments with the cursor, the grid's refreshes suspended,
// and returns to the installment that was current also when a step fails.
// An installment not saved yet has no key to be found again by: its
// position brings it back.
template <typename F> void PercorreParcelas(TZfQuery& titulo, F&& passo)
{
    // Taken before the step runs: the record number, and whether the current row has no key to be
    // located by.
    const int recNo = titulo.RecNo();
    const bool semChave = titulo.IsEmpty() || Campo(titulo, "ID").IsNull();
    const TZfPosicao posicao = SalvaPosicao(titulo);
    const auto volta = [&] {
        // Any edit a failing step left open is cancelled, so the cursor can move back.
        if (titulo.State() == dsEdit || titulo.State() == dsInsert)
            titulo.Cancel();
        // A keyless row is found again by its record number, and the saved position is then
        // replaced by an empty one.
        if (semChave && recNo > 0)
            titulo.SetRecNo(recNo);
        RestauraPosicao(titulo, semChave ? TZfPosicao() : posicao);
    };
    try {
        passo();
    } catch (...) {
        volta();
        throw;
    }
    volta();
}

} // namespace

// QDateTime::addMonths clamps to the month's last day. A 31st therefore becomes the last day of a
// shorter month, and later months keep that shorter day.
QDateTime fuProximoMes(const QDateTime& data)
{
    return data.addMonths(1);
}

// A zero or negative count returns the default-built result.
TDivisaoPagamento fuDividePagamento(double total, int quantidade)
{
    TDivisaoPagamento divisao;
    if (quantidade <= 0)
        return divisao;
    // Working in whole cents: 100.00 over 3 gives 10000 cents, part 3333 and remainder 1. No
    // rounding up, so Demais is 33.33 and Primeira is 10000 - 2*3333 = 3334, that is 33.34.
    const qint64 centavos = std::llround(total * 100.0);
    qint64 parte = centavos / quantidade;
    const qint64 resto = std::llabs(centavos % quantidade);
    // Half-way rounds to the even cent.
    const qint64 sinal = centavos < 0 ? -1 : 1;
    // A tie rounds to the even cent. For example, 0.10 over 4 gives part 2 and remainder 2, a tie
    // with an even part, so Demais stays 0.02 and Primeira is 0.04. The sign keeps the adjustment
    // away from zero for negative totals.
    if (2 * resto > quantidade || (2 * resto == quantidade && parte % 2 != 0))
        parte += sinal;
    divisao.Demais = static_cast<double>(parte) / 100.0;
    // The first installment absorbs whatever the rounded parts leave, so all parts always add up
    // to the total in cents.
    divisao.Primeira = static_cast<double>(centavos - (quantidade - 1) * parte) / 100.0;
    return divisao;
}

void GeraParcelas(TDmLote& dm, const QDateTime& primeira, int quantidade, double valor)
{
    if (!primeira.isValid())
        throw EZfErro(QStringLiteral("Informe a primeira parcela"));
    // Only zero is refused: a negative count passes and the loop below adds nothing.
    if (quantidade == 0)
        throw EZfErro(QStringLiteral("Informe a quantidade de parcelas"));
    if (valor == 0)
        throw EZfErro(QStringLiteral("Informe o valor da parcela"));

    TZfQuery& titulo = *dm.QuTitulo;
    const QVariant clienteLote = Campo(*dm.QuLote, "ID_CLIENTE").Value();
    // A lot without client (null) matches its installments without client too.
    const int cliente = clienteLote.toInt();
    QDateTime vencimento = primeira;
    QStringList geradas;
    for (int parcela = 1; parcela <= quantidade; ++parcela) {
        // Numbers the lot's client already has are skipped without using a due date. With
        // installment 1 already present, installment 2 takes the first due date.
        if (ExisteParcela(titulo, parcela, cliente))
            continue;
        geradas << QString::number(parcela);
        titulo.Append();
        Campo(titulo, "PARCELA").SetValue(parcela);
        Campo(titulo, "ID_CLIENTE").SetValue(clienteLote);
        // New rows are written with fixed codes: situation 1 and payment means 1.
        Campo(titulo, "ID_TITULO_SITUACAO").SetValue(1);
        Campo(titulo, "DATA_VENCIMENTO").SetValue(vencimento);
        vencimento = fuProximoMes(vencimento);
        Campo(titulo, "VALOR_TITULO").SetValue(valor);
        Campo(titulo, "VALOR_JUROS").SetValue(0.0);
        Campo(titulo, "VALOR_DESCONTO").SetValue(0.0);
        Campo(titulo, "ENVIADO_BANCO").SetValue(QStringLiteral("0"));
        Campo(titulo, "BOLETO_EMITIDO").SetValue(QStringLiteral("0"));
        Campo(titulo, "ID_EMPRESA").SetValue(UsuarioLogado.IdEmpresa);
        Campo(titulo, "ID_MEIO_PAGAMENTO").SetValue(1);
        titulo.Post();
    }
    // One audit row covers the whole batch, with ID 0 since the new rows have no keys yet.
    if (!geradas.isEmpty())
        dm.AuditoriaPendente.push_back(
            {OperacaoAuditoria::GeracaoParcelas, 0, QString(),
             QStringLiteral("Parcelas %1; valor %2; primeiro vencimento %3")
                 .arg(geradas.join(QStringLiteral(", ")), fuValorAuditoria(valor),
                      Data(primeira))});
    dm.AtualizaTotais();
}

// Proposes the value that would spread the unplanned balance over the missing numbers. For
// example, a price of 12000, an entry of 2000, installments in the grid totalling 4000 and 4 of 12
// numbers present give 6000 / 8 = 750.00.
double fuValorParcelaProposto(const TDmLote& dm, int quantidade)
{
    const TZfQuery& lote = *dm.QuLote;
    const TZfQuery& titulo = *dm.QuTitulo;
    if (!lote.Active() || lote.IsEmpty() || !titulo.Active())
        return 0;
    const int cliente = Campo(lote, "ID_CLIENTE").AsInteger();
    int faltam = 0;
    for (int parcela = 1; parcela <= quantidade; ++parcela)
        faltam += ExisteParcela(titulo, parcela, cliente) ? 0 : 1;
    TCobMoney planejado;
    const TZfField& valor = Campo(titulo, "VALOR_TITULO");
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        planejado = planejado + TCobMoney::FromDouble(valor.ValorNaLinha(linha).toDouble());
    const TCobMoney resta = TCobMoney::FromDouble(Campo(lote, "VALOR_ORIGINAL").AsFloat()) -
                            TCobMoney::FromDouble(Campo(lote, "VALOR_ENTRADA").AsFloat()) -
                            planejado;
    // Returns 0 when no number is missing or nothing is left to plan.
    if (faltam == 0 || resta <= TCobMoney())
        return 0;
    return std::round(resta.ToDouble() * 100 / faltam) / 100;
}

// Compares the price with the entry plus VALOR_ATUAL, the installments total. For example, a price
// of 10000, an entry of 1000 and installments of 8500 give "faltam R$ 500". A negative difference
// is shown as "sobram" with its absolute value. A null or zero price, or an exact match, gives
// empty text.
QString fuDiferencaDoPreco(const TZfQuery& lote)
{
    const TZfField& preco = Campo(lote, "VALOR_ORIGINAL");
    if (preco.IsNull() || preco.AsFloat() == 0)
        return {};
    const TCobMoney compra = TCobMoney::FromDouble(preco.AsFloat());
    const TCobMoney entrada = TCobMoney::FromDouble(Campo(lote, "VALOR_ENTRADA").AsFloat());
    const TCobMoney parcelas = TCobMoney::FromDouble(Campo(lote, "VALOR_ATUAL").AsFloat());
    const TCobMoney diferenca = compra - entrada - parcelas;
    if (diferenca.Centavos() == 0)
        return {};
    return QStringLiteral("Valor Compra: R$ %1\nValor da Entrada: R$ %2\nTotal Parcelas: R$ %3\n"
                          "Entrada + parcelas: R$ %4 (%5 R$ %6)")
        .arg(fuTextoValor(compra), fuTextoValor(entrada), fuTextoValor(parcelas),
             fuTextoValor(entrada + parcelas),
             diferenca > TCobMoney() ? QStringLiteral("faltam") : QStringLiteral("sobram"),
             fuTextoValor(diferenca > TCobMoney() ? diferenca : -diferenca));
}

void AplicaValorSelecionadas(TDmLote& dm, double valor)
{
    if (valor == 0)
        throw EZfErro(QStringLiteral("Informe o valor da parcela"));
    TZfQuery& titulo = *dm.QuTitulo;
    // The walk runs inside PercorreParcelas, so a failure cancels the open edit and brings back
    // the current installment. Rows already posted stay changed.
    PercorreParcelas(titulo, [&] {
        for (titulo.First(); !titulo.Eof() && !titulo.IsEmpty(); titulo.Next()) {
            if (Campo(titulo, "SELECAO").AsString() != QLatin1String("1"))
                continue;
            const QString antes = ParcelaComoEra(titulo);
            titulo.Edit();
            Campo(titulo, "VALOR_TITULO").SetValue(valor);
            // The tick is cleared together with the new value, so the grid shows which rows were
            // applied.
            Campo(titulo, "SELECAO").SetValue(QStringLiteral("0"));
            titulo.Post();
            // The "before" text is read before Edit, and the audit row is added after Post,
            // pairing the old and new state.
            AuditaAlteracao(dm, OperacaoAuditoria::AlterarValores, antes);
        }
    });
    dm.AtualizaTotais();
}

namespace {

// An installment still to be paid: neither settled (a situation that marks
// a settlement, INDICA_BAIXA) nor cancelled.
bool ParcelaEmAberto(TDmLote& dm, const QVariant& situacao)
{
    // Situation 3 is treated as cancelled. A null situation, or one absent from the situation
    // list, counts as open.
    constexpr int Cancelada = 3;
    if (situacao.isNull())
        return true;
    if (situacao.toInt() == Cancelada)
        return false;
    const TZfQuery& situacoes = *dm.QuTituloSituacao;
    const TZfField& id = Campo(situacoes, "ID");
    const TZfField& baixa = Campo(situacoes, "INDICA_BAIXA");
    for (int linha = 0; linha < situacoes.RecordCount(); ++linha)
        if (id.ValorNaLinha(linha).toInt() == situacao.toInt())
            return baixa.ValorNaLinha(linha).toString() != QLatin1String("1");
    return true;
}

} // namespace

void BaixaParcelas(TDmLote& dm, double valorPago, const QDate& pagamento)
{
    TZfQuery& titulo = *dm.QuTitulo;
    if (valorPago == 0)
        throw EZfErro(QStringLiteral("Informe o valor pago"));
    if (!pagamento.isValid())
        throw EZfErro(QStringLiteral("Informe a data de pagamento"));
    // The server's date is the limit, not the workstation's clock.
    const QDate hoje = fuDataServidor();
    if (pagamento > hoje)
        throw EZfErro(QStringLiteral("A data de pagamento não pode ser futura: hoje é %1.")
                          .arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
    if (!titulo.Active() || titulo.IsEmpty())
        throw EZfErro(QStringLiteral("Não existe parcelas para baixar"));
    if (!dm.QuTituloSituacao->Active())
        AbreQuery(*dm.QuTituloSituacao);

    // The ticked installments in the grid's order; paid and cancelled ones
    // are never settled again.
    const std::vector<int> marcadas = fuParcelasMarcadas(titulo);
    if (marcadas.empty())
        throw EZfErro(QStringLiteral("Marque as parcelas que deseja baixar."));
    QStringList fechadas;
    const TZfField& situacao = Campo(titulo, "ID_TITULO_SITUACAO");
    // fuParcelasMarcadas gives 1-based record numbers, so the cache row is one less.
    for (int recNo : marcadas)
        if (!ParcelaEmAberto(dm, situacao.ValorNaLinha(recNo - 1)))
            fechadas << Campo(titulo, "PARCELA").ValorNaLinha(recNo - 1).toString();
    // One closed installment refuses the whole batch, and every closed one is named.
    if (!fechadas.isEmpty())
        throw EZfErro(QStringLiteral("Parcela(s) %1 já paga(s) ou cancelada(s): desmarque-as para "
                                     "baixar as demais.")
                          .arg(fechadas.join(QStringLiteral(", "))));
    // Every settlement by hand takes the configured situation ("PAGO MANUALMENTE").
    const int baixaManual = fuSituacaoBaixaManual();
    // A value of 0 means the situation is not configured.
    if (baixaManual == 0)
        throw EZfErro(QStringLiteral("A situação da baixa manual não está configurada no banco "
                                     "da empresa: informe-a na configuração bancária."));

    const int quantidade = static_cast<int>(marcadas.size());
    // The payment is split over the ticked installments; the first ticked one takes the rounding
    // remainder.
    const TDivisaoPagamento divisao = fuDividePagamento(valorPago, quantidade);
    PercorreParcelas(titulo, [&] {
        for (int i = 0; i < quantidade; ++i) {
            titulo.SetRecNo(marcadas[static_cast<std::size_t>(i)]);
            const QString antes = ParcelaComoEra(titulo);
            titulo.Edit();
            const double valor = i == 0 ? divisao.Primeira : divisao.Demais;
            // The installment's own value is replaced by its share of the payment, so value and
            // paid amount always match after settlement.
            Campo(titulo, "VALOR_TITULO").SetValue(valor);
            Campo(titulo, "VALOR_PAGO").SetValue(valor);
            // The payment date is stored at midnight.
            Campo(titulo, "DATA_BAIXA").SetValue(QDateTime(pagamento, QTime(0, 0)));
            Campo(titulo, "ID_TITULO_SITUACAO").SetValue(baixaManual);
            Campo(titulo, "SELECAO").SetValue(QStringLiteral("0"));
            titulo.Post();
            AuditaAlteracao(dm, OperacaoAuditoria::BaixarParcelas, antes);
        }
    });
    dm.AtualizaTotais();
}

// Record numbers are 1-based (linha + 1) so that SetRecNo takes them directly. Rows are in cache
// order.
std::vector<int> fuParcelasMarcadas(const TZfQuery& titulo)
{
    std::vector<int> marcadas;
    const TZfField& selecao = Campo(titulo, "SELECAO");
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (selecao.ValorNaLinha(linha).toString() == QLatin1String("1"))
            marcadas.push_back(linha + 1);
    return marcadas;
}

namespace {

// Writes the lot's totals, as the lot's cache now holds them, to its stored row.
void GravaTotaisDoLote(const TZfQuery& lote)
{
    // An unsaved lot has no row to update, so nothing is written.
    const QVariant id = Campo(lote, "ID").Value();
    if (id.isNull())
        return;
    QSqlQuery comando = fuPreparaComando(QStringLiteral(
        "UPDATE LOTE SET VALOR_ATUAL = ?, VALOR_PAGO = ?, DATA_ULTIMA_PARCELA = ? WHERE ID = ?"));
    // Values are bound in the same order as the placeholders, with the ID last for the WHERE
    // clause.
    for (const char* campo : {"VALOR_ATUAL", "VALOR_PAGO", "DATA_ULTIMA_PARCELA"})
        comando.addBindValue(Campo(lote, campo).Value());
    comando.addBindValue(id);
    fuExecutaPreparada(comando);
}

} // namespace

void ExcluiParcelas(TDmLote& dm)
{
    TZfQuery& titulo = *dm.QuTitulo;
    if (!titulo.Active())
        return;
    // Stored IDs are gathered before deletion, since their open boletos are cancelled afterwards.
    QVariantList gravadas;
    const TZfField& id = Campo(titulo, "ID");
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (!id.ValorNaLinha(linha).isNull())
            gravadas << id.ValorNaLinha(linha);
    // The "before" text is built from the lot's totals before the delete and recount change them.
    const QString antes = QStringLiteral("%1 parcela(s); total %2; pago %3")
                              .arg(gravadas.size())
                              .arg(fuValorAuditoria(Campo(*dm.QuLote, "VALOR_ATUAL").Value()),
                                   fuValorAuditoria(Campo(*dm.QuLote, "VALOR_PAGO").Value()));
    titulo.DisableControls();
    try {
        // Rows are deleted from the last until the query is empty.
        titulo.Last();
        while (!titulo.IsEmpty())
            titulo.Delete();
        // Totals are recounted before the transaction, so GravaTotaisDoLote writes the totals of a
        // lot with no installments.
        dm.AtualizaTotais();
        // Boletos are cancelled, the cached deletes applied, the totals written and the audit
        // recorded in one transaction. This audit goes straight to the database, not to
        // AuditoriaPendente.
        fuExecutaTransacao([&] {
            CancelaBoletosDasParcelas(gravadas, QStringLiteral("parcelas excluídas"));
            AplicaAtualizacoes(titulo);
            GravaTotaisDoLote(*dm.QuLote);
            RegistraAuditoria(OperacaoAuditoria::ExclusaoParcelas,
                              {Campo(*dm.QuLote, "ID").Value().toLongLong()}, antes,
                              QStringLiteral("Nenhuma parcela; boletos em aberto cancelados"));
        });
    } catch (...) {
        // On any failure the cached deletes are undone and the totals recounted from the restored
        // rows before rethrowing.
        titulo.CancelUpdates();
        titulo.EnableControls();
        dm.AtualizaTotais();
        throw;
    }
    // Only after the transaction succeeds are the cached changes committed.
    titulo.CommitUpdates();
    titulo.EnableControls();
}

void ValidaParcela(TZfQuery& titulo, const QString& situacao)
{
    // The trimmed text is compared exactly; a situation other than these three passes without
    // checks.
    const QString texto = situacao.trimmed();
    if (texto.isEmpty())
        throw EZfErro(QStringLiteral("Informe a situação da parcela"));
    if (texto == QLatin1String("EM ABERTO")) {
        // Reopening an installment clears its payment date and paid value.
        Campo(titulo, "DATA_BAIXA").Clear();
        Campo(titulo, "VALOR_PAGO").Clear();
    } else if (texto == QLatin1String("PAGO")) {
        if (Campo(titulo, "DATA_BAIXA").IsNull())
            throw EZfErro(QStringLiteral("Informe a data de pagamento"));
        if (Campo(titulo, "VALOR_PAGO").AsFloat() == 0)
            throw EZfErro(QStringLiteral("Informe o valor do pagamento"));
    } else if (texto == QLatin1String("CANCELADO")) {
        if (Campo(titulo, "DATA_CANCELAMENTO").IsNull())
            throw EZfErro(QStringLiteral("Informe a data de cancelamento"));
    }
}

bool CancelaBoleto(TZfQuery& boletos)
{
    if (!boletos.Active() || boletos.IsEmpty())
        throw EZfErro(QStringLiteral("Selecione um boleto!"));
    const QString situacao = Campo(boletos, "ID_BOLETO_SITUACAO").AsString();
    // Situation "2" is paid and "1" is open; any other value is reported as already cancelled.
    if (situacao == QLatin1String("2"))
        throw EZfErro(QStringLiteral("Não é possível cancelar um boleto Pago!"));
    if (situacao != QLatin1String("1"))
        throw EZfErro(QStringLiteral("Boleto já cancelado!"));

    // Only a boleto still open is cancelled: another workstation may have
    // changed it since the list was read.
    TCancelamentoBoletos feito;
    // The audit row is written only when exactly one boleto was cancelled, inside the same
    // transaction.
    fuExecutaTransacao([&] {
        feito = CancelaBoletos({Campo(boletos, "ID_BOLETO").Value()},
                               QStringLiteral("cancelado pelo usuário"));
        if (feito.Cancelados == 1)
            RegistraAuditoria(OperacaoAuditoria::CancelamentoBoleto,
                              {0, Campo(boletos, "ID_TITULO").Value().toLongLong(),
                               Campo(boletos, "ID_BOLETO").Value().toLongLong()},
                              QStringLiteral("Nosso número %1; valor %2; situação 1")
                                  .arg(Campo(boletos, "NOSSO_NUMERO_BANCO").AsString(),
                                       fuValorAuditoria(Campo(boletos, "VALOR_TITULO").Value())),
                              feito.BaixasPedidas == 1
                                  ? QStringLiteral("Situação 3 (cancelado); baixa pedida ao banco")
                                  : QStringLiteral("Situação 3 (cancelado)"));
    });
    // The list is reread even when nothing was cancelled, so the clerk sees its current state
    // before the error.
    ReabreQuery(boletos);
    if (feito.Cancelados != 1)
        throw EZfErro(QStringLiteral("O boleto foi alterado por outro usuário; confira a "
                                     "situação atual e tente novamente."));
    // True when a write-off was requested from the bank for the boleto.
    return feito.BaixasPedidas == 1;
}
