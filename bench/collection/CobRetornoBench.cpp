// Run: glebrano_retorno_bench (see bench/README.md for the figures).
// Reading a Caixa CNAB 240 return of 10 000 titles (segments T and U), against the time of merely
// reading the same file into memory.

#include "collection/CobArquivo.h"
#include "collection/CobBoleto.h"
#include "collection/CobEncoding.h"
#include "collection/CobUtil.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each title yields a T and a U segment, so the file holds 20 000 detail records.
constexpr int Titulos = 10000;

// One field to place in a record: a 1-based column and a UTF-8 value that is converted when
// written.
struct TCampo
{
    std::size_t Posicao;
    std::string Valor; // UTF-8
};

// Builds one record of 240 columns that starts as all spaces, overwrites each field in order and
// ends with CRLF; a later field overwrites an earlier one where they overlap.
std::string Registro(const std::vector<TCampo>& campos)
{
    std::string registro(240, ' ');
    for (const TCampo& campo : campos) {
        // Converting before placing makes the width count in Windows-1252 bytes: "SÃO" takes 3
        // bytes there but 4 in UTF-8, so the record stays 240 columns.
        const std::string bytes = Utf8ToCp1252(campo.Valor);
        // Position is 1-based, hence the - 1; {19, "11222333000181"} fills columns 19 to 32. A
        // field running past column 240 would lengthen the string instead of being cut.
        registro.replace(campo.Posicao - 1, bytes.size(), bytes);
    }
    // Each record adds two bytes, so every line is 242 bytes.
    return registro + "\r\n";
}

// The return file of the bank for 10 000 liquidated titles, written once per run.
const std::string& ArquivoRetorno()
{
    // Static local initialised by a lambda: it runs on the first call only, so every benchmark in
    // the process shares one file written once.
    static const std::string caminho = [] {
        const std::filesystem::path pasta =
            std::filesystem::temp_directory_path() / "glebrano-retorno-bench";
        std::filesystem::create_directories(pasta);
        const std::string arquivo = (pasta / "retorno240.ret").string();
        std::string bytes = Registro({{1, "1040000"},
                                      {8, "0"},
                                      {18, "2"},
                                      {19, "11222333000181"},
                                      {53, "00284"},
                                      {59, "123456"},
                                      {73, "LOTEADORA SÃO JOSÉ LTDA"},
                                      {103, "CAIXA ECONOMICA FEDERAL"},
                                      {143, "2"},
                                      {144, "14122026061530000042050"}});
        bytes += Registro({{1, "10400011T0100030"},
                           {18, "2"},
                           {19, "011222333000181"},
                           {192, "1412202615122026"}});
        // Title i gets sequence numbers 2i+1 (T) and 2i+2 (U); title 0 gets 00001 and 00002.
        for (int i = 0; i < Titulos; ++i) {
            const std::string n = IntToStrZero(i + 1, 15);
            // The same zero-padded value goes into the T segment and twice into the U segment,
            // 15000 + i, 15 digits.
            const std::string valor = IntToStrZero(15000 + i, 15);
            bytes += Registro({{1, "10400013"},
                               {9, IntToStrZero(2 * i + 1, 5)},
                               {14, "T 06"},
                               {18, "002840123456"},
                               {40, "14" + n},
                               {59, IntToStrZero(100000 + i, 11)},
                               {74, "10032026" + valor + "10400123"},
                               {106, IntToStrZero(100000 + i, 25)},
                               {133, "1000052998224725"},
                               {149, "JOSÉ DA SILVA CONCEIÇÃO " + std::to_string(i)},
                               {199, "0000000000002500301"}});
            bytes += Registro({{1, "10400013"},
                               {9, IntToStrZero(2 * i + 2, 5)},
                               {14, "U 06"},
                               {18, "000000000000170"},
                               {78, valor},
                               {93, valor},
                               {138, "1203202613032026"}});
        }
        // 2 * Titulos + 2 = 20 002: the detail records plus the batch header and this trailer.
        bytes += Registro({{1, "10400015"}, {18, IntToStrZero(2 * Titulos + 2, 6)}});
        // 2 * Titulos + 4 = 20 004: every record in the file, including the file header and this
        // trailer.
        bytes +=
            Registro({{1, "10499999"}, {18, "000001"}, {24, IntToStrZero(2 * Titulos + 4, 6)}});
        // Binary mode writes the CRLF and Windows-1252 bytes to disk unchanged.
        std::ofstream(arquivo, std::ios::binary) << bytes;
        return arquivo;
    }();
    return caminho;
}

// The floor: the file's bytes into memory in one read, nothing else.
void LerArquivoNaMemoria(benchmark::State& state)
{
    const std::string& caminho = ArquivoRetorno();
    // The size is taken once, but the buffer is allocated inside the loop, so allocating and
    // zeroing it are timed too.
    const auto tamanho = std::filesystem::file_size(caminho);
    for (auto _ : state) {
        std::ifstream entrada(caminho, std::ios::binary);
        std::string bytes(tamanho, '\0');
        entrada.read(bytes.data(), static_cast<std::streamsize>(tamanho));
        benchmark::DoNotOptimize(bytes.data());
    }
    // Reporting bytes makes the output show throughput per second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tamanho));
}
BENCHMARK(LerArquivoNaMemoria)->Unit(benchmark::kMillisecond);

// The floor of a program that reads one return file: the same read into pages never touched
// before (mapped for the iteration and returned after), so every page is faulted in.
void LerArquivoEmMemoriaNova(benchmark::State& state)
{
    const std::string& caminho = ArquivoRetorno();
    const auto tamanho = static_cast<std::size_t>(std::filesystem::file_size(caminho));
    for (auto _ : state) {
        // An anonymous private mapping gives fresh pages each iteration; read() writes into each
        // one for the first time and faults it in.
        void* memoria =
            mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // After SkipWithError, break leaves the loop, since the iteration must not go on.
        if (memoria == MAP_FAILED) {
            state.SkipWithError("sem memória");
            break;
        }
        std::ifstream entrada(caminho, std::ios::binary);
        entrada.read(static_cast<char*>(memoria), static_cast<std::streamsize>(tamanho));
        benchmark::DoNotOptimize(memoria);
        // Unmapping returns the pages, so the next iteration maps untouched ones again.
        munmap(memoria, tamanho);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tamanho));
}
BENCHMARK(LerArquivoEmMemoriaNova)->Unit(benchmark::kMillisecond);

// The framework's part: the file read, decoded from Windows-1252 and split into lines.
void LinhasDoArquivo(benchmark::State& state)
{
    const std::string& caminho = ArquivoRetorno();
    for (auto _ : state) {
        // The file is opened inside the loop, so opening it is part of every timing.
        const TCobArquivoMapeado arquivo(caminho);
        const std::string texto = Cp1252ToUtf8(arquivo.Bytes());
        // The string_views point into texto, which lives until the end of the same iteration.
        const std::vector<std::string_view> linhas = CobDividirLinhas(texto);
        benchmark::DoNotOptimize(linhas.data());
    }
}
BENCHMARK(LinhasDoArquivo)->Unit(benchmark::kMillisecond);

// The whole return reading as the application runs it: file, layout, header, 10 000 titles.
void LerRetorno240DezMilTitulos(benchmark::State& state)
{
    const std::string& caminho = ArquivoRetorno();
    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LeCedenteRetorno = true;
    boleto.NomeArqRetorno = caminho;
    for (auto _ : state) {
        // Reads the whole file each iteration; the count check after it marks the run as failed if
        // a read leaves any number of titles other than 10 000, including titles kept from an
        // earlier pass.
        boleto.LerRetorno();
        if (boleto.ListadeBoletos().Count() != Titulos)
            state.SkipWithError("títulos lidos diferem dos do arquivo");
    }
    state.SetItemsProcessed(state.iterations() * Titulos);
}
BENCHMARK(LerRetorno240DezMilTitulos)->Unit(benchmark::kMillisecond);

// The Caixa reader alone, on the lines already decoded and split: header, T and U segments.
void LerRetorno240SoOLeitor(benchmark::State& state)
{
    // Reading, decoding and splitting happen once before the loop, so only the Caixa reader is
    // timed.
    std::ifstream entrada(ArquivoRetorno(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(entrada)),
                            std::istreambuf_iterator<char>());
    const std::string texto = Cp1252ToUtf8(bytes);
    const std::vector<std::string_view> linhas = CobDividirLinhas(texto);
    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LeCedenteRetorno = true;
    boleto.LayoutRemessa = c240;
    for (auto _ : state) {
        // The reader is called directly, so the title list is emptied here before each pass.
        boleto.ListadeBoletos().Clear();
        boleto.Banco().BancoClass().LerRetorno240(linhas);
    }
    state.SetItemsProcessed(state.iterations() * Titulos);
}
BENCHMARK(LerRetorno240SoOLeitor)->Unit(benchmark::kMillisecond);

} // namespace
