#pragma once

// The record form header needs the complete dataset type.
#include "banking/ZfBoletoNoBanco.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"

#include <vector>

class QLineEdit;
class QToolButton;
class QWidget;
class TDmLote;
class TZfFiltro;
class TZfQuery;

// "Cadastro de Lotes": the lots of the signed-in user's company with their
// buyers, a quick-locate bar over the rows found and the search by contract,
// block, lot and client; lots are included and altered in TFrmLoteEdit.
class TFrmLote : public TZfForm
{
    Q_OBJECT

public:
    explicit TFrmLote(QWidget* parent = nullptr);
    ~TFrmLote() override;

    TDmLote* Dm = nullptr;
    TZfFiltro* FcContrato = nullptr;
    TZfFiltro* FcQuadra = nullptr;
    TZfFiltro* FcLote = nullptr;
    QWidget* pnFiltroCliente = nullptr;
    TZfFiltro* FcCPF_CNPJ = nullptr;
    TZfFiltro* FcNome = nullptr;

    // Quick locate: contract, block, lot, CPF/CNPJ, client name.
    QLineEdit* edLocContrato = nullptr;
    QLineEdit* edLocQuadra = nullptr;
    QLineEdit* edLocLote = nullptr;
    QLineEdit* edLocCPF_CNPJ = nullptr;
    QLineEdit* edLocNome = nullptr;
    QToolButton* btLimpaLocalizacao = nullptr;

    // Searches the lot and opens it in its dialog (the receivables panel's contracts).
    Q_INVOKABLE void AbreLote(int id);

    // Moves to the first loaded lot whose columns start with the typed texts.
    void LocalizaRapido();
    void LimpaLocalizacao();

private:
    void MontaLocalizacao();
    void MontaFiltros();
    void ZfCustomFormAntesPesquisar();
    void ZfCustomFormAntesSalvar();
    // Saving a lot whose down payment plus installments is not its price asks
    // first, naming the three figures; "Não" stops the save silently.
    void ConfirmaValorDaCompra(const TZfQuery& lote);
    void ZfCustomFormAposLimpar();
    void EsvaziaLocalizacao();
    // What the save changes of installments whose boletos the bank holds
    // reaches the bank: a new due date or value, a payment by other means.
    void AcompanhaParcelasNoBanco();

    // The lot's installments with an open boleto at the bank, read before the save.
    std::vector<TParcelaNoBanco> m_parcelasNoBanco;
};
