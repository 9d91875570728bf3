/*
 * Locates, lists and moves bank return files on disk, and hashes their content. fuPastaRetorno
 * gives the absolute return folder. fuListaArquivosRetorno lists what the return screen shows from
 * it, and fuEntradaEhPasta tells which of those entries are folders. MoveParaProcessados moves a
 * handled file into fuPastaProcessados of that folder. It uses fuNomeEmProcessados only when the
 * file's own name is already taken there.
 */
#include "banking/ZfRetornoArquivos.h"

#include "base/ZfException.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString fuPastaRetorno(const QString& caminhoConfigurado)
{
    const QString caminho = caminhoConfigurado.trimmed();
    // A blank setting yields a null string rather than the program's own folder.
    if (caminho.isEmpty())
        return QString();
    // absoluteFilePath keeps an absolute setting as it is; cleanPath then removes "." and ".."
    // parts.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(caminho));
}

QString fuPastaProcessados(const QString& pastaRetorno)
{
    return QDir(pastaRetorno).filePath(QStringLiteral("Processados"));
}

QStringList fuListaArquivosRetorno(const QString& pasta, const QString& extensao)
{
    const QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists())
        throw EZfErro(QStringLiteral("Diretório inválido!"));
    QStringList entradas;
    const QFileInfoList itens =
        dir.entryInfoList({QStringLiteral("*.") + extensao},
                          QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& item : itens)
        entradas << (item.isDir() ? QLatin1Char('[') + item.fileName() + QLatin1Char(']')
                                  : item.fileName());
    return entradas;
}

bool fuEntradaEhPasta(const QString& entrada)
{
    return entrada.startsWith(QLatin1Char('[')) && entrada.endsWith(QLatin1Char(']'));
}

QString fuSha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString fuNomeEmProcessados(const QString& nome, const QString& extensao, const QDateTime& agora,
                            const QStringList& ocupados)
{
    const QString ext = extensao.toLower();
    QString base = nome.toLower();
    // Every occurrence is removed, so "a.ret.ret" with "ret" gives the base "a".
    base.remove(QLatin1Char('.') + ext);
    base += QLatin1Char('_') + agora.toString(QStringLiteral("dd-MM-yyyy-hh-ss"));
    QString candidato = base + QLatin1Char('.') + ext;
    // The counter starts at 2, so a taken name becomes base_2.ext, then base_3.ext, and so on
    // until a name is free.
    for (int n = 2; ocupados.contains(candidato, Qt::CaseInsensitive); ++n)
        candidato = base + QStringLiteral("_%1.").arg(n) + ext;
    return candidato;
}

QString MoveParaProcessados(const QString& caminho, const QString& pastaProcessados,
                            const QString& extensao, const QDateTime& agora)
{
    const QString nome = QFileInfo(caminho).fileName();
    QDir destino(pastaProcessados);
    if (!destino.mkpath(QStringLiteral(".")))
        throw EZfErro(QStringLiteral("Erro ao copiar arquivo para processados!"));
    QString novo = destino.filePath(nome);
    // The current listing of the folder is the set of taken names for the fallback.
    if (QFileInfo::exists(novo))
        novo = destino.filePath(fuNomeEmProcessados(
            nome, extensao, agora, destino.entryList(QDir::Files | QDir::Dirs | QDir::Hidden)));
    // The move is a rename, so a destination on another volume can fail and raise the error.
    if (!QFile::rename(caminho, novo))
        throw EZfErro(QStringLiteral("Erro ao copiar arquivo para processados!"));
    return novo;
}
