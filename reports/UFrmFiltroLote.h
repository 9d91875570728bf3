#pragma once

#include "reports/UFrmFiltroRelatorio.h"

class TZfFiltro;

// Filters of the lot reports: contract, block, lot, CPF/CNPJ and any part of
// the client's name.
class TFrmFiltroLote : public TFrmFiltroRelatorio
{
    Q_OBJECT

public:
    explicit TFrmFiltroLote(QWidget* parent = nullptr);

    TZfFiltro* FcContrato = nullptr;
    TZfFiltro* FcQuadra = nullptr;
    TZfFiltro* FcLote = nullptr;
    TZfFiltro* FcCPF_CNPJ = nullptr;
    TZfFiltro* FcNome = nullptr;
};
