#pragma once

#include "forms/UZfFormEdit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDmLote;
class TZfDateEdit;
class TZfEditNumerico;

// "Parcelas": edits the current installment of the lot in the lot's cache
// and lists the boletos issued for it, which can be cancelled. Save (F5)
// checks the payment or cancellation data the situation asks for; cancel
// (F6) drops only what was changed in this dialog.
class TFrmLoteParcelaEdit : public TZfFormEdit
{
    Q_OBJECT

public:
    explicit TFrmLoteParcelaEdit(TDmLote& dm, QWidget* owner = nullptr);

    void AcSalvarExecute() override;
    void AcCancelarExecute() override;
    void CancelarBoleto();

    QLineEdit* edParcela = nullptr;
    QComboBox* cbSituacao = nullptr;
    TZfEditNumerico* edValorTitulo = nullptr;
    QLineEdit* edJuros = nullptr;
    TZfEditNumerico* edDesconto = nullptr;
    QLineEdit* edValorTotal = nullptr;
    TZfEditNumerico* edValorPago = nullptr;
    TZfDateEdit* edDataVencimento = nullptr;
    TZfDateEdit* edDataEmissao = nullptr;
    TZfDateEdit* edDataBaixa = nullptr;
    TZfDateEdit* edDataCancelamento = nullptr;
    QLineEdit* edMensagem = nullptr;
    QTableView* GridBoletos = nullptr;
    QPushButton* btCancelarBoleto = nullptr;

private:
    void MontaLayout();
    void MostraParcela();
    void GravaParcela();
    void AtualizaTotal();

    TDmLote& m_dm;
};
