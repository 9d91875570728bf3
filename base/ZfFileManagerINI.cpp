#include "base/ZfFileManagerINI.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <INIReader.h>

#include <optional>

namespace {

// Reads the raw text of a key; std::nullopt when the file, section or key is missing.
std::optional<QString> TextoBruto(const QString& arquivo, const QString& secao,
                                  const QString& chave)
{
    if (!QFileInfo::exists(arquivo))
        return std::nullopt;
    INIReader leitor(QFile::encodeName(arquivo).toStdString());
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
        return texto;
    case TTipoValorINI::Booleano: {
        const QString t = texto.trimmed().toLower();
        if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("sim"))
            return true;
        if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("nao") ||
            t == QLatin1String("não"))
            return false;
        return padrao;
    }
    case TTipoValorINI::Inteiro:
        valor = texto.trimmed().toLongLong(&ok);
        break;
    case TTipoValorINI::PontoFlutuante:
        valor = QString(texto.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        break;
    case TTipoValorINI::Data:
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
    if (!arquivo.trimmed().isEmpty())
        return arquivo;
    const QFileInfo executavel(QCoreApplication::applicationFilePath());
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
    return TextoBruto(arquivo, secao, chave).value_or(QString());
}
