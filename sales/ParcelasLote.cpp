#include "sales/ParcelasLote.h"

#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "collection/CobMoney.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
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
    return Campo(titulo, "ID_CLIENTE").ValorNaLinha(linha).toInt();
}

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
    const int recNo = titulo.RecNo();
    const bool semChave = titulo.IsEmpty() || Campo(titulo, "ID").IsNull();
    const TZfPosicao posicao = SalvaPosicao(titulo);
    const auto volta = [&] {
        if (titulo.State() == dsEdit || titulo.State() == dsInsert)
            titulo.Cancel();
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

QDateTime fuProximoMes(const QDateTime& data)
{
    return data.addMonths(1);
}

TDivisaoPagamento fuDividePagamento(double total, int quantidade)
{
    TDivisaoPagamento divisao;
    if (quantidade <= 0)
        return divisao;
    const qint64 centavos = std::llround(total * 100.0);
    qint64 parte = centavos / quantidade;
    const qint64 resto = std::llabs(centavos % quantidade);
    // Half-way rounds to the even cent.
    const qint64 sinal = centavos < 0 ? -1 : 1;
    if (2 * resto > quantidade || (2 * resto == quantidade && parte % 2 != 0))
        parte += sinal;
    divisao.Demais = static_cast<double>(parte) / 100.0;
    divisao.Primeira = static_cast<double>(centavos - (quantidade - 1) * parte) / 100.0;
    return divisao;
}

void GeraParcelas(TDmLote& dm, const QDateTime& primeira, int quantidade, double valor)
{
    if (!primeira.isValid())
        throw EZfErro(QStringLiteral("Informe a primeira parcela"));
    if (quantidade == 0)
        throw EZfErro(QStringLiteral("Informe a quantidade de parcelas"));
    if (valor == 0)
        throw EZfErro(QStringLiteral("Informe o valor da parcela"));

    TZfQuery& titulo = *dm.QuTitulo;
    const QVariant clienteLote = Campo(*dm.QuLote, "ID_CLIENTE").Value();
    // A lot without client (null) matches its installments without client too.
    const int cliente = clienteLote.toInt();
    QDateTime vencimento = primeira;
    for (int parcela = 1; parcela <= quantidade; ++parcela) {
        if (ExisteParcela(titulo, parcela, cliente))
            continue;
        titulo.Append();
        Campo(titulo, "PARCELA").SetValue(parcela);
        Campo(titulo, "ID_CLIENTE").SetValue(clienteLote);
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
    dm.AtualizaTotais();
}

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
    if (faltam == 0 || resta <= TCobMoney())
        return 0;
    return std::round(resta.ToDouble() * 100 / faltam) / 100;
}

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
    PercorreParcelas(titulo, [&] {
        for (titulo.First(); !titulo.Eof() && !titulo.IsEmpty(); titulo.Next()) {
            if (Campo(titulo, "SELECAO").AsString() != QLatin1String("1"))
                continue;
            titulo.Edit();
            Campo(titulo, "VALOR_TITULO").SetValue(valor);
            Campo(titulo, "SELECAO").SetValue(QStringLiteral("0"));
            titulo.Post();
        }
    });
    dm.AtualizaTotais();
}

namespace {

// An installment still to be paid: neither settled (a situation that marks
// a settlement, INDICA_BAIXA) nor cancelled.
bool ParcelaEmAberto(TDmLote& dm, const QVariant& situacao)
{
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

void BaixaParcelas(TDmLote& dm, int quantidade, double valorPago, const QDate& pagamento)
{
    TZfQuery& titulo = *dm.QuTitulo;
    if (quantidade <= 0)
        throw EZfErro(QStringLiteral("Informe a quantidade de parcelas"));
    if (valorPago == 0)
        throw EZfErro(QStringLiteral("Informe o valor pago"));
    if (!pagamento.isValid())
        throw EZfErro(QStringLiteral("Informe a data de pagamento"));
    const QDate hoje = fuDataServidor();
    if (pagamento > hoje)
        throw EZfErro(QStringLiteral("A data de pagamento não pode ser futura: hoje é %1.")
                          .arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
    if (!titulo.Active() || titulo.IsEmpty())
        throw EZfErro(QStringLiteral("Não existe parcelas para baixar"));
    if (!dm.QuTituloSituacao->Active())
        AbreQuery(*dm.QuTituloSituacao);

    // The first open installments in the grid's order; paid and cancelled
    // ones are never settled again.
    std::vector<int> emAberto;
    const TZfField& situacao = Campo(titulo, "ID_TITULO_SITUACAO");
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (ParcelaEmAberto(dm, situacao.ValorNaLinha(linha)))
            emAberto.push_back(linha + 1);
    if (static_cast<int>(emAberto.size()) < quantidade)
        throw EZfErro(emAberto.empty()
                          ? QStringLiteral("Não existe parcelas em aberto para baixar")
                          : QStringLiteral("O lote tem só %1 parcela(s) em aberto; informe no "
                                           "máximo %1 parcela(s) para baixar.")
                                .arg(emAberto.size()));

    const TDivisaoPagamento divisao = fuDividePagamento(valorPago, quantidade);
    PercorreParcelas(titulo, [&] {
        for (int i = 1; i <= quantidade; ++i) {
            titulo.SetRecNo(emAberto[static_cast<std::size_t>(i - 1)]);
            titulo.Edit();
            const double valor = i == 1 ? divisao.Primeira : divisao.Demais;
            Campo(titulo, "VALOR_TITULO").SetValue(valor);
            Campo(titulo, "VALOR_PAGO").SetValue(valor);
            Campo(titulo, "DATA_BAIXA").SetValue(QDateTime(pagamento, QTime(0, 0)));
            Campo(titulo, "ID_TITULO_SITUACAO").SetValue(2);
            titulo.Post();
        }
    });
    dm.AtualizaTotais();
}

namespace {

// Writes the lot's totals, as the lot's cache now holds them, to its stored row.
void GravaTotaisDoLote(const TZfQuery& lote)
{
    const QVariant id = Campo(lote, "ID").Value();
    if (id.isNull())
        return;
    QSqlQuery comando = fuPreparaComando(QStringLiteral(
        "UPDATE LOTE SET VALOR_ATUAL = ?, VALOR_PAGO = ?, DATA_ULTIMA_PARCELA = ? WHERE ID = ?"));
    for (const char* campo : {"VALOR_ATUAL", "VALOR_PAGO", "DATA_ULTIMA_PARCELA"})
        comando.addBindValue(Campo(lote, campo).Value());
    comando.addBindValue(id);
    fuExecutaPreparada(comando);
}

// The open boletos of the installments are cancelled: the installments they
// collect no longer exist.
void CancelaBoletosAbertos(const QVariantList& parcelas)
{
    if (parcelas.isEmpty())
        return;
    QStringList marcas(parcelas.size(), QStringLiteral("?"));
    QSqlQuery comando = fuPreparaComando(
        QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3 WHERE ID_BOLETO_SITUACAO = 1 AND "
                       "ID_BOLETO IN (SELECT ID_BOLETO FROM BOLETO_ASSOCIACAO WHERE ID_TITULO IN "
                       "(%1))")
            .arg(marcas.join(QLatin1Char(','))));
    for (const QVariant& parcela : parcelas)
        comando.addBindValue(parcela);
    fuExecutaPreparada(comando);
}

} // namespace

void ExcluiParcelas(TDmLote& dm)
{
    TZfQuery& titulo = *dm.QuTitulo;
    if (!titulo.Active())
        return;
    QVariantList gravadas;
    const TZfField& id = Campo(titulo, "ID");
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (!id.ValorNaLinha(linha).isNull())
            gravadas << id.ValorNaLinha(linha);
    titulo.DisableControls();
    try {
        titulo.Last();
        while (!titulo.IsEmpty())
            titulo.Delete();
        dm.AtualizaTotais();
        fuExecutaTransacao([&] {
            CancelaBoletosAbertos(gravadas);
            AplicaAtualizacoes(titulo);
            GravaTotaisDoLote(*dm.QuLote);
        });
    } catch (...) {
        titulo.CancelUpdates();
        titulo.EnableControls();
        dm.AtualizaTotais();
        throw;
    }
    titulo.CommitUpdates();
    titulo.EnableControls();
}

void ValidaParcela(TZfQuery& titulo, const QString& situacao)
{
    const QString texto = situacao.trimmed();
    if (texto.isEmpty())
        throw EZfErro(QStringLiteral("Informe a situação da parcela"));
    if (texto == QLatin1String("EM ABERTO")) {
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

void CancelaBoleto(TZfQuery& boletos)
{
    if (!boletos.Active() || boletos.IsEmpty())
        throw EZfErro(QStringLiteral("Selecione um boleto!"));
    const QString situacao = Campo(boletos, "ID_BOLETO_SITUACAO").AsString();
    if (situacao == QLatin1String("2"))
        throw EZfErro(QStringLiteral("Não é possível cancelar um boleto Pago!"));
    if (situacao != QLatin1String("1"))
        throw EZfErro(QStringLiteral("Boleto já cancelado!"));

    // Only a boleto still open is cancelled: another workstation may have
    // changed it since the list was read.
    QSqlQuery comando = fuPreparaComando(QStringLiteral(
        "UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3 WHERE ID_BOLETO = ? AND ID_BOLETO_SITUACAO = 1"));
    comando.addBindValue(Campo(boletos, "ID_BOLETO").Value());
    fuExecutaPreparada(comando);
    const bool cancelou = comando.numRowsAffected() == 1;
    ReabreQuery(boletos);
    if (!cancelou)
        throw EZfErro(QStringLiteral("O boleto foi alterado por outro usuário; confira a "
                                     "situação atual e tente novamente."));
}
