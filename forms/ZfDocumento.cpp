/*
 * Checks Brazilian CPF and CNPJ numbers, bare or punctuated. Each validator picks the digit
 * positions from the text's length and separators, and gathers the digits with Digitos. It refuses
 * a number made of one repeated digit. It then recomputes both check digits with
 * DigitoVerificador, the first over the leading digits and the second over those plus the first
 * check digit, and compares them with the last two.
 */
#include "forms/ZfDocumento.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

// The characters at the given 1-based positions, when every one is a digit.
bool Digitos(const QString& texto, std::span<const int> posicoes, std::vector<int>& digitos)
{
    digitos.clear();
    for (const int posicao : posicoes) {
        // Positions are 1-based, so position 1 reads index 0. Callers check the length first, so
        // every position falls inside the text.
        const QChar c = texto.at(posicao - 1);
        if (c < u'0' || c > u'9')
            return false;
        // Digits are stored in the order of the positions. The vector was cleared first, so it
        // holds only this number.
        digitos.push_back(c.unicode() - u'0');
    }
    return true;
}

bool SeparadoresEm(const QString& texto, std::initializer_list<std::pair<int, char16_t>> marcas)
{
    // Each pair is a 1-based position and the character required there.
    return std::all_of(marcas.begin(), marcas.end(),
                       [&texto](const auto& m) { return texto.at(m.first - 1) == m.second; });
}

bool TodosIguais(const std::vector<int>& digitos)
{
    return std::all_of(digitos.begin(), digitos.end(),
                       [&digitos](int d) { return d == digitos.front(); });
}

int DigitoVerificador(const std::vector<int>& digitos, std::span<const int> pesos)
{
    int soma = 0;
    // Only as many digits as there are weights are summed: 9 weights cover the first 9 digits, and
    // 10 weights also take in the first check digit.
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += digitos.at(i) * pesos[i];
    const int resto = soma % 11;
    // A remainder of 0 or 1 gives 0, otherwise 11 - remainder. For example, a sum of 54 leaves 10
    // and gives 1.
    return resto > 1 ? 11 - resto : 0;
}

} // namespace

bool ValidaCPF(const QString& cpf)
{
    static constexpr std::array<int, 11> seguidos = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Positions of the digits in "000.000.000-00", skipping the '.' at 4 and 8 and the '-' at 12.
    static constexpr std::array<int, 11> formatados = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14};
    std::vector<int> d;
    // A 14-character text without these separators is refused.
    if (cpf.size() == 14 && SeparadoresEm(cpf, {{4, u'.'}, {8, u'.'}, {12, u'-'}})) {
        if (!Digitos(cpf, formatados, d))
            return false;
    } else if (cpf.size() == 11) {
        if (!Digitos(cpf, seguidos, d))
            return false;
    } else {
        return false;
    }
    // 111.111.111-11 passes the sums (54 % 11 = 10 gives 1 for both digits), so repeated digits
    // are refused here.
    if (TodosIguais(d))
        return false;
    static constexpr std::array<int, 9> pesos1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 10> pesos2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // d.at(9) and d.at(10) are the two check digits, the 10th and 11th.
    return DigitoVerificador(d, pesos1) == d.at(9) && DigitoVerificador(d, pesos2) == d.at(10);
}

bool ValidaCNPJ(const QString& cnpj)
{
    static constexpr std::array<int, 14> seguidos = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Positions of the digits in "00.000.000/0000-00", skipping 3, 7, 11 and 16.
    static constexpr std::array<int, 14> formatados = {1,  2,  4,  5,  6,  8,  9,
                                                       10, 12, 13, 14, 15, 17, 18};
    std::vector<int> d;
    if (cnpj.size() == 18 && SeparadoresEm(cnpj, {{3, u'.'}, {7, u'.'}, {11, u'/'}, {16, u'-'}})) {
        if (!Digitos(cnpj, formatados, d))
            return false;
    } else if (cnpj.size() == 14) {
        if (!Digitos(cnpj, seguidos, d))
            return false;
    } else {
        return false;
    }
    if (TodosIguais(d))
        return false;
    // The weights run 5 down to 2 and then 9 down to 2. The second set adds a 6 in front, so the
    // first check digit gets weight 2.
    static constexpr std::array<int, 12> pesos1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> pesos2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The 13th and 14th digits are the check digits.
    return DigitoVerificador(d, pesos1) == d.at(12) && DigitoVerificador(d, pesos2) == d.at(13);
}
