#include "reports/URelBoletoEmitido.h"

#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "reports/RelColunasCobranca.h"
#include "reports/UFrmFiltroBoletoEmitido.h"

TRelBoletoEmitido::TRelBoletoEmitido(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelBoletoEmitido"));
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
                             "    B.VALOR_PAGO,\n"
                             "    B.VALOR_JUROS,\n"
                             "    B.VALOR_DESCONTO,\n"
                             "    B.MEU_NUMERO_BANCO,\n"
                             "    B.NOSSO_NUMERO_BANCO\n"
                             "  FROM BOLETO B\n"
                             "       JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                             "       JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                             "       JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                             "       LEFT JOIN CLIENTE C ON C.ID = B.ID_CLIENTE\n"
                             " WHERE B.ID_EMPRESA = :ID_EMPRESA\n"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relatório de Boletos Emitidos - Por Data Emissão:");
    d.Orientacao = QPageLayout::Landscape;
    d.Colunas =
        ColunasDeCobranca({QStringLiteral("Dt. Emissão"), QStringLiteral("DATA_EMISSAO"), 9,
                           Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"), false},
                          {QStringLiteral("Dt. Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 9,
                           Qt::AlignHCenter, QStringLiteral("dd/mm/yyyy"), false},
                          QStringLiteral("MEU_NUMERO_BANCO"));
    d.Resumo = {{QStringLiteral("Valor Total:"),
                 TRelAgregado::Soma,
                 QStringLiteral("VALOR_TITULO"),
                 QStringLiteral("###,##0.00"),
                 {}}};
}

std::unique_ptr<TFrmFiltroRelatorio> TRelBoletoEmitido::CriaFiltro(QWidget* dono) const
{
    return std::make_unique<TFrmFiltroBoletoEmitido>(dono);
}

void TRelBoletoEmitido::AposAbrir()
{
    prFormataCamposNumericos(*Query(), QStringLiteral("###,###0.00"));
}

TRelCabecalho TRelBoletoEmitido::MontaCabecalho() const
{
    return CabecalhoDePeriodo();
}
