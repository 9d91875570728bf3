#pragma once

#include <QString>

// Check digits of the Brazilian taxpayer numbers (modulus 11).

// Accepts the 11 bare digits or the 14-character "000.000.000-00" layout.
// Eleven equal digits are invalid.
bool ValidaCPF(const QString& cpf);

// Accepts the 14 bare digits or the 18-character "00.000.000/0000-00" layout.
// Fourteen equal digits are invalid.
bool ValidaCNPJ(const QString& cnpj);
