/*
 * Validates and formats CPF and CNPJ numbers. The validators check length and digits, then
 * recompute both modulo 11 check digits with fixed weight tables and throw ECobException on a
 * mismatch. The formatters insert punctuation into digit strings of the expected length.
 */
#include "collection/CobDocumento.h"

#include "collection/CobException.h"

namespace {

// Modulo 11 check digit with the given weights over the first `n` digits (0 when the remainder
// is below 2, else 11 minus it).
int DigitoModulo11(std::string_view digitos, const int* pesos, std::size_t n)
{
    int soma = 0;
    // Every one of the first n characters must be a digit; both validators check this with
    // SoDigitos before calling.
    for (std::size_t i = 0; i < n; ++i)
        soma += (digitos[i] - '0') * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool SoDigitos(std::string_view texto)
{
    for (char c : texto)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

void ValidarCPF(std::string_view d)
{
    if (d.size() != 11 || !SoDigitos(d))
        throw ECobException("CPF deve ter 11 dígitos. (Apenas números)");
    // A run of one repeated digit is refused before the checksums, since 11111111111 would pass
    // them.
    if (d.find_first_not_of(d[0]) == std::string_view::npos)
        throw ECobException("CPF inválido !");
    static constexpr int Pesos1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Pesos2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // The second digit's weights also cover the first check digit, so both digits must match.
    if (DigitoModulo11(d, Pesos1, 9) != d[9] - '0' || DigitoModulo11(d, Pesos2, 10) != d[10] - '0')
        throw ECobException("CPF inválido.");
}

void ValidarCNPJ(std::string_view d)
{
    if (d.size() != 14 || !SoDigitos(d))
        throw ECobException("CNPJ deve ter 14 dígitos. (Apenas números)");
    static constexpr int Pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    if (DigitoModulo11(d, Pesos1, 12) != d[12] - '0' ||
        DigitoModulo11(d, Pesos2, 13) != d[13] - '0')
        throw ECobException("CNPJ inválido.");
}

std::string FormatarCPF(std::string_view d)
{
    // "12345678909" becomes "123.456.789-09"; 11 digits are expected.
    return std::string(d.substr(0, 3)) + "." + std::string(d.substr(3, 3)) + "." +
           std::string(d.substr(6, 3)) + "-" + std::string(d.substr(9, 2));
}

std::string FormatarCNPJ(std::string_view d)
{
    // "12345678000195" becomes "12.345.678/0001-95"; 14 digits are expected.
    return std::string(d.substr(0, 2)) + "." + std::string(d.substr(2, 3)) + "." +
           std::string(d.substr(5, 3)) + "/" + std::string(d.substr(8, 4)) + "-" +
           std::string(d.substr(12, 2));
}
