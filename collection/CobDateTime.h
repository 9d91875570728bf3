#pragma once

#include "collection/CobDate.h"

#include <string>
#include <string_view>

// A date with the time of day in whole seconds; not set when its date is not set.
struct TCobDateTime
{
    TCobDate Data;
    int Hora = 0;
    int Minuto = 0;
    int Segundo = 0;

    bool IsSet() const { return Data.IsSet(); }
    // The workstation clock, local time.
    static TCobDateTime Agora();
    // "YYYY-MM-DDTHH:MM:SS" (or a space instead of "T"); raises ECobException otherwise.
    static TCobDateTime FromIso(std::string_view texto);
    std::string HHMMSS() const;
};
