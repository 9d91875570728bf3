#pragma once

#include "banking/UFrmBaixaManualRetorno.h"

// "Titulos não localizado no Retorno Bancário": the paid events that the
// return run matched to no installment, settled by hand ("Baixar").
class TFrmTituloSemRetorno : public TFrmBaixaManualRetorno
{
    Q_OBJECT

public:
    explicit TFrmTituloSemRetorno(QWidget* parent = nullptr);
};
