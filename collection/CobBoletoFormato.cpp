/*
 * Brazilian text forms for money, decimals, dates, CPF/CNPJ and postal codes. Each is a standalone
 * function with no shared state.
 */
#include "collection/CobBoletoFormato.h"

#include "collection/CobDocumento.h"
#include "collection/CobUtil.h"

#include <cmath>
#include <cstdio>

std::string FormatarValor(TCobMoney valor)
{
    const std::int64_t centavos = valor.Centavos();
    // The negation is done on the unsigned value, so even the most negative cent count gets its
    // magnitude.
    const std::uint64_t absoluto = centavos < 0 ? 0 - static_cast<std::uint64_t>(centavos)
                                                : static_cast<std::uint64_t>(centavos);
    const std::string inteiro = std::to_string(absoluto / 100);
    std::string texto = centavos < 0 ? "-" : "";
    for (std::size_t i = 0; i < inteiro.size(); ++i) {
        // A point goes before each digit that starts a group of three counted from the right:
        // "1234567" gets points before indexes 1 and 4, giving "1.234.567".
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            texto.push_back('.');
        texto.push_back(inteiro[i]);
    }
    texto.push_back(',');
    texto += IntToStrZero(static_cast<std::int64_t>(absoluto % 100), 2);
    return texto;
}

std::string FormatarReais(TCobMoney valor)
{
    return "R$ " + FormatarValor(valor);
}

std::string FormatarDecimal(double valor, int casas)
{
    if (!std::isfinite(valor))
        return {};
    char texto[64];
    // snprintf writes the C locale's decimal point, and only a '.' is turned into a comma.
    std::snprintf(texto, sizeof texto, "%.*f", casas, valor);
    std::string resultado = texto;
    for (char& c : resultado)
        if (c == '.')
            c = ',';
    return resultado;
}

std::string FormatarDecimalCurto(double valor)
{
    std::string texto = FormatarDecimal(valor, 4);
    // The comma check also returns the empty text of a non-finite value before back() is reached.
    if (texto.find(',') == std::string::npos)
        return texto;
    // Stripping stops at the comma, so "2,5000" becomes "2,5" and "2,0000" becomes "2".
    while (texto.back() == '0')
        texto.pop_back();
    if (texto.back() == ',')
        texto.pop_back();
    return texto;
}

std::string FormatarData(TCobDate data)
{
    if (!data.IsSet())
        return {};
    const std::string d = data.DDMMAAAA();
    return d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4);
}

std::string FormatarCPFCNPJ(std::string_view texto)
{
    const std::string digitos = OnlyNumber(texto);
    // The sizes match only when the text held nothing but digits, so already punctuated text such
    // as "123.456.789-09" comes back unchanged.
    if (digitos.size() == 11 && digitos.size() == texto.size())
        return FormatarCPF(digitos);
    if (digitos.size() == 14 && digitos.size() == texto.size())
        return FormatarCNPJ(digitos);
    return std::string(texto);
}

std::string FormatarCEP(std::string_view texto)
{
    if (texto.size() == 8 && OnlyNumber(texto).size() == 8)
        return std::string(texto.substr(0, 5)) + "-" + std::string(texto.substr(5));
    return std::string(texto);
}
