#include "reports/URelRetornoBancario.h"

#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "reports/UFrmFiltroRetorno.h"

TRelRetornoBancario::TRelRetornoBancario(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelRetornoBancario"));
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
                       "      T.OCORRENCIA = '06' AND\n"
                       "      EXISTS (SELECT 1 FROM LOTE L WHERE L.CONTRATO = T.CONTRATO AND "
                       "L.ID_EMPRESA = :ID_EMPRESA)\n"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relatório de Acompanhamento de Título - Por Data Pagamento:");
    d.Orientacao = QPageLayout::Landscape;
    d.Colunas = {
        {QStringLiteral("Quadra"), QStringLiteral("QUADRA"), 5, Qt::AlignLeft, {}, false},
        {QStringLiteral("Lote"), QStringLiteral("LOTE"), 5, Qt::AlignLeft, {}, false},
        {QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 5, Qt::AlignHCenter, {}, false},
        {QStringLiteral("Contrato"), QStringLiteral("CONTRATO"), 7, Qt::AlignLeft, {}, false},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"), 11, Qt::AlignLeft, {}, false},
        {QStringLiteral("Sacado"), QStringLiteral("SACADO"), 20, Qt::AlignLeft, {}, false},
        {QStringLiteral("Dt. Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 9, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Dt. Pagamento"), QStringLiteral("DATA_PAGAMENTO"), 9, Qt::AlignHCenter,
         QStringLiteral("dd/mm/yyyy"), false},
        {QStringLiteral("Valor Titulo"),
         QStringLiteral("VALOR_TITULO"),
         9,
         Qt::AlignRight,
         {},
         false},
        {QStringLiteral("Valor Pago"), QStringLiteral("VALOR_PAGO"), 9, Qt::AlignRight, {}, false},
        {QStringLiteral("Vl.Juros"), QStringLiteral("VALOR_JUROS"), 7, Qt::AlignRight, {}, false},
        {QStringLiteral("Vl.Desconto"),
         QStringLiteral("VALOR_DESCONTO"),
         7,
         Qt::AlignRight,
         {},
         false},
        {QStringLiteral("Meu Número"), QStringLiteral("MEU_NUMERO"), 10, Qt::AlignLeft, {}, false},
        {QStringLiteral("Nosso Número"),
         QStringLiteral("NOSSO_NUMERO_BANCO"),
         12,
         Qt::AlignLeft,
         {},
         false},
    };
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
    prFormataCamposNumericos(*Query(), QStringLiteral("###,###0.00"));
}

TRelCabecalho TRelRetornoBancario::MontaCabecalho() const
{
    return CabecalhoDePeriodo();
}
