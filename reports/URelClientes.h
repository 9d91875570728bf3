#pragma once

#include "reports/UZfQuickRep.h"

// "Relação de Clientes": the clients found on the client screen.
class TRelClientes : public TZfQuickRep
{
    Q_OBJECT

public:
    explicit TRelClientes(QObject* dono = nullptr);

protected:
    QString SQLDoRelatorio(const QString& sqlTela) const override;
};
