/*
 * Turns the parts of a boleto e-mail into what an SMTP message carries. Addresses are screened,
 * and header text is stripped of line breaks and, when it is not ASCII, wrapped as RFC 2047
 * encoded words. Bodies are filled from templates and turned into HTML. Every header value passes
 * through fuTextoDeCabecalho first, so no name or subject can start a new header line.
 */
#include "banking/ZfMensagemEmail.h"

#include <QRandomGenerator>
#include <QStringList>

bool fuEnderecoEmailValido(const QString& endereco)
{
    if (endereco.isEmpty() || endereco.size() > 254)
        return false;
    // Refuses blanks, control characters, DEL and the listed specials anywhere in the address;
    // characters above DEL are let through.
    for (const QChar c : endereco)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F ||
            QStringLiteral("\"<>(),;:[]\\").contains(c))
            return false;
    const qsizetype arroba = endereco.indexOf(u'@');
    // Exactly one '@', neither first nor last: "@b.com", "a@b@c" and "a@" are refused, and so is a
    // domain such as ".b.com" or "b..com".
    if (arroba <= 0 || arroba != endereco.lastIndexOf(u'@') || arroba == endereco.size() - 1)
        return false;
    const QString dominio = endereco.mid(arroba + 1);
    return !dominio.startsWith(u'.') && !dominio.endsWith(u'.') &&
           !dominio.contains(QStringLiteral(".."));
}

QString fuTextoDeCabecalho(const QString& texto)
{
    QString limpo = texto;
    // Tabs, CR and LF are control characters too. simplified then trims the text and collapses
    // runs of blanks, so any multi-line input becomes a single line.
    for (QChar& c : limpo)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return limpo.simplified();
}

namespace {

bool SoAscii(const QString& texto)
{
    for (const QChar c : texto)
        if (c.unicode() > 0x7E)
            return false;
    return true;
}

// Encoded words of at most 75 characters: 45 bytes of UTF-8 become 60 of
// Base64 beside the 12 of "=?UTF-8?B?" and "?=". A character is never split.
QByteArray PalavrasCodificadas(const QString& texto)
{
    QByteArray resultado;
    QByteArray bloco;
    const auto fecha = [&] {
        if (bloco.isEmpty())
            return;
        if (!resultado.isEmpty())
            resultado += ' ';
        resultado += "=?UTF-8?B?" + bloco.toBase64() + "?=";
        bloco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A surrogate pair is taken as one character, so a 4-byte character is never split across
        // two words. When 43 bytes are already in the block, such a character closes the block and
        // starts the next one.
        const qsizetype tamanho = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray caractere = texto.mid(i, tamanho).toUtf8();
        if (bloco.size() + caractere.size() > 45)
            fecha();
        bloco += caractere;
        i += tamanho - 1;
    }
    fecha();
    return resultado;
}

} // namespace

QByteArray fuCodificaCabecalho(const QString& texto)
{
    const QString limpo = fuTextoDeCabecalho(texto);
    return SoAscii(limpo) ? limpo.toLatin1() : PalavrasCodificadas(limpo);
}

QByteArray fuEnderecoComNome(const QString& nome, const QString& endereco)
{
    const QByteArray caixa = "<" + fuTextoDeCabecalho(endereco).toLatin1() + ">";
    const QString limpo = fuTextoDeCabecalho(nome);
    if (limpo.isEmpty())
        return caixa;
    if (!SoAscii(limpo))
        return PalavrasCodificadas(limpo) + ' ' + caixa;
    QString citado = limpo;
    // Backslashes are escaped before quotes, so the backslashes added for the quotes are not
    // doubled.
    citado.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return "\"" + citado.toLatin1() + "\" " + caixa;
}

QString fuNovoMessageId(const QString& remetenteEmail)
{
    const QString dominio = remetenteEmail.section(u'@', -1);
    // 16 bytes from the system generator, filled as four 32-bit words, give 32 hex characters.
    // section(-1) takes the text after the last '@'.
    QByteArray aleatorio(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(aleatorio.data()), 4);
    return QStringLiteral("<%1@%2>").arg(QString::fromLatin1(aleatorio.toHex()),
                                         dominio.isEmpty() ? QStringLiteral("glebrano.invalid")
                                                           : dominio);
}

QString fuPreencheModelo(const QString& modelo, const QMap<QString, QString>& campos)
{
    QString texto = modelo;
    // Keys are replaced in QMap order, so a value that itself holds a later key's "{campo}" gets
    // replaced as well.
    for (auto campo = campos.cbegin(); campo != campos.cend(); ++campo)
        texto.replace(QLatin1Char('{') + campo.key() + QLatin1Char('}'), campo.value());
    return texto;
}

QString fuHtmlDoTexto(const QString& texto)
{
    QString normalizado = texto;
    // CRLF is normalized first, so blank lines from Windows text also split paragraphs. Escaping
    // comes before <br> is added, so only the tags the program adds survive.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList paragrafos;
    for (const QString& paragrafo : normalizado.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        paragrafos << QStringLiteral("<p>") +
                          paragrafo.trimmed().toHtmlEscaped().replace(u'\n',
                                                                      QStringLiteral("<br>\n")) +
                          QStringLiteral("</p>");
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>\n"
                          "<body style=\"font-family: sans-serif\">\n") +
           paragrafos.join(u'\n') + QStringLiteral("\n</body></html>\n");
}
