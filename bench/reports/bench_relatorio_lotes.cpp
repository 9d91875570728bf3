// "Relatório de Lotes" over 100 000 installments (4 000 lots of 25) to PDF:
// the query, the bands and the painting, with the heap in use before and
// after. Usage: glebrano_relatorio_bench [socket] (default:
// GLEBRANO_TEST_SOCKET). Creates and drops the database bench_relatorio.

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "reports/URelLotes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

namespace {

// 4 000 lots of 25 installments make the 100 000 installments generated by Prepara and printed as
// the installment count.
constexpr int Lotes = 4000;
constexpr int ParcelasPorLote = 25;

double MemoriaEmUsoMb()
{
    // mallinfo2 is the glibc call. uordblks is the number of bytes its allocator reports as in
    // use, shown in MB.
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// db/schema.sql and db/seed.sql are loadable statement by statement.
void CarregaSql(const QString& relativo)
{
    // GLEBRANO_SOURCE_DIR is a string literal joined at compile time, so the SQL files are read
    // from the source tree.
    QFile arquivo(QStringLiteral(GLEBRANO_SOURCE_DIR "/") + relativo);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EZfErro(QStringLiteral("Não foi possível ler %1").arg(relativo));
    QString comando;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'))) {
        // A "--" line is skipped only between statements; inside a statement it is kept in the
        // text sent to the server.
        if (comando.isEmpty() && linha.trimmed().startsWith(QLatin1String("--")))
            continue;
        comando += linha + QLatin1Char('\n');
        // A statement ends at a line whose trimmed text ends in ';'. Text after the last such line
        // is never executed.
        if (linha.trimmed().endsWith(QLatin1Char(';'))) {
            ExecutaSQL(comando);
            comando.clear();
        }
    }
}

void Prepara()
{
    CarregaSql(QStringLiteral("db/schema.sql"));
    CarregaSql(QStringLiteral("db/seed.sql"));
    ExecutaSQL(QStringLiteral("INSERT INTO EMPRESA (ID, NOME) VALUES (1, 'Loteadora')"));
    ExecutaSQL(QStringLiteral("SET SESSION max_recursive_iterations = 200000"));
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO CLIENTE (ID, CPF_CNPJ, NOME, ID_EMPRESA) "
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT I, LPAD(I, 11, '0'), CONCAT('Cliente número ', I), 1 FROM N")
                   .arg(Lotes));
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
                   "DATA_COMPRA, QUANTIDADE_PARCELAS, VALOR_ORIGINAL, ID_EMPRESA) "
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT I, (I - 1) DIV 40 + 1, (I - 1) % 40 + 1, CONCAT('C', I), 2, I, "
                   "'2024-01-10', %2, %2 * 512.37, 1 FROM N")
                   .arg(Lotes)
                   .arg(ParcelasPorLote));
    // I = 0..99 999 gives lot I DIV 25 + 1 and installment I % 25 + 1, due monthly from
    // 2024-02-10. An installment is paid (situation 2) when its index is below (lot index) % 25.
    // So lot 1 has none paid, lot 2 has its first, lot 25 has 24, and lot 26 starts again at none.
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                   "DATA_VENCIMENTO, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA) "
                   "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT I DIV %2 + 1, I % %2 + 1, I DIV %2 + 1, "
                   "IF(I % %2 < (I DIV %2) % %2, 2, 1), '2024-02-10' + INTERVAL I % %2 MONTH, "
                   "512.37, IF(I % %2 < (I DIV %2) % %2, 512.37, NULL), 1 FROM N")
                   .arg(Lotes * ParcelasPorLote - 1)
                   .arg(ParcelasPorLote));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString socket =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("GLEBRANO_TEST_SOCKET");
    if (socket.isEmpty()) {
        std::fprintf(stderr, "uso: %s SOCKET (ou GLEBRANO_TEST_SOCKET)\n", argv[0]);
        return 2;
    }
    try {
        DMPrincipal = new TDMPrincipal();
        // The first connection has no database, so the bench database can be dropped and created
        // before connecting to it.
        Conexao =
            TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), socket, QString()};
        DMPrincipal->Conecta(Conexao);
        // Dropping first lets a run start cleanly after an earlier one left the database behind.
        ExecutaSQL(QStringLiteral("DROP DATABASE IF EXISTS bench_relatorio"));
        ExecutaSQL(QStringLiteral("CREATE DATABASE bench_relatorio CHARACTER SET utf8mb4"));
        Conexao.DataBase = QStringLiteral("bench_relatorio");
        DMPrincipal->Conecta(Conexao);
        Prepara();
        // Company 1 is the EMPRESA row inserted by Prepara, and every generated row carries
        // ID_EMPRESA 1.
        UsuarioLogado.IdEmpresa = 1;
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("lotes.pdf"));

        // Three runs, each with a new report, so every run pays for its own query.
        for (int vez = 1; vez <= 3; ++vez) {
            const double memoriaAntes = MemoriaEmUsoMb();
            QElapsedTimer relogio;
            relogio.start();
            TRelLotes relatorio;
            relatorio.Prepara();
            // This time covers the report's construction and Prepara. The PDF time printed below
            // is the total minus this.
            const double consulta = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
            const double memoriaAberta = MemoriaEmUsoMb();
            double picoPintura = 0;
            relatorio.GravaPDF(
                arquivo, [&](int, int) { picoPintura = std::max(picoPintura, MemoriaEmUsoMb()); });
            const double total = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
            // Both heap figures are differences from memoriaAntes of the same run.
            std::printf("vez %d: %d lotes, %d parcelas: consulta %.2f s, PDF %.2f s, total %.2f s; "
                        "heap: consulta aberta +%.1f MB, pico na pintura +%.1f MB; PDF %.0f kB\n",
                        vez, relatorio.Query()->RecordCount(), Lotes * ParcelasPorLote, consulta,
                        total - consulta, total, memoriaAberta - memoriaAntes,
                        picoPintura - memoriaAntes,
                        static_cast<double>(QFileInfo(arquivo).size()) / 1024.0);
        }
        // Reached only when no EZfErro was raised; otherwise the database stays until the next run
        // drops it at start.
        ExecutaSQL(QStringLiteral("DROP DATABASE bench_relatorio"));
        return 0;
    } catch (const EZfErro& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}
