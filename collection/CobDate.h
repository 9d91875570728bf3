#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

// A calendar date or "not set" (the zero date). A date that is not set sorts before every date
// and is written as zeros in files.
class TCobDate
{
public:
    constexpr TCobDate() = default;
    TCobDate(std::chrono::year_month_day ymd);
    // Raises ECobException when the day does not exist.
    static TCobDate FromYMD(int ano, unsigned mes, unsigned dia);
    // "YYYY-MM-DD"; raises ECobException with a Portuguese message on any other text.
    static TCobDate FromIso(std::string_view texto);
    // Today on the workstation clock (local time).
    static TCobDate Hoje();

    bool IsSet() const { return FSet; }
    std::chrono::year_month_day Ymd() const;
    std::chrono::sys_days Dias() const { return std::chrono::sys_days(std::chrono::days(FDias)); }
    int Ano() const;
    unsigned Mes() const;
    unsigned Dia() const;
    unsigned DiaDaSemana() const; // 0 Sunday ... 6 Saturday

    TCobDate AddDays(int dias) const;
    // Days from this date to `ate` (negative when `ate` is earlier); both must be set.
    int DiasAte(TCobDate ate) const { return ate.FDias - FDias; }

    std::string DDMMAAAA() const; // "00000000" when not set
    std::string DDMMAA() const;   // "000000" when not set
    std::string Iso() const;      // "" when not set

    std::strong_ordering operator<=>(const TCobDate& o) const;
    bool operator==(const TCobDate& o) const { return FSet == o.FSet && FDias == o.FDias; }

private:
    std::int32_t FDias = 0; // days since 1970-01-01
    bool FSet = false;
};
