#include "banking/ZfInformePagamentos.h"

#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

void ValidaAno(int ano)
{
    if (ano < 1900 || ano > 9999)
        throw EZfErro(QStringLiteral("Informe o ano do informe com quatro dígitos."));
}

} // namespace

QString fuSQLPagamentosDoAno()
{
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

QVariantMap fuParametrosPagamentosDoAno(int idLote, int ano)
{
    return fuComEmpresa({{QStringLiteral(":ID_LOTE"), idLote},
                         {QStringLiteral(":INICIO"), QDate(ano, 1, 1)},
                         {QStringLiteral(":FIM"), QDate(ano + 1, 1, 1)}});
}

TInformePagamentos fuInformePagamentos(int idLote, int ano)
{
    ValidaAno(ano);
    TInformePagamentos informe;
    informe.Ano = ano;
    informe.Lote = fuIdentificacaoLote(idLote);

    QSqlQuery pagamentos =
        fuExecutaBanco(fuSQLPagamentosDoAno(), fuParametrosPagamentosDoAno(idLote, ano));
    while (pagamentos.next()) {
        TPagamentoInforme pagamento;
        pagamento.Parcela = pagamentos.value(0).toString();
        pagamento.Vencimento = pagamentos.value(1).toDate();
        pagamento.Pagamento = pagamentos.value(2).toDate();
        pagamento.Valor = fuDinheiro(pagamentos.value(3));
        informe.TotalAno += pagamento.Valor;
        informe.Pagamentos.push_back(pagamento);
    }

    const QDate fim(ano + 1, 1, 1);
    const TIdentificacaoLote& lote = informe.Lote;
    if (!lote.DataCompra.isValid() || lote.DataCompra < fim)
        informe.TotalAteFimAno += lote.ValorEntrada;
    // Each installment counts once, exactly: paid by the end of the year, or still due.
    for (const TParcelaDocumento& parcela : fuParcelasDoLote(idLote, fim)) {
        if (parcela.Cancelada)
            continue;
        if (parcela.Paga && (!parcela.Pagamento.isValid() || parcela.Pagamento < fim))
            informe.TotalAteFimAno += parcela.ValorPago;
        else
            informe.SaldoFimAno += parcela.Valor;
    }
    return informe;
}

QString fuArquivoInforme(const TIdentificacaoLote& lote, int ano)
{
    return QStringLiteral("informe_%1_quadra_%2_lote_%3.pdf")
        .arg(ano)
        .arg(lote.Quadra)
        .arg(lote.Lote);
}
