#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// "Dados do Declarante da DIMOB": what the DIMOB needs of the signed-in
// user's company and the company register lacks (CPF of the person
// responsible, the Receita's municipality codes, the development's address,
// CEP, state and zone). "Salvar" checks and stores them; a wrong value keeps
// the dialog open with what was typed.
class TFrmDeclaranteDimob : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmDeclaranteDimob(QWidget* parent = nullptr);

    QLineEdit* edCpfResponsavel = nullptr;
    QLineEdit* edMunicipio = nullptr;
    QLineEdit* edEnderecoEmpreendimento = nullptr;
    QLineEdit* edCep = nullptr;
    QComboBox* cbUf = nullptr;
    QLineEdit* edMunicipioEmpreendimento = nullptr;
    QComboBox* cbZona = nullptr;

    void accept() override;
};
