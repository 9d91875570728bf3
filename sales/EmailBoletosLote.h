#pragma once

class QWidget;
class TDmLote;

// "Enviar por e-mail" of the lot dialog: the open boletos of the ticked installments go to the
// buyer's e-mail, in the background with the progress window. Those already sent are sent again
// only after the clerk confirms; those that cannot go (no boleto, no e-mail, bad address) are
// named in a notice.
void EnviaBoletosDoLotePorEmail(TDmLote& dm, QWidget* dono);
