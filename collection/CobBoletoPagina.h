#pragma once

class QImage;
class QPainter;
class TCobLinhaDados;
struct TCobDadosBoleto;
struct TCobModelo;

// Paints one boleto page: every element of the template filled with the data of one title.
// The painter's device sets the scale (its logical resolution); `logo` may be null, and then the
// logo box shows its alternative text. Raises ECobException "Modelo do boleto, linha N: ..." for
// a text that cannot be filled or a barcode that cannot be drawn.
void PintarPaginaBoleto(QPainter& painter, const TCobModelo& modelo, const TCobDadosBoleto& dados,
                        const TCobLinhaDados& titulo, const QImage& logo);
