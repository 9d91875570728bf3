/*
 * Gives the local clock time with second resolution, parses "YYYY-MM-DDTHH:MM:SS" into date and
 * time fields, and writes the time as six digits. Agora caches, per thread, the last second it
 * converted.
 */
#include "collection/CobDateTime.h"

#include "collection/CobException.h"

#include <ctime>

TCobDateTime TCobDateTime::Agora()
{
    // Every title stamps its creation: a return file creates thousands within one second, and
    // the conversion to local time costs far more than reading the clock.
    thread_local std::time_t ultimo = -1;
    thread_local TCobDateTime valor;
    const std::time_t agora = std::time(nullptr);
    if (agora == ultimo)
        return valor;
    std::tm local{};
    localtime_r(&agora, &local);
    valor.Data = TCobDate::FromYMD(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                   static_cast<unsigned>(local.tm_mday));
    valor.Hora = local.tm_hour;
    valor.Minuto = local.tm_min;
    valor.Segundo = local.tm_sec;
    ultimo = agora;
    return valor;
}

TCobDateTime TCobDateTime::FromIso(std::string_view texto)
{
    auto erro = [&] {
        return ECobException("Data e hora inválidas: \"" + std::string(texto) +
                             "\" (use AAAA-MM-DDTHH:MM:SS)");
    };
    if (texto.size() != 19 || (texto[10] != 'T' && texto[10] != ' ') || texto[13] != ':' ||
        texto[16] != ':')
        throw erro();
    TCobDateTime r;
    try {
        r.Data = TCobDate::FromIso(texto.substr(0, 10));
    } catch (const ECobException&) {
        throw erro();
    }
    int* campos[3] = {&r.Hora, &r.Minuto, &r.Segundo};
    for (int i = 0; i < 3; ++i) {
        // Hour, minute and second sit at offsets 11, 14 and 17, two digits each.
        const char a = texto[11 + 3 * static_cast<std::size_t>(i)];
        const char b = texto[12 + 3 * static_cast<std::size_t>(i)];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            throw erro();
        *campos[i] = (a - '0') * 10 + (b - '0');
    }
    // Ranges are checked after parsing, so "24:00:00" and a second of 60 are refused.
    if (r.Hora > 23 || r.Minuto > 59 || r.Segundo > 59)
        throw erro();
    return r;
}

std::string TCobDateTime::HHMMSS() const
{
    std::string s(6, '0');
    const int campos[3] = {Hora, Minuto, Segundo};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each field becomes two digits, so 9:05:07 gives "090507".
        s[2 * i] = static_cast<char>('0' + campos[i] / 10 % 10);
        s[2 * i + 1] = static_cast<char>('0' + campos[i] % 10);
    }
    return s;
}
