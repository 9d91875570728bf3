/*
 * Sets up "Relatório de Pagamento" on the payment form of the shared per-lot statement, with its
 * own column order, and gives it a lot filter form.
 */
#include "reports/URelTituloTransferencia.h"

#include "reports/UFrmFiltroLote.h"
#include "reports/URelTituloSintetico.h"

TRelTituloTransferencia::TRelTituloTransferencia(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelTituloTransferencia"));
    // With true, the statement adds the paid count, the next open due date and the
    // installment-value column. It also counts situations 1, 3 and 4 as remaining.
    DefineSQL(SQLResumoPorLote(true));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relatório de Pagamento");
    d.Orientacao = QPageLayout::Landscape;
    // Parcelas Pagas, R$ Parcela and Próxima Parcela read columns that only the payment form of
    // the statement selects.
    d.Colunas = {
        {QStringLiteral("Quadra"), QStringLiteral("QUADRA"), 6, Qt::AlignHCenter, {}, true},
        {QStringLiteral("Lote"), QStringLiteral("LOTE"), 5, Qt::AlignHCenter, {}, true},
        {QStringLiteral("Plano"), QStringLiteral("QTD_PARCELAS"), 5, Qt::AlignHCenter,
         QStringLiteral("###,##0"), false},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"), 11, Qt::AlignLeft, {}, false},
        {QStringLiteral("Nome Cliente"), QStringLiteral("NOME"), 22, Qt::AlignLeft, {}, false},
        {QStringLiteral("Parcelas Pagas"), QStringLiteral("QTD_PARCELAS_PAGAS"), 7,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("Parcelas Restantes"), QStringLiteral("QTD_PARCELAS_RESTANTES"), 8,
         Qt::AlignHCenter, QStringLiteral("###,##0"), false},
        {QStringLiteral("Data da Compra"), QStringLiteral("DATA_VENDA"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Valor da Compra"), QStringLiteral("VALOR_DA_VENDA"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Valor Pago"), QStringLiteral("VALOR_PAGO"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Valor à Receber"), QStringLiteral("VALOR_A_RECEBER"), 10, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("R$ Parcela"), QStringLiteral("VALOR_PARCELA"), 9, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Próxima Parcela"), QStringLiteral("DATA_PROXIMA_PARCELA"), 9,
         Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Última Parcela"), QStringLiteral("DATA_ULTIMA_PARCELA"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
    };
}

// The caller owns the returned filter form, which is created with dono as its parent widget.
std::unique_ptr<TFrmFiltroRelatorio> TRelTituloTransferencia::CriaFiltro(QWidget* dono) const
{
    return std::make_unique<TFrmFiltroLote>(dono);
}
