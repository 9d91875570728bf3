#pragma once

#include "forms/UZfFormEdit.h"

class QLabel;
class TZfDBCPF_CNPJ;
class TZfDBCheckBox;
class TZfDBComboBox;
class TZfDBDateEdit;
class TZfDBEdit;
class TZfDBLookupComboBox;
class TZfDBMemo;
class TDmCliente;

// "Clientes": includes or alters one client of the client register.
class TFrmClienteEdit : public TZfFormEdit
{
    Q_OBJECT

public:
    explicit TFrmClienteEdit(QWidget* owner = nullptr);

    TZfDBComboBox* cbTipoPessoa = nullptr;
    TZfDBCPF_CNPJ* EdCPFCGC = nullptr;
    QLabel* lbCPFCNPJ = nullptr;
    TZfDBEdit* edRG = nullptr;
    QLabel* lbNome = nullptr;
    TZfDBEdit* edNome = nullptr;
    TZfDBDateEdit* edDataCadastro = nullptr;
    TZfDBCheckBox* ckAtivo = nullptr;
    TZfDBEdit* edEmail = nullptr;
    TZfDBEdit* edCelular = nullptr;
    TZfDBEdit* edCelular2 = nullptr;
    TZfDBEdit* edFixo = nullptr;
    TZfDBEdit* edCEP = nullptr;
    TZfDBEdit* edEndereco = nullptr;
    TZfDBEdit* edNumero = nullptr;
    TZfDBEdit* edComplemento = nullptr;
    TZfDBEdit* edBairro = nullptr;
    TZfDBEdit* edCidade = nullptr;
    TZfDBLookupComboBox* cbEstado = nullptr;
    TZfDBMemo* mmObservacao = nullptr;

    // Labels and document kind follow TIPO_PESSOA. When the user chose the
    // kind, a document that is not 11 characters is dropped from a new or
    // altered client that becomes "F".
    void AplicaTipoPessoa(bool escolhido);

protected:
    void FormShow() override;

private:
    void MontaLayout();
    void AoSairDoCEP();

    TDmCliente* m_dm = nullptr;
};
