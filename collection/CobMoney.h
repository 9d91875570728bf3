#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

// Amount of money as a signed 64-bit count of ten-thousandths (four decimals).
// Arithmetic is exact; conversions to cents and from floating point round half to even.
class TCobMoney
{
public:
    static constexpr std::int64_t Escala = 10000;

    constexpr TCobMoney() = default;
    static constexpr TCobMoney FromRaw(std::int64_t raw) { return TCobMoney(raw); }
    static constexpr TCobMoney FromCentavos(std::int64_t centavos)
    {
        return TCobMoney(centavos * 100);
    }
    // The value times 10 000 rounded to the nearest integer, ties to even.
    static TCobMoney FromDouble(double valor);
    // Decimal text with an optional sign and "." or "," as the decimal separator ("-1234.5",
    // "10,005"). Digits beyond the fourth decimal round half to even. Raises ECobException on
    // anything else.
    static TCobMoney FromText(std::string_view texto);

    constexpr std::int64_t Raw() const { return FRaw; }
    // The amount in cents, rounded half to even.
    std::int64_t Centavos() const;
    double ToDouble() const { return static_cast<double>(FRaw) / Escala; }
    // "1234.56" with at least two decimals (more when they are not zero).
    std::string ToText() const;

    constexpr bool IsZero() const { return FRaw == 0; }
    constexpr TCobMoney operator+(TCobMoney o) const { return TCobMoney(FRaw + o.FRaw); }
    constexpr TCobMoney operator-(TCobMoney o) const { return TCobMoney(FRaw - o.FRaw); }
    constexpr TCobMoney operator-() const { return TCobMoney(-FRaw); }
    constexpr TCobMoney& operator+=(TCobMoney o)
    {
        FRaw += o.FRaw;
        return *this;
    }
    constexpr auto operator<=>(const TCobMoney&) const = default;

private:
    constexpr explicit TCobMoney(std::int64_t raw) : FRaw(raw) {}
    std::int64_t FRaw = 0;
};

// Rounding of ABNT NBR 5891 to `casas` decimals (0 to 3): above half rounds up, below truncates,
// exactly half rounds up only when the last kept digit is odd. The sign is kept apart.
TCobMoney RoundABNT(TCobMoney valor, int casas = 2);
