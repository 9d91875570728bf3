/*
 * Builds a fixed-width record by appending fields in call order. FTexto collects the bytes and
 * FCaracteres the characters each field promised. Every method that takes a width adds exactly
 * that width to the count; Literal counts the UTF-8 characters it appends. Fin compares the count
 * with the size given at construction and moves the text out, so it is the last call on a record.
 * Numero and Arredondado end in Zeros, and Alfanumerico ends in Texto.
 */
#include "collection/CobRegistro.h"

#include "collection/CobEncoding.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

#include <algorithm>
#include <cmath>
#include <utility>

TCobRegistro::TCobRegistro(std::size_t tamanho) : FTamanho(tamanho)
{
    // Adds a quarter of extra room for multi-byte UTF-8 characters: a 400-character record
    // reserves 500 bytes.
    FTexto.reserve(tamanho + tamanho / 4);
}

TCobRegistro& TCobRegistro::Alfanumerico(std::string_view texto, std::size_t largura)
{
    return Texto(TextoParaBanco(texto), largura);
}

TCobRegistro& TCobRegistro::Texto(std::string_view texto, std::size_t largura)
{
    std::size_t escritos = 0;
    std::size_t pos = 0;
    while (escritos < largura && pos < texto.size()) {
        // Printable ASCII, the bulk of every field, goes in one piece.
        const std::size_t limite = std::min(texto.size(), pos + (largura - escritos));
        std::size_t fim = pos;
        while (fim < limite && texto[fim] >= 0x20 && texto[fim] < 0x7F)
            ++fim;
        if (fim > pos) {
            FTexto.append(texto.substr(pos, fim - pos));
            escritos += fim - pos;
            pos = fim;
            continue;
        }
        // This byte stopped the run. An ASCII control byte becomes a blank. A byte from 0x80 up
        // starts a UTF-8 sequence, which is copied whole as one character unless it decodes to
        // U+0080–U+009F.
        const auto b = static_cast<unsigned char>(texto[pos]);
        if (b < 0x80) {
            FTexto.push_back(b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b));
            ++pos;
        } else {
            const TCobCaractere c = Utf8Caractere(texto, pos);
            const bool controle = c.CodePoint >= 0x80 && c.CodePoint < 0xA0;
            if (controle)
                FTexto.push_back(' ');
            else
                FTexto.append(texto.substr(pos, c.Bytes));
            pos += c.Bytes;
        }
        ++escritos;
    }
    // escritos never exceeds largura, so this count cannot wrap.
    FTexto.append(largura - escritos, ' ');
    // The full width is counted whatever the text's length, because the text was cut or padded to
    // fit it.
    FCaracteres += largura;
    return *this;
}

TCobRegistro& TCobRegistro::Zeros(std::string_view digitos, std::size_t largura)
{
    // Counts bytes, which is enough for ASCII digits: "12345" at width 3 gives "123", and "42" at
    // width 5 gives "00042".
    if (digitos.size() >= largura)
        FTexto.append(digitos.substr(0, largura));
    else
        FTexto.append(largura - digitos.size(), '0').append(digitos);
    FCaracteres += largura;
    return *this;
}

TCobRegistro& TCobRegistro::Numero(std::int64_t n, std::size_t largura)
{
    char buffer[24];
    std::size_t tamanho = 0;
    const bool negativo = n < 0;
    // Negating in unsigned arithmetic also covers the most negative int64, whose magnitude is
    // 2^63. The 24-byte buffer holds its 19 digits and the sign.
    std::uint64_t valor =
        negativo ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    do {
        // Digits fill the buffer from its end backwards, so the finished number is the buffer's
        // last `tamanho` bytes.
        buffer[sizeof buffer - 1 - tamanho++] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    } while (valor != 0);
    if (negativo)
        buffer[sizeof buffer - 1 - tamanho++] = '-';
    return Zeros(std::string_view(buffer + sizeof buffer - tamanho, tamanho), largura);
}

TCobRegistro& TCobRegistro::Arredondado(double valor, std::size_t largura)
{
    // In the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
    const double arredondado = std::nearbyint(valor);
    // Written as a negated test so that NaN, which fails every comparison, is also refused.
    if (!(arredondado >= 0 && arredondado < 1e17))
        throw ECobException("Valor fora do limite do arquivo de remessa: " + std::to_string(valor));
    return Numero(static_cast<std::int64_t>(arredondado), largura);
}

TCobRegistro& TCobRegistro::Literal(std::string_view texto)
{
    FTexto.append(texto);
    // Counts characters, not bytes: "é" adds 1 although it is 2 bytes.
    FCaracteres += Utf8Length(texto);
    return *this;
}

TCobRegistro& TCobRegistro::Brancos(std::size_t n)
{
    FTexto.append(n, ' ');
    FCaracteres += n;
    return *this;
}

TCobRegistro& TCobRegistro::ZerosFixos(std::size_t n)
{
    FTexto.append(n, '0');
    FCaracteres += n;
    return *this;
}

TCobRegistro& TCobRegistro::DataDDMMAAAA(TCobDate data)
{
    return Literal(data.DDMMAAAA());
}

TCobRegistro& TCobRegistro::DataDDMMAA(TCobDate data)
{
    return Literal(data.DDMMAA());
}

std::string TCobRegistro::Fin()
{
    if (FCaracteres != FTamanho)
        throw ECobException("Registro com tamanho inválido: " + std::to_string(FCaracteres) +
                            " caracteres em vez de " + std::to_string(FTamanho));
    // Moving the text out leaves FTexto without a defined content, so nothing should be appended
    // afterwards.
    return std::move(FTexto);
}
