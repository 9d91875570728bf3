/*
 * Appends one timestamped line per call to the update log; an empty file name turns logging off.
 */
#include "update/ZfLogAtualizacao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TZfLogAtualizacao::TZfLogAtualizacao(QString arquivo) : m_arquivo(std::move(arquivo)) {}

void TZfLogAtualizacao::Registra(const QString& texto) const
{
    if (m_arquivo.isEmpty())
        return;
    // Folder creation and opening failures are ignored; the event is then just not logged.
    QDir().mkpath(QFileInfo(m_arquivo).absolutePath());
    QFile log(m_arquivo);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString linha =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm ")) + texto;
    log.write(linha.toUtf8() + '\n');
}
