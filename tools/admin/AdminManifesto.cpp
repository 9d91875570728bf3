/*
 * Builds, saves and reads a backup's manifest. fuFigurasDasTabelas takes each base table's row
 * count and CHECKSUM TABLE on a connection, and fuSha256Arquivo hashes the compressed copy.
 * GravaManifesto writes both as JSON beside the copy, named by fuArquivoManifesto, and
 * fuLeManifesto reads it back for a restore. fuIdentificador guards each database or table name
 * put into these statements.
 */
#include "tools/admin/AdminManifesto.h"

#include "base/ZfException.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <sodium.h>

QString fuIdentificador(const QString& nome)
{
    // One to 64 ASCII letters, digits or underscores, so no backquote or dot can enter.
    // "glebrano_teste" becomes `glebrano_teste`, while "a-b" or an empty name raises EZfErro.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!simples.match(nome).hasMatch())
        throw EZfErro(QStringLiteral("Nome fora do padrão (letras, dígitos e _): %1").arg(nome));
    return QLatin1Char('`') + nome + QLatin1Char('`');
}

std::vector<TTabelaManifesto> fuFigurasDasTabelas(const QSqlDatabase& conexao, const QString& banco)
{
    QSqlQuery nomes(conexao);
    nomes.setForwardOnly(true);
    // Only base tables, not views, in name order, so two manifests of the same data list the same
    // tables in the same order.
    nomes.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE' "
                                 "ORDER BY TABLE_NAME"));
    nomes.addBindValue(banco);
    if (!nomes.exec())
        throw EZfErro(nomes.lastError().text());
    std::vector<TTabelaManifesto> tabelas;
    // All names are gathered before any count runs on the same connection.
    while (nomes.next())
        tabelas.push_back({nomes.value(0).toString(), 0, QString()});
    for (TTabelaManifesto& tabela : tabelas) {
        const QString nome =
            fuIdentificador(banco) + QLatin1Char('.') + fuIdentificador(tabela.Nome);
        QSqlQuery contagem(conexao);
        if (!contagem.exec(QStringLiteral("SELECT COUNT(*) FROM ") + nome) || !contagem.next())
            throw EZfErro(contagem.lastError().text());
        tabela.Linhas = contagem.value(0).toLongLong();
        QSqlQuery soma(conexao);
        if (!soma.exec(QStringLiteral("CHECKSUM TABLE ") + nome) || !soma.next())
            throw EZfErro(soma.lastError().text());
        // CHECKSUM TABLE returns the table's name and then its checksum, hence column 1; kept as
        // text so it compares as written in the JSON.
        tabela.Checksum = soma.value(1).toString();
    }
    return tabelas;
}

QString fuSha256Arquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZfErro(
            QStringLiteral("Não foi possível ler %1: %2").arg(caminho, arquivo.errorString()));
    crypto_hash_sha256_state estado;
    crypto_hash_sha256_init(&estado);
    // Read in blocks of 1 << 20 = 1048576 bytes, so a large copy is never held whole in memory.
    // The 32-byte digest becomes 64 lowercase hex characters.
    while (!arquivo.atEnd()) {
        const QByteArray bloco = arquivo.read(1 << 20);
        crypto_hash_sha256_update(&estado,
                                  reinterpret_cast<const unsigned char*>(bloco.constData()),
                                  static_cast<unsigned long long>(bloco.size()));
    }
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&estado, reinterpret_cast<unsigned char*>(digest.data()));
    return QString::fromLatin1(digest.toHex());
}

QString fuArquivoManifesto(const QString& copia)
{
    QString base = copia;
    // chop(7) removes exactly ".sql.gz": "PASTA/x.sql.gz" gives "PASTA/x.manifesto.json". A name
    // with another ending keeps it, as in "x.sql.manifesto.json".
    if (base.endsWith(QLatin1String(".sql.gz")))
        base.chop(7);
    return base + QStringLiteral(".manifesto.json");
}

void GravaManifesto(const TManifesto& manifesto, const QString& caminho)
{
    QJsonArray tabelas;
    for (const TTabelaManifesto& tabela : manifesto.Tabelas)
        tabelas.append(QJsonObject{{QStringLiteral("Nome"), tabela.Nome},
                                   {QStringLiteral("Linhas"), tabela.Linhas},
                                   {QStringLiteral("Checksum"), tabela.Checksum}});
    const QJsonObject raiz{{QStringLiteral("Banco"), manifesto.Banco},
                           {QStringLiteral("Arquivo"), manifesto.Arquivo},
                           {QStringLiteral("Tamanho"), manifesto.Tamanho},
                           {QStringLiteral("SHA256"), manifesto.Sha256},
                           {QStringLiteral("DataHora"), manifesto.DataHora},
                           {QStringLiteral("Versao"), manifesto.Versao},
                           {QStringLiteral("Tabelas"), tabelas}};
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written manifest under that name.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(QJsonDocument(raiz).toJson()) < 0 ||
        !arquivo.commit())
        throw EZfErro(
            QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
}

TManifesto fuLeManifesto(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZfErro(
            QStringLiteral("Manifesto %1 não encontrado: %2").arg(caminho, arquivo.errorString()));
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(arquivo.readAll(), &erro);
    const QJsonObject raiz = documento.object();
    // Only the SHA256 key and a Tabelas array are required. Any other missing key reads as empty
    // text or 0, and a table entry that is not an object gives an empty name and 0 rows.
    if (erro.error != QJsonParseError::NoError || !raiz.contains(QLatin1String("SHA256")) ||
        !raiz.value(QLatin1String("Tabelas")).isArray())
        throw EZfErro(QStringLiteral("%1 não é um manifesto de cópia do glebrano.").arg(caminho));
    TManifesto manifesto;
    manifesto.Banco = raiz.value(QLatin1String("Banco")).toString();
    manifesto.Arquivo = raiz.value(QLatin1String("Arquivo")).toString();
    manifesto.Tamanho = raiz.value(QLatin1String("Tamanho")).toInteger();
    manifesto.Sha256 = raiz.value(QLatin1String("SHA256")).toString();
    manifesto.DataHora = raiz.value(QLatin1String("DataHora")).toString();
    manifesto.Versao = raiz.value(QLatin1String("Versao")).toString();
    for (const QJsonValue& valor : raiz.value(QLatin1String("Tabelas")).toArray()) {
        const QJsonObject tabela = valor.toObject();
        manifesto.Tabelas.push_back({tabela.value(QLatin1String("Nome")).toString(),
                                     tabela.value(QLatin1String("Linhas")).toInteger(),
                                     tabela.value(QLatin1String("Checksum")).toString()});
    }
    return manifesto;
}
