/*
 * Provides UTF-8 text helpers whose widths count characters. Utf8Length and OffsetCaractere fall
 * back to byte counts when SoAscii holds. Cuts made at OffsetCaractere never split a multi-byte
 * character. The trim, case and parse helpers work byte by byte and act only on ASCII blanks,
 * letters and digits.
 */
#include "collection/CobUtil.h"

#include "collection/CobEncoding.h"

#include <limits>

namespace {

// Byte offset where the character number `n` starts (the size when the text is shorter).
std::size_t OffsetCaractere(std::string_view texto, std::size_t n)
{
    // Pure ASCII has one byte per character, so the answer is n capped at the size.
    if (SoAscii(texto))
        return n < texto.size() ? n : texto.size();
    std::size_t pos = 0;
    // Walks one character at a time and never goes past the text's size.
    for (std::size_t i = 0; i < n && pos < texto.size(); ++i)
        pos += Utf8Caractere(texto, pos).Bytes;
    return pos;
}

bool EhBranco(char c)
{
    // Only these six ASCII bytes count as blanks.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

std::size_t Utf8Length(std::string_view texto)
{
    if (SoAscii(texto))
        return texto.size();
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < texto.size(); ++n)
        pos += Utf8Caractere(texto, pos).Bytes;
    return n;
}

std::string OnlyNumber(std::string_view texto)
{
    std::string r;
    r.reserve(texto.size());
    for (char c : texto)
        if (c >= '0' && c <= '9')
            r.push_back(c);
    return r;
}

std::string PadLeft(std::string_view texto, std::size_t largura, char fill)
{
    const std::size_t tamanho = Utf8Length(texto);
    // PadLeft("ação", 2) gives "aç", which is 3 bytes.
    if (tamanho >= largura)
        return std::string(texto.substr(0, OffsetCaractere(texto, largura)));
    std::string r(largura - tamanho, fill);
    r.append(texto);
    return r;
}

std::string PadRight(std::string_view texto, std::size_t largura, char fill)
{
    const std::size_t tamanho = Utf8Length(texto);
    if (tamanho >= largura)
        return std::string(texto.substr(0, OffsetCaractere(texto, largura)));
    std::string r(texto);
    r.append(largura - tamanho, fill);
    return r;
}

std::string IntToStrZero(std::int64_t n, std::size_t largura)
{
    std::string digitos = std::to_string(n);
    // The zeros go after a minus sign, and the width includes the sign: -5 at width 4 gives
    // "-005".
    if (digitos.size() < largura)
        digitos.insert(n < 0 ? 1 : 0, largura - digitos.size(), '0');
    return digitos;
}

std::string RightStr(std::string_view texto, std::size_t n)
{
    const std::size_t tamanho = Utf8Length(texto);
    if (tamanho <= n)
        return std::string(texto);
    // Starts at character tamanho − n: RightStr("ABCDE", 2) begins at character 3 and gives "DE".
    return std::string(texto.substr(OffsetCaractere(texto, tamanho - n)));
}

std::string Trim(std::string_view texto)
{
    std::size_t inicio = 0;
    std::size_t fim = texto.size();
    while (inicio < fim && EhBranco(texto[inicio]))
        ++inicio;
    while (fim > inicio && EhBranco(texto[fim - 1]))
        --fim;
    return std::string(texto.substr(inicio, fim - inicio));
}

std::string TrimRight(std::string_view texto)
{
    std::size_t fim = texto.size();
    while (fim > 0 && EhBranco(texto[fim - 1]))
        --fim;
    return std::string(texto.substr(0, fim));
}

std::string UpperAscii(std::string_view texto)
{
    std::string r(texto);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::optional<std::int64_t> ParseInt(std::string_view texto)
{
    const std::string t = Trim(texto);
    std::size_t i = 0;
    bool negativo = false;
    // At most one sign is accepted.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negativo = t[i] == '-';
        ++i;
    }
    // An empty text, or a sign alone, gives nothing.
    if (i == t.size())
        return std::nullopt;
    std::int64_t n = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        // Tested before each digit is added, so the largest value accepted is 9223372036854775799.
        if (n > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return std::nullopt;
        n = n * 10 + (t[i] - '0');
    }
    // n is never negative here, so its negation always fits.
    return negativo ? -n : n;
}

std::string Copy(std::string_view texto, std::size_t inicio, std::size_t n)
{
    // Positions are 1-based, so position 0 gives an empty text. Copy("ABCDEF", 2, 3) gives "BCD".
    if (inicio == 0 || n == 0)
        return {};
    const std::size_t de = OffsetCaractere(texto, inicio - 1);
    const std::string_view resto = texto.substr(de);
    return std::string(resto.substr(0, OffsetCaractere(resto, n)));
}
