#pragma once

#include <string_view>

enum TCobFormulaDigito
{
    frModulo11,
    frModulo10PIS,
    frModulo10
};

// Weighted-digit check calculator. Digits are taken from the rightmost; a character that is not a
// digit counts as 0. The weight starts at MultiplicadorInicial, moves one step towards
// MultiplicadorFinal after each digit and wraps back to MultiplicadorInicial past it.
class TCobCalcDigito
{
public:
    int MultiplicadorInicial = 2;
    int MultiplicadorFinal = 9;
    TCobFormulaDigito Formula = frModulo11;

    // Runs the calculation; the results are in SomaDigitos, ModuloFinal and DigitoFinal.
    void Calcular(std::string_view documento);
    // Back to weights 2..9, modulo 11.
    void CalculoPadrao();

    int SomaDigitos = 0;
    int ModuloFinal = 0; // remainder of the sum
    int DigitoFinal = 0; // frModulo11: 0 when R < 2 else 11 - R; frModulo10: 10 - R, 0 for 10
};
