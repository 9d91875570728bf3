#include "collection/CobBoletoPDF.h"

#include "collection/CobBoleto.h"
#include "collection/CobBoletoDados.h"
#include "collection/CobBoletoModelo.h"
#include "collection/CobBoletoPagina.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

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
    QString caminho = Q(nomeArquivo);
    if (caminho.isEmpty() || caminho.endsWith(QLatin1Char('/')) ||
        caminho.endsWith(QLatin1Char('\\')))
        caminho += QStringLiteral("boleto");
    QFileInfo info(caminho);
    if (!caminho.contains(QLatin1Char('/')) && !caminho.contains(QLatin1Char('\\')))
        info = QFileInfo(QDir(QCoreApplication::applicationDirPath()), caminho);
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
    if (!renderer.ArquivoLogo.empty())
        return QImage(Q(renderer.ArquivoLogo));
    const QString pasta =
        renderer.DirLogo.empty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Logos"))
            : Q(renderer.DirLogo);
    const QString nome = Q(IntToStrZero(numeroBanco, 3));
    for (const char* extensao : {".bmp", ".png"}) {
        const QString caminho = QDir(pasta).filePath(nome + QLatin1String(extensao));
        if (QFileInfo::exists(caminho))
            return QImage(caminho);
    }
    return {};
}

} // namespace

void TCobBoletoPDF::GerarPDF()
{
    TCobBoleto* boleto = CobBoleto();
    if (boleto == nullptr)
        throw ECobException("Componente não está associado a CobBoleto");
    if (boleto->ListadeBoletos().Empty())
        throw ECobException("Lista de Boletos está vazia");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw ECobException("A geração do boleto em PDF precisa de uma aplicação gráfica ativa");
    const QString saida = CaminhoSaida(NomeArquivo);

    const TCobModelo modelo = LerModelo(LerTextoModelo(ArquivoModelo));
    const TCobDadosBoleto dados = MontarDadosBoleto(*boleto, IndiceImprimirIndividual);
    const QImage logo = CarregarLogo(*this, boleto->Banco().Numero());

    if (!QDir().mkpath(QFileInfo(saida).absolutePath()))
        throw ECobException("Não foi possível criar a pasta do boleto \"" +
                            QFileInfo(saida).absolutePath().toStdString() + "\"");
    // The document goes to a temporary file that replaces the old one only when complete.
    QSaveFile arquivo(saida);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw ECobException("Não foi possível gravar o boleto \"" + saida.toStdString() +
                            "\": " + arquivo.errorString().toStdString());
    {
        QPdfWriter pdf(&arquivo);
        pdf.setResolution(Resolucao);
        pdf.setPageSize(QPageSize(QSizeF(modelo.Largura, modelo.Altura), QPageSize::Millimeter,
                                  QStringLiteral("Boleto"), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        pdf.setTitle(QStringLiteral("Boleto"));
        pdf.setCreator(Q(SoftwareHouse));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw ECobException("Não foi possível iniciar o boleto \"" + saida.toStdString() +
                                "\"");
        for (std::size_t i = 0; i < dados.Titulo.size(); ++i) {
            if (i > 0)
                pdf.newPage();
            PintarPaginaBoleto(painter, modelo, dados, dados.Titulo[i], logo);
        }
        painter.end();
    }
    if (!arquivo.commit())
        throw ECobException("Não foi possível gravar o boleto \"" + saida.toStdString() +
                            "\": " + arquivo.errorString().toStdString());
    FArquivoGerado = saida.toStdString();
}

std::string TCobBoletoPDF::ModeloPadrao()
{
    QFile arquivo(QStringLiteral(":/cobranca/Boleto.modelo"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ECobException("Modelo padrão do boleto ausente do programa");
    return arquivo.readAll().toStdString();
}
