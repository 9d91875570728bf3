/*
 * A report filter whose only row is the period of the boletos' issue date, on column
 * B.DATA_EMISSAO.
 */
#include "reports/UFrmFiltroBoletoEmitido.h"

TFrmFiltroBoletoEmitido::TFrmFiltroBoletoEmitido(QWidget* parent) : TFrmFiltroRelatorio(parent)
{
    setObjectName(QStringLiteral("FrmFiltroBoletoEmitido"));
    FcPeriodo = AdicionaPeriodo(QStringLiteral("B.DATA_EMISSAO"));
}
