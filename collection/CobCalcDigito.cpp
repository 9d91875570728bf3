/*
 * Computes a weighted check digit. Calcular walks the text from its last character, sums each
 * digit times a cycling weight, then turns the sum's remainder into the digit. CalculoPadrao
 * resets the settings that Calcular reads.
 */
#include "collection/CobCalcDigito.h"

void TCobCalcDigito::Calcular(std::string_view documento)
{
    const int passo = MultiplicadorInicial <= MultiplicadorFinal ? 1 : -1;
    int peso = MultiplicadorInicial;
    int soma = 0;
    for (auto it = documento.rbegin(); it != documento.rend(); ++it) {
        const int digito = (*it >= '0' && *it <= '9') ? *it - '0' : 0;
        int produto = digito * peso;
        // Under modulo 10 a two-digit product counts as the sum of its digits, so 7 × 2 = 14
        // counts as 5.
        if (Formula == frModulo10 && produto > 9)
            produto = produto / 10 + produto % 10;
        soma += produto;
        peso += passo;
        if ((passo > 0 && peso > MultiplicadorFinal) || (passo < 0 && peso < MultiplicadorFinal))
            peso = MultiplicadorInicial;
    }
    SomaDigitos = soma;
    // For example, "123" with weights 2..9 sums 6 + 6 + 4 = 16, leaving remainder 5 and digit 6.
    // Every formula other than frModulo11 takes the modulo 10 branch.
    if (Formula == frModulo11) {
        ModuloFinal = soma % 11;
        DigitoFinal = ModuloFinal < 2 ? 0 : 11 - ModuloFinal;
    } else {
        ModuloFinal = soma % 10;
        DigitoFinal = ModuloFinal == 0 ? 0 : 10 - ModuloFinal;
    }
}

void TCobCalcDigito::CalculoPadrao()
{
    MultiplicadorInicial = 2;
    MultiplicadorFinal = 9;
    Formula = frModulo11;
}
