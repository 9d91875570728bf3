#pragma once

#include "collection/CobBoletoFC.h"
#include "collection/CobBoletoModelo.h"

#include <optional>
#include <string>

// Renders the collection's titles into one PDF document, one page per title, from a boleto
// template (format in CobBoletoModelo.h). Needs a running QGuiApplication (fonts); under
// QT_QPA_PLATFORM=offscreen it needs no display.
//
// Errors (ECobException, nothing written, an existing file left as it was): no collection, an
// empty list, a template that is not set, missing or invalid, a title whose numbers cannot be
// built, a file that cannot be written.
class TCobBoletoPDF : public TCobBoletoFCClass
{
public:
    // The template: a file path when the text contains ".modelo" (any letter case) and no line
    // break, otherwise the template text itself. A relative path is taken from the current
    // working folder.
    std::string ArquivoModelo = "Boleto.modelo";
    // The bank logo (BMP, PNG or JPEG); empty: DirLogo + "/" + bank number in three digits +
    // ".bmp" (or ".png"). A missing file is no error: the logo box then shows the bank's name.
    std::string ArquivoLogo;

    // Writes NomeArquivo with the extension ".pdf" (without a folder: the application folder,
    // without a name: "boleto"), replacing an existing file.
    void GerarPDF() override;

    // Full path of the last document written.
    const std::string& ArquivoGerado() const { return FArquivoGerado; }

    // The template shipped with the program (collection/modelos/Boleto.modelo).
    static std::string ModeloPadrao();

private:
    // The template read: parsed again only when its text changes, not for every document.
    const TCobModelo& Modelo();

    std::string FArquivoGerado;
    std::string FTextoModelo;
    std::optional<TCobModelo> FModelo;
};
