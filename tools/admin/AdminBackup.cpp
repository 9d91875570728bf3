/*
 * Makes a compressed database copy plus a manifest whose per-table figures describe the same
 * moment as the dump. Under a global read lock, mariadb-dump starts its single-transaction dump;
 * as soon as its output shows it is dumping tables, a second connection (TInstantaneo) opens a
 * consistent-snapshot transaction and the lock is released. Both transactions therefore see the
 * same committed data. The dump goes to a .parcial file that is renamed only after it finishes and
 * the figures are read; the manifest then adds size, SHA-256, server time and program version, and
 * the copy is deleted if the manifest cannot be written.
 */
#include "tools/admin/AdminBackup.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "tools/admin/AdminClienteBanco.h"
#include "tools/admin/AdminManifesto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <zlib.h>

#include <cstdio>
#include <functional>

namespace {

int Uso()
{
    std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] backup --saida PASTA\n", stderr);
    return 2;
}

// mariadb-dump writes this before each table, once its transaction has started.
const QByteArray InicioDasTabelas = QByteArrayLiteral("-- Table structure for table");

// The connection whose transaction reads the manifest's figures.
class TInstantaneo
{
public:
    // Clones the main connection's settings under its own name, so its transaction is separate
    // from DMPrincipal's.
    TInstantaneo()
        : m_nome(QStringLiteral("glebrano-copia")),
          m_conexao(QSqlDatabase::cloneDatabase(DMPrincipal->ConGeral(), m_nome))
    {
        if (!m_conexao.open())
            throw EZfErro(m_conexao.lastError().text());
    }
    ~TInstantaneo()
    {
        m_conexao.close();
        // The handle is released before removeDatabase so Qt can remove the connection without it
        // still being in use.
        m_conexao = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    TInstantaneo(const TInstantaneo&) = delete;
    TInstantaneo& operator=(const TInstantaneo&) = delete;

    // Must run while the read lock is held for its snapshot to match the dump's.
    void Inicia() { Executa(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT")); }
    void Termina() { Executa(QStringLiteral("COMMIT")); }
    const QSqlDatabase& Conexao() const { return m_conexao; }

private:
    void Executa(const QString& sql)
    {
        QSqlQuery comando(m_conexao);
        if (!comando.exec(sql))
            throw EZfErro(comando.lastError().text());
    }

    QString m_nome;
    QSqlDatabase m_conexao;
};

// Runs the dump into the compressed file; comecou is called once the dump's
// transaction has started (or the dump ended without tables).
void GravaDump(const QString& banco, const QString& destino, const std::function<void()>& comecou)
{
    gzFile saida = gzopen(QFile::encodeName(destino).constData(), "wb");
    if (!saida)
        throw EZfErro(QStringLiteral("Não foi possível criar %1.").arg(destino));
    // The gzip file is closed on every exit, including thrown errors.
    const auto fecha = qScopeGuard([&] { gzclose(saida); });
    TClienteBanco cliente;
    QProcess dump;
    dump.start(
        QStringLiteral("mariadb-dump"),
        cliente.Argumentos({QStringLiteral("--single-transaction"), QStringLiteral("--routines"),
                            QStringLiteral("--triggers"), QStringLiteral("--hex-blob"),
                            QStringLiteral("--no-tablespaces"), banco}));
    if (!dump.waitForStarted())
        throw EZfErro(
            QStringLiteral("Não foi possível executar mariadb-dump: %1").arg(dump.errorString()));
    bool avisou = false;
    // Holds the last marker-length bytes seen, so a marker split across two reads is still found;
    // e.g. a read ending in "-- Table struc" is completed by the next one.
    QByteArray cauda;
    const auto grava = [&](const QByteArray& bloco) {
        if (!avisou) {
            cauda += bloco;
            if (cauda.contains(InicioDasTabelas)) {
                avisou = true;
                // Called at most once, before the block that revealed the marker is written.
                comecou();
            }
            cauda = cauda.right(InicioDasTabelas.size());
        }
        if (!bloco.isEmpty() &&
            gzwrite(saida, bloco.constData(), static_cast<unsigned>(bloco.size())) != bloco.size())
            throw EZfErro(QStringLiteral("Não foi possível gravar %1.").arg(destino));
    };
    while (dump.state() != QProcess::NotRunning) {
        // Waits at most one second, so the loop rechecks whether the process has ended even while
        // it is silent.
        dump.waitForReadyRead(1000);
        grava(dump.readAllStandardOutput());
    }
    // Collects output still in the pipe after the process ended.
    grava(dump.readAllStandardOutput());
    // Even a dump without tables starts the snapshot and releases the lock.
    if (!avisou)
        comecou();
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw EZfErro(QStringLiteral("mariadb-dump falhou: %1")
                          .arg(QString::fromLocal8Bit(dump.readAllStandardError()).trimmed()));
    // Z_FINISH completes the gzip stream before the guard's gzclose.
    if (gzflush(saida, Z_FINISH) != Z_OK)
        throw EZfErro(QStringLiteral("Não foi possível gravar %1.").arg(destino));
}

} // namespace

int ExecutaBackup(const QStringList& opcoes)
{
    if (opcoes.size() != 2 || opcoes[0] != QLatin1String("--saida"))
        return Uso();
    const QString pasta = opcoes[1];
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        throw EZfErro(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    const QString banco = Conexao.DataBase;
    fuIdentificador(banco);
    const QDateTime agora = fuDataHoraServidor();
    const QString nome = QStringLiteral("glebrano-%1-%2.sql.gz")
                             .arg(banco, agora.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString final = QDir(pasta).filePath(nome);
    // A second run within the same server second finds the same name and stops here.
    if (QFileInfo::exists(final))
        throw EZfErro(QStringLiteral("Já existe %1; nada foi gravado.").arg(final));
    const QString parcial = final + QStringLiteral(".parcial");
    // The partial file is deleted on any exit unless dismissed after the rename.
    auto removeParcial = qScopeGuard([&] { QFile::remove(parcial); });

    TInstantaneo instantaneo;
    // Commits wait while the dump's transaction and the manifest's start.
    DMPrincipal->Executa(QStringLiteral("FLUSH TABLES WITH READ LOCK"));
    bool travado = true;
    // Runs UNLOCK TABLES at most once, whether reached from the dump callback or the guard.
    const auto destrava = [&] {
        if (travado)
            DMPrincipal->Executa(QStringLiteral("UNLOCK TABLES"));
        travado = false;
    };
    const auto destravaSempre = qScopeGuard([&] {
        try {
            destrava();
        } catch (const EZfErro&) {
            // The lock ends with the connection anyway.
        }
    });
    // The callback runs while the lock is still held: snapshot first, unlock second, so no commit
    // can fall between the two transactions' starts.
    GravaDump(banco, parcial, [&] {
        instantaneo.Inicia();
        destrava();
    });
    TManifesto manifesto;
    // Figures come from the snapshot connection, so they describe the same data as the dump.
    manifesto.Tabelas = fuFigurasDasTabelas(instantaneo.Conexao(), banco);
    instantaneo.Termina();
    if (!QFile::rename(parcial, final))
        throw EZfErro(QStringLiteral("Não foi possível dar à cópia o nome %1.").arg(final));
    removeParcial.dismiss();
    manifesto.Banco = banco;
    manifesto.Arquivo = nome;
    manifesto.Tamanho = QFileInfo(final).size();
    manifesto.Sha256 = fuSha256Arquivo(final);
    manifesto.DataHora = agora.toString(Qt::ISODate);
    manifesto.Versao = QStringLiteral(GLEBRANO_VERSION);
    try {
        GravaManifesto(manifesto, fuArquivoManifesto(final));
    } catch (...) {
        QFile::remove(final);
        throw;
    }
    qint64 linhas = 0;
    for (const TTabelaManifesto& tabela : manifesto.Tabelas)
        linhas += tabela.Linhas;
    // Prints the path, table count, total rows from the manifest and the checksum, tab-separated.
    std::printf("%s\t%zu tabelas\t%lld linhas\t%s\n", final.toLocal8Bit().constData(),
                manifesto.Tabelas.size(), static_cast<long long>(linhas),
                manifesto.Sha256.toLatin1().constData());
    return 0;
}
