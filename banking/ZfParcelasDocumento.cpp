/*
 * Rebuilds a lot's installments either as they are now or as they stood when a given day began.
 * The current rows come from TITULO. For the past view, the history table gives, per installment,
 * the first row saved on or after that day: it replaces the current row, or adds back an
 * installment no longer in TITULO. Readjustment records then restore the value an installment had
 * before any readjustment still in force from that day on. Both tables are read through one column
 * list and one row reader, so the two queries must keep the same column aliases.
 */
#include "banking/ZfParcelasDocumento.h"

#include "banking/ZfCobUtils.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>

namespace {

// The ID_TITULO_SITUACAO value that LeLinha reads as cancelled; any other value, null included,
// counts as not cancelled.
constexpr int SituacaoCancelada = 3;

// An installment read from TITULO or from a row of its history.
struct TLinhaParcela
{
    TParcelaDocumento Parcela;
    // True when VALOR_PAGO was null and ValorPago was copied from Valor, so a value restored from
    // a readjustment must be copied into ValorPago too.
    bool SemValorPago = false;
    // DATA_CADASTRO; when null it stays invalid, and fuParcelasDoLoteEm then counts the row as
    // entered before the day.
    QDateTime Cadastro;
    // When the history row was written (the change came after it).
    QDateTime Alteracao;
};

// The columns read, of TITULO (T) or TITULO_HISTORICO (H): the same names.
QString Colunas(const QString& t, const QString& id)
{
    // %1 is the table alias, %2 the expression for the installment id; for history rows that is
    // H.ID_TITULO, aliased ID, so LeLinha reads both tables alike. The caller's query must join
    // TITULO_SITUACAO as S.
    return QStringLiteral("%2 AS ID, %1.PARCELA, %1.ID_CLIENTE, %1.ID_TITULO_NEGOCIACAO,\n"
                          "       %1.ID_TITULO_SITUACAO, S.INDICA_BAIXA, %1.DATA_BAIXA,\n"
                          "       %1.VALOR_TITULO, %1.VALOR_PAGO, %1.DATA_CADASTRO")
        .arg(t, id);
}

TLinhaParcela LeLinha(const QSqlQuery& linha)
{
    // Reads by alias, not by position, so the extra DATA_ALTERACAO column of the history query
    // does not shift the other columns.
    const auto valor = [&](const char* coluna) {
        return linha.value(QLatin1String(coluna));
    };
    TLinhaParcela l;
    TParcelaDocumento& p = l.Parcela;
    p.Id = valor("ID").toInt();
    p.Parcela = valor("PARCELA").toInt();
    p.IdCliente = valor("ID_CLIENTE").toInt();
    p.IdNegociacao = valor("ID_TITULO_NEGOCIACAO").toInt();
    p.Cancelada = valor("ID_TITULO_SITUACAO").toInt() == SituacaoCancelada;
    // INDICA_BAIXA comes through a LEFT JOIN: with no matching situation it is null, toString
    // gives an empty string, and the installment counts as unpaid.
    p.Paga = valor("INDICA_BAIXA").toString() == QLatin1String("1");
    p.Pagamento = valor("DATA_BAIXA").toDate();
    p.Valor = fuDinheiro(valor("VALOR_TITULO"));
    l.SemValorPago = valor("VALOR_PAGO").isNull();
    // A null VALOR_PAGO falls back to the value. For example, VALOR_TITULO 150.00 with no
    // VALOR_PAGO gives a ValorPago of 150.00.
    p.ValorPago = l.SemValorPago ? p.Valor : fuDinheiro(valor("VALOR_PAGO"));
    l.Cadastro = valor("DATA_CADASTRO").toDateTime();
    return l;
}

// :MOMENTO is bound only for a valid day, as midnight of that day. Every query here also uses
// :ID_EMPRESA, which this map does not set itself, so it must come from fuComEmpresa.
QVariantMap Parametros(int idLote, const QDate& dia = QDate())
{
    QVariantMap valores{{QStringLiteral(":ID_LOTE"), idLote}};
    if (dia.isValid())
        valores.insert(QStringLiteral(":MOMENTO"), QDateTime(dia, QTime(0, 0)));
    return fuComEmpresa(valores);
}

std::vector<TLinhaParcela> LinhasAtuais(int idLote)
{
    // The join on LOTE with the company filter limits the rows to lots of the signed-in company.
    // Ordering by number and then id keeps repeated numbers in a stable order.
    QSqlQuery linhas = fuExecutaBanco(
        QStringLiteral("SELECT %1\n"
                       "  FROM TITULO T\n"
                       "  JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                       "  LEFT JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO\n"
                       " WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA\n"
                       " ORDER BY T.PARCELA, T.ID")
            .arg(Colunas(QStringLiteral("T"), QStringLiteral("T.ID"))),
        Parametros(idLote));
    std::vector<TLinhaParcela> atuais;
    while (linhas.next())
        atuais.push_back(LeLinha(linhas));
    return atuais;
}

// Of each installment changed or deleted on the day or later, the row as it
// was before its first such change.
std::map<int, TLinhaParcela> PrimeirasMudancas(int idLote, const QDate& dia)
{
    // Rows are ordered by change time, oldest first, so the first row kept for an installment is
    // the state it had before its first change on or after midnight of the day.
    QSqlQuery linhas = fuExecutaBanco(
        QStringLiteral("SELECT %1, H.DATA_ALTERACAO\n"
                       "  FROM TITULO_HISTORICO H\n"
                       "  JOIN LOTE L ON L.ID = H.ID_LOTE\n"
                       "  LEFT JOIN TITULO_SITUACAO S ON S.ID = H.ID_TITULO_SITUACAO\n"
                       " WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA\n"
                       "   AND H.DATA_ALTERACAO >= :MOMENTO\n"
                       " ORDER BY H.DATA_ALTERACAO, H.ID")
            .arg(Colunas(QStringLiteral("H"), QStringLiteral("H.ID_TITULO"))),
        Parametros(idLote, dia));
    std::map<int, TLinhaParcela> mudancas;
    while (linhas.next()) {
        TLinhaParcela linha = LeLinha(linhas);
        linha.Alteracao = linhas.value(QStringLiteral("DATA_ALTERACAO")).toDateTime();
        // try_emplace ignores later rows for an id that is already in the map.
        mudancas.try_emplace(linha.Parcela.Id, linha);
    }
    return mudancas;
}

// The value each installment had before the first readjustment (not undone)
// made on the day or later; readjustments made before the installments'
// history was kept are known only from here.
struct TValorAnterior
{
    // VALOR_ANTES of the installment in the earliest readjustment kept.
    TCobMoney Valor;
    // DATA_REAJUSTE, compared with a history row's Alteracao to tell whether that row already
    // holds the value from before the readjustment.
    QDateTime Data;
};
// Readjustments with DESFEITO other than '0' are left out. Because the rows come oldest first and
// try_emplace keeps the first, each installment keeps the value from before the earliest
// readjustment still in force.
std::map<int, TValorAnterior> ValoresAntesDosReajustes(int idLote, const QDate& dia)
{
    QSqlQuery linhas =
        fuExecutaBanco(QStringLiteral("SELECT RP.ID_TITULO, RP.VALOR_ANTES, R.DATA_REAJUSTE\n"
                                      "  FROM REAJUSTE_PARCELA RP\n"
                                      "  JOIN REAJUSTE R ON R.ID = RP.ID_REAJUSTE\n"
                                      " WHERE R.ID_LOTE = :ID_LOTE AND R.ID_EMPRESA = :ID_EMPRESA\n"
                                      "   AND R.DESFEITO = '0' AND R.DATA_REAJUSTE >= :MOMENTO\n"
                                      " ORDER BY R.DATA_REAJUSTE, R.ID"),
                       Parametros(idLote, dia));
    std::map<int, TValorAnterior> valores;
    while (linhas.next())
        valores.try_emplace(linhas.value(0).toInt(), TValorAnterior{fuDinheiro(linhas.value(1)),
                                                                    linhas.value(2).toDateTime()});
    return valores;
}

} // namespace

std::vector<TParcelaDocumento> fuParcelasDoLote(int idLote)
{
    std::vector<TParcelaDocumento> parcelas;
    for (const TLinhaParcela& linha : LinhasAtuais(idLote))
        parcelas.push_back(linha.Parcela);
    return parcelas;
}

// Works in three passes: it overlays the earliest history row on the current rows, restores
// readjusted values, and then filters out installments entered on or after the day.
std::vector<TParcelaDocumento> fuParcelasDoLoteEm(int idLote, const QDate& dia)
{
    const std::vector<TLinhaParcela> atuais = LinhasAtuais(idLote);
    std::map<int, TLinhaParcela> mudancas = PrimeirasMudancas(idLote, dia);
    const std::map<int, TValorAnterior> reajustes = ValoresAntesDosReajustes(idLote, dia);

    std::vector<TLinhaParcela> naData;
    for (const TLinhaParcela& atual : atuais) {
        // When a history row exists, it replaces the current one. Erasing it leaves in mudancas
        // only the ids that have no current row, which are the deleted installments added below.
        const auto mudanca = mudancas.find(atual.Parcela.Id);
        TLinhaParcela linha = atual;
        if (mudanca != mudancas.end()) {
            linha = mudanca->second;
            mudancas.erase(mudanca);
        }
        // Paid before the day, recorded since.
        const TParcelaDocumento& agora = atual.Parcela;
        // For example, with the day 10/03: an installment paid on 05/03 but recorded on 12/03 has
        // a history row from 12/03 showing it open. The current row says paid, dated 05/03, which
        // is before the day, so the payment is carried back.
        if (!linha.Parcela.Paga && agora.Paga && agora.Pagamento.isValid() &&
            agora.Pagamento < dia) {
            linha.Parcela.Paga = true;
            linha.Parcela.Cancelada = false;
            linha.Parcela.Pagamento = agora.Pagamento;
            linha.Parcela.ValorPago = agora.ValorPago;
        }
        naData.push_back(linha);
    }
    // Deleted on the day or later.
    for (const auto& excluida : mudancas)
        naData.push_back(excluida.second);

    for (TLinhaParcela& linha : naData) {
        const auto reajuste = reajustes.find(linha.Parcela.Id);
        // The value is restored for current rows and for history rows saved at or after the
        // readjustment. A history row saved before the readjustment already holds the older value.
        // For example, a row saved at 09:00 with the readjustment at 11:00 keeps its own value.
        if (reajuste == reajustes.end() ||
            (linha.Alteracao.isValid() && linha.Alteracao < reajuste->second.Data))
            continue;
        linha.Parcela.Valor = reajuste->second.Valor;
        // ValorPago follows the restored value only when it was defaulted from the value; a
        // recorded VALOR_PAGO is kept.
        if (linha.SemValorPago)
            linha.Parcela.ValorPago = linha.Parcela.Valor;
    }

    // An installment existed at the start of the day when it has no registration date or was
    // entered before midnight.
    const QDateTime inicio(dia, QTime(0, 0));
    const auto existia = [&](const TLinhaParcela& l) {
        return !l.Cadastro.isValid() || l.Cadastro < inicio;
    };
    // When at least one installment existed, those entered later are dropped. When none existed
    // (the whole plan was typed in afterwards), every installment is kept.
    const bool planoDeAntes = std::any_of(naData.begin(), naData.end(), existia);
    std::vector<TParcelaDocumento> parcelas;
    for (const TLinhaParcela& linha : naData)
        if (!planoDeAntes || existia(linha))
            parcelas.push_back(linha.Parcela);
    return parcelas;
}
