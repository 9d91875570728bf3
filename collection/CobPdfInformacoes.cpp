/*
 * Adds a document information dictionary to a finished PDF by an incremental update. The original
 * bytes stay unchanged, and a new object, a one-entry cross-reference section and a new trailer
 * are appended. The last "trailer" keyword locates the trailer: its /Size becomes the new object
 * number, /Root is carried over, and its startxref value becomes /Prev. A /CreationDate is copied
 * from the old /Info object when that object is found. When the trailer or any of the three
 * required keys is missing, the input is returned as it stands.
 */
#include "collection/CobPdfInformacoes.h"

#include <QRegularExpression>

namespace {

// A text string as UTF-16BE with its byte order mark, in hexadecimal, so any
// character of the name survives.
QByteArray TextoPdf(const QString& texto)
{
    // The byte order mark comes first; each UTF-16 code unit then follows, high byte first, so a
    // character outside the BMP arrives as its surrogate pair.
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : texto) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
    }
    // A hexadecimal string needs no escaping of parentheses or backslashes.
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray Campo(const char* nome, const QString& valor)
{
    // An empty field is left out of the dictionary.
    if (valor.isEmpty())
        return {};
    return QByteArray("/") + nome + ' ' + TextoPdf(valor) + '\n';
}

// The fields read from the trailer and the old information dictionary, compiled once per
// process rather than once per document.
struct TPadroes
{
    QRegularExpression Tamanho{QStringLiteral(R"(/Size\s+(\d+))")};
    QRegularExpression Raiz{QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))")};
    QRegularExpression XrefAnterior{QStringLiteral(R"(startxref\s+(\d+))")};
    QRegularExpression Informacoes{QStringLiteral(R"(/Info\s+(\d+)\s+0\s+R)")};
    QRegularExpression Criacao{QStringLiteral(R"(/CreationDate\s+(\([^)]*\)))")};
};

const TPadroes& Padroes()
{
    static const TPadroes padroes;
    return padroes;
}

// The first capture of padrao in texto, empty when absent.
QByteArray Captura(const QByteArray& texto, const QRegularExpression& padrao)
{
    // fromLatin1 maps each byte to one character and toLatin1 maps it back, so the captured bytes
    // come through unchanged.
    const QRegularExpressionMatch achado = padrao.match(QString::fromLatin1(texto));
    return achado.hasMatch() ? achado.captured(1).toLatin1() : QByteArray();
}

} // namespace

QByteArray AcrescentarInformacoes(const QByteArray& pdf, const TCobPdfInformacoes& informacoes)
{
    const qsizetype inicioTrailer = pdf.lastIndexOf("trailer");
    if (inicioTrailer < 0)
        return pdf;
    const QByteArray trailer = pdf.mid(inicioTrailer);
    const TPadroes& padroes = Padroes();
    const QByteArray tamanho = Captura(trailer, padroes.Tamanho);
    const QByteArray raiz = Captura(trailer, padroes.Raiz);
    const QByteArray xrefAnterior = Captura(trailer, padroes.XrefAnterior);
    if (tamanho.isEmpty() || raiz.isEmpty() || xrefAnterior.isEmpty())
        return pdf;
    const QByteArray infoAnterior = Captura(trailer, padroes.Informacoes);
    QByteArray criacao;
    if (!infoAnterior.isEmpty()) {
        // The leading newline keeps "12 0 obj" from matching inside "112 0 obj".
        const qsizetype objeto = pdf.indexOf("\n" + infoAnterior + " 0 obj");
        if (objeto >= 0)
            criacao =
                Captura(pdf.mid(objeto, pdf.indexOf("endobj", objeto) - objeto), padroes.Criacao);
    }

    const int numero = tamanho.toInt();
    QByteArray saida = pdf;
    if (!saida.endsWith('\n'))
        saida.append('\n');
    const qsizetype posicaoObjeto = saida.size();
    saida += QByteArray::number(numero) + " 0 obj\n<<\n" + Campo("Title", informacoes.Titulo) +
             Campo("Subject", informacoes.Assunto) + Campo("Keywords", informacoes.PalavrasChave) +
             Campo("Author", informacoes.Autor) + Campo("Creator", informacoes.Criador) +
             Campo("Producer", informacoes.Produtor);
    if (!criacao.isEmpty())
        saida += "/CreationDate " + criacao + '\n';
    saida += ">>\nendobj\n";
    const qsizetype posicaoXref = saida.size();
    // Each xref entry is a 10-digit offset, a 5-digit generation and "n", 20 bytes with " \n";
    // e.g. offset 1234 is written "0000001234".
    saida += "xref\n" + QByteArray::number(numero) + " 1\n" +
             QByteArray::number(posicaoObjeto).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts the new object, one past its number.
    saida += "trailer\n<<\n/Size " + QByteArray::number(numero + 1) + "\n/Root " + raiz +
             "\n/Info " + QByteArray::number(numero) + " 0 R\n/Prev " + xrefAnterior +
             "\n>>\nstartxref\n" + QByteArray::number(posicaoXref) + "\n%%EOF\n";
    return saida;
}
