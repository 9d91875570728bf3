#pragma once

#include "reports/UFrmFiltroRelatorio.h"

class TZfFiltro;

// The period of the report: bank return events paid in a period (payment date).
class TFrmFiltroRetorno : public TFrmFiltroRelatorio
{
    Q_OBJECT

public:
    explicit TFrmFiltroRetorno(QWidget* parent = nullptr);

    TZfFiltro* FcPeriodo = nullptr;
};
