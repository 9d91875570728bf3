/*
 * Lists the settled titles from the bank return table for the :ID_EMPRESA company, with block, lot
 * and CPF/CNPJ looked up by contract, and a total of the amounts paid. The columns come from the
 * shared billing layout, the filter is the return filter form, and the header shows the period.
 */
#include "reports/URelRetornoBancario.h"

#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "reports/RelColunasCobranca.h"
#include "reports/UFrmFiltroRetorno.h"

TRelRetornoBancario::TRelRetornoBancario(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelRetornoBancario"));
    // Only rows with LIQUIDACAO '1' are listed; block, lot and CPF/CNPJ come from correlated
    // subqueries on the contract, and are NULL when no lot has that contract.
    DefineSQL(
        QStringLiteral("select\n"
                       "   (SELECT QUADRA FROM LOTE L WHERE L.CONTRATO = T.CONTRATO) AS QUADRA,\n"
                       "   (SELECT LOTE FROM LOTE L WHERE L.CONTRATO = T.CONTRATO) AS LOTE,\n"
                       "   (SELECT C.CPF_CNPJ FROM CLIENTE C WHERE C.ID = (SELECT L.ID_CLIENTE "
                       "FROM LOTE L WHERE L.CONTRATO = T.CONTRATO)) AS CPF_CNPJ,\n"
                       "   T.PARCELA,\n"
                       "   T.CONTRATO,\n"
                       "   T.SACADO,\n"
                       "   T.DATA_VENCIMENTO,\n"
                       "   T.DATA_BAIXA AS DATA_PAGAMENTO,\n"
                       "   T.VALOR_TITULO AS VALOR_TITULO,\n"
                       "   T.VALOR_PAGO AS VALOR_PAGO,\n"
                       "   T.VALOR_DESCONTO AS VALOR_DESCONTO,\n"
                       "   T.VALOR_JUROS AS VALOR_JUROS,\n"
                       "   T.MEU_NUMERO,\n"
                       "   T.NOSSO_NUMERO_BANCO,\n"
                       "   T.IMPORTADO\n"
                       "  from TITULO_RETORNO T\n"
                       "WHERE\n"
                       "      T.LIQUIDACAO = '1' AND\n"
                       "      T.ID_EMPRESA = :ID_EMPRESA\n"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relatório de Acompanhamento de Título - Por Data Pagamento:");
    d.Orientacao = QPageLayout::Landscape;
    // The shared billing columns are built around the due-date and payment-date columns given
    // here, with MEU_NUMERO as the number field.
    d.Colunas =
        ColunasDeCobranca({QStringLiteral("Dt. Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 9,
                           Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"), false},
                          {QStringLiteral("Dt. Pagamento"), QStringLiteral("DATA_PAGAMENTO"), 9,
                           Qt::AlignHCenter, QStringLiteral("dd/mm/yyyy"), false},
                          QStringLiteral("MEU_NUMERO"));
    d.Resumo = {{QStringLiteral("Total Pago:"),
                 TRelAgregado::Soma,
                 QStringLiteral("VALOR_PAGO"),
                 QStringLiteral("###,##0.00"),
                 {}}};
}

std::unique_ptr<TFrmFiltroRelatorio> TRelRetornoBancario::CriaFiltro(QWidget* dono) const
{
    return std::make_unique<TFrmFiltroRetorno>(dono);
}

void TRelRetornoBancario::AposAbrir()
{
    // Applied after the rows are read, so the numeric fields of the open query take the money
    // display format.
    prFormataCamposNumericos(*Query(), QStringLiteral("###,###0.00"));
}

TRelCabecalho TRelRetornoBancario::MontaCabecalho() const
{
    // The header comes from the base class's period header.
    return CabecalhoDePeriodo();
}
