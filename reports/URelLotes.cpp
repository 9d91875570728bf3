/*
 * Lists the company's lots from the VI_LOTES view in landscape, one row per lot, with buyer, plan,
 * paid and remaining installments and their values, ending with the lot count and the sum still to
 * receive. The constructor alone sets the SQL and the layout, and CriaFiltro supplies the detailed
 * lot filter form.
 */
#include "reports/URelLotes.h"

#include "reports/RelValorParcela.h"
#include "reports/UFrmFiltroLoteDetalhado.h"

TRelLotes::TRelLotes(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelLotes"));
    // Each view row gets its installment value, computed from its block and lot; only lots whose
    // company matches :ID_EMPRESA are listed, ordered by block and then lot.
    DefineSQL(QStringLiteral("SELECT V.*,\n  ") +
              SQLValorDaParcela(QStringLiteral("V.QUADRA"), QStringLiteral("V.LOTE")) +
              QStringLiteral("\n"
                             "FROM VI_LOTES V\n"
                             "WHERE (QUADRA, LOTE) IN (SELECT L.QUADRA, L.LOTE FROM LOTE L WHERE "
                             "L.ID_EMPRESA = :ID_EMPRESA)\n"
                             "ORDER BY QUADRA, LOTE\n"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relatório de Lotes");
    d.Orientacao = QPageLayout::Landscape;
    d.Colunas = {
        {QStringLiteral("Quadra"), QStringLiteral("QUADRA"), 6, Qt::AlignHCenter, {}, true},
        {QStringLiteral("Lote"), QStringLiteral("LOTE"), 5, Qt::AlignHCenter, {}, true},
        {QStringLiteral("Plano"), QStringLiteral("QTD_PARCELAS"), 5, Qt::AlignHCenter,
         QStringLiteral("###,##0"), false},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"), 11, Qt::AlignLeft, {}, false},
        {QStringLiteral("Nome Cliente"), QStringLiteral("NOME"), 22, Qt::AlignLeft, {}, false},
        {QStringLiteral("Situação do Lote"),
         QStringLiteral("DESCRICAO_SITUACAO"),
         9,
         Qt::AlignLeft,
         {},
         true},
        {QStringLiteral("Parcelas Pagas"), QStringLiteral("QTD_PARCELAS_PAGAS"), 7,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("Parcelas Restantes"), QStringLiteral("QTD_PARCELAS_RESTANTES"), 8,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("Valor da Compra"), QStringLiteral("VALOR_DA_VENDA"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Valor Pago"), QStringLiteral("VALOR_PAGO"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Valor à Receber"), QStringLiteral("VALOR_A_RECEBER"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("R$ Parcela"), QStringLiteral("VALOR_PARCELA"), 9, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Última Parcela"), QStringLiteral("DATA_ULTIMA_PARCELA"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
    };
    d.TituloResumo = QStringLiteral("RESUMO");
    // The closing summary counts the rows, one per lot, and sums VALOR_A_RECEBER over them.
    d.Resumo = {
        {QStringLiteral("Total de Lotes:"),
         TRelAgregado::Contagem,
         {},
         QStringLiteral("###,##0"),
         {}},
        {QStringLiteral("Valor Total à Receber"),
         TRelAgregado::Soma,
         QStringLiteral("VALOR_A_RECEBER"),
         QStringLiteral("###,###,##0.00"),
         {}},
    };
}

std::unique_ptr<TFrmFiltroRelatorio> TRelLotes::CriaFiltro(QWidget* dono) const
{
    // Returned as a unique_ptr, so the caller owns the filter form, which is created with the
    // given parent widget.
    return std::make_unique<TFrmFiltroLoteDetalhado>(dono);
}
