#pragma once

#include "reports/UFrmFiltroRelatorio.h"

class TZfFiltro;

// The period of the report: boletos issued in a period.
class TFrmFiltroBoletoEmitido : public TFrmFiltroRelatorio
{
    Q_OBJECT

public:
    explicit TFrmFiltroBoletoEmitido(QWidget* parent = nullptr);

    TZfFiltro* FcPeriodo = nullptr;
};
