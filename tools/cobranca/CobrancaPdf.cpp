#include "tools/cobranca/CobrancaPdf.h"

#include "collection/CobBoleto.h"
#include "collection/CobBoletoPDF.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaEntrada.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>

#include <malloc.h>

#include <filesystem>
#include <iostream>
#include <set>

namespace {

// The template file's text; a one-line template gets its line break so that it is never taken
// for a path.
std::string LerModelo(const std::string& caminho)
{
    QFile arquivo(QString::fromStdString(caminho));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ECobException("Caminho do arquivo de impressão do boleto \"" + caminho +
                            "\" inválido.");
    std::string texto = arquivo.readAll().toStdString();
    if (texto.find('\n') == std::string::npos)
        texto.push_back('\n');
    return texto;
}

// Every document allocates and frees the same large buffers (the PDF writer's font maps and
// compressor state, a few hundred kB each): keep them in the heap for the next file instead of
// mapping, zeroing and returning fresh pages to the system for each one.
void ReutilizarMemoriaEntreArquivos()
{
    constexpr int Limite = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, Limite);
    mallopt(M_TRIM_THRESHOLD, 2 * Limite);
}

} // namespace

int ExecutarPdf(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"saida", "modelo"}, {"ndjson"});
    const std::filesystem::path pasta(opcoes.Obrigatorio("saida"));
    if (pasta.empty())
        throw EUsoInvalido("--saida deve nomear uma pasta");

    // Fonts need a graphical application; the tool never shows a window.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char nome[] = "glebrano-cobranca";
    static char* argv[] = {nome, nullptr};
    const QGuiApplication aplicacao(argc, argv);
    ReutilizarMemoriaEntreArquivos();

    TCobBoletoPDF renderer;
    const auto modelo = opcoes.Valor("modelo");
    renderer.ArquivoModelo = modelo ? LerModelo(*modelo) : TCobBoletoPDF::ModeloPadrao();
    TCobBoleto boleto;
    boleto.SetCobBoletoFC(&renderer);
    // One title at a time: its file is written and the title freed before the next is read.
    // Two titles with one nosso número would write one file over the other.
    std::set<std::string> nossosNumeros;
    LerLoteDaEntrada(FormaDoLote(opcoes), boleto, [&](TCobTitulo& titulo) {
        if (!nossosNumeros.insert(titulo.NossoNumero()).second)
            throw ECobException("Nosso número repetido no lote: " + titulo.NossoNumero());
        renderer.IndiceImprimirIndividual = 0;
        renderer.NomeArquivo = (pasta / ("boleto_" + titulo.NossoNumero() + ".pdf")).string();
        boleto.GerarPDF();
        std::cout << renderer.ArquivoGerado() << '\n';
        boleto.ListadeBoletos().Clear();
    });
    if (nossosNumeros.empty())
        throw ECobException("Lista de Boletos está vazia");
    return 0;
}
