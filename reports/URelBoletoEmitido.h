#pragma once

#include "reports/ZfRelatorio.h"

// "Boleto Emitidos": the boletos issued in a period of issue dates, with the
// payment the return runs recorded and the situation of each; the cancelled
// ones in a group of their own after the others, left out of "Valor Total:".
// Without a period the title names the first and the last issue date listed.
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
