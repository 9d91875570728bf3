#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class TDmLote;
class TZfDateEdit;
class TZfEditNumerico;

// "Baixar Parcelas": settles the ticked installments of the lot (their count
// shown) with a paid total received on the payment date (today by default,
// never later).
class TFrmBaixarParcelas : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBaixarParcelas(TDmLote& dm, QWidget* parent = nullptr);

    QSpinBox* edQtdParcelas = nullptr;
    TZfEditNumerico* edValorPago = nullptr;
    TZfDateEdit* edDataPagamento = nullptr;
    QPushButton* btBaixarParcelas = nullptr;

private:
    TDmLote& m_dm;
};
