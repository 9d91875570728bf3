#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

// The manifest of a backup copy ("COPIA.manifesto.json" beside "COPIA.sql.gz"):
// what the copy holds, to be checked after a restore, and the SHA-256 of the
// compressed file, checked before.

struct TTabelaManifesto
{
    QString Nome;
    qint64 Linhas = 0;
    QString Checksum; // CHECKSUM TABLE's value
};

struct TManifesto
{
    QString Banco;
    QString Arquivo; // the copy's file name, without its folder
    qint64 Tamanho = 0;
    QString Sha256;
    QString DataHora; // the server's, ISO 8601
    QString Versao;   // of the program that took it
    std::vector<TTabelaManifesto> Tabelas;
};

// Row count and CHECKSUM TABLE of every base table of the database, by name,
// read on the given connection (inside its transaction, when one is open).
std::vector<TTabelaManifesto> fuFigurasDasTabelas(const QSqlDatabase& conexao,
                                                  const QString& banco);

// Lowercase hex SHA-256 of the file's bytes.
QString fuSha256Arquivo(const QString& caminho);

// "PASTA/COPIA.manifesto.json" for "PASTA/COPIA.sql.gz".
QString fuArquivoManifesto(const QString& copia);

void GravaManifesto(const TManifesto& manifesto, const QString& caminho);
// Raises EZfErro when the file is missing or not a manifest.
TManifesto fuLeManifesto(const QString& caminho);

// The names of our own databases and tables go into statements between
// backquotes (they take no parameters there): anything else is refused.
QString fuIdentificador(const QString& nome);
