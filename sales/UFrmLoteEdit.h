#pragma once

#include "forms/UZfFormEdit.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class TDmLote;
class TZfDBCheckBox;
class TZfDBComboBox;
class TZfDBDateEdit;
class TZfDBSpinEdit;
class TZfDBEdit;
class TZfDBLookupComboBox;
class TZfDBNumero;
class TZfQueryModel;

// "Cadastro de Lotes" edit dialog: one lot with its purchase data, its
// installment plan (with the installment operations) and its transfer
// history. Everything stays in the lot's cache until F5 saves the lot and
// its installments together, except deleting the plan and cancelling a
// boleto, which are written at once.
class TFrmLoteEdit : public TZfFormEdit
{
    Q_OBJECT

public:
    explicit TFrmLoteEdit(QWidget* owner = nullptr);

    TZfDBEdit* edContrato = nullptr;
    TZfDBEdit* edQuadra = nullptr;
    TZfDBEdit* edLote = nullptr;
    TZfDBLookupComboBox* cbSituacao = nullptr;
    TZfDBEdit* edCliente = nullptr;
    QPushButton* btAlterarCliente = nullptr;
    QPushButton* btVerCliente = nullptr;
    QPushButton* btTransferencia = nullptr;
    TZfDBDateEdit* edDataCompra = nullptr;
    TZfDBNumero* edValorEntrada = nullptr;
    TZfDBNumero* edValorCompra = nullptr;
    TZfDBNumero* edValorPago = nullptr;
    TZfDBNumero* edTotalParcelas = nullptr;
    TZfDBComboBox* cbIndiceReajuste = nullptr;
    TZfDBSpinEdit* edMesAniversario = nullptr;
    TZfDBCheckBox* ckReajusteNegativo = nullptr;
    QTabWidget* PageLote = nullptr;
    TZfDBEdit* edPrimeiraParcela = nullptr;
    TZfDBEdit* edUltimaParcela = nullptr;
    TZfDBEdit* edQuantidadeParcelas = nullptr;
    QPushButton* btGerarParcelas = nullptr;
    QPushButton* btAplicarValores = nullptr;
    QPushButton* btBaixarParcelas = nullptr;
    QPushButton* btExcluirParcelas = nullptr;
    QPushButton* btGerarBoleto = nullptr;
    QPushButton* btGerarNegociacao = nullptr;
    // The boletos of "Gerar Boleto" and "Gerar Negociação" in one PDF (a carnê).
    QCheckBox* ckCarne = nullptr;
    QPushButton* btEnviarEmail = nullptr;
    QPushButton* btInformePagamentos = nullptr;
    QPushButton* btDeclaracaoQuitacao = nullptr;
    QTableView* GridParcelas = nullptr;
    QTableView* GridTransferencias = nullptr;
    QTableView* GridReajustes = nullptr;
    QTableView* GridReajusteParcelas = nullptr;
    QPushButton* btDesfazerReajuste = nullptr;
    QMenu* PopupParcelas = nullptr;

    // The handlers of the dialog's buttons and of the installment grid.
    void btAlterarClienteClick();
    void sBitBtn1Click();
    void sBitBtn2Click();
    void btAplicarValoresClick();
    void btBaixarParcelasClick();
    void btExcluirParcelasClick();
    // The owner transfer (enabled when the lot had a client as the dialog opened).
    void btTransferenciaClick();
    // "Gerar Boleto" (normal) and "Gerar Negociação" (negociacao true).
    void btGerarBoletoClick(bool negociacao);
    // "Enviar por e-mail": the ticked installments' open boletos to the buyer.
    void btEnviarEmailClick();
    // The lot's documents, from its stored data.
    void btInformePagamentosClick();
    void btDeclaracaoQuitacaoClick();
    // Undoes the lot's last readjustment, after the question.
    void btDesfazerReajusteClick();
    void GridParcelasDblClick();
    // Toggles the selection mark of the row when the selection column is clicked.
    void GridParcelasMouseUp(int linha, int coluna);
    void S1Click();
    void S2Click();
    void Selecionarasprximas12parcelas1Click();
    void D1Click();

    // Chooses the lot's client, as often as wanted until the lot is saved;
    // only a lot without a client as the dialog opened may choose.
    void DefineCliente(const QVariant& idCliente);

private:
    void MontaCabecalho(QWidget* pai);
    void MontaParcelamento(QWidget* pagina);
    void MontaTransferencias(QWidget* pagina);
    void MontaReajustes(QWidget* pagina);
    void IniciaDialogo();
    void HabilitaBotoesCliente();
    void SegueGrade(QTableView* grade, TZfQueryModel* modelo);
    void ExecutaDialogo(class QDialog& dialogo);

    TDmLote* m_dm = nullptr;
    bool m_escolheCliente = false;
};
