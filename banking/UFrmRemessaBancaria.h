#pragma once

// The record form header needs the complete dataset type.
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class TDmRemessaBancaria;

// "Remessa Bancária": the open boletos of the signed-in user's company not
// yet sent to the bank, with the total of their values, the instructions
// waiting (write-offs, due-date and value changes) listed apart, the count
// of each, and "Gerar Remessa", which writes them all into one numbered
// remittance file in the configured folder and marks them sent.
class TFrmRemessaBancaria : public TZfForm
{
    Q_OBJECT

public:
    explicit TFrmRemessaBancaria(QWidget* parent = nullptr);

    TDmRemessaBancaria* Dm = nullptr;
    QAction* AcGerarRemessa = nullptr;
    QLineEdit* edDiretorio = nullptr;
    // The footer of "Valor Titulo": the sum over all listed boletos.
    QLabel* lbTotalValorTitulo = nullptr;
    // "Registros: N  Instruções: M".
    QLabel* lbContagens = nullptr;
    QTableView* GridInstrucoes = nullptr;

    void AcGerarRemessaExecute();
    // The footer text: the sum of VALOR_TITULO of every row, "###,##0.00".
    QString TotalValorTitulo() const;

private:
    void MontaRodape();
    void MontaInstrucoes();
    void AtualizaRodape();
};
