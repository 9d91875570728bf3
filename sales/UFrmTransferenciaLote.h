#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class TDmLote;
class TZfDBDateEdit;
class TZfDBEdit;

// "Transferência de Cliente": the new owner and the date of the transfer row
// being appended to the lot's history (QuTransferencia of TDmLote).
class TFrmTransferenciaLote : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmTransferenciaLote(TDmLote& dm, QWidget* parent = nullptr);

    TZfDBEdit* edClienteAtual = nullptr;
    TZfDBEdit* edClienteNovo = nullptr;
    QPushButton* btAlterarCliente = nullptr;
    TZfDBDateEdit* edDataTransferencia = nullptr;
    QPushButton* btTransferir = nullptr;

    // The record search over the company's clients; a client picked becomes
    // the new owner, nothing changes when the search is cancelled.
    void btAlterarClienteClick();
    // Checks that a new owner and a date were given and asks for confirmation
    // naming the lot, its owner and the new one; closes with OK when confirmed.
    void btTransferirClick();

private:
    TDmLote& m_dm;
};

// The owner transfer of the lot on screen. Appends a history row (former
// owner, user, server date) and shows the dialog. When it closes with OK, the
// history row, the lot's new owner (with whatever else of the lot was pending)
// and the cancellation of the lot's open boletos (situation 3) are written in
// one transaction, and the lot stays in edit. Closed any other way, or on a
// failure (which propagates), nothing of the transfer is kept: the lot, its
// history and its boletos are as they were. True when the lot was transferred.
bool TransfereCliente(TDmLote& dm, QWidget* dono);
