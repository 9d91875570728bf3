#pragma once

// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfDimob.h"
#endif

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "DIMOB" of the Relatórios tab: the year (the one that ended, at first),
// the rectifying option with the receipt number of the declaration it
// rectifies, a grid of the sales it declares (lot, buyer, CPF/CNPJ, contract
// as the file writes it, date, value, received in the year) and the list of
// problems to fix, refreshed whenever a choice changes. "Gravar Arquivo"
// reads everything again and writes the file only when no problem remains;
// "Dados do Declarante..." edits the company's declarant data.
class TFrmDimob : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmDimob(QWidget* parent = nullptr);

    QSpinBox* edAno = nullptr;
    QCheckBox* ckRetificadora = nullptr;
    QLineEdit* edRecibo = nullptr;
    QPushButton* btDeclarante = nullptr;
    QLabel* lbVendas = nullptr;
    QTableWidget* gdVendas = nullptr;
    QLabel* lbProblemas = nullptr;
    QListWidget* lsProblemas = nullptr;
    QLineEdit* edArquivo = nullptr;
    QPushButton* btGravar = nullptr;

    // Reads the declaration for the choices on screen and shows it.
    void Verifica();
    // Reads it again and writes the file; stops, showing the problems, while any remains.
    void Grava();
    void EditaDeclarante();

private:
    void Mostra();
    void EscolheArquivo();

    TDimob m_dimob;
};
