/*
 * Reads the receivables panel of one company as of the day given. It builds four parts: due and
 * received amounts per month over 24 months, open overdue amounts by lateness band, the late share
 * of each of the past 12 months, and the ten lots owing most. Every statement runs through
 * Executa, which binds one shared set of dates derived from hoje. Situations are chosen by
 * subselects on the TITULO_SITUACAO flags rather than fixed ids. fuLePainelRecebiveis runs the
 * four reads in order and packs their results.
 */
#include "reports/ZfPainelRecebiveis.h"

#include "banking/ZfCobUtils.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int MesesPassados = 12;
constexpr int MesesFuturos = 12;
constexpr int DevedoresNoPainel = 10;

// The situations that count as due: open or paid. Cancelled ones are neither.
const QString SituacoesDevidas = QStringLiteral(
    "SELECT ID FROM TITULO_SITUACAO WHERE INDICA_ABERTO = '1' OR INDICA_BAIXA = '1'");
const QString SituacoesAbertas =
    QStringLiteral("SELECT ID FROM TITULO_SITUACAO WHERE INDICA_ABERTO = '1'");
const QString SituacoesPagas =
    QStringLiteral("SELECT ID FROM TITULO_SITUACAO WHERE INDICA_BAIXA = '1'");

// A month as the statements group it: year * 100 + month.
int ChaveMes(const QDate& mes)
{
    // The key matches the YEAR * 100 + MONTH that the statements compute, so rows can be matched
    // to months by number.
    return mes.year() * 100 + mes.month();
}

QVariantMap Valores(int idEmpresa, const QDate& hoje)
{
    // With 12 past months, :INICIO is the first day of the month 11 months before the current one.
    // :FIM_ATUAL is the first day of next month and :FIM the first day of the month 13 months
    // ahead, so past and future windows are 12 months each, counting the current month as past.
    return {{QStringLiteral(":ID_EMPRESA"), idEmpresa},
            {QStringLiteral(":HOJE"), hoje},
            {QStringLiteral(":INICIO"), fuPrimeiroDiaDoMes(hoje, 1 - MesesPassados)},
            {QStringLiteral(":FIM_ATUAL"), fuPrimeiroDiaDoMes(hoje, 1)},
            {QStringLiteral(":FIM"), fuPrimeiroDiaDoMes(hoje, 1 + MesesFuturos)},
            {QStringLiteral(":AMANHA"), hoje.addDays(1)}};
}

// Every statement gets all of the panel's values; a name it does not hold binds nothing.
QSqlQuery Executa(const QString& sql, int idEmpresa, const QDate& hoje,
                  QVariantMap extras = QVariantMap())
{
    // When a name appears in both maps, inserting Valores overwrites the extra's value with the
    // panel's.
    extras.insert(Valores(idEmpresa, hoje));
    return fuExecutaBanco(sql, extras);
}

} // namespace

QString TPainelFaixaAtraso::Rotulo() const
{
    // DiasAte 0 marks the open-ended band; {181, 0} reads "acima de 180 dias".
    if (DiasAte == 0)
        return QStringLiteral("acima de %1 dias").arg(DiasDe - 1);
    return QStringLiteral("%1 a %2 dias").arg(DiasDe).arg(DiasAte);
}

std::optional<double> TPainelInadimplencia::Percentual() const
{
    // A month with no due value has no percentage, which avoids a division by zero; 250 late of
    // 1000 gives 25.
    if (ValorVencido <= 0)
        return std::nullopt;
    return 100.0 * ValorEmAtraso / ValorVencido;
}

QDate fuPrimeiroDiaDoMes(const QDate& data, int meses)
{
    // Moving to day 1 before adding months means no month-end day gets clamped.
    return QDate(data.year(), data.month(), 1).addMonths(meses);
}

std::vector<TPainelFaixaAtraso> FaixasDeAtraso()
{
    // The bands are contiguous from 1 day late; only the last one is open-ended.
    return {{1, 30}, {31, 60}, {61, 90}, {91, 180}, {181, 0}};
}

std::vector<TPainelMes> fuRecebimentosEVencimentos(int idEmpresa, const QDate& hoje)
{
    // The due side is grouped by due date over the whole 24-month window and counts open or paid
    // situations. The received side is grouped by payment date, only up to the end of the current
    // month, and counts paid situations only. UNION ALL keeps both sides and the outer query sums
    // them per month.
    const QString sql =
        QStringLiteral("SELECT MES, SUM(VENCIMENTO) AS VALOR_VENCIMENTO, SUM(RECEBIDO) AS "
                       "VALOR_RECEBIDO\n"
                       "FROM (\n"
                       "  SELECT YEAR(R.DATA_VENCIMENTO) * 100 + MONTH(R.DATA_VENCIMENTO) AS MES,\n"
                       "         R.VALOR_TITULO AS VENCIMENTO, 0 AS RECEBIDO\n"
                       "    FROM TITULO_RESUMO R\n"
                       "   WHERE R.ID_EMPRESA = :ID_EMPRESA\n"
                       "     AND R.DATA_VENCIMENTO >= :INICIO AND R.DATA_VENCIMENTO < :FIM\n"
                       "     AND R.ID_TITULO_SITUACAO IN (%1)\n"
                       "  UNION ALL\n"
                       "  SELECT YEAR(R.DATA_BAIXA) * 100 + MONTH(R.DATA_BAIXA), 0, R.VALOR_PAGO\n"
                       "    FROM TITULO_RESUMO R\n"
                       "   WHERE R.ID_EMPRESA = :ID_EMPRESA\n"
                       "     AND R.DATA_BAIXA >= :INICIO AND R.DATA_BAIXA < :FIM_ATUAL\n"
                       "     AND R.ID_TITULO_SITUACAO IN (%2)\n"
                       ") M\n"
                       "GROUP BY MES")
            .arg(SituacoesDevidas, SituacoesPagas);
    std::vector<TPainelMes> meses;
    // i runs from -11 to 12, which gives 24 months; month 0 is the current one, and only i > 0 is
    // marked Futuro.
    for (int i = 1 - MesesPassados; i <= MesesFuturos; ++i)
        meses.push_back({fuPrimeiroDiaDoMes(hoje, i), 0, 0, i > 0});
    QSqlQuery linhas = Executa(sql, idEmpresa, hoje);
    // Months without a row stay at zero. Future months always show nothing received.
    while (linhas.next())
        for (TPainelMes& mes : meses)
            if (ChaveMes(mes.Mes) == linhas.value(0).toInt()) {
                mes.ValorVencimento = linhas.value(1).toDouble();
                mes.ValorRecebido = mes.Futuro ? 0 : linhas.value(2).toDouble();
            }
    return meses;
}

std::vector<TPainelFaixaAtraso> fuAtrasoPorFaixa(int idEmpresa, const QDate& hoje)
{
    std::vector<TPainelFaixaAtraso> faixas = FaixasDeAtraso();
    QString casos;
    QVariantMap limites;
    // One WHEN is built for each closed band, with its upper limit bound as :ATE_i. The five bands
    // give WHENs 0 to 3 and ELSE 4, so since DIAS is at least 1, band 0 holds 1 to 30 days.
    for (std::size_t i = 0; i + 1 < faixas.size(); ++i) {
        const QString limite = QStringLiteral(":ATE_%1").arg(i);
        casos += QStringLiteral(" WHEN DIAS <= %1 THEN %2").arg(limite).arg(i);
        limites.insert(limite, faixas[i].DiasAte);
    }
    // Only open installments due before today count; QUANTIDADE and VALOR_TITULO are summed from
    // TITULO_RESUMO rows.
    const QString sql =
        QStringLiteral("SELECT CASE%1 ELSE %2 END AS FAIXA, SUM(QUANTIDADE) AS QUANTIDADE,\n"
                       "       SUM(VALOR_TITULO) AS VALOR\n"
                       "FROM (\n"
                       "  SELECT DATEDIFF(:HOJE, R.DATA_VENCIMENTO) AS DIAS, R.QUANTIDADE,\n"
                       "         R.VALOR_TITULO\n"
                       "    FROM TITULO_RESUMO R\n"
                       "   WHERE R.ID_EMPRESA = :ID_EMPRESA AND R.DATA_VENCIMENTO < :HOJE\n"
                       "     AND R.ID_TITULO_SITUACAO IN (%3)\n"
                       ") A\n"
                       "GROUP BY FAIXA")
            .arg(casos)
            .arg(faixas.size() - 1)
            .arg(SituacoesAbertas);
    QSqlQuery linhas = Executa(sql, idEmpresa, hoje, limites);
    while (linhas.next()) {
        // The CASE only yields band indexes 0 to 4, which index faixas directly.
        TPainelFaixaAtraso& faixa = faixas.at(linhas.value(0).toUInt());
        faixa.Quantidade = linhas.value(1).toInt();
        faixa.Valor = linhas.value(2).toDouble();
    }
    return faixas;
}

std::vector<TPainelInadimplencia> fuInadimplenciaPorMes(int idEmpresa, const QDate& hoje)
{
    // Late at the end of its month: open, or paid after the month ended (after today for the
    // current month).
    const QString sql =
        QStringLiteral("SELECT YEAR(R.DATA_VENCIMENTO) * 100 + MONTH(R.DATA_VENCIMENTO) AS MES,\n"
                       "       SUM(R.VALOR_TITULO) AS VALOR_VENCIDO,\n"
                       "       SUM(CASE WHEN S.INDICA_ABERTO = '1' OR R.DATA_BAIXA >= "
                       "LEAST(LAST_DAY(R.DATA_VENCIMENTO) + INTERVAL 1 DAY, :AMANHA)\n"
                       "                THEN R.VALOR_TITULO ELSE 0 END) AS VALOR_EM_ATRASO\n"
                       "  FROM TITULO_RESUMO R\n"
                       "  JOIN TITULO_SITUACAO S ON S.ID = R.ID_TITULO_SITUACAO\n"
                       " WHERE R.ID_EMPRESA = :ID_EMPRESA\n"
                       "   AND R.DATA_VENCIMENTO >= :INICIO AND R.DATA_VENCIMENTO < :HOJE\n"
                       "   AND (S.INDICA_ABERTO = '1' OR S.INDICA_BAIXA = '1')\n"
                       " GROUP BY MES");
    // Twelve past months ending with the current one; there are no future months here.
    std::vector<TPainelInadimplencia> meses;
    for (int i = 1 - MesesPassados; i <= 0; ++i)
        meses.push_back({fuPrimeiroDiaDoMes(hoje, i), 0, 0});
    QSqlQuery linhas = Executa(sql, idEmpresa, hoje);
    while (linhas.next())
        for (TPainelInadimplencia& mes : meses)
            if (ChaveMes(mes.Mes) == linhas.value(0).toInt()) {
                mes.ValorVencido = linhas.value(1).toDouble();
                mes.ValorEmAtraso = linhas.value(2).toDouble();
            }
    return meses;
}

// From the installments themselves (an index of the open ones by due date): the lots' sums change
// with the day. Grouped by sorting, which is faster than a hash of every late contract.
QString SQLMaioresDevedores()
{
    // The inner query keeps the 10 lots with the largest overdue open value, breaking ties by
    // earliest due date and then lot id. The outer ORDER BY restores that order after the joins.
    // DIAS_ATRASO counts from the oldest overdue installment, and a lot without a client gets a
    // NULL name.
    return QStringLiteral(
               "SELECT L.ID AS ID_LOTE, L.CONTRATO, L.QUADRA, L.LOTE, C.NOME, D.PARCELAS,\n"
               "       D.VALOR AS VALOR_EM_ATRASO, DATEDIFF(:HOJE, D.PRIMEIRO) AS DIAS_ATRASO\n"
               "FROM (\n"
               "  SELECT SQL_BIG_RESULT T.ID_LOTE, COUNT(*) AS PARCELAS,\n"
               "         SUM(T.VALOR_TITULO) AS VALOR,\n"
               "         MIN(T.DATA_VENCIMENTO) AS PRIMEIRO\n"
               "    FROM TITULO T\n"
               "   WHERE T.ID_EMPRESA = :ID_EMPRESA AND T.DATA_VENCIMENTO < :HOJE\n"
               "     AND T.ID_TITULO_SITUACAO IN (%1)\n"
               "   GROUP BY T.ID_LOTE\n"
               "   ORDER BY VALOR DESC, PRIMEIRO, T.ID_LOTE\n"
               "   LIMIT %2\n"
               ") D\n"
               "JOIN LOTE L ON L.ID = D.ID_LOTE\n"
               "LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
               "ORDER BY D.VALOR DESC, D.PRIMEIRO, D.ID_LOTE")
        .arg(SituacoesAbertas)
        .arg(DevedoresNoPainel);
}

std::vector<TPainelDevedor> fuMaioresDevedores(int idEmpresa, const QDate& hoje)
{
    std::vector<TPainelDevedor> devedores;
    QSqlQuery linhas = Executa(SQLMaioresDevedores(), idEmpresa, hoje);
    // The values are in TPainelDevedor's member order: lot id, contract, block, lot, name, count,
    // amount, days.
    while (linhas.next())
        devedores.push_back({linhas.value(0).toInt(), linhas.value(1).toString(),
                             linhas.value(2).toInt(), linhas.value(3).toInt(),
                             linhas.value(4).toString(), linhas.value(5).toInt(),
                             linhas.value(6).toDouble(), linhas.value(7).toInt()});
    return devedores;
}

TPainelRecebiveis fuLePainelRecebiveis(int idEmpresa, const QDate& hoje)
{
    // The four parts come from separate statements, each run with the same hoje, which is also
    // stored in the result.
    return {hoje, fuRecebimentosEVencimentos(idEmpresa, hoje), fuAtrasoPorFaixa(idEmpresa, hoje),
            fuInadimplenciaPorMes(idEmpresa, hoje), fuMaioresDevedores(idEmpresa, hoje)};
}
