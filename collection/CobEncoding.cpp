/*
 * Converts text between UTF-8 and Windows-1252 and reduces it to the characters a bank field
 * accepts. Utf8Caractere is the one UTF-8 decoder, used by Utf8ToCp1252, Utf8ValidoNoLugar,
 * RemoverAcentos and TextoParaBanco. The other direction first measures the output (TamanhoUtf8),
 * then expands the copied input in place from its end (ConverteDoFim). Runs of ASCII are skipped
 * eight bytes at a time with a 64-bit mask test (OitoAscii). TextoParaBanco runs RemoverAcentos
 * first and then maps each character to exactly one output byte.
 */
#include "collection/CobEncoding.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Marker for a malformed byte; it lies above 0x10FFFF, so it cannot collide with a real character.
constexpr char32_t Invalido = 0xFFFFFFFF;

// Code points of the Windows-1252 bytes 0x80-0x9F (0 where the byte is unassigned).
constexpr char16_t Cp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF keep their value as the byte; the rest are searched
// among the 32 high entries, and a miss becomes '?'.
char CodePointParaCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (unsigned i = 0; i < 32; ++i)
        if (Cp1252Alto[i] != 0 && Cp1252Alto[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Writes one, two or three bytes only; its one caller passes values from CodePointCp1252, which
// never exceed 0xFFFF.
void AcrescentaUtf8(std::string& s, char32_t cp)
{
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Example: U+00E7 gives 0xC0|0x03 = 0xC3, then 0x80|0x27 = 0xA7.
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

// Precondition: pos < texto.size(). Every failure consumes exactly one byte, so the caller resumes
// on the next byte and a bad byte never swallows the valid text after it.
TCobCaractere Utf8Caractere(std::string_view texto, std::size_t pos)
{
    const auto b0 = static_cast<unsigned char>(texto[pos]);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t minimo = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; bare
    // continuation bytes (0x80-0xBF) fall to the final else.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
        minimo = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
        minimo = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
        minimo = 0x10000;
    } else {
        return {Invalido, 1};
    }
    // A sequence cut off by the end of the text is invalid.
    if (pos + n > texto.size())
        return {Invalido, 1};
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(texto[pos + i]);
        if ((b & 0xC0) != 0x80)
            return {Invalido, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF; e.g. E0 80 80 decodes to 0,
    // below the minimum 0x800.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {Invalido, 1};
    return {cp, n};
}

void Utf8ToCp1252(std::string_view texto, std::string& saida)
{
    std::size_t pos = 0;
    while (pos < texto.size()) {
        // ASCII runs, the bulk of every record, are copied as they stand.
        const std::size_t fim = FimAscii(texto, pos);
        saida.append(texto.data() + pos, fim - pos);
        pos = fim;
        // The break is needed because Utf8Caractere must not be called at the end of the text.
        if (pos == texto.size())
            break;
        const TCobCaractere c = Utf8Caractere(texto, pos);
        saida.push_back(c.CodePoint == Invalido ? '?' : CodePointParaCp1252(c.CodePoint));
        pos += c.Bytes;
    }
}

std::string Utf8ToCp1252(std::string_view texto)
{
    std::string saida;
    saida.reserve(texto.size());
    Utf8ToCp1252(texto, saida);
    return saida;
}

namespace {

// Bytes outside 0x80-0x9F have the same value as their code point; an unassigned byte becomes
// U+FFFD.
char32_t CodePointCp1252(unsigned char b)
{
    if (b < 0x80 || b >= 0xA0)
        return b;
    return Cp1252Alto[b - 0x80] != 0 ? Cp1252Alto[b - 0x80] : 0xFFFD;
}

constexpr std::uint64_t BitsAltos = 0x8080808080808080U;

// Whether the eight bytes at `p` are all plain ASCII (most of every record is).
bool OitoAscii(const char* p)
{
    std::uint64_t bloco;
    // memcpy reads eight possibly unaligned bytes; byte order does not matter, since the mask has
    // the high bit set in every byte.
    std::memcpy(&bloco, p, 8);
    return (bloco & BitsAltos) == 0;
}

// Bytes of the UTF-8 form of the Windows-1252 text.
std::size_t TamanhoUtf8(std::string_view texto)
{
    // Starts at one output byte per input byte and adds the extra bytes: +1 when the code point is
    // below 0x800 (two-byte UTF-8), +2 otherwise. An unassigned byte maps to 0xFFFD and adds 2.
    std::size_t total = texto.size();
    std::size_t i = 0;
    while (i < texto.size()) {
        if (i + 8 <= texto.size() && OitoAscii(texto.data() + i)) {
            i += 8;
            continue;
        }
        const auto b = static_cast<unsigned char>(texto[i++]);
        if (b >= 0x80)
            total += CodePointCp1252(b) < 0x800 ? 1 : 2;
    }
    return total;
}

// Converts the `n` Windows-1252 bytes at the start of `p` into the `total` UTF-8 bytes that
// follow from them, from the last byte back: the UTF-8 form is never shorter, so no byte is
// overwritten before it is read.
void ConverteDoFim(char* p, std::size_t n, std::size_t total)
{
    // de is the end of the unread input, para the end of the unwritten output; once they meet, no
    // high byte remains below them, so the prefix is already in place.
    std::size_t de = n;
    std::size_t para = total;
    while (de < para) {
        // Plain ASCII runs, the bulk of every record, are moved as they stand.
        std::size_t inicio = de;
        while (inicio >= 8 && OitoAscii(p + inicio - 8))
            inicio -= 8;
        while (inicio > 0 && static_cast<unsigned char>(p[inicio - 1]) < 0x80)
            --inicio;
        // The ASCII run shifts right by the growth still outstanding; memmove is needed because
        // source and destination can overlap.
        para -= de - inicio;
        std::memmove(p + para, p + inicio, de - inicio);
        if (inicio == 0)
            break;
        // The byte just before the run is the high byte to expand.
        de = inicio - 1;
        std::string utf8;
        AcrescentaUtf8(utf8, CodePointCp1252(static_cast<unsigned char>(p[de])));
        para -= utf8.size();
        std::memcpy(p + para, utf8.data(), utf8.size());
    }
}

} // namespace

std::size_t FimAscii(std::string_view texto, std::size_t pos)
{
    // Eight bytes at a time: records and return files are mostly plain ASCII.
    while (pos + 8 <= texto.size() && OitoAscii(texto.data() + pos))
        pos += 8;
    while (pos < texto.size() && static_cast<unsigned char>(texto[pos]) < 0x80)
        ++pos;
    return pos;
}

bool SoAscii(std::string_view texto)
{
    return FimAscii(texto, 0) == texto.size();
}

// The buffer is reserved at its final size, the input is copied to its front, and then it is
// expanded in place, so only one allocation is needed.
std::string Cp1252ToUtf8(std::string_view texto)
{
    const std::size_t total = TamanhoUtf8(texto);
    std::string saida;
    saida.reserve(total);
    saida.assign(texto);
    saida.resize(total);
    ConverteDoFim(saida.data(), texto.size(), total);
    return saida;
}

// copiado stays 0 only when no byte was replaced (a bad first byte sets it to 1), and in that case
// the text is left untouched.
void Utf8ValidoNoLugar(std::string& texto)
{
    std::string valido;
    std::size_t copiado = 0; // bytes of `texto` already moved into `valido`
    for (std::size_t pos = 0; pos < texto.size();) {
        const TCobCaractere c = Utf8Caractere(texto, pos);
        if (c.CodePoint == Invalido) {
            valido.append(texto, copiado, pos - copiado).append("\xEF\xBF\xBD");
            copiado = pos + c.Bytes;
        }
        pos += c.Bytes;
    }
    if (copiado == 0)
        return;
    valido.append(texto, copiado);
    texto = std::move(valido);
}

// Each character, malformed bytes included, yields exactly one output byte, so the field keeps its
// width in characters; e.g. "Nº 5" gives "NO 5".
std::string TextoParaBanco(std::string_view texto)
{
    const std::string simples = RemoverAcentos(texto);
    std::string saida;
    saida.reserve(simples.size());
    std::size_t pos = 0;
    while (pos < simples.size()) {
        const TCobCaractere c = Utf8Caractere(simples, pos);
        pos += c.Bytes;
        const char32_t p = c.CodePoint;
        if (p >= 'a' && p <= 'z')
            saida.push_back(static_cast<char>(p - 'a' + 'A'));
        else if ((p >= 'A' && p <= 'Z') || (p >= '0' && p <= '9') || p == ' ' || p == '.' ||
                 p == ',' || p == '-' || p == '/')
            saida.push_back(static_cast<char>(p));
        else if (p == U'º') // masculine ordinal, "Nº"
            saida.push_back('O');
        else if (p == U'ª') // feminine ordinal
            saida.push_back('A');
        else
            saida.push_back(' ');
    }
    return saida;
}

// Each code point from U+00C0 to U+00FF indexes Base; e.g. "ç" (U+00E7) gives index 39, which
// holds 'c'. Entries holding '\0', and everything else, are copied as they stand.
std::string RemoverAcentos(std::string_view texto)
{
    // Plain letters of U+00C0..U+00FF ('\0' where the character is not an accented letter).
    static constexpr char Base[65] = "AAAAAAACEEEEIIII"
                                     "DNOOOOO\0OUUUUY\0\0"
                                     "aaaaaaaceeeeiiii"
                                     "dnooooo\0ouuuuy\0y";
    std::string saida;
    saida.reserve(texto.size());
    std::size_t pos = 0;
    while (pos < texto.size()) {
        const TCobCaractere c = Utf8Caractere(texto, pos);
        if (c.CodePoint >= 0xC0 && c.CodePoint <= 0xFF && Base[c.CodePoint - 0xC0] != '\0')
            saida.push_back(Base[c.CodePoint - 0xC0]);
        else
            saida.append(texto.substr(pos, c.Bytes));
        pos += c.Bytes;
    }
    return saida;
}
