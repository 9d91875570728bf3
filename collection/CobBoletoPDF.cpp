/*
 * Renders the boleto titles into a PDF held in memory, then writes it to disk in one replacing
 * step. GerarPDF checks the collection and the GUI application, works out the output path, gets
 * the parsed template through Modelo, builds the document data and loads the logo. It then paints
 * one page per title with PintarPaginaBoleto. Modelo rereads the template source on every call but
 * parses it again only when the text differs from the cached FTextoModelo. GravarArquivo writes a
 * temporary file in the target folder and renames it over the target, so the old file stays until
 * the new one is complete.
 */
#include "collection/CobBoletoPDF.h"

#include "collection/CobBoleto.h"
#include "collection/CobBoletoDados.h"
#include "collection/CobBoletoModelo.h"
#include "collection/CobBoletoPagina.h"
#include "collection/CobException.h"
#include "collection/CobPdfInformacoes.h"
#include "collection/CobUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <filesystem>

namespace {

// PDF resolution: 1200 dpi makes the 0.254 mm narrow bar exactly 12 device units.
constexpr int Resolucao = 1200;

QString Q(const std::string& texto)
{
    return QString::fromStdString(texto);
}

// NomeArquivo completed: the application folder when it names no folder, "boleto" when it names
// no file, always with the extension ".pdf".
QString CaminhoSaida(const std::string& nomeArquivo)
{
    // An empty name or one ending in a separator gets the default name "boleto", so "saida/"
    // becomes "saida/boleto.pdf".
    QString caminho = Q(nomeArquivo);
    if (caminho.isEmpty() || caminho.endsWith(QLatin1Char('/')) ||
        caminho.endsWith(QLatin1Char('\\')))
        caminho += QStringLiteral("boleto");
    QFileInfo info(caminho);
    // Only a bare name goes to the application folder; a relative path with a separator resolves
    // against the current working folder through QFileInfo.
    if (!caminho.contains(QLatin1Char('/')) && !caminho.contains(QLatin1Char('\\')))
        info = QFileInfo(QDir(QCoreApplication::applicationDirPath()), caminho);
    // Only the last suffix is dropped before ".pdf" is added, so "carne.txt" becomes "carne.pdf"
    // and "a.b.c" becomes "a.b.pdf".
    const QString base =
        info.suffix().isEmpty()
            ? info.fileName()
            : info.fileName().left(info.fileName().size() - info.suffix().size() - 1);
    return QDir(info.absolutePath()).filePath(base + QStringLiteral(".pdf"));
}

std::string LerTextoModelo(const std::string& arquivoModelo)
{
    if (Trim(arquivoModelo).empty())
        throw ECobException("Caminho ou o arquivo de impressão do boleto não assinalado.");
    // A path never holds a line break, the template text always does.
    const bool caminho = UpperAscii(arquivoModelo).find(".MODELO") != std::string::npos &&
                         arquivoModelo.find('\n') == std::string::npos;
    if (!caminho)
        return arquivoModelo;
    QFile arquivo(Q(arquivoModelo));
    if (!QFileInfo(arquivo).isFile() || !arquivo.open(QIODevice::ReadOnly))
        throw ECobException("Caminho do arquivo de impressão do boleto \"" + arquivoModelo +
                            "\" inválido.");
    return arquivo.readAll().toStdString();
}

QImage CarregarLogo(const TCobBoletoPDF& renderer, int numeroBanco)
{
    // An explicit logo file takes precedence even when it cannot be loaded; a failed load gives a
    // null image, and the page then shows the alternative text.
    if (!renderer.ArquivoLogo.empty())
        return QImage(Q(renderer.ArquivoLogo));
    const QString pasta =
        renderer.DirLogo.empty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Logos"))
            : Q(renderer.DirLogo);
    // The bank number is padded to three digits, so bank 1 looks for "001.bmp" and then "001.png";
    // with neither present a null image is returned.
    const QString nome = Q(IntToStrZero(numeroBanco, 3));
    for (const char* extensao : {".bmp", ".png"}) {
        const QString caminho = QDir(pasta).filePath(nome + QLatin1String(extensao));
        if (QFileInfo::exists(caminho))
            return QImage(caminho);
    }
    return {};
}

[[noreturn]] void FalhaGravacao(const QString& caminho, const QString& motivo)
{
    throw ECobException("Não foi possível gravar o boleto \"" + caminho.toStdString() +
                        "\": " + motivo.toStdString());
}

// Writes a temporary file beside the target and renames it over the target.
void GravarArquivo(const QString& caminho, const QByteArray& conteudo)
{
    const QString pasta = QFileInfo(caminho).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        FalhaGravacao(caminho, QStringLiteral("a pasta não pode ser criada"));
    // The temporary file sits in the target folder, so the rename stays on one file system; Qt
    // replaces the XXXXXX with random characters.
    QTemporaryFile temporario(QDir(pasta).filePath(QStringLiteral(".boleto-XXXXXX.tmp")));
    if (!temporario.open())
        FalhaGravacao(caminho, temporario.errorString());
    // A document for people to open: readable like any file the user creates.
    temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A short write or failed flush stops before the rename; the temporary file is then removed by
    // its destructor and the target is untouched.
    if (temporario.write(conteudo) != conteudo.size() || !temporario.flush())
        FalhaGravacao(caminho, temporario.errorString());
    // Closed before renaming so all data is written and no open handle holds the file.
    temporario.close();
    std::error_code erro;
    std::filesystem::rename(temporario.fileName().toStdString(), caminho.toStdString(), erro);
    if (erro)
        FalhaGravacao(caminho, QString::fromStdString(erro.message()));
    // After the rename nothing is left under the temporary name, and turning off auto-removal
    // keeps the destructor from deleting it.
    temporario.setAutoRemove(false);
}

} // namespace

void TCobBoletoPDF::GerarPDF()
{
    TCobBoleto* boleto = CobBoleto();
    // All preconditions are checked before anything is built, so each of these failures leaves the
    // output file as it was.
    if (boleto == nullptr)
        throw ECobException("Componente não está associado a CobBoleto");
    if (boleto->ListadeBoletos().Empty())
        throw ECobException("Lista de Boletos está vazia");
    // QPdfWriter needs font support from a QGuiApplication; a plain QCoreApplication is refused
    // here rather than failing midway through painting.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw ECobException("A geração do boleto em PDF precisa de uma aplicação gráfica ativa");
    // Computed first so the path can appear in the error raised when the painter cannot start.
    const QString saida = CaminhoSaida(NomeArquivo);

    const TCobModelo& modelo = Modelo();
    const TCobDadosBoleto dados = MontarDadosBoleto(*boleto, IndiceImprimirIndividual);
    const QImage logo = CarregarLogo(*this, boleto->Banco().Numero());

    // The whole document is made in memory and then replaces the old file in one step, so that a
    // failure leaves no half-written boleto behind.
    QBuffer documento;
    documento.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&documento);
        // At 1200 dpi one millimetre is about 47.24 device units, which is the scale TPintor
        // derives from the writer.
        pdf.setResolution(Resolucao);
        pdf.setPageSize(QPageSize(QSizeF(modelo.Largura, modelo.Altura), QPageSize::Millimeter,
                                  QStringLiteral("Boleto"), QPageSize::ExactMatch));
        // Zero margins put the painter origin at the page's top-left corner, where the template's
        // coordinates start.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        pdf.setTitle(QStringLiteral("Boleto"));
        pdf.setCreator(Q(SoftwareHouse));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw ECobException("Não foi possível iniciar o boleto \"" + saida.toStdString() +
                                "\"");
        // The first title uses the page opened by begin; each later title starts a new page first.
        for (std::size_t i = 0; i < dados.Titulo.size(); ++i) {
            if (i > 0)
                pdf.newPage();
            PintarPaginaBoleto(painter, modelo, dados, dados.Titulo[i], logo);
        }
        // Ending the painter finishes the PDF into the buffer, and the writer's scope closes
        // before documento.data() is read.
        painter.end();
    }
    const QString softwareHouse = Q(SoftwareHouse);
    const QString boletoTexto = QStringLiteral("Boleto");
    // The PDF bytes pass through AcrescentarInformacoes with these six texts and are then written
    // as one file.
    GravarArquivo(saida, AcrescentarInformacoes(documento.data(),
                                                {boletoTexto, boletoTexto, boletoTexto,
                                                 softwareHouse, softwareHouse, softwareHouse}));
    // Set only after a successful write, so ArquivoGerado keeps the previous path when any step
    // throws.
    FArquivoGerado = saida.toStdString();
}

const TCobModelo& TCobBoletoPDF::Modelo()
{
    // The template source is read on every call, so edits to the file take effect on the next
    // document.
    std::string texto = LerTextoModelo(ArquivoModelo);
    // LerModelo throws before either cache field is assigned, so a bad template leaves the
    // previously parsed one in place.
    if (!FModelo || texto != FTextoModelo) {
        FModelo = LerModelo(texto);
        FTextoModelo = std::move(texto);
    }
    return *FModelo;
}

std::string TCobBoletoPDF::ModeloPadrao()
{
    // Read from the Qt resource system, so it comes from the program itself rather than from disk.
    QFile arquivo(QStringLiteral(":/cobranca/Boleto.modelo"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ECobException("Modelo padrão do boleto ausente do programa");
    return arquivo.readAll().toStdString();
}
