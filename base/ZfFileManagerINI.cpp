/*
 * Reads typed values from INI files through the inih reader. Every read checks the file for
 * existence, scans it for over-long lines, parses it and converts the raw text. RecusaLinhaLonga
 * raises an error on the first line the reader would cut, whichever key is asked for. Converte
 * turns text into the requested kind and returns the caller's default whenever the text does not
 * parse.
 */
#include "base/ZfFileManagerINI.h"

#include "base/ZfException.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <INIReader.h>

#include <optional>

namespace {

// The INI reader takes lines of up to this many bytes; the rest of a longer
// one would come back as a line of its own and the value cut.
constexpr int MaximoLinha = 199;

// A value the reader would cut is refused, with the key that holds it.
void RecusaLinhaLonga(const QString& arquivo)
{
    // An unopenable file is left to the INI reader; only readable files are scanned.
    QFile ini(arquivo);
    if (!ini.open(QIODevice::ReadOnly))
        return;
    QString secao;
    while (!ini.atEnd()) {
        QByteArray linha = ini.readLine();
        // The length is measured after removing CR and LF but before trimming, in bytes. Leading
        // blanks and multi-byte UTF-8 letters count toward the 199.
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        const QByteArray texto = linha.trimmed();
        // The current section is tracked so the message can name it; a long line before any header
        // reports an empty section.
        if (texto.startsWith('[') && texto.contains(']'))
            secao = QString::fromUtf8(texto.mid(1, texto.indexOf(']') - 1));
        if (linha.size() <= MaximoLinha)
            continue;
        // A long line without '=' or with '=' first reports an empty key name.
        const qsizetype separador = linha.indexOf('=');
        const QString chave =
            separador > 0 ? QString::fromUtf8(linha.left(separador).trimmed()) : QString();
        throw EZfErro(QStringLiteral("O arquivo de configuração %1 tem na chave %2 da seção [%3] "
                                     "uma linha de %4 caracteres; o limite é %5. Use um valor "
                                     "mais curto.")
                          .arg(QFileInfo(arquivo).fileName(), chave, secao)
                          .arg(linha.size())
                          .arg(MaximoLinha));
    }
}

// Reads the raw text of a key; std::nullopt when the file, section or key is missing.
std::optional<QString> TextoBruto(const QString& arquivo, const QString& secao,
                                  const QString& chave)
{
    if (!QFileInfo::exists(arquivo))
        return std::nullopt;
    // This throws for a long line anywhere in the file, even in another section, before any value
    // is read.
    RecusaLinhaLonga(arquivo);
    INIReader leitor(QFile::encodeName(arquivo).toStdString());
    // Only a negative result (the file could not be opened) gives up. A positive result is the
    // line of the first syntax error, and the values parsed are still used.
    if (leitor.ParseError() < 0)
        return std::nullopt;
    const std::string s = secao.toStdString();
    const std::string k = chave.toStdString();
    if (!leitor.HasValue(s, k))
        return std::nullopt;
    return QString::fromStdString(leitor.Get(s, k, std::string()));
}

QVariant Converte(TTipoValorINI tipo, const QString& texto, const QVariant& padrao)
{
    bool ok = true;
    QVariant valor;
    switch (tipo) {
    case TTipoValorINI::Texto:
        // Text is returned untrimmed; the other kinds trim first.
        return texto;
    case TTipoValorINI::Booleano: {
        // Lower-casing makes "TRUE" and "Sim" valid. Anything outside the two lists, including an
        // empty value, gives the default rather than false.
        const QString t = texto.trimmed().toLower();
        if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("sim"))
            return true;
        if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("nao") ||
            t == QLatin1String("não"))
            return false;
        return padrao;
    }
    case TTipoValorINI::Inteiro:
        // Empty or non-numeric text leaves ok false, so the default comes back.
        valor = texto.trimmed().toLongLong(&ok);
        break;
    case TTipoValorINI::PontoFlutuante:
        // A decimal comma is accepted: "3,5" becomes 3.5. "1.234,5" becomes "1.234.5", does not
        // parse, and gives the default.
        valor = QString(texto.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        break;
    case TTipoValorINI::Data:
        // The day comes first: "05/03/2026" is 5 March; "2026-03-05" is invalid and gives the
        // default.
        valor = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        ok = valor.toDate().isValid();
        break;
    case TTipoValorINI::Hora:
        valor = QTime::fromString(texto.trimmed(), QStringLiteral("HH:mm:ss"));
        ok = valor.toTime().isValid();
        break;
    case TTipoValorINI::DataHora:
        valor = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        ok = valor.toDateTime().isValid();
        break;
    }
    return ok ? valor : padrao;
}

} // namespace

QString NomeArquivoINI(const QString& arquivo)
{
    // A non-blank name is returned as given, untrimmed.
    if (!arquivo.trimmed().isEmpty())
        return arquivo;
    const QFileInfo executavel(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix: "/opt/app/glebrano" gives
    // "/opt/app/glebrano.ini".
    return executavel.path() + QLatin1Char('/') + executavel.completeBaseName() +
           QStringLiteral(".ini");
}

QVariant LerValorINI(TTipoValorINI tipo, const QString& secao, const QString& chave,
                     const QString& arquivo, const QVariant& padrao)
{
    const std::optional<QString> texto = TextoBruto(NomeArquivoINI(arquivo), secao, chave);
    return texto ? Converte(tipo, *texto, padrao) : padrao;
}

QString LeIniString(const QString& secao, const QString& chave, const QString& arquivo)
{
    // The name is not passed through NomeArquivoINI, so a blank name finds no file and gives empty
    // text.
    return TextoBruto(arquivo, secao, chave).value_or(QString());
}
