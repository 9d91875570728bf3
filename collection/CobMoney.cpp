#include "collection/CobMoney.h"

#include "collection/CobException.h"

#include <cmath>
#include <limits>

namespace {

// q rounded by the remainder r of a division by `divisor`, ties to even (r has the sign of q).
std::int64_t ArredondaMeioPar(std::int64_t q, std::int64_t r, std::int64_t divisor)
{
    const std::int64_t sinal = r < 0 ? -1 : 1;
    const std::int64_t resto = r < 0 ? -r : r;
    if (resto * 2 > divisor || (resto * 2 == divisor && q % 2 != 0))
        return q + sinal;
    return q;
}

[[noreturn]] void ValorInvalido(std::string_view texto)
{
    throw ECobException("Valor monetário inválido: \"" + std::string(texto) + "\"");
}

} // namespace

TCobMoney TCobMoney::FromDouble(double valor)
{
    const double escalado = std::nearbyint(valor * Escala);
    if (!std::isfinite(escalado) || std::fabs(escalado) >= 9.2e18)
        throw ECobException("Valor monetário fora do limite: " + std::to_string(valor));
    return TCobMoney(static_cast<std::int64_t>(escalado));
}

TCobMoney TCobMoney::FromText(std::string_view texto)
{
    std::string_view t = texto;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    bool negativo = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negativo = t.front() == '-';
        t.remove_prefix(1);
    }
    constexpr std::int64_t limite = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t raw = 0;
    int decimais = 0;
    bool separador = false;
    bool algumDigito = false;
    int primeiroExcedente = -1; // first digit beyond the fourth decimal
    bool restoNaoZero = false;  // any non-zero digit after that one
    for (char c : t) {
        if (c == '.' || c == ',') {
            if (separador)
                ValorInvalido(texto);
            separador = true;
            continue;
        }
        if (c < '0' || c > '9')
            ValorInvalido(texto);
        algumDigito = true;
        if (separador && decimais == 4) {
            if (primeiroExcedente < 0)
                primeiroExcedente = c - '0';
            else if (c != '0')
                restoNaoZero = true;
            continue;
        }
        if (raw > limite)
            throw ECobException("Valor monetário fora do limite: \"" + std::string(texto) + "\"");
        raw = raw * 10 + (c - '0');
        if (separador)
            ++decimais;
    }
    if (!algumDigito)
        ValorInvalido(texto);
    for (; decimais < 4; ++decimais) {
        if (raw > limite)
            throw ECobException("Valor monetário fora do limite: \"" + std::string(texto) + "\"");
        raw *= 10;
    }
    if (primeiroExcedente > 5 || (primeiroExcedente == 5 && (restoNaoZero || raw % 2 != 0)))
        ++raw;
    return TCobMoney(negativo ? -raw : raw);
}

std::int64_t TCobMoney::Centavos() const
{
    return ArredondaMeioPar(FRaw / 100, FRaw % 100, 100);
}

std::string TCobMoney::ToText() const
{
    const std::uint64_t absoluto =
        FRaw < 0 ? 0 - static_cast<std::uint64_t>(FRaw) : static_cast<std::uint64_t>(FRaw);
    std::string decimais = std::to_string(absoluto % Escala);
    decimais.insert(0, 4 - decimais.size(), '0');
    while (decimais.size() > 2 && decimais.back() == '0')
        decimais.pop_back();
    // Appended piece by piece: "-" + std::to_string(...) makes g++ 12 at -O3
    // warn about an overlap that cannot happen (-Wrestrict).
    std::string texto = FRaw < 0 ? "-" : "";
    texto += std::to_string(absoluto / Escala);
    texto += '.';
    texto += decimais;
    return texto;
}

TCobMoney RoundABNT(TCobMoney valor, int casas)
{
    if (casas < 0 || casas > 3)
        throw ECobException("Casas decimais inválidas para arredondamento: " +
                            std::to_string(casas));
    std::int64_t divisor = 1;
    for (int i = casas; i < 4; ++i)
        divisor *= 10;
    const bool negativo = valor.Raw() < 0;
    const std::int64_t absoluto = negativo ? -valor.Raw() : valor.Raw();
    std::int64_t mantido = absoluto / divisor;
    const std::int64_t descartado = absoluto % divisor;
    // Above half rounds up; exactly half only when the last kept digit is odd (a fixed-point amount
    // has no digits beyond the ones held, so nothing else can follow the discarded "5").
    if (descartado * 2 > divisor || (descartado * 2 == divisor && mantido % 2 != 0))
        ++mantido;
    const std::int64_t raw = mantido * divisor;
    return TCobMoney::FromRaw(negativo ? -raw : raw);
}
