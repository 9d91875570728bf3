/*
 * Body of a fuzz target for reading return files. The input bytes are read as a return file by a
 * TCobBoleto set up for one bank type. Every text field of each title read, and the message of any
 * collection exception, must be valid UTF-8. Any other exception, or a broken field, prints a
 * finding and aborts. The result tells the caller whether the reader ended on the layout it was
 * asked to expect.
 */
#include "tests/fuzz/FuzzRetorno.h"

#include "collection/CobBoleto.h"
#include "collection/CobEncoding.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Prints the detail by length because a string_view need not end in NUL, then aborts so the run
// stops on this input.
[[noreturn]] void Achado(const char* oque, std::string_view detalhe)
{
    std::fprintf(stderr, "ACHADO: %s: %.*s\n", oque, static_cast<int>(detalhe.size()),
                 detalhe.data());
    std::abort();
}

void ConfereUtf8(std::string_view texto)
{
    for (std::size_t pos = 0; pos < texto.size();) {
        // All ones is the code point the check treats as broken UTF-8. pos advances by the bytes
        // consumed.
        const TCobCaractere c = Utf8Caractere(texto, pos);
        if (c.CodePoint == 0xFFFFFFFF)
            Achado("campo com UTF-8 quebrado", texto);
        pos += c.Bytes;
    }
}

// The texts the return flow stores and shows must be whole characters.
void ConfereTitulo(const TCobTitulo& t)
{
    for (const std::string* campo :
         {&t.NumeroDocumento, &t.SeuNumero, &t.NossoNumero(), &t.Carteira(), &t.Sacado.NomeSacado,
          &t.Sacado.CNPJCPF, &t.Retorno->Liquidacao.Agencia, &t.Retorno->Liquidacao.Origem,
          &t.Retorno->CodigoLiquidacao, &t.Retorno->CodigoLiquidacaoDescricao})
        ConfereUtf8(*campo);
    for (const std::string& m : t.Retorno->DescricaoMotivoRejeicaoComando)
        ConfereUtf8(m);
    for (const std::string& m : t.Retorno->MotivoRejeicaoComando)
        ConfereUtf8(m);
}

} // namespace

int FuzzLerRetorno(const std::uint8_t* dados, std::size_t tamanho, TCobLayoutRemessa layout)
{
    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LeCedenteRetorno = true;
    boleto.NomeArqRetorno = "retorno.ret";
    // The framework sets the layout once it recognised the first record: start from the other.
    boleto.LayoutRemessa = layout == c240 ? c400 : c240;
    std::istringstream entrada(std::string(reinterpret_cast<const char*>(dados), tamanho));
    try {
        boleto.LerRetorno(entrada);
        for (const auto& titulo : boleto.ListadeBoletos())
            ConfereTitulo(*titulo);
    } catch (const ECobException& e) {
        ConfereUtf8(e.what());
    } catch (const std::exception& e) {
        Achado("exceção inesperada", e.what());
    }
    // Returns 0 when the reader switched to the requested layout and -1 when it did not.
    return boleto.LayoutRemessa == layout ? 0 : -1;
}
