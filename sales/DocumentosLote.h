#pragma once

class QWidget;
class TDmLote;

// The documents of the lot dialog, printed from the stored lot and
// installments (the lot must be saved): the annual payment statement of a
// year asked first, and the quitação declaration, refused while any
// installment is open. Both open in the report preview.
void MostraInformePagamentos(TDmLote& dm, QWidget* dono);
void MostraDeclaracaoQuitacao(TDmLote& dm, QWidget* dono);
