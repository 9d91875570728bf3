#pragma once

#include "reports/ZfRelatorio.h"

// "Retorno Bancário": the installments paid as read from the bank's return
// files (occurrence 06), in a period of payment dates.
class TRelRetornoBancario : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelRetornoBancario(QObject* dono = nullptr);

    std::unique_ptr<TFrmFiltroRelatorio> CriaFiltro(QWidget* dono) const override;

protected:
    void AposAbrir() override;
    TRelCabecalho MontaCabecalho() const override;
};
