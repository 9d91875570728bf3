#pragma once

class QWidget;
class TDmLote;

// The documents of the lot dialog, printed from the stored lot and
// installments (the lot must be saved): the annual payment statement of a
// year asked first (refused for a year before the purchase or after the
// contract was paid off; the buyer asked when the lot changed hands in the
// year; payments without a date shown first), and the quitação declaration,
// refused with the figures that keep the contract from being paid off. Both
// open in the report preview.
void MostraInformePagamentos(TDmLote& dm, QWidget* dono);
void MostraDeclaracaoQuitacao(TDmLote& dm, QWidget* dono);
