#pragma once

#include <QDialog>

class QPushButton;
class TDmLote;
class TZfEditNumerico;

// "Aplicar Valores": gives the selected installments of the lot a new value.
class TFrmAplicarValores : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAplicarValores(TDmLote& dm, QWidget* parent = nullptr);

    TZfEditNumerico* edValorParcela = nullptr;
    QPushButton* btAplicar = nullptr;

private:
    TDmLote& m_dm;
};
