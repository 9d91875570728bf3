/*
 * Turns section ATUALIZACAO of the settings file and the running application into a
 * TConfiguracaoAtualizacao: the address is the URL setting or is built from SERVIDOR, the public
 * key is kept only when it decodes to exactly the Ed25519 size, and folder, version and log path
 * come from the executable. fuEnderecoAtualizacaoPermitido is a separate check on such an address
 * that fuLeConfiguracaoAtualizacao does not apply itself.
 */
#include "update/ZfConfiguracaoAtualizacao.h"

#include "base/ZfFileManagerINI.h"
#include "update/ZfInformacaoAtualizacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

namespace {

QString LeTexto(const QString& arquivoIni, const char* chave)
{
    return LerValorINI(TTipoValorINI::Texto, QStringLiteral("ATUALIZACAO"),
                       QString::fromLatin1(chave), arquivoIni, QString())
        .toString()
        .trimmed();
}

QByteArray DecodificaChave(const QString& texto)
{
    // AbortOnBase64DecodingErrors makes any stray character fail the decode, and a key of another
    // length also gives an empty array, so ChavePublica is either exactly TamanhoChavePublica
    // bytes or empty.
    const auto chave =
        QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return chave && chave.decoded.size() == TamanhoChavePublica ? chave.decoded : QByteArray();
}

} // namespace

QString fuNomeArquivoInformacao(const QString& executavel)
{
    // completeBaseName drops only the last suffix: "Glebrano.exe" gives "glebrano.inf", and
    // "a.b.exe" gives "a.b.inf".
    return QFileInfo(executavel).completeBaseName().toLower() + QStringLiteral(".inf");
}

QUrl fuEnderecoAtualizacao(const QString& url, const QString& servidor, const QString& executavel)
{
    if (!url.trimmed().isEmpty())
        return QUrl(url.trimmed());
    QString base = servidor.trimmed();
    if (base.isEmpty())
        return QUrl();
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/glebrano/update/") + fuNomeArquivoInformacao(executavel));
}

bool fuEnderecoLocal(const QUrl& endereco)
{
    const QString host = endereco.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool fuEnderecoAtualizacaoPermitido(const QUrl& endereco)
{
    // A relative URL, or one with no host such as a file path, is refused before its scheme is
    // looked at.
    if (!endereco.isValid() || endereco.host().isEmpty())
        return false;
    const QString esquema = endereco.scheme().toLower();
    return esquema == QLatin1String("https") ||
           (esquema == QLatin1String("http") && fuEnderecoLocal(endereco));
}

TConfiguracaoAtualizacao fuLeConfiguracaoAtualizacao(const QString& arquivoIni)
{
    const QString ini = NomeArquivoINI(arquivoIni);
    const QString executavel = QCoreApplication::applicationFilePath();
    TConfiguracaoAtualizacao configuracao;
    configuracao.Endereco =
        fuEnderecoAtualizacao(LeTexto(ini, "URL"), LeTexto(ini, "SERVIDOR"), executavel);
    configuracao.ChavePublica = DecodificaChave(LeTexto(ini, "CHAVE_PUBLICA"));
    configuracao.PastaPrograma = QCoreApplication::applicationDirPath();
    configuracao.VersaoInstalada = QCoreApplication::applicationVersion();
    configuracao.ArquivoLog =
        QDir(configuracao.PastaPrograma).filePath(QStringLiteral("Logs/Atualizacao.log"));
    return configuracao;
}
