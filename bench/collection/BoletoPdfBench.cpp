// Run: glebrano_boleto_pdf_bench (see bench/README.md for the figures).

#include "collection/CobBoleto.h"
#include "collection/CobBoletoPDF.h"
#include "collection/CobTitulo.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Fills one boleto with a Caixa cedente and 100 titles and attaches the PDF renderer; it runs once
// before the timed loop, so the timings cover only the rendering.
void Configurar(TCobBoleto& boleto, TCobBoletoPDF& renderer)
{
    // The renderer is passed by address, and both objects are declared side by side in
    // CemBoletosPdf.
    boleto.SetCobBoletoFC(&renderer);
    renderer.ArquivoModelo = TCobBoletoPDF::ModeloPadrao();
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.Banco().SetOrientacoesBanco(
        {"SAC CAIXA: 0800 726 0101", "Ouvidoria: 0800 725 7474", "caixa.gov.br"});
    TCobCedente& c = boleto.Cedente();
    c.Nome = "Loteadora São José Ltda";
    c.SetCNPJCPF("11.222.333/0001-81");
    c.SetAgencia("284");
    c.SetConta("1234");
    c.ContaDigito = "5";
    c.CodigoCedente = "123456";
    c.Logradouro = "Avenida Brasil";
    c.NumeroRes = "1500";
    c.Cidade = "Ribeirão Preto";
    c.UF = "SP";
    for (int i = 0; i < 100; ++i) {
        TCobTitulo& t = boleto.CriarTituloNaLista();
        t.NumeroDocumento = "1020" + std::to_string(100 + i);
        t.SetCarteira("RG");
        t.SetNossoNumero(std::to_string(i + 1));
        // Due dates step 30 days per title, so title 3 falls 90 days after the base date.
        t.SetVencimento(TCobDate::FromYMD(2026, 1, 10).AddDays(30 * i));
        t.DataDocumento = TCobDate::FromYMD(2026, 1, 2);
        // Each title is one centavo apart: title 0 is 150000 centavos and title 99 is 150099.
        t.SetValorDocumento(TCobMoney::FromCentavos(150000 + i));
        t.ValorMoraJuros = TCobMoney::FromText("0.50");
        t.DataMoraJuros = t.Vencimento();
        t.PercentualMulta = 2;
        t.DataLimitePagto = t.Vencimento().AddDays(30);
        t.Sacado.NomeSacado = "José da Conceição Araújo " + std::to_string(i);
        t.Sacado.CNPJCPF = "52998224725";
        t.Sacado.Logradouro = "Rua das Acácias";
        t.Sacado.Numero = std::to_string(i);
        t.Sacado.Bairro = "Centro";
        t.Sacado.Cidade = "São Paulo";
        t.Sacado.UF = "SP";
        t.Sacado.CEP = "01001000";
        t.Mensagem = {"REF A PARCELA " + std::to_string(i + 1) + " MARÇO 2026", "QD 5 LT 12"};
    }
}

// 100 boleto documents, one PDF file per title, as the issuance renders them.
void CemBoletosPdf(benchmark::State& state)
{
    TCobBoletoPDF renderer;
    TCobBoleto boleto;
    Configurar(boleto, renderer);
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / "glebrano-pdf-bench";
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Index i picks the title rendered on this pass and is paired with its own file name
            // below.
            renderer.IndiceImprimirIndividual = i;
            // For example, i = 7 writes boleto_7.pdf under the temp folder.
            renderer.NomeArquivo = (pasta / ("boleto_" + std::to_string(i) + ".pdf")).string();
            boleto.GerarPDF();
        }
    }
    // Each iteration renders 100 files, so the items rate reads as PDFs per second.
    state.SetItemsProcessed(state.iterations() * 100);
    // Runs once after all iterations and removes the folder with every PDF in it.
    std::filesystem::remove_all(pasta);
}
BENCHMARK(CemBoletosPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // Qt reads this variable when the QGuiApplication is built, so it must be set first; offscreen
    // lets the painting run without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication aplicacao(argc, argv);
    // Runs after Qt has seen argc/argv, and takes the benchmark flags from them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
