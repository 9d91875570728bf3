#pragma once

#include "forms/UZfForm.h"

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QTableView;
class TDmBoletosNoBanco;
class TZfFiltro;

// "Boletos no Banco": the company's boletos by their state at the bank, with
// filters (state, due-date period, contract), totals, the history of the
// current boleto and the actions on it: send a rejected registration again,
// cancel (queuing the write-off of a boleto the bank holds), ask the
// write-off again. Rejected boletos stand out in red.
class TConBoletosNoBanco : public TZfForm
{
    Q_OBJECT

public:
    explicit TConBoletosNoBanco(QWidget* parent = nullptr);

    TDmBoletosNoBanco* Dm = nullptr;
    TZfFiltro* FcPeriodo = nullptr;
    TZfFiltro* FcContrato = nullptr;
    QComboBox* cbEstado = nullptr; // "Todos" or one state
    QLabel* lbTotais = nullptr;
    QTableView* GridHistorico = nullptr;
    QAction* AcReenviarRegistro = nullptr;
    QAction* AcCancelarBoleto = nullptr;
    QAction* AcPedirBaixa = nullptr;

    // "12 boletos, valor 3.450,00; 2 rejeitados".
    QString TextoTotais() const;

    void AcReenviarRegistroExecute();
    void AcCancelarBoletoExecute();
    void AcPedirBaixaExecute();

private:
    void ZfCustomFormAntesPesquisar();
    void MontaHistorico();
    void MontaAcoes();
    void AtualizaRodape();
    void MostraHistorico();
    int BoletoAtual() const;
    // Runs the change in one transaction and searches again, keeping the row.
    void Altera(const std::function<void(int)>& alteracao, const QString& aviso);
};
