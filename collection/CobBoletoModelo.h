#pragma once

#include <string>
#include <string_view>
#include <vector>

// The boleto template: a small text format of our own that places boxes, texts, lines, the bank
// logo and the barcode on the page. Format (one instruction per line, "#" starts a comment,
// measures in millimetres from the top-left corner of the page, letter sizes in points):
//
//   pagina largura=210 altura=297 fonte="DejaVu Sans"
//   campo x= y= l= a= rotulo="..." valor="..." [tamanho=8] [tamanhorotulo=5.5] [negrito]
//         [alinhar=esquerda|centro|direita] [fundo=#RRGGBB] [semborda] [varias]
//   texto x= y= l= a= valor="..." [tamanho=8] [negrito] [alinhar=...] [cor=#RRGGBB] [varias]
//   linha x= y= x2= y2= [espessura=0.2] [tracejada]
//   logo x= y= l= a= [alternativo="CAIXA"] [cor=#RRGGBB]
//   codigobarras x= y= valor="..." [a=13] [modulo=0.254] [razao=3]
//
// A value is a word without blanks or a text in double quotes (\" a quote, \\ a backslash, \n a
// line break). "campo" is a framed box with a small caption on top and its value below; "varias"
// lets a value take several lines. The texts of rotulo and valor are filled from the document data
// (see CobBoletoTexto.h).
enum class TCobAlinhamento
{
    Esquerda,
    Centro,
    Direita
};

struct TCobElementoModelo
{
    enum TTipo
    {
        Campo,
        Texto,
        Linha,
        Logo,
        CodigoBarras
    };

    TTipo Tipo = Campo;
    int LinhaModelo = 0; // line of the template text, for messages
    double X = 0, Y = 0, L = 0, A = 0;
    double X2 = 0, Y2 = 0; // end of a line
    std::string Rotulo;
    std::string Valor;
    double Tamanho = 8;
    double TamanhoRotulo = 5.5;
    bool Negrito = false;
    TCobAlinhamento Alinhar = TCobAlinhamento::Esquerda;
    bool VariasLinhas = false;
    bool Borda = true;
    std::string Fundo; // "#RRGGBB", empty: none
    std::string Cor = "#000000";
    double Espessura = 0.2;
    bool Tracejada = false;
    double Modulo = 0.254; // narrow bar of the barcode
    double Razao = 3;      // wide to narrow
    std::string Alternativo = "CAIXA";
};

struct TCobModelo
{
    double Largura = 210;
    double Altura = 297;
    std::string Fonte = "DejaVu Sans";
    std::vector<TCobElementoModelo> Elementos;
};

// Reads a template; raises ECobException "Modelo do boleto, linha N: ..." on the first fault
// (unknown instruction or attribute, missing or bad value, element outside the page).
TCobModelo LerModelo(std::string_view texto);
