#pragma once

#include <string>
#include <string_view>

// Brazilian taxpayer numbers: CPF (11 digits) and CNPJ (14 digits).

// Raise ECobException with the validator's messages ("CPF deve ter 11 dígitos. (Apenas números)",
// "CPF inválido !", "CPF inválido.", "CNPJ deve ter 14 dígitos. (Apenas números)", "CNPJ
// inválido.").
void ValidarCPF(std::string_view digitos);
void ValidarCNPJ(std::string_view digitos);
// "123.456.789-09" and "12.345.678/0001-95" (digits only in, exact length expected).
std::string FormatarCPF(std::string_view digitos);
std::string FormatarCNPJ(std::string_view digitos);
