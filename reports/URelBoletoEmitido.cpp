/*
 * Defines the issued-boleto report: its statement, page layout, group and totals, plus the filter
 * form and the period header it uses. Each boleto of the :ID_EMPRESA company is joined through
 * BOLETO_ASSOCIACAO to its installment and lot, with client and situation left-joined. The paid
 * value and date come from TITULO_RETORNO subqueries. Rows with ID_BOLETO_SITUACAO = 3 get
 * CANCELADO = 1 and VALOR_NO_TOTAL = 0. The query's calculated GRUPO field names the group, which
 * breaks on CANCELADO.
 */
#include "reports/URelBoletoEmitido.h"

#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "reports/RelColunasCobranca.h"
#include "reports/UFrmFiltroBoletoEmitido.h"

namespace {

// The payments the return runs recorded for the boleto's nosso número (stored with 15 digits).
const QString PagamentosDoBoleto =
    QStringLiteral("FROM TITULO_RETORNO R\n"
                   "          WHERE R.LIQUIDACAO = '1' AND R.ID_EMPRESA = B.ID_EMPRESA AND\n"
                   "                R.NOSSO_NUMERO_BANCO = LPAD(B.NOSSO_NUMERO_BANCO, 15, '0'))");

} // namespace

// VALOR_PAGO sums the matching liquidation rows and falls back to the boleto's own VALOR_PAGO when
// there are none; DATA_PAGAMENTO is the latest DATA_BAIXA, or null. Two payments of 100.00 and
// 50.00 give 150.00. The nosso número is padded to 15 digits before matching, so "123" becomes
// twelve zeros followed by 123. The first ORDER BY key puts CANCELADO = 1 rows after all others.
TRelBoletoEmitido::TRelBoletoEmitido(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelBoletoEmitido"));
    // Paid value and date come from the return's payment events (the boleto row keeps only
    // its situation); cancelled boletos form a group of their own, out of the total.
    DefineSQL(QStringLiteral("SELECT\n"
                             "    L.QUADRA,\n"
                             "    L.LOTE,\n"
                             "    L.CONTRATO,\n"
                             "    T.PARCELA,\n"
                             "    B.ID_CLIENTE,\n"
                             "    C.CPF_CNPJ,\n"
                             "    C.NOME AS SACADO,\n"
                             "    B.DATA_EMISSAO,\n"
                             "    B.DATA_VENCIMENTO,\n"
                             "    B.VALOR_TITULO,\n"
                             "    COALESCE((SELECT SUM(R.VALOR_PAGO) ") +
              PagamentosDoBoleto +
              QStringLiteral(", B.VALOR_PAGO) AS VALOR_PAGO,\n"
                             "    (SELECT MAX(R.DATA_BAIXA) ") +
              PagamentosDoBoleto +
              QStringLiteral(" AS DATA_PAGAMENTO,\n"
                             "    B.VALOR_JUROS,\n"
                             "    B.VALOR_DESCONTO,\n"
                             "    B.MEU_NUMERO_BANCO,\n"
                             "    B.NOSSO_NUMERO_BANCO,\n"
                             "    BS.DESCRICAO AS SITUACAO,\n"
                             "    CASE WHEN B.ID_BOLETO_SITUACAO = 3 THEN 1 ELSE 0 END AS "
                             "CANCELADO,\n"
                             "    CASE WHEN B.ID_BOLETO_SITUACAO = 3 THEN 0 ELSE B.VALOR_TITULO "
                             "END AS VALOR_NO_TOTAL\n"
                             "  FROM BOLETO B\n"
                             "       JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                             "       JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                             "       JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                             "       LEFT JOIN CLIENTE C ON C.ID = B.ID_CLIENTE\n"
                             "       LEFT JOIN BOLETO_SITUACAO BS ON BS.ID = B.ID_BOLETO_SITUACAO\n"
                             " WHERE B.ID_EMPRESA = :ID_EMPRESA\n"
                             " ORDER BY CASE WHEN B.ID_BOLETO_SITUACAO = 3 THEN 1 ELSE 0 END,\n"
                             "          B.DATA_EMISSAO, L.QUADRA, L.LOTE, T.PARCELA, B.ID_BOLETO"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relatório de Boletos Emitidos - Por Data Emissão:");
    d.Orientacao = QPageLayout::Landscape;
    d.Colunas =
        ColunasDeCobranca({QStringLiteral("Dt. Emissão"), QStringLiteral("DATA_EMISSAO"), 8,
                           Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"), false},
                          {QStringLiteral("Dt. Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 8,
                           Qt::AlignHCenter, QStringLiteral("dd/mm/yyyy"), false},
                          QStringLiteral("MEU_NUMERO_BANCO"));
    // Dt. Pagamento goes right after Valor Pago: with VALOR_PAGO at index 5 it takes index 6, and
    // the later columns shift one place right.
    const int pago = d.IndiceColuna(QStringLiteral("VALOR_PAGO"));
    d.Colunas.insert(d.Colunas.begin() + pago + 1,
                     TRelColuna{QStringLiteral("Dt. Pagamento"), QStringLiteral("DATA_PAGAMENTO"),
                                9, Qt::AlignHCenter, QStringLiteral("dd/mm/yyyy"), false});
    d.Colunas.push_back(TRelColuna{
        QStringLiteral("Situação"), QStringLiteral("SITUACAO"), 10, Qt::AlignLeft, {}, false});
    // Room for the two columns this page has more than the return report's.
    for (TRelColuna& coluna : d.Colunas) {
        // Only these two widths change; every other column keeps the width ColunasDeCobranca gave
        // it.
        if (coluna.Campo == QLatin1String("SACADO"))
            coluna.Largura = 13;
        else if (coluna.Campo == QLatin1String("MEU_NUMERO_BANCO"))
            coluna.Largura = 7;
    }
    // The group's caption is worked out here: the filter's merge writes the SQL in capitals.
    Query()->AddCalculatedField(QStringLiteral("GRUPO"), ftString, 40);
    // Runs for each row: CANCELADO = 1 gives the cancelled caption, and any other value gives
    // "emitidos".
    Query()->OnCalcFields = [](TZfQuery& q) {
        q.FieldByName(QStringLiteral("GRUPO"))
            .SetValue(q.FieldByName(QStringLiteral("CANCELADO")).AsInteger() == 1
                          ? QStringLiteral("cancelados (fora do total)")
                          : QStringLiteral("emitidos"));
    };
    TRelGrupo grupo;
    // The statement sorts CANCELADO 0 before 1, so the break yields at most two groups, emitidos
    // first.
    grupo.CamposQuebra = {QStringLiteral("CANCELADO")};
    grupo.Cabecalho = {{QStringLiteral("Boletos:"), QStringLiteral("GRUPO")}};
    // Each group's footer counts its boletos and sums VALOR_TITULO, so the cancelled group shows
    // its own amount.
    grupo.Rodape = {
        {QStringLiteral("Quantidade:"), TRelAgregado::Contagem, QString(), QString(), {}},
        {QStringLiteral("Valor:"), TRelAgregado::Soma, QStringLiteral("VALOR_TITULO"),
         QStringLiteral("###,##0.00"), QStringLiteral("VALOR_TITULO")}};
    d.Grupo = grupo;
    // The grand total sums VALOR_NO_TOTAL instead. Boletos of 100.00 and 200.00 plus a cancelled
    // one of 50.00 show group totals 300.00 and 50.00, but Valor Total 300.00.
    d.Resumo = {{QStringLiteral("Valor Total:"),
                 TRelAgregado::Soma,
                 QStringLiteral("VALOR_NO_TOTAL"),
                 QStringLiteral("###,##0.00"),
                 {}}};
}

std::unique_ptr<TFrmFiltroRelatorio> TRelBoletoEmitido::CriaFiltro(QWidget* dono) const
{
    return std::make_unique<TFrmFiltroBoletoEmitido>(dono);
}

void TRelBoletoEmitido::AposAbrir()
{
    // Numeric fields get their display mask once the query is open.
    prFormataCamposNumericos(*Query(), QStringLiteral("###,###0.00"));
}

TRelCabecalho TRelBoletoEmitido::MontaCabecalho() const
{
    return CabecalhoDePeriodo(QStringLiteral("DATA_EMISSAO"));
}
