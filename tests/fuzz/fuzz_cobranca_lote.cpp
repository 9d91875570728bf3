// libFuzzer target: the JSON batch of glebrano-cobranca, loaded and then used as the tool uses
// it (nosso número, barcode and digitable line of every title, CNAB 240 and 400 remittances).
// A refusal is an ECobException; any other exception, a crash or undefined behaviour is a finding.

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaLote.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

const std::filesystem::path& PastaRemessas()
{
    static const std::filesystem::path pasta = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("glebrano-fuzz-lote-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return pasta;
}

void Usa(std::string_view json, TCobLayoutRemessa layout)
{
    TCobBoleto boleto;
    boleto.DataHoraGeracao = TCobDateTime::FromIso("2026-12-13T10:20:30");
    boleto.LayoutRemessa = layout;
    boleto.DirArqRemessa = PastaRemessas().string();
    boleto.NomeArqRemessa = "lote.rem";
    try {
        CarregarLote(json, boleto);
        TCobBanco& banco = boleto.Banco();
        for (const auto& titulo : boleto.ListadeBoletos()) {
            const std::string barras = banco.MontarCodigoBarras(*titulo);
            banco.MontarLinhaDigitavel(barras, *titulo);
            banco.MontarCampoNossoNumero(*titulo);
            banco.MontarCampoCodigoCedente(*titulo);
        }
        boleto.GerarRemessa(7);
    } catch (const ECobException&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ACHADO: exceção inesperada: %s\n", e.what());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view json(reinterpret_cast<const char*>(dados), tamanho);
    Usa(json, c240);
    Usa(json, c400);
    return 0;
}
