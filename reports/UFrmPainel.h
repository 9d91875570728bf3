#pragma once

#include "reports/ZfPainelRecebiveis.h"

#include <QWidget>

class QChartView;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Painel": the receivables of the signed-in user's company at a glance. Received per month
// against what fell due (and what falls due next), overdue open installments by days late, the
// delinquency rate per month and the ten contracts that owe most; a double click on a contract
// opens its lot. "Atualizar" reads the figures again, and so does the end of a return run in this
// program; "Imprimir..." previews the panel on paper (TRelPainel), from where it prints or saves
// as PDF. "Abrir ao entrar" is the user's choice to have it open after signing in.
class TFrmPainel : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmPainel(QWidget* parent = nullptr);

    QLabel* lbPosicao = nullptr;
    QPushButton* btAtualizar = nullptr;
    QPushButton* btImprimir = nullptr;
    QCheckBox* ckAbrirAoEntrar = nullptr;
    QChartView* gfRecebimentos = nullptr;
    QChartView* gfAtraso = nullptr;
    QChartView* gfInadimplencia = nullptr;
    QTableWidget* gdDevedores = nullptr;

    // Reads every figure for the server's date and shows it.
    void Atualiza();
    const TPainelRecebiveis& Painel() const { return m_painel; }
    // Opens the lot of the contract on that row of the grid.
    void AbreLoteDaLinha(int linha);
    void Imprime();

private:
    void MostraDevedores();

    TPainelRecebiveis m_painel;
};
