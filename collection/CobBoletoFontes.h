#pragma once

#include <QStringList>

#include <string>

// The font families a boleto template's font is drawn with. For "DejaVu Sans" the faces shipped
// with the renderer ("DejaVu Sans Boleto", see modelos/fontes) come first: the same letters
// without hinting programs and with a direct character map, which the PDF writer embeds at a
// fraction of the cost; a character they lack falls back to the template's own family. Any
// other family is used as it is. Registers the shipped faces on the first call (needs a running
// QGuiApplication).
QStringList FamiliasDaFonte(const std::string& fonte);
