/*
 * Builds each test's database by driving the mariadb command-line client over the unix socket
 * named in GLEBRANO_TEST_SOCKET, then connects the program's DMPrincipal to it. Prepara keeps a
 * fixed order: drop and recreate, schema, seed, connect, migrate, then the optional demo data. It
 * also writes settings files whose encrypted [CONEXAO] section points at the same socket. Every
 * failure throws EZfErro instead of returning a status.
 */
#include "tests/support/TestDatabase.h"

#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "data/ZfMigracoes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace TestDatabase {

namespace {

// The variable is read on every call, so a missing one surfaces as an exception at the first
// database step.
QString Socket()
{
    const QString socket = qEnvironmentVariable("GLEBRANO_TEST_SOCKET");
    if (socket.isEmpty())
        throw EZfErro(QStringLiteral("GLEBRANO_TEST_SOCKET não definido: rode os testes com ctest "
                                     "ou scripts/test.sh"));
    return socket;
}

void ExecutaCliente(const QStringList& argumentos, const QString& entrada)
{
    QProcess cliente;
    cliente.setProgram(QStringLiteral("mariadb"));
    // --no-defaults keeps the machine's option files from changing how the client connects; no
    // password option is passed for root.
    cliente.setArguments(QStringList{QStringLiteral("--no-defaults"),
                                     QStringLiteral("--socket=") + Socket(),
                                     QStringLiteral("-uroot")} +
                         argumentos);
    // An empty entrada means no standard input, so the arguments alone carry the work, as with -e.
    if (!entrada.isEmpty())
        cliente.setStandardInputFile(entrada);
    cliente.start();
    // Each run gets two minutes; a timeout or a nonzero exit throws with the arguments and the
    // client's stderr.
    if (!cliente.waitForFinished(120000) || cliente.exitCode() != 0)
        throw EZfErro(QStringLiteral("mariadb %1 falhou: %2")
                          .arg(argumentos.join(QLatin1Char(' ')),
                               QString::fromLocal8Bit(cliente.readAllStandardError())));
}

} // namespace

QString ArquivoDoProjeto(const QString& relativo)
{
    return QDir(QStringLiteral(GLEBRANO_SOURCE_DIR)).filePath(relativo);
}

TConexao Conexao(const QString& banco)
{
    // The socket path goes in the ServerName slot, which SecaoConexao writes as SERVER.
    return TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), Socket(), banco};
}

QByteArray SecaoConexao(const TConexao& conexao)
{
    // Every value passes through CriptografaTexto, so the file reads like one the program wrote;
    // SENHA carries a fixed word, not the password held in conexao.
    return QStringLiteral(
               "[CONEXAO]\nDRIVERNAME=MYSQL\nDATABASE=%1\nUSUARIO=%2\nSENHA=%3\nSERVER=%4\n")
        .arg(CriptografaTexto(conexao.DataBase), CriptografaTexto(conexao.UserName),
             CriptografaTexto(QStringLiteral("socket")), CriptografaTexto(conexao.ServerName))
        .toUtf8();
}

void GravaConfiguracao(const QString& caminho, const TConexao& conexao)
{
    QFile arquivo(caminho);
    // Opening, writing and flushing are each checked; WriteOnly truncates, so any earlier content
    // of the file is replaced.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(SecaoConexao(conexao)) < 0 ||
        !arquivo.flush())
        throw EZfErro(
            QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
}

void CarregaArquivo(const QString& banco, const QString& arquivo)
{
    ExecutaCliente({banco}, arquivo);
}

void Prepara(const QString& banco, bool comDemo)
{
    // The name sits between backticks without escaping, so banco must be a plain identifier;
    // dropping first makes every run start from an empty database.
    ExecutaCliente(
        {QStringLiteral("-e"),
         QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET "
                        "utf8mb4 COLLATE utf8mb4_unicode_ci")
             .arg(banco)},
        QString());
    CarregaArquivo(banco, ArquivoDoProjeto(QStringLiteral("db/schema.sql")));
    CarregaArquivo(banco, ArquivoDoProjeto(QStringLiteral("db/seed.sql")));
    // DMPrincipal is created once and reused by later Prepara calls; ::Conexao selects the global
    // variable, not this namespace's Conexao function.
    if (!DMPrincipal)
        DMPrincipal = new TDMPrincipal();
    ::Conexao = Conexao(banco);
    DMPrincipal->Conecta(::Conexao);
    // Migrations run after the schema and seed, so the demo file loads into the migrated tables.
    AplicaMigracoes();
    if (comDemo)
        CarregaArquivo(banco, ArquivoDoProjeto(QStringLiteral("db/demo.sql")));
}

} // namespace TestDatabase
