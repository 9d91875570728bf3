/*
 * A report filter whose only row is the period of the payment date, on column DATA_BAIXA.
 */
#include "reports/UFrmFiltroRetorno.h"

TFrmFiltroRetorno::TFrmFiltroRetorno(QWidget* parent) : TFrmFiltroRelatorio(parent)
{
    setObjectName(QStringLiteral("FrmFiltroRetorno"));
    FcPeriodo = AdicionaPeriodo(QStringLiteral("DATA_BAIXA"));
}
