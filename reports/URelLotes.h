#pragma once

#include "reports/ZfRelatorio.h"

// "Relatório de Lotes": every sold lot of the company from the lot summary view,
// with the total still to receive.
class TRelLotes : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelLotes(QObject* dono = nullptr);

    std::unique_ptr<TFrmFiltroRelatorio> CriaFiltro(QWidget* dono) const override;
};
