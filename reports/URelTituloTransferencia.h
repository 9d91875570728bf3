#pragma once

#include "reports/ZfRelatorio.h"

// "Relatório de Pagamento": one row per lot with the installments paid (2 and 5)
// and remaining (1, 3 and 4) and the next one due.
class TRelTituloTransferencia : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelTituloTransferencia(QObject* dono = nullptr);

    std::unique_ptr<TFrmFiltroRelatorio> CriaFiltro(QWidget* dono) const override;
};
