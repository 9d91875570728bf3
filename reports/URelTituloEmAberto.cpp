/*
 * Lists a company's open installments that are past due, grouped by block and lot, each with its
 * days late and its value updated with the fine and daily interest of the company's default
 * account, with counts and totals per lot and overall. AntesAbrir counts those default accounts
 * before the query runs and rejects more than one. AposAbrir, once the rows are read, rejects zero
 * accounts when any row came back, then formats the numbers.
 */
#include "reports/URelTituloEmAberto.h"

#include "base/ZfException.h"
#include "data/UsuarioLogado.h"
#include "data/ZfField.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "reports/UFrmFiltroLote.h"

TRelTituloEmAberto::TRelTituloEmAberto(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelTituloEmAberto"));
    // VALOR_ATUAL = value + value × fine% + days late × value × interest%, with the rates from the
    // default account with ID_BANCO 104. Example: 100,00 due 10 days ago, with fine 2 and interest
    // 0,033, gives 100 + 2 + 0,33 = 102,33. PARCELA is text such as 3/120, and the client join is
    // optional.
    DefineSQL(
        QStringLiteral("SELECT\n"
                       "  L.CONTRATO,\n"
                       "  L.QUADRA,\n"
                       "  L.LOTE,\n"
                       "  C.CPF_CNPJ,\n"
                       "  C.NOME,\n"
                       "  T.DATA_VENCIMENTO,\n"
                       "  T.VALOR_TITULO,\n"
                       "  CONCAT(T.PARCELA,'/',L.QUANTIDADE_PARCELAS) AS PARCELA,\n"
                       "  DATEDIFF(NOW() , T.DATA_VENCIMENTO) AS DIAS_EM_ATRASO,\n"
                       "  (\n"
                       "    T.VALOR_TITULO +\n"
                       "    ( T.VALOR_TITULO * (SELECT PERCENTUAL_MULTA/100 FROM "
                       "BANCO_CONFIGURACAO WHERE ID_BANCO = 104 AND ID_EMPRESA = :ID_EMPRESA "
                       "AND PADRAO = '1') )\n"
                       "    + ( DATEDIFF(NOW() , T.DATA_VENCIMENTO)  * (SELECT T.VALOR_TITULO * "
                       "PERCENTUAL_JUROS/100 FROM BANCO_CONFIGURACAO WHERE ID_BANCO = 104 AND "
                       "ID_EMPRESA = :ID_EMPRESA AND PADRAO = '1') )\n"
                       "  ) AS VALOR_ATUAL\n"
                       "FROM\n"
                       "  TITULO T\n"
                       "  JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                       "  LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
                       "WHERE\n"
                       "  L.ID_EMPRESA = :ID_EMPRESA AND\n"
                       "  T.ID_TITULO_SITUACAO = 1 AND\n"
                       "  T.DATA_VENCIMENTO < DATE(NOW())\n"
                       "ORDER BY\n"
                       "  L.QUADRA,\n"
                       "  L.LOTE,\n"
                       "  T.DATA_VENCIMENTO\n"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Titulos Vencidos");
    d.Subtitulo = QStringLiteral("Titulos Vencidos por Quadra/Lote");
    d.Orientacao = QPageLayout::Portrait;
    d.Colunas = {
        {QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 10, Qt::AlignLeft, {}, false},
        {QStringLiteral("Dt. Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 14, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Valor do Titulo"),
         QStringLiteral("VALOR_TITULO"),
         16,
         Qt::AlignRight,
         {},
         false},
        {QStringLiteral("Dias Atraso"),
         QStringLiteral("DIAS_EM_ATRASO"),
         12,
         Qt::AlignHCenter,
         {},
         false},
        {QStringLiteral("Valor Atual"),
         QStringLiteral("VALOR_ATUAL"),
         16,
         Qt::AlignRight,
         {},
         false},
    };
    // A new group starts whenever block or lot changes, which the ORDER BY keeps contiguous; its
    // header shows the lot's contract and buyer.
    TRelGrupo grupo;
    grupo.CamposQuebra = {QStringLiteral("QUADRA"), QStringLiteral("LOTE")};
    grupo.Cabecalho = {{QStringLiteral("Quadra:"), QStringLiteral("QUADRA")},
                       {QStringLiteral("Lote:"), QStringLiteral("LOTE")},
                       {QStringLiteral("Contrato"), QStringLiteral("CONTRATO")},
                       {QStringLiteral("CPF/CNPJ:"), QStringLiteral("CPF_CNPJ")},
                       {QStringLiteral("Nome Cliente:"), QStringLiteral("NOME")}};
    grupo.TitulosNoCabecalho = true;
    const QString dinheiro = QStringLiteral("###,##0.00");
    // Per lot: the installment count, the sum of face values and, with no label, the sum of
    // updated values.
    grupo.Rodape = {
        {QStringLiteral("Qtd. Parcelas:"),
         TRelAgregado::Contagem,
         {},
         QStringLiteral("###,##0"),
         {}},
        {QStringLiteral("Total:"), TRelAgregado::Soma, QStringLiteral("VALOR_TITULO"), dinheiro,
         QStringLiteral("VALOR_TITULO")},
        {{},
         TRelAgregado::Soma,
         QStringLiteral("VALOR_ATUAL"),
         dinheiro,
         QStringLiteral("VALOR_ATUAL")},
    };
    d.Grupo = grupo;
    d.TituloResumo = QStringLiteral("Resumo Geral");
    // The overall total is of updated values, not face values.
    d.Resumo = {
        {QStringLiteral("Qtd. Parcelas:"),
         TRelAgregado::Contagem,
         {},
         QStringLiteral("###,##0"),
         {}},
        {QStringLiteral("Total em aberto:"),
         TRelAgregado::Soma,
         QStringLiteral("VALOR_ATUAL"),
         dinheiro,
         {}},
    };
}

std::unique_ptr<TFrmFiltroRelatorio> TRelTituloEmAberto::CriaFiltro(QWidget* dono) const
{
    return std::make_unique<TFrmFiltroLote>(dono);
}

// The fine and the interest of the updated value come from the company's
// default Caixa account: with two the statement could not choose, without
// one the overdue installments would show no updated value and a total of
// 0,00.
void TRelTituloEmAberto::AntesAbrir()
{
    // Uses the same conditions as the subqueries in the report SQL, so the count is what those
    // subqueries would see.
    TZfQuery contas;
    contas.SetSQL(QStringLiteral("SELECT COUNT(*) AS CONTAS FROM BANCO_CONFIGURACAO\n"
                                 " WHERE ID_BANCO = 104 AND ID_EMPRESA = :ID_EMPRESA AND PADRAO = "
                                 "'1'"));
    contas.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    contas.Open();
    // Kept for AposAbrir, which needs it once the rows are known.
    m_contasPadrao = contas.FieldByName(QStringLiteral("CONTAS")).AsInteger();
    if (m_contasPadrao > 1)
        throw EZfErro(QStringLiteral("A empresa tem %1 contas da Caixa marcadas como padrão: "
                                     "deixe uma só, a da multa e dos juros dos títulos vencidos.")
                          .arg(m_contasPadrao));
}

void TRelTituloEmAberto::AposAbrir()
{
    // Zero accounts matter only when there are rows, since an empty report has no value to update;
    // the query is closed before throwing so no read result is left open.
    if (m_contasPadrao == 0 && Query()->RecordCount() > 0) {
        Query()->Close();
        throw EZfErro(QStringLiteral(
            "A empresa não tem conta da Caixa padrão configurada: o valor atual dos títulos "
            "vencidos leva a multa e os juros dessa conta. Configure a conta (padrão) antes de "
            "imprimir o relatório."));
    }
    // Numeric fields of the open query take the money display format.
    prFormataCamposNumericos(*Query(), QStringLiteral("###,###0.00"));
}
