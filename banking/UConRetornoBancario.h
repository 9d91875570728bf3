#pragma once

#include "forms/UZfForm.h"

class QCheckBox;
class QLabel;
class TDmConRetornoBancario;
class TZfFiltro;
enum class TTipoCampo;

// "Consulta de Retorno Bancário": the paid return events of the company by
// payment period, client, contract, block, lot and settlement state: what
// the payer paid, interest and discount, the bank's fee and the net amount
// credited, with the total paid under the grid.
class TConRetornoBancario : public TZfForm
{
    Q_OBJECT

public:
    explicit TConRetornoBancario(QWidget* parent = nullptr);

    TDmConRetornoBancario* Dm = nullptr;
    TZfFiltro* FcPeriodo = nullptr;
    TZfFiltro* FcCPF_CNPJ = nullptr; // applied through the client, by the screen
    TZfFiltro* FcNome = nullptr;     // applied through the client, by the screen
    TZfFiltro* FcContrato = nullptr;
    TZfFiltro* FcQuadra = nullptr;
    TZfFiltro* FcLote = nullptr;
    QCheckBox* ckBaixados = nullptr; // ticked, unticked or grayed (no condition)
    QLabel* lbTotalPago = nullptr;   // the grid's footer

    // "###,##0.00" of the sum of the listed VALOR_PAGO.
    QString TextoRodape() const;

private:
    void ZfCustomFormAntesPesquisar();
    TZfFiltro* NovoFiltro(const char* nome, const QString& rotulo, const QString& campo,
                          TTipoCampo tipo, QWidget* dono);
    void AtualizaRodape();
};
