#pragma once

#include <string>
#include <string_view>

// Text conversions between the engine's UTF-8 and the banks' Windows-1252 files.

// Each character becomes its Windows-1252 byte; a character the code page cannot hold, and a
// malformed UTF-8 byte, become "?". Appends to `saida` (no allocation when it has room).
void Utf8ToCp1252(std::string_view texto, std::string& saida);
std::string Utf8ToCp1252(std::string_view texto);
// True when every byte is below 0x80: then the text reads the same in Windows-1252 and UTF-8.
bool SoAscii(std::string_view texto);
// The first position from `pos` on of a byte of 0x80 or more (the size when there is none).
std::size_t FimAscii(std::string_view texto, std::size_t pos);
// Each Windows-1252 byte becomes its UTF-8 character (the five unassigned bytes become U+FFFD).
std::string Cp1252ToUtf8(std::string_view texto);
// Each malformed UTF-8 byte (see Utf8Caractere) becomes U+FFFD; well-formed text is unchanged.
void Utf8ValidoNoLugar(std::string& texto);
// Accented Latin letters as their plain letters ("ç" -> "c", "Ã" -> "A"); the rest unchanged.
std::string RemoverAcentos(std::string_view texto);
// An alphanumeric field as the bank reads it (CNAB 240 item 3.2, CNAB 400 the same): capitals
// without accents or "ç" ("Uberlândia" -> "UBERLANDIA", "º" -> "O"); letters, digits, blanks and
// the punctuation of addresses and dates (". , - /") kept; any other character becomes a blank,
// so that the field keeps its width.
std::string TextoParaBanco(std::string_view texto);

// One character of UTF-8 text starting at `pos`: its code point and its length in bytes. A byte
// that does not start a well-formed sequence is one character of its own with code point
// 0xFFFFFFFF. Every function of the engine that counts or converts characters uses this reading.
struct TCobCaractere
{
    char32_t CodePoint;
    std::size_t Bytes;
};
TCobCaractere Utf8Caractere(std::string_view texto, std::size_t pos);
