/*
 * Restores a backup copy into a named database and checks it. The copy's SHA-256 is compared with
 * its manifest before the server is touched. The target database is dropped only when asked, then
 * created anew, and the decompressed copy is fed to the mariadb client. Finally each table's row
 * count and checksum are compared with the manifest. A failed load drops the new database; a
 * loaded database that differs from the manifest is kept, with exit status 1.
 */
#include "tools/admin/AdminRestauracao.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "tools/admin/AdminClienteBanco.h"
#include "tools/admin/AdminManifesto.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>

#include <zlib.h>

#include <cstdio>
#include <map>

namespace {

int Uso()
{
    std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] restaurar ARQUIVO.sql.gz --banco NOME "
               "[--substituir-banco-existente]\n",
               stderr);
    return 2;
}

bool BancoExiste(const QString& banco)
{
    QSqlQuery consulta = fuPreparaComando(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    consulta.addBindValue(banco);
    fuExecutaPreparada(consulta);
    // The name goes in as a bound parameter, so it need not be quoted here; a count above zero
    // means the database exists.
    return consulta.next() && consulta.value(0).toInt() > 0;
}

// Feeds the uncompressed copy to the server's client, into the database.
void CarregaCopia(const QString& arquivo, const QString& banco)
{
    gzFile entrada = gzopen(QFile::encodeName(arquivo).constData(), "rb");
    if (!entrada)
        throw EZfErro(QStringLiteral("Não foi possível ler %1.").arg(arquivo));
    // Closes the compressed file on every way out, including the throws below.
    const auto fecha = qScopeGuard([&] { gzclose(entrada); });
    // Declared before the process, so it is destroyed after it, and the options file named on
    // mariadb's command line outlives the QProcess object.
    TClienteBanco cliente;
    QProcess carga;
    carga.setProcessChannelMode(QProcess::MergedChannels);
    carga.start(QStringLiteral("mariadb"), cliente.Argumentos({banco}));
    if (!carga.waitForStarted())
        throw EZfErro(
            QStringLiteral("Não foi possível executar mariadb: %1").arg(carga.errorString()));
    QByteArray bloco(1 << 20, '\0');
    QByteArray mensagens;
    for (;;) {
        // gzread gives up to one 1 MiB block of uncompressed bytes. It returns 0 at the end and a
        // negative count on a read or decompression error.
        const int lidos = gzread(entrada, bloco.data(), static_cast<unsigned>(bloco.size()));
        if (lidos < 0)
            throw EZfErro(QStringLiteral("A cópia %1 não pôde ser descompactada.").arg(arquivo));
        if (lidos == 0)
            break;
        carga.write(bloco.constData(), lidos);
        // Each block is handed to the client before the next is read, so about one block at most
        // is buffered. The wait also stops once the client has exited.
        while (carga.bytesToWrite() > 0 && carga.state() == QProcess::Running)
            carga.waitForBytesWritten(1000);
        mensagens += carga.readAll();
        // A client that exits early, as after an SQL error, ends the feeding; its exit code and
        // merged messages are judged after the wait below.
        if (carga.state() != QProcess::Running)
            break;
    }
    // Closing the input ends the statements so the client can finish; the wait has no time limit.
    carga.closeWriteChannel();
    carga.waitForFinished(-1);
    mensagens += carga.readAll();
    if (carga.exitStatus() != QProcess::NormalExit || carga.exitCode() != 0)
        throw EZfErro(QStringLiteral("A carga da cópia falhou: %1")
                          .arg(QString::fromLocal8Bit(mensagens).trimmed()));
}

// The differences between the restored tables and the manifest, one per line.
QStringList Diferencas(const TManifesto& manifesto,
                       const std::vector<TTabelaManifesto>& restauradas)
{
    // Each manifest table that is found is erased, so what remains afterwards are tables the
    // manifest lacks, reported in name order.
    std::map<QString, TTabelaManifesto> porNome;
    for (const TTabelaManifesto& tabela : restauradas)
        porNome[tabela.Nome] = tabela;
    QStringList diferencas;
    for (const TTabelaManifesto& esperada : manifesto.Tabelas) {
        const auto achada = porNome.find(esperada.Nome);
        if (achada == porNome.end()) {
            diferencas << QStringLiteral("%1: falta no banco restaurado").arg(esperada.Nome);
            continue;
        }
        // Checksums are compared only when the row counts agree, so each table gives one line at
        // most.
        if (achada->second.Linhas != esperada.Linhas)
            diferencas << QStringLiteral("%1: %2 linhas, o manifesto diz %3")
                              .arg(esperada.Nome)
                              .arg(achada->second.Linhas)
                              .arg(esperada.Linhas);
        else if (achada->second.Checksum != esperada.Checksum)
            diferencas << QStringLiteral("%1: checksum %2, o manifesto diz %3")
                              .arg(esperada.Nome, achada->second.Checksum, esperada.Checksum);
        porNome.erase(achada);
    }
    for (const auto& [nome, tabela] : porNome)
        diferencas << QStringLiteral("%1: não está no manifesto").arg(nome);
    return diferencas;
}

} // namespace

int ExecutaRestauracao(const QStringList& opcoes)
{
    QString arquivo, banco;
    bool substituir = false;
    // The flag and "--banco NOME" may come before or after the one file. A second file, an unknown
    // option or "--banco" without a value gives the usage. A repeated --banco keeps the last name.
    for (qsizetype i = 0; i < opcoes.size(); ++i) {
        if (opcoes[i] == QLatin1String("--banco") && i + 1 < opcoes.size())
            banco = opcoes[++i];
        else if (opcoes[i] == QLatin1String("--substituir-banco-existente"))
            substituir = true;
        else if (arquivo.isEmpty() && !opcoes[i].startsWith(QLatin1String("--")))
            arquivo = opcoes[i];
        else
            return Uso();
    }
    if (arquivo.isEmpty() || banco.isEmpty())
        return Uso();
    const QString nomeBanco = fuIdentificador(banco);

    const TManifesto manifesto = fuLeManifesto(fuArquivoManifesto(arquivo));
    const QString sha256 = fuSha256Arquivo(arquivo);
    if (sha256 != manifesto.Sha256)
        throw EZfErro(QStringLiteral("A cópia %1 não confere com o seu manifesto (SHA-256 %2, o "
                                     "manifesto diz %3): o arquivo está corrompido ou foi "
                                     "alterado. Nada foi restaurado.")
                          .arg(arquivo, sha256, manifesto.Sha256));
    if (BancoExiste(banco)) {
        if (!substituir)
            throw EZfErro(QStringLiteral("O banco %1 já existe e não foi alterado. Restaure em um "
                                         "banco novo (--banco) ou, para apagá-lo e pôr a cópia "
                                         "no lugar, acrescente --substituir-banco-existente.")
                              .arg(banco));
        // The old database is dropped before the new one is created, so a copy that then fails to
        // load leaves neither.
        DMPrincipal->Executa(QStringLiteral("DROP DATABASE ") + nomeBanco);
    }
    DMPrincipal->Executa(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE "
                                        "utf8mb4_unicode_ci")
                             .arg(nomeBanco));
    // Undoes the CREATE if the load throws. An exception leaving this guard while another one
    // propagates would call std::terminate, hence the catch.
    auto apaga = qScopeGuard([&] {
        try {
            DMPrincipal->Executa(QStringLiteral("DROP DATABASE IF EXISTS ") + nomeBanco);
        } catch (const EZfErro&) {
            // The message of the failure that got here says more.
        }
    });
    CarregaCopia(arquivo, banco);
    apaga.dismiss();

    const QStringList diferencas =
        Diferencas(manifesto, fuFigurasDasTabelas(DMPrincipal->ConGeral(), banco));
    if (!diferencas.isEmpty()) {
        std::fprintf(stderr, "O banco %s restaurado não confere com o manifesto:\n%s\n",
                     banco.toLocal8Bit().constData(),
                     diferencas.join(QLatin1Char('\n')).toLocal8Bit().constData());
        return 1;
    }
    // This equals the restored total, since no table differed.
    qint64 linhas = 0;
    for (const TTabelaManifesto& tabela : manifesto.Tabelas)
        linhas += tabela.Linhas;
    std::printf("Cópia %s restaurada no banco %s e conferida com o manifesto: %zu tabelas, %lld "
                "linhas.\n",
                manifesto.Arquivo.toLocal8Bit().constData(), banco.toLocal8Bit().constData(),
                manifesto.Tabelas.size(), static_cast<long long>(linhas));
    return 0;
}
