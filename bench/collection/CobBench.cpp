// Run: glebrano_collection_bench (see bench/README.md for the figures).

#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Bank and cedente shared by both benchmarks; DataHoraGeracao is fixed rather than taken from the
// clock, so every run builds from the same value.
void Configurar(TCobBoleto& boleto)
{
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    TCobCedente& c = boleto.Cedente();
    c.Nome = "Loteadora São José Ltda";
    c.SetCNPJCPF("11.222.333/0001-81");
    c.SetAgencia("284");
    c.SetConta("1234");
    c.ContaDigito = "5";
    c.CodigoCedente = "123456";
    boleto.DataHoraGeracao = TCobDateTime::FromIso("2026-12-13T10:20:30");
}

void PreencherTitulos(TCobBoleto& boleto, int quantidade)
{
    const TCobDate base = TCobDate::FromYMD(2026, 1, 10);
    for (int i = 0; i < quantidade; ++i) {
        TCobTitulo& t = boleto.CriarTituloNaLista();
        t.NumeroDocumento = std::to_string(100000 + i);
        t.SetCarteira("RG");
        t.SetNossoNumero(std::to_string(i + 1));
        // i % 720 cycles the due dates over 720 days, so with 1 000 titles title 720 shares title
        // 0's date.
        t.SetVencimento(base.AddDays(i % 720));
        t.DataDocumento = base;
        t.SetValorDocumento(TCobMoney::FromCentavos(15000 + i));
        t.ValorMoraJuros = TCobMoney::FromText("0.05");
        t.DataMoraJuros = t.Vencimento();
        t.PercentualMulta = 2;
        t.DataBaixa = t.Vencimento().AddDays(30);
        t.Sacado.NomeSacado = "José da Silva Conceição " + std::to_string(i);
        t.Sacado.CNPJCPF = "529.982.247-25";
        t.Sacado.Logradouro = "Rua das Acácias";
        // House numbers repeat every 500 titles.
        t.Sacado.Numero = std::to_string(i % 500);
        t.Sacado.Bairro = "Centro";
        t.Sacado.Cidade = "São Paulo";
        t.Sacado.UF = "SP";
        t.Sacado.CEP = "01001-000";
        // i % 60 + 1 runs 1 to 60: title 59 gives "Parcela 60/60" and title 60 goes back to
        // "Parcela 1/60".
        t.Mensagem = {"Parcela " + std::to_string(i % 60 + 1) + "/60", "Quadra B lote 5"};
    }
}

// 100 000 barcodes with their digitable lines (1 000 distinct titles, 100 rounds).
void CodigoDeBarrasELinhaDigitavel(benchmark::State& state)
{
    TCobBoleto boleto;
    Configurar(boleto);
    PreencherTitulos(boleto, 1000);
    TCobBanco& banco = boleto.Banco();
    for (auto _ : state) {
        for (int volta = 0; volta < 100; ++volta)
            for (const auto& titulo : boleto.ListadeBoletos()) {
                const std::string barras = banco.MontarCodigoBarras(*titulo);
                // DoNotOptimize keeps the result alive so the compiler cannot drop either call.
                benchmark::DoNotOptimize(banco.MontarLinhaDigitavel(barras, *titulo));
            }
    }
    // 100 rounds over 1 000 titles give 100 000 barcode and line pairs per iteration.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(CodigoDeBarrasELinhaDigitavel)->Unit(benchmark::kMillisecond);

// A CNAB 240 remittance of 10 000 titles with messages, written to a file.
void Remessa240DezMilTitulos(benchmark::State& state)
{
    TCobBoleto boleto;
    Configurar(boleto);
    PreencherTitulos(boleto, 10000);
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / "glebrano-cob-bench";
    boleto.LayoutRemessa = c240;
    // Every iteration writes to the same folder under the same name.
    boleto.DirArqRemessa = pasta.string();
    boleto.NomeArqRemessa = "E1300001.rem";
    for (auto _ : state)
        benchmark::DoNotOptimize(boleto.GerarRemessa(1));
    state.SetItemsProcessed(state.iterations() * 10000);
    // Runs once after all iterations.
    std::filesystem::remove_all(pasta);
}
BENCHMARK(Remessa240DezMilTitulos)->Unit(benchmark::kMillisecond);

} // namespace
