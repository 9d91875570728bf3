#pragma once

// The record form header needs the complete dataset type.
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"

class TDmConTitulos;
class TZfFiltro;
class TZfRodapeGrade;

// "Consulta de Títulos": the installments of the signed-in user's company
// across all lots, with their lot, client and situation, searched by
// payment and due dates, contract, block, lot, client and situation, and the
// totals of the listed values in the grid's footer. Changes nothing.
class TConTitulos : public TZfForm
{
    Q_OBJECT

public:
    explicit TConTitulos(QWidget* parent = nullptr);

    TDmConTitulos* Dm = nullptr;
    TZfFiltro* FcDataBaixa = nullptr;
    TZfFiltro* FcContrato = nullptr;
    TZfFiltro* FcQuadra = nullptr;
    TZfFiltro* FcLote = nullptr;
    TZfFiltro* FcDataVencimento = nullptr;
    TZfFiltro* FcCPF_CNPJ = nullptr;
    TZfFiltro* FcNome = nullptr;
    TZfFiltro* FcSituacao = nullptr;
    TZfRodapeGrade* RodapeTitulos = nullptr;

    // Puts the sums of VALOR_TITULO and VALOR_PAGO over every row of the
    // result (zero without one) into the footer.
    void AtualizaRodape();

private:
    void MontaFiltros();
};
