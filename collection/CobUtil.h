#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text helpers of the collection engine. Texts are UTF-8; widths count characters, not bytes.

// The text reduced to its characters "0" to "9".
std::string OnlyNumber(std::string_view texto);
// Shorter: `fill` repeated in front up to `largura`; longer or equal: the leftmost `largura`
// characters.
std::string PadLeft(std::string_view texto, std::size_t largura, char fill = ' ');
// Shorter: `fill` repeated behind up to `largura`; longer or equal: the leftmost `largura`
// characters.
std::string PadRight(std::string_view texto, std::size_t largura, char fill = ' ');
// The decimal digits of n left-filled with "0" to `largura`; a longer number is left whole.
std::string IntToStrZero(std::int64_t n, std::size_t largura);
// The rightmost `n` characters (the whole text when shorter).
std::string RightStr(std::string_view texto, std::size_t n);
std::string Trim(std::string_view texto);
std::string TrimRight(std::string_view texto);
// Letters a to z in capitals; everything else as it stands.
std::string UpperAscii(std::string_view texto);
// The trimmed text as a whole decimal integer (optional sign), or nothing.
std::optional<std::int64_t> ParseInt(std::string_view texto);
// Number of characters of UTF-8 text (a stray byte counts as one character).
std::size_t Utf8Length(std::string_view texto);
// `n` characters from the 1-based character position `inicio` (fewer at the end of the text), as
// Pascal's Copy: reads fixed positions of a record line.
std::string Copy(std::string_view texto, std::size_t inicio, std::size_t n);
