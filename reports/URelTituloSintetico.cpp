/*
 * Builds the per-lot summary statement shared by "Resumo Financeiro" and the payment report, and
 * sets up the summary report's layout over it. SQLResumoPorLote joins fixed SQL pieces into one
 * SELECT. Only when pagamento is true does it insert the paid count, the next due date and the
 * installment-value column; pagamento also switches the condition of the remaining count. The
 * constructor passes the non-payment form to DefineSQL, then fills Layout with the title,
 * landscape orientation and columns that read the statement's aliases by name.
 */
#include "reports/URelTituloSintetico.h"

#include "reports/RelValorParcela.h"

// Each optional piece ends in ",\n" so the next piece can follow it directly; an empty piece
// leaves the select list unbroken.
QString SQLResumoPorLote(bool pagamento)
{
    // Paid means situation 2 or 5; without pagamento there is no QTD_PARCELAS_PAGAS column at all.
    const QString pagas = pagamento
                              ? QStringLiteral("  SUM(\n"
                                               "    (CASE\n"
                                               "      WHEN (T.ID_TITULO_SITUACAO IN (2,5)) THEN\n"
                                               "        1\n"
                                               "      ELSE\n"
                                               "        0\n"
                                               "     END\n"
                                               "    )\n"
                                               "  ) AS \"QTD_PARCELAS_PAGAS\",\n")
                              : QString();
    // The CASE yields NULL for situations other than 1, 3 and 4, and MIN skips NULLs, so a lot
    // with nothing open gets a NULL next date. The installment-value expression comes from
    // SQLValorDaParcela over the lot's block and lot columns.
    const QString proxima =
        pagamento ? QStringLiteral("  MIN(CASE\n"
                                   "    WHEN (T.ID_TITULO_SITUACAO IN (1,3,4)) THEN\n"
                                   "      T.DATA_VENCIMENTO\n"
                                   "    ELSE\n"
                                   "      NULL\n"
                                   "   END\n"
                                   "  )\n"
                                   "  AS DATA_PROXIMA_PARCELA,\n  ") +
                        SQLValorDaParcela(QStringLiteral("L.QUADRA"), QStringLiteral("L.LOTE")) +
                        QStringLiteral(",\n")
                  : QString();
    // Overdue counts only situation 1 due before today. ULTIMA_PARCELA_PAGA is the highest PARCELA
    // in situation 2, or 0 when none is paid. The .arg call binds to the fragment just before it,
    // so only that %1 is filled: "IN (1,3,4)" for payment, "= 1" otherwise. VALOR_PARCELA_ATUAL
    // sums every installment due this calendar month whatever its situation, while VALOR_A_RECEBER
    // sums situation 1, due or not. The LEFT JOIN keeps lots without a client, whose CPF_CNPJ and
    // NOME are NULL. Every non-aggregated column is listed in GROUP BY.
    return QStringLiteral("SELECT\n"
                          "  L.DATA_COMPRA AS DATA_VENDA,\n"
                          "  L.VALOR_ORIGINAL AS VALOR_DA_VENDA,\n"
                          "  L.CONTRATO,\n"
                          "  L.QUADRA,\n"
                          "  L.LOTE,\n"
                          "  COUNT(*) AS QTD_PARCELAS,\n"
                          "  SUM(\n"
                          "    (CASE\n"
                          "      WHEN (T.ID_TITULO_SITUACAO = 1) AND\n"
                          "           (T.DATA_VENCIMENTO < current_date()) THEN\n"
                          "        1\n"
                          "      ELSE\n"
                          "        0\n"
                          "     END\n"
                          "    )\n"
                          "  ) AS QTD_PARCELAS_EM_ATRASO,\n"
                          "  C.CPF_CNPJ,\n"
                          "  C.NOME,\n"
                          "  MAX(\n"
                          "    (CASE\n"
                          "      WHEN (T.ID_TITULO_SITUACAO = 2)  THEN\n"
                          "        T.PARCELA\n"
                          "      ELSE\n"
                          "        0\n"
                          "     END\n"
                          "    )\n"
                          "  ) AS ULTIMA_PARCELA_PAGA,\n") +
           pagas +
           QStringLiteral("  SUM(\n"
                          "    (CASE\n"
                          "      WHEN (T.ID_TITULO_SITUACAO %1) THEN\n"
                          "        1\n"
                          "      ELSE\n"
                          "        0\n"
                          "     END\n"
                          "    )\n"
                          "  ) AS \"QTD_PARCELAS_RESTANTES\",\n"
                          "  SUM(T.VALOR_PAGO) AS VALOR_PAGO,\n")
               .arg(pagamento ? QStringLiteral("IN (1,3,4)") : QStringLiteral("= 1")) +
           proxima +
           QStringLiteral("  SUM(\n"
                          "    (CASE\n"
                          "      WHEN (EXTRACT(MONTH FROM T.DATA_VENCIMENTO) = EXTRACT(MONTH FROM "
                          "CURDATE())) AND\n"
                          "           (EXTRACT(YEAR FROM T.DATA_VENCIMENTO) = EXTRACT(YEAR FROM "
                          "CURDATE())) THEN\n"
                          "        T.VALOR_TITULO\n"
                          "      ELSE\n"
                          "        0\n"
                          "     END\n"
                          "    )\n"
                          "  ) AS VALOR_PARCELA_ATUAL,\n"
                          "  SUM(\n"
                          "    (CASE\n"
                          "      WHEN (T.ID_TITULO_SITUACAO = 1) THEN\n"
                          "        T.VALOR_TITULO\n"
                          "      ELSE\n"
                          "        0\n"
                          "     END\n"
                          "    )\n"
                          "  ) AS VALOR_A_RECEBER,\n"
                          "  MIN(T.DATA_VENCIMENTO) AS DATA_PRIMEIRA,\n"
                          "  MAX(T.DATA_VENCIMENTO) AS DATA_ULTIMA_PARCELA\n"
                          "FROM\n"
                          "  TITULO T\n"
                          "  JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                          "  LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
                          "WHERE\n"
                          "  L.ID_EMPRESA = :ID_EMPRESA\n"
                          "GROUP BY\n"
                          "  L.QUADRA,\n"
                          "  L.LOTE,\n"
                          "  L.DATA_COMPRA,\n"
                          "  L.VALOR_ORIGINAL,\n"
                          "  L.CONTRATO,\n"
                          "  C.CPF_CNPJ,\n"
                          "  C.NOME\n"
                          "ORDER BY\n"
                          "  L.QUADRA,\n"
                          "  L.LOTE\n");
}

TRelTituloSintetico::TRelTituloSintetico(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelTituloSintetico"));
    // The summary form has no paid count, next date or installment value, so the columns below
    // must not name those aliases.
    DefineSQL(SQLResumoPorLote(false));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Resumo Financeiro");
    d.Orientacao = QPageLayout::Landscape;
    // Each entry gives caption, field alias, width, alignment, display format and a flag set only
    // for Quadra and Lote. Order here is the printed order, independent of the select list.
    d.Colunas = {
        {QStringLiteral("Dt. Venda"), QStringLiteral("DATA_VENDA"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Valor da Venda"), QStringLiteral("VALOR_DA_VENDA"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Contrato"), QStringLiteral("CONTRATO"), 7, Qt::AlignLeft, {}, false},
        {QStringLiteral("Quadra"), QStringLiteral("QUADRA"), 6, Qt::AlignHCenter, {}, true},
        {QStringLiteral("Lote"), QStringLiteral("LOTE"), 5, Qt::AlignHCenter, {}, true},
        {QStringLiteral("Plano"), QStringLiteral("QTD_PARCELAS"), 5, Qt::AlignHCenter,
         QStringLiteral("###,##0"), false},
        {QStringLiteral("Qtd. Parc. Atraso"), QStringLiteral("QTD_PARCELAS_EM_ATRASO"), 8,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"), 11, Qt::AlignLeft, {}, false},
        {QStringLiteral("Nome Cliente"), QStringLiteral("NOME"), 22, Qt::AlignLeft, {}, false},
        {QStringLiteral("Ultima Parc. Paga"), QStringLiteral("ULTIMA_PARCELA_PAGA"), 8,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("Parcelas Restantes"), QStringLiteral("QTD_PARCELAS_RESTANTES"), 8,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("Valor Pago"), QStringLiteral("VALOR_PAGO"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Valor Parc. Atual"), QStringLiteral("VALOR_PARCELA_ATUAL"), 9,
         Qt::AlignRight, QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Valor à Receber"), QStringLiteral("VALOR_A_RECEBER"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Primeira Parcela"), QStringLiteral("DATA_PRIMEIRA"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Última Parcela"), QStringLiteral("DATA_ULTIMA_PARCELA"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
    };
}
