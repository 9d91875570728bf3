#pragma once

#include "banking/UFrmBaixaManualRetorno.h"

class TZfFiltro;

// "Alteração de Retorno Bancário": any paid event found by its nosso
// número, pointed to another installment ("Alterar Retorno e Baixar Parcela").
class TFrmAlteracaoRetorno : public TFrmBaixaManualRetorno
{
    Q_OBJECT

public:
    explicit TFrmAlteracaoRetorno(QWidget* parent = nullptr);

    TZfFiltro* FcNossoNumero = nullptr;
};
