/*
 * Writes the connection's user, deciphered password and server into a private temporary options
 * file once, at construction, and then hands its path to each client program started through
 * Argumentos. The file lives as long as the object, so the object must outlive any process started
 * with it.
 */
#include "tools/admin/AdminClienteBanco.h"

#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"

namespace {

// Values of an options file are written between double quotes, with the
// backslash and the double quote escaped.
QString Valor(QString texto)
{
    // The backslash goes first, or the backslashes added for the quotes would be doubled again;
    // a\b"c becomes "a\\b\"c".
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

} // namespace

TClienteBanco::TClienteBanco() : m_opcoes(std::make_unique<QTemporaryFile>())
{
    // QTemporaryFile creates the file readable and writable by its owner only.
    if (!m_opcoes->open())
        throw EZfErro(QStringLiteral("Não foi possível criar o arquivo temporário de opções: %1")
                          .arg(m_opcoes->errorString()));
    QStringList linhas{QStringLiteral("[client]"),
                       QStringLiteral("user=") + Valor(Conexao.UserName),
                       QStringLiteral("password=") + Valor(DescriptografaTexto(Conexao.Password)),
                       QStringLiteral("default-character-set=utf8mb4")};
    const QString servidor = Conexao.ServerName.trimmed();
    if (servidor.startsWith(QLatin1Char('/'))) {
        linhas << QStringLiteral("socket=") + Valor(servidor);
    } else {
        // "db:3307" gives host db and port 3307. For "db", or when the part after the last colon
        // is not a number, the whole text is the host and no port is written. A colon at position
        // 0 is not taken as a separator.
        const int doisPontos = servidor.lastIndexOf(QLatin1Char(':'));
        bool portaOk = false;
        const int porta = doisPontos > 0 ? servidor.mid(doisPontos + 1).toInt(&portaOk) : 0;
        linhas << QStringLiteral("host=") + Valor(portaOk ? servidor.left(doisPontos) : servidor);
        if (portaOk)
            linhas << QStringLiteral("port=%1").arg(porta);
    }
    const QByteArray texto = (linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // Flushed so the whole text is on disk, with the file still open, before a child program reads
    // it.
    if (m_opcoes->write(texto) != texto.size() || !m_opcoes->flush())
        throw EZfErro(QStringLiteral("Não foi possível gravar o arquivo temporário de opções: %1")
                          .arg(m_opcoes->errorString()));
}

QStringList TClienteBanco::Argumentos(const QStringList& argumentos) const
{
    return QStringList{QStringLiteral("--defaults-file=") + m_opcoes->fileName()} + argumentos;
}
