/*
 * Builds a lot's yearly payment statements, one per owner the lot had in the year.
 * fuInformesPagamentos first rules out a year before the purchase or after an earlier payoff, then
 * collects warnings about payments that have no date, then calls InformeDoDono for each owner
 * whose period touches the year. InformeDoDono narrows the year to that owner's days and fills
 * three figures: the year's payments from the SQL of fuSQLPagamentosDoAno, a running total from
 * the installment list, and the balance still due at the end of the period. Every date range here
 * includes its first day and excludes the day after the last.
 */
#include "banking/ZfInformePagamentos.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfParcelasDocumento.h"
#include "banking/ZfQuitacao.h"
#include "base/ZfException.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

void ValidaAno(int ano)
{
    if (ano < 1900 || ano > 9999)
        throw EZfErro(QStringLiteral("Informe o ano do informe com quatro dígitos."));
}

QString Data(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString NomeDoLote(const TIdentificacaoLote& lote)
{
    return fuNomeDoLote(lote.Quadra, lote.Lote, lote.Contrato);
}

// These are exactly the payments that Entre refuses because their date is null, so every total
// leaves them out. A cancelled installment gets no warning because it never counts.
QStringList PagamentosSemData(const TIdentificacaoLote& lote,
                              const std::vector<TParcelaDocumento>& parcelas)
{
    QStringList avisos;
    if (!lote.ValorEntrada.IsZero() && !lote.DataCompra.isValid())
        avisos << QStringLiteral("%1: a entrada de R$ %2 não tem data da compra e fica fora de "
                                 "todos os informes.")
                      .arg(NomeDoLote(lote), fuTextoValor(lote.ValorEntrada));
    for (const TParcelaDocumento& p : parcelas)
        if (p.Paga && !p.Cancelada && !p.Pagamento.isValid())
            avisos << QStringLiteral("%1: a parcela %2, paga (R$ %3) sem data de pagamento, fica "
                                     "fora de todos os informes.")
                          .arg(NomeDoLote(lote))
                          .arg(p.Parcela)
                          .arg(fuTextoValor(p.ValorPago));
    return avisos;
}

// No statement for the year: bought after it, or paid off before it.
void MotivoSemInforme(TInformesDoLote& informes, int ano)
{
    const TIdentificacaoLote& lote = informes.Lote;
    // The purchase check comes first, so its reason wins: for ano 2025 and a purchase on
    // 15/03/2026 the reason is "comprado em 15/03/2026". A lot with no purchase date is never
    // ruled out here.
    if (lote.DataCompra.isValid() && lote.DataCompra.year() > ano) {
        informes.SemInforme = TSemInforme::CompradoDepois;
        informes.Motivo = QStringLiteral("comprado em ") + Data(lote.DataCompra);
        return;
    }
    // A payoff counts only when its last payment falls in an earlier year; a lot paid off during
    // ano still gets a statement.
    const TQuitacao quitacao = fuSituacaoQuitacao(lote.IdLote);
    if (quitacao.Quitado() && quitacao.UltimoPagamento.isValid() &&
        quitacao.UltimoPagamento.year() < ano) {
        informes.SemInforme = TSemInforme::QuitadoAntes;
        informes.Motivo = QStringLiteral("quitado em %1").arg(quitacao.UltimoPagamento.year());
    }
}

// The range includes inicio and excludes fim. A null inicio removes the lower bound, and a null
// date is never inside.
bool Entre(const QDate& data, const QDate& inicio, const QDate& fim)
{
    return data.isValid() && (!inicio.isValid() || data >= inicio) && data < fim;
}

TInformePagamentos InformeDoDono(const TInformesDoLote& informes, const TDonoLote& dono, int ano,
                                 const std::vector<TParcelaDocumento>& parcelas)
{
    TInformePagamentos informe;
    informe.Ano = ano;
    informe.Dono = dono;
    informe.Lote = informes.Lote;
    informe.Lote.IdCliente = dono.IdCliente;
    informe.Lote.ClienteNome = dono.Nome;
    informe.Lote.ClienteDocumento = dono.Documento;
    // The day after the last one counted.
    QDate depois(ano + 1, 1, 1);
    // The owner's Ate is used as the excluded end. For 2025 and Ate 01/07/2025, depois is
    // 01/07/2025 and Fim is 30/06/2025; an owner with Desde 10/02/2025 gets Inicio 10/02/2025.
    if (dono.Ate.isValid() && dono.Ate < depois)
        depois = dono.Ate;
    informe.Inicio = QDate(ano, 1, 1);
    if (dono.Desde.isValid() && dono.Desde > informe.Inicio)
        informe.Inicio = dono.Desde;
    informe.Fim = depois.addDays(-1);

    // The query gets :FIM as Fim plus one day, which is depois, so its rows are exactly the
    // payments from Inicio to Fim.
    QSqlQuery pagamentos = fuExecutaBanco(fuSQLPagamentosDoAno(), fuParametrosPagamentos(informe));
    while (pagamentos.next()) {
        TPagamentoInforme pagamento;
        pagamento.Parcela = pagamentos.value(0).toString();
        pagamento.Vencimento = pagamentos.value(1).toDate();
        pagamento.Pagamento = pagamentos.value(2).toDate();
        pagamento.Valor = fuDinheiro(pagamentos.value(3));
        informe.TotalAno += pagamento.Valor;
        informe.Pagamentos.push_back(pagamento);
    }

    // The installments are read twice. parcelas holds them as they are now and feeds the running
    // total; fuParcelasDoLoteEm gives them as they stood at depois and feeds the balance, where a
    // paid installment with no payment date is taken as paid and left out.
    const TIdentificacaoLote& lote = informes.Lote;
    // Unlike TotalAno, this total has no lower bound inside the year. It runs from the owner's
    // Desde, or from the start when there is none, up to depois, so it accumulates across years.
    if (Entre(lote.DataCompra, dono.Desde, depois))
        informe.TotalAteFimAno += lote.ValorEntrada;
    for (const TParcelaDocumento& p : parcelas)
        if (p.Paga && !p.Cancelada && Entre(p.Pagamento, dono.Desde, depois))
            informe.TotalAteFimAno += p.ValorPago;

    // Each installment counts once, exactly: paid before that day, or still due.
    for (const TParcelaDocumento& p : fuParcelasDoLoteEm(lote.IdLote, depois))
        if (!p.Cancelada && !(p.Paga && (!p.Pagamento.isValid() || p.Pagamento < depois)))
            informe.SaldoFimAno += p.Valor;
    return informe;
}

} // namespace

QString fuSQLPagamentosDoAno()
{
    // The down payment row gets NUMERO 0, so on a day with both it is listed before the
    // installments. It appears only with a positive value and a purchase date in range.
    // Installments count when their situation marks a settlement (INDICA_BAIXA) and DATA_BAIXA is
    // in range; VALOR_TITULO stands in for a missing VALOR_PAGO.
    return QStringLiteral(
        "SELECT X.PARCELA, X.DATA_VENCIMENTO, X.DATA_PAGAMENTO, X.VALOR_PAGO FROM (\n"
        "  SELECT 'Entrada' AS PARCELA, 0 AS NUMERO, L.DATA_COMPRA AS DATA_VENCIMENTO,\n"
        "         L.DATA_COMPRA AS DATA_PAGAMENTO, L.VALOR_ENTRADA AS VALOR_PAGO\n"
        "    FROM LOTE L\n"
        "   WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA AND L.VALOR_ENTRADA > 0\n"
        "     AND L.DATA_COMPRA >= :INICIO AND L.DATA_COMPRA < :FIM\n"
        "  UNION ALL\n"
        "  SELECT CAST(T.PARCELA AS CHAR), T.PARCELA, T.DATA_VENCIMENTO, T.DATA_BAIXA,\n"
        "         COALESCE(T.VALOR_PAGO, T.VALOR_TITULO)\n"
        "    FROM TITULO T\n"
        "    JOIN LOTE L ON L.ID = T.ID_LOTE\n"
        "    JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO\n"
        "   WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA AND S.INDICA_BAIXA = '1'\n"
        "     AND T.DATA_BAIXA >= :INICIO AND T.DATA_BAIXA < :FIM\n"
        ") X\n"
        "ORDER BY X.DATA_PAGAMENTO, X.NUMERO");
}

QVariantMap fuParametrosPagamentos(const TInformePagamentos& informe)
{
    return fuComEmpresa({{QStringLiteral(":ID_LOTE"), informe.Lote.IdLote},
                         {QStringLiteral(":INICIO"), informe.Inicio},
                         {QStringLiteral(":FIM"), informe.Fim.addDays(1)}});
}

TInformesDoLote fuInformesPagamentos(int idLote, int ano)
{
    ValidaAno(ano);
    TInformesDoLote informes;
    informes.Lote = fuIdentificacaoLote(idLote);
    MotivoSemInforme(informes, ano);
    if (informes.SemInforme != TSemInforme::Nenhum)
        return informes;

    const std::vector<TParcelaDocumento> parcelas = fuParcelasDoLote(idLote);
    informes.Avisos = PagamentosSemData(informes.Lote, parcelas);
    const std::vector<TDonoLote> donos = fuDonosDoLote(informes.Lote);
    // An owner is included when their period overlaps the year, from 01/01 up to 01/01 of the next
    // year, which is excluded.
    for (const TDonoLote& dono : donos)
        if (dono.DonoEntre(QDate(ano, 1, 1), QDate(ano + 1, 1, 1))) {
            informes.Informes.push_back(InformeDoDono(informes, dono, ano, parcelas));
            // Transferido looks at every owner the lot ever had, not only the owners of this year.
            informes.Informes.back().Transferido = donos.size() > 1;
        }
    return informes;
}

TInformePagamentos fuInformePagamentos(int idLote, int ano)
{
    TInformesDoLote informes = fuInformesPagamentos(idLote, ano);
    const TIdentificacaoLote& lote = informes.Lote;
    // No statement means the lot was ruled out, and Motivo says why. Several statements mean a
    // change of owner in the year, and then the caller needs fuInformesPagamentos.
    if (informes.Informes.empty())
        throw EZfErro(QStringLiteral("A quadra %1, lote %2 não tem informe de %3: %4.")
                          .arg(lote.Quadra)
                          .arg(lote.Lote)
                          .arg(ano)
                          .arg(informes.Motivo));
    if (informes.Informes.size() > 1)
        throw EZfErro(QStringLiteral("A quadra %1, lote %2 teve %3 compradores em %4: há um "
                                     "informe para cada um.")
                          .arg(lote.Quadra)
                          .arg(lote.Lote)
                          .arg(informes.Informes.size())
                          .arg(ano));
    return informes.Informes.front();
}

QString fuArquivoInforme(const TInformePagamentos& informe, bool porComprador)
{
    QString arquivo = QStringLiteral("informe_%1_quadra_%2_lote_%3")
                          .arg(informe.Ano)
                          .arg(informe.Lote.Quadra)
                          .arg(informe.Lote.Lote);
    // The client's id keeps apart the files of two buyers of the same lot and year.
    if (porComprador)
        arquivo += QStringLiteral("_cliente_%1").arg(informe.Dono.IdCliente);
    return arquivo + QStringLiteral(".pdf");
}
