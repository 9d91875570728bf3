#pragma once

#include "reports/ZfRelatorio.h"

// "Boleto Emitidos": the boletos issued in a period of issue dates.
class TRelBoletoEmitido : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelBoletoEmitido(QObject* dono = nullptr);

    std::unique_ptr<TFrmFiltroRelatorio> CriaFiltro(QWidget* dono) const override;

protected:
    void AposAbrir() override;
    TRelCabecalho MontaCabecalho() const override;
};
