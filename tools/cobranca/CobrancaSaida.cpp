/*
 * Builds indented JSON text straight into the shared buffer of TSaidaBufferizada and writes that
 * buffer to a FILE* in blocks. TEscritorJson keeps one flag per open object or list in FVazio.
 * Membro reads the flag to choose no separator, a newline alone, or a comma and a newline, and
 * Fecha pops it. Each close calls Pronto, so a block is written only between whole values, once
 * the text reaches Bloco bytes. A failed write is remembered and reported by
 * TSaidaBufferizada::Fecha, which the destructor also calls.
 */
#include "tools/cobranca/CobrancaSaida.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

TSaidaBufferizada::TSaidaBufferizada(std::FILE* destino) : FDestino(destino)
{
    // The extra quarter block leaves room for the piece that pushes the text past Bloco before
    // Pronto writes it.
    FTexto.reserve(Bloco + Bloco / 4);
}

TSaidaBufferizada::~TSaidaBufferizada()
{
    // Writes whatever is left when the caller never called Fecha; the result is dropped here.
    Fecha();
}

void TSaidaBufferizada::Grava()
{
    // A short write marks the output as failed for good, and the text is cleared either way, so it
    // is never written twice.
    if (!FTexto.empty() && std::fwrite(FTexto.data(), 1, FTexto.size(), FDestino) != FTexto.size())
        FFalhou = true;
    FTexto.clear();
}

bool TSaidaBufferizada::Fecha()
{
    Grava();
    if (std::fflush(FDestino) != 0)
        FFalhou = true;
    return !FFalhou;
}

void TEscritorJson::Membro(std::string_view nome)
{
    // The separator, the level's indentation and the quoted name, written in one piece.
    const bool separa = !FVazio.empty();
    // When primeiro is set, the open level has nothing in it yet, so no comma is written. Example:
    // a second member "a" one level deep takes ",\n", then 4 spaces, then "\"a\": ", which is 2 +
    // 4 + 5 = 11 bytes.
    const bool primeiro = separa && FVazio.back() != 0;
    const std::size_t recuo = 4 * FVazio.size();
    const std::size_t tamanho =
        (separa ? (primeiro ? 1 : 2) + recuo : 0) + (nome.empty() ? 0 : nome.size() + 4);
    const std::size_t inicio = FTexto.size();
    FTexto.resize(inicio + tamanho);
    char* p = FTexto.data() + inicio;
    if (separa) {
        // Marks the level as no longer empty, so the next member gets a comma.
        FVazio.back() = 0;
        if (!primeiro)
            *p++ = ',';
        *p++ = '\n';
        p = std::fill_n(p, recuo, ' ');
    }
    if (!nome.empty()) {
        *p++ = '"';
        p = std::copy(nome.begin(), nome.end(), p);
        std::memcpy(p, "\": ", 3);
    }
}

void TEscritorJson::Fecha(char fim)
{
    // The closed level is popped first, so the closing character takes the parent's indentation.
    // Closing the outermost level ends the document with a newline.
    FVazio.pop_back();
    FTexto.push_back('\n');
    FTexto.append(4 * FVazio.size(), ' ');
    FTexto.push_back(fim);
    if (FVazio.empty())
        FTexto.push_back('\n');
    FSaida.Pronto();
}

void TEscritorJson::AbreObjeto(std::string_view nome)
{
    Membro(nome);
    FTexto.push_back('{');
    FVazio.push_back(true);
}

void TEscritorJson::FechaObjeto()
{
    Fecha('}');
}

void TEscritorJson::AbreLista(std::string_view nome)
{
    Membro(nome);
    FTexto.push_back('[');
    FVazio.push_back(true);
}

void TEscritorJson::FechaLista()
{
    Fecha(']');
}

void TEscritorJson::Texto(std::string_view nome, std::string_view valor)
{
    Membro(nome);
    Aspas(valor);
}

void TEscritorJson::Inteiro(std::string_view nome, std::int64_t valor)
{
    Membro(nome);
    char numero[24];
    const auto fim = std::to_chars(numero, numero + sizeof numero, valor).ptr;
    FTexto.append(numero, fim);
}

void TEscritorJson::Nulo(std::string_view nome)
{
    Membro(nome);
    FTexto.append("null");
}

void TEscritorJson::Centavos(std::string_view nome, std::int64_t centavos)
{
    Membro(nome);
    FTexto.push_back('"');
    if (centavos < 0)
        FTexto.push_back('-');
    // The value is negated in unsigned arithmetic, so the smallest int64 also has a magnitude.
    // Example: -5 writes "-", then 0, then ".05", giving "-0.05".
    const std::uint64_t absoluto = centavos < 0 ? 0 - static_cast<std::uint64_t>(centavos)
                                                : static_cast<std::uint64_t>(centavos);
    char numero[24];
    const auto fim = std::to_chars(numero, numero + sizeof numero, absoluto / 100).ptr;
    FTexto.append(numero, fim);
    FTexto.push_back('.');
    FTexto.push_back(static_cast<char>('0' + absoluto % 100 / 10));
    FTexto.push_back(static_cast<char>('0' + absoluto % 10));
    FTexto.push_back('"');
}

void TEscritorJson::Aspas(std::string_view texto)
{
    const auto precisaEscape = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || c == '"' || c == '\\';
    };
    // Bytes 0x80 and above pass through unchanged, so UTF-8 sequences stay intact.
    const auto primeiro = std::find_if(texto.begin(), texto.end(), precisaEscape);
    if (primeiro == texto.end()) {
        // Most texts need no escape: quotes and text in one piece.
        const std::size_t inicio = FTexto.size();
        FTexto.resize(inicio + texto.size() + 2);
        char* p = FTexto.data() + inicio;
        *p++ = '"';
        p = std::copy(texto.begin(), texto.end(), p);
        *p = '"';
        return;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    FTexto.push_back('"');
    std::size_t inicio = 0;
    for (std::size_t i = static_cast<std::size_t>(primeiro - texto.begin()); i < texto.size();
         ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (!precisaEscape(texto[i]))
            continue;
        FTexto.append(texto.substr(inicio, i - inicio));
        inicio = i + 1;
        switch (c) {
        case '"':
            FTexto.append("\\\"");
            break;
        case '\\':
            FTexto.append("\\\\");
            break;
        case '\b':
            FTexto.append("\\b");
            break;
        case '\f':
            FTexto.append("\\f");
            break;
        case '\n':
            FTexto.append("\\n");
            break;
        case '\r':
            FTexto.append("\\r");
            break;
        case '\t':
            FTexto.append("\\t");
            break;
        default:
            FTexto.append("\\u00");
            FTexto.push_back(Hex[c >> 4]);
            FTexto.push_back(Hex[c & 0xF]);
        }
    }
    FTexto.append(texto.substr(inicio));
    FTexto.push_back('"');
}
