#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class TDmLote;
class TZfEditNumerico;

// "Baixar Parcelas": settles the first installments of the lot with a paid total.
class TFrmBaixarParcelas : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBaixarParcelas(TDmLote& dm, QWidget* parent = nullptr);

    QSpinBox* edQtdParcelas = nullptr;
    TZfEditNumerico* edValorPago = nullptr;
    QPushButton* btBaixarParcelas = nullptr;

private:
    TDmLote& m_dm;
};
