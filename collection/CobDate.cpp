/*
 * Stores a date as a day count from 1970-01-01 plus a set flag. Construction validates through
 * std::chrono and throws ECobException. The formatters and AddDays pass an unset date through,
 * giving zeros, an empty string or the date itself, and the other text forms are derived from
 * DDMMAAAA.
 */
#include "collection/CobDate.h"

#include "collection/CobException.h"

#include <ctime>

using namespace std::chrono;

namespace {

void DoisDigitos(std::string& s, unsigned n)
{
    // The % 10 on the tens keeps only the last two digits of larger values.
    s.push_back(static_cast<char>('0' + n / 10 % 10));
    s.push_back(static_cast<char>('0' + n % 10));
}

} // namespace

TCobDate::TCobDate(year_month_day ymd)
{
    if (!ymd.ok())
        throw ECobException("Data inválida.");
    // Days are counted from the Unix epoch, so dates before 1970 are negative.
    FDias = static_cast<std::int32_t>(sys_days(ymd).time_since_epoch().count());
    FSet = true;
}

TCobDate TCobDate::FromYMD(int ano, unsigned mes, unsigned dia)
{
    // FromYMD checks validity before calling the constructor, so its message can name the rejected
    // day, month and year.
    const year_month_day ymd{year(ano), month(mes), day(dia)};
    if (!ymd.ok())
        throw ECobException("Data inválida: " + std::to_string(dia) + "/" + std::to_string(mes) +
                            "/" + std::to_string(ano));
    return TCobDate(ymd);
}

TCobDate TCobDate::FromIso(std::string_view texto)
{
    auto erro = [&] {
        return ECobException("Data inválida: \"" + std::string(texto) + "\" (use AAAA-MM-DD)");
    };
    // Only the exact layout passes. "2024-3-05" fails here, any non-digit fails in the loop below,
    // and a day such as "2023-02-29" fails at ok().
    if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-')
        throw erro();
    int campos[3] = {0, 0, 0};
    const std::size_t inicio[3] = {0, 5, 8};
    const std::size_t tamanho[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < tamanho[i]; ++k) {
            const char c = texto[inicio[i] + k];
            if (c < '0' || c > '9')
                throw erro();
            campos[i] = campos[i] * 10 + (c - '0');
        }
    const year_month_day ymd{year(campos[0]), month(static_cast<unsigned>(campos[1])),
                             day(static_cast<unsigned>(campos[2]))};
    if (!ymd.ok())
        throw erro();
    return TCobDate(ymd);
}

TCobDate TCobDate::Hoje()
{
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX reentrant form, so the day follows the machine's time zone.
    localtime_r(&agora, &local);
    return FromYMD(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                   static_cast<unsigned>(local.tm_mday));
}

year_month_day TCobDate::Ymd() const
{
    return year_month_day(Dias());
}

int TCobDate::Ano() const
{
    return static_cast<int>(Ymd().year());
}

unsigned TCobDate::Mes() const
{
    return static_cast<unsigned>(Ymd().month());
}

unsigned TCobDate::Dia() const
{
    return static_cast<unsigned>(Ymd().day());
}

unsigned TCobDate::DiaDaSemana() const
{
    return weekday(Dias()).c_encoding();
}

TCobDate TCobDate::AddDays(int dias) const
{
    // An unset date stays unset however many days are added.
    if (!FSet)
        return *this;
    TCobDate d = *this;
    d.FDias += dias;
    return d;
}

std::string TCobDate::DDMMAAAA() const
{
    if (!FSet)
        return "00000000";
    const year_month_day ymd = Ymd();
    std::string s;
    s.reserve(8);
    DoisDigitos(s, static_cast<unsigned>(ymd.day()));
    DoisDigitos(s, static_cast<unsigned>(ymd.month()));
    const unsigned ano = static_cast<unsigned>(static_cast<int>(ymd.year()));
    // The year is written as two pairs, 2024 giving "20" then "24", so 5 March 2024 becomes
    // "05032024".
    DoisDigitos(s, ano / 100);
    DoisDigitos(s, ano % 100);
    return s;
}

std::string TCobDate::DDMMAA() const
{
    if (!FSet)
        return "000000";
    std::string s = DDMMAAAA();
    // This drops the century, so "05032024" becomes "050324".
    s.erase(4, 2);
    return s;
}

std::string TCobDate::Iso() const
{
    if (!FSet)
        return {};
    const std::string d = DDMMAAAA();
    return d.substr(4, 4) + "-" + d.substr(2, 2) + "-" + d.substr(0, 2);
}

std::strong_ordering TCobDate::operator<=>(const TCobDate& o) const
{
    if (FSet != o.FSet)
        return FSet ? std::strong_ordering::greater : std::strong_ordering::less;
    if (!FSet)
        return std::strong_ordering::equal;
    return FDias <=> o.FDias;
}
