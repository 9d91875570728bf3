#pragma once

class QWidget;
class TDmLote;

// "Gerar Boleto" and "Gerar Negociação" of the lot dialog: the open boleto
// of every ticked open installment, or a new one, rendered one PDF each (or,
// with carne, all in one PDF in the order of their due dates) and shown in the
// PDF viewer; the ticked installments that are paid, cancelled, deleted or
// whose client lacks the address a registered boleto needs get none. A
// message then says how many boletos were made, where the files are (a button
// opens the folder), whether the viewer could show them, and which
// installments got none (an error when none got one). The lot and the ticked
// installments must be saved (the boleto is issued from the stored rows); the
// installments' new nosso número and charged interest are shown in the grid.
// The installment grid's current row stays.
void GeraBoletosDoLote(TDmLote& dm, bool negociacao, bool carne, QWidget* dono);
