#pragma once

#include "reports/UZfQuickRep.h"

// "Ficha do Lote": each lot found on the lot screen with its buyer and its
// installments, with the count and totals per lot and overall.
class TRelFichaLote : public TZfQuickRep
{
    Q_OBJECT

public:
    explicit TRelFichaLote(QObject* dono = nullptr);

protected:
    QString SQLDoRelatorio(const QString& sqlTela) const override;
};
