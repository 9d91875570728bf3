#pragma once

#include "reports/UFrmFiltroLote.h"

class TZfQuery;

// The lot filters plus the lot situations (several chosen from a list) and
// more than a number of installments still to pay.
class TFrmFiltroLoteDetalhado : public TFrmFiltroLote
{
    Q_OBJECT

public:
    explicit TFrmFiltroLoteDetalhado(QWidget* parent = nullptr);

    TZfFiltro* FcSituacaoLote = nullptr;
    TZfFiltro* FcParcelasRestantes = nullptr;
    TZfQuery* QuSituacaoLote = nullptr;
};
