#pragma once

// The record form header needs the complete dataset type.
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"

class TDmCliente;
class TZfFiltro;

// "Cadastro de Clientes": the client register of the signed-in user's
// company, searched by CPF/CNPJ and name; clients are included and altered
// in TFrmClienteEdit.
class TFrmCliente : public TZfForm
{
    Q_OBJECT

public:
    explicit TFrmCliente(QWidget* parent = nullptr);
    ~TFrmCliente() override;

    // Shows one client: clears, searches "ID=" + id and, when exactly that
    // row comes back, opens its edit dialog. Errors are shown, not raised.
    Q_INVOKABLE void AbreCliente(int id);

    TDmCliente* Dm = nullptr;
    TZfFiltro* FcCPF_CNPJ = nullptr;
    TZfFiltro* FcNome = nullptr;

private:
    void ZfCustomFormAntesSalvar();
    // Refuses to delete a client that lots, installments, boletos or
    // transfers still name, saying which.
    void ZfCustomFormAntesExcluir();
};
