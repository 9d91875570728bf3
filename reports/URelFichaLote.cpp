/*
 * Prints each lot from the lot screen with its installments, in portrait. The layout has six
 * installment columns and one group per lot ID, whose header shows quadra, lote, contract and
 * client. The group footer gives the installment count and the sums of VALOR_TITULO and
 * VALOR_PAGO, and a closing summary repeats these figures. SQLDoRelatorio wraps the screen's
 * statement as X and joins client, installments and their situations.
 */
#include "reports/URelFichaLote.h"

TRelFichaLote::TRelFichaLote(QObject* dono) : TZfQuickRep(dono)
{
    setObjectName(QStringLiteral("RelFichaLote"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Ficha do Lote");
    d.Subtitulo = QStringLiteral("Lotes e suas parcelas");
    d.Orientacao = QPageLayout::Portrait;
    // The date and money masks are shared by the columns, footers and summary below.
    const QString data = QStringLiteral("dd/mm/yyyy");
    const QString dinheiro = QStringLiteral("###,##0.00");
    d.Colunas = {
        {QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 8, Qt::AlignHCenter, {}, false},
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 12, Qt::AlignLeft, data,
         false},
        {QStringLiteral("Valor"), QStringLiteral("VALOR_TITULO"), 13, Qt::AlignRight, dinheiro,
         false},
        {QStringLiteral("Situação"),
         QStringLiteral("SITUACAO_PARCELA"),
         18,
         Qt::AlignLeft,
         {},
         false},
        {QStringLiteral("Pagamento"), QStringLiteral("DATA_BAIXA"), 12, Qt::AlignLeft, data, false},
        {QStringLiteral("Valor Pago"), QStringLiteral("VALOR_PAGO"), 13, Qt::AlignRight, dinheiro,
         false},
    };
    TRelGrupo grupo;
    // The group breaks on the lot ID, so each lot's installments are counted and summed on their
    // own.
    grupo.CamposQuebra = {QStringLiteral("ID")};
    grupo.Cabecalho = {{QStringLiteral("Quadra:"), QStringLiteral("QUADRA")},
                       {QStringLiteral("Lote:"), QStringLiteral("LOTE")},
                       {QStringLiteral("Contrato:"), QStringLiteral("CONTRATO")},
                       {QStringLiteral("CPF/CNPJ:"), QStringLiteral("CPF_CNPJ")},
                       {QStringLiteral("Cliente:"), QStringLiteral("NOME_CLIENTE")}};
    grupo.TitulosNoCabecalho = true;
    grupo.Rodape = {
        {QStringLiteral("Qtd. Parcelas:"),
         TRelAgregado::Contagem,
         QStringLiteral("PARCELA"),
         QStringLiteral("###,##0"),
         {}},
        {QStringLiteral("Total:"), TRelAgregado::Soma, QStringLiteral("VALOR_TITULO"), dinheiro,
         QStringLiteral("VALOR_TITULO")},
        {{},
         TRelAgregado::Soma,
         QStringLiteral("VALOR_PAGO"),
         dinheiro,
         QStringLiteral("VALOR_PAGO")},
    };
    d.Grupo = grupo;
    d.TituloResumo = QStringLiteral("Resumo Geral");
    d.Resumo = {
        {QStringLiteral("Qtd. Parcelas:"),
         TRelAgregado::Contagem,
         QStringLiteral("PARCELA"),
         QStringLiteral("###,##0"),
         {}},
        {QStringLiteral("Total:"),
         TRelAgregado::Soma,
         QStringLiteral("VALOR_TITULO"),
         dinheiro,
         {}},
        {QStringLiteral("Total Pago:"),
         TRelAgregado::Soma,
         QStringLiteral("VALOR_PAGO"),
         dinheiro,
         {}},
    };
}

// The screen's lots of the signed-in user's company, each with its installments.
QString TRelFichaLote::SQLDoRelatorio(const QString& sqlTela) const
{
    // Each installment gives one row carrying its lot's and client's data, so a lot with 3
    // installments yields 3 rows sorted by PARCELA. A lot with no installments stays as one row
    // with empty installment columns, and a missing client leaves CPF_CNPJ and NOME_CLIENTE empty.
    // sqlTela must expose ID, QUADRA, LOTE, CONTRATO, ID_CLIENTE and ID_EMPRESA.
    return QStringLiteral("SELECT X.ID, X.QUADRA, X.LOTE, X.CONTRATO, C.CPF_CNPJ,\n"
                          "       C.NOME AS NOME_CLIENTE, T.PARCELA, T.DATA_VENCIMENTO,\n"
                          "       T.VALOR_TITULO, S.DESCRICAO AS SITUACAO_PARCELA, T.DATA_BAIXA,\n"
                          "       T.VALOR_PAGO\n"
                          "FROM (") +
           sqlTela +
           QStringLiteral(") X\n"
                          "  LEFT JOIN CLIENTE C ON C.ID = X.ID_CLIENTE\n"
                          "  LEFT JOIN TITULO T ON T.ID_LOTE = X.ID\n"
                          "  LEFT JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO\n"
                          "WHERE X.ID_EMPRESA = :ID_EMPRESA\n"
                          "ORDER BY X.QUADRA, X.LOTE, T.PARCELA");
}
