#pragma once

#include <string>

class TCobBoleto;

// Base of the boleto document renderers. A collection links one through
// TCobBoleto::SetCobBoletoFC, which also sets the renderer's back reference; the renderer does not
// own the collection, and whichever of the two is destroyed first unlinks the other.
class TCobBoletoFCClass
{
public:
    TCobBoletoFCClass() = default;
    virtual ~TCobBoletoFCClass();
    TCobBoletoFCClass(const TCobBoletoFCClass&) = delete;
    TCobBoletoFCClass& operator=(const TCobBoletoFCClass&) = delete;

    TCobBoleto* CobBoleto() const { return FCobBoleto; }

    // Output file; without a folder the application folder is used, without a name "boleto".
    std::string NomeArquivo;
    // Folder of the bank logos ("<DirLogo>/104.bmp").
    std::string DirLogo = ".";
    std::string SoftwareHouse;
    bool MostrarProgresso = true;
    int IndiceImprimirIndividual = -1; // -1: every title of the list

    // Renders the collection's titles to a PDF document; raises ECobException on failure.
    virtual void GerarPDF() = 0;

private:
    friend class TCobBoleto;
    TCobBoleto* FCobBoleto = nullptr;
};
