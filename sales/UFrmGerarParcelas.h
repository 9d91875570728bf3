#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class TDmLote;
class TZfDateEdit;
class TZfEditNumerico;

// "Gerar Parcelamento": the first due date and the number of installments
// (both kept in the lot as they are typed) and the installment value, which
// starts as the value that completes the lot's price (fuValorParcelaProposto)
// and follows the quantity until the clerk types one; the button creates the
// installments the plan lacks and closes with OK.
class TFrmGerarParcelas : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGerarParcelas(TDmLote& dm, QWidget* parent = nullptr);

    TZfDateEdit* edPrimeiraParcela = nullptr;
    QSpinBox* edQuantidadeParcelas = nullptr;
    TZfEditNumerico* edValorParcela = nullptr;
    QPushButton* btGerarParcelas = nullptr;

private:
    void GravaNoLote();
    void PropoeValor();
    void Gerar();

    TDmLote& m_dm;
    bool m_valorDigitado = false;
};
