#pragma once

class QWidget;
class TDmLote;

// "Gerar Boleto" and "Gerar Negociação" of the lot dialog: the open boleto
// of every ticked open installment, or a new one, rendered one PDF each and
// shown in the PDF viewer; the ticked installments that are paid, cancelled or
// deleted get none and are named in a notice (an error when none was open). The lot and the ticked
// installments must be saved (the boleto is issued from the stored rows); the installments' new
// nosso número and charged interest are shown in the grid. The installment grid's current row
// stays.
void GeraBoletosDoLote(TDmLote& dm, bool negociacao, QWidget* dono);
