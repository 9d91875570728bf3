// Dataset figures against a MariaDB server: open and walk 100 000 rows, apply
// 1 000 cached inserts and 1 000 changes in one transaction, each next to the
// same work done with plain QtSql. Usage: glebrano_query_bench [socket]
// (default: GLEBRANO_TEST_SOCKET). Creates and drops the database bench_query.

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Rows that Prepara generates and that both readers walk.
constexpr int LinhasLeitura = 100000;
// Rows changed and rows appended by each writer.
constexpr int LinhasGravacao = 1000;

// Runs trabalho vezes times and returns the fastest in milliseconds; 1e18 makes the first run
// always win, and 2 500 000 ns becomes 2.5 ms.
double Melhor(int vezes, const std::function<void()>& trabalho)
{
    double melhor = 1e18;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        trabalho();
        melhor = std::min(melhor, static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    }
    return melhor;
}

// Heap bytes in use (not the resident size, which keeps the peak of the
// client library's result buffer freed at the end of the open).
double MemoriaEmUsoMb()
{
    // mallinfo2().uordblks is glibc's count of bytes in allocated chunks, divided here into MiB.
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void Prepara()
{
    // The table is rebuilt from nothing on each run.
    ExecutaSQL(QStringLiteral("DROP TABLE IF EXISTS BQ_LINHA"));
    ExecutaSQL(
        QStringLiteral("CREATE TABLE BQ_LINHA (ID INT AUTO_INCREMENT PRIMARY KEY, "
                       "NOME VARCHAR(60) NOT NULL, VALOR DECIMAL(10,2), DATA DATETIME, QTD INT)"));
    // The recursive CTE below needs 100 000 steps, and the server caps recursion with this
    // variable, so it is raised above that.
    ExecutaSQL(QStringLiteral("SET SESSION max_recursive_iterations = 200000"));
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO BQ_LINHA (NOME, VALOR, DATA, QTD) "
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT CONCAT('Cliente número ', I), I * 1.25, "
                   "TIMESTAMP('2024-01-01') + INTERVAL I MINUTE, I % 97 FROM N")
                   .arg(LinhasLeitura));
}

// Restores the table before each writer: it deletes the rows appended above ID 100 000 and sets
// QTD of the first 1 000 rows back to ID % 97, so both writers start from the same data.
void ZeraGravacoes()
{
    ExecutaSQL(QStringLiteral("DELETE FROM BQ_LINHA WHERE ID > %1").arg(LinhasLeitura));
    ExecutaSQL(
        QStringLiteral("UPDATE BQ_LINHA SET QTD = ID % 97 WHERE ID <= %1").arg(LinhasGravacao));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString socket =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("GLEBRANO_TEST_SOCKET");
    if (socket.isEmpty()) {
        std::fprintf(stderr, "uso: %s SOCKET (ou GLEBRANO_TEST_SOCKET)\n", argv[0]);
        return 2;
    }
    try {
        // The first connection names no database, so bench_query can be dropped and created.
        DMPrincipal = new TDMPrincipal();
        Conexao =
            TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), socket, QString()};
        DMPrincipal->Conecta(Conexao);
        ExecutaSQL(QStringLiteral("DROP DATABASE IF EXISTS bench_query"));
        ExecutaSQL(QStringLiteral("CREATE DATABASE bench_query CHARACTER SET utf8mb4"));
        // Reconnects with bench_query as the default database, so the table names below resolve
        // there.
        Conexao.DataBase = QStringLiteral("bench_query");
        DMPrincipal->Conecta(Conexao);
        Prepara();

        const QString selecao = QStringLiteral("SELECT * FROM BQ_LINHA ORDER BY ID");
        // Memory first, before other work leaves freed heap behind.
        const double antes = MemoriaEmUsoMb();
        auto aberta = std::make_unique<TZfQuery>();
        aberta->SetSQL(selecao);
        aberta->Open();
        // The difference from antes is the heap held by the open query.
        const double depois = MemoriaEmUsoMb();
        // The values themselves: texts in UTF-16, numbers and dates in 8 bytes.
        const double dados =
            fuGetFieldSelectRaise(
                QStringLiteral("SELECT SUM(CHAR_LENGTH(NOME)) * 2 + COUNT(*) * 4 * 8 "
                               "FROM BQ_LINHA"))
                .toDouble();
        // Released before the timed runs so its memory does not weigh on them.
        aberta.reset();

        // Both readers add to soma, which is printed at the end, so their reads cannot be
        // discarded.
        double soma = 0;
        const double zf = Melhor(3, [&] {
            TZfQuery q;
            q.SetSQL(selecao);
            q.Open();
            // The field references are fetched once, so the walk does no name lookup per row.
            TZfField& valor = q.FieldByName(QStringLiteral("VALOR"));
            TZfField& nome = q.FieldByName(QStringLiteral("NOME"));
            for (q.First(); !q.Eof(); q.Next())
                soma += valor.AsFloat() + nome.Value().toString().size();
        });
        const double qt = Melhor(3, [&] {
            QSqlQuery q(DMPrincipal->ConGeral());
            // Forward-only keeps QSqlQuery from caching rows for backward moves.
            q.setForwardOnly(true);
            q.exec(selecao);
            while (q.next()) {
                // Reads all five columns of every row, so each value is touched.
                for (int c = 0; c < 5; ++c)
                    q.value(c);
                soma += q.value(2).toDouble() + q.value(1).toString().size();
            }
        });

        const auto gravaZf = [] {
            TZfQuery q;
            q.SetSQL(QStringLiteral("SELECT * FROM BQ_LINHA WHERE ID <= %1 ORDER BY ID")
                         .arg(LinhasGravacao));
            q.Open();
            q.DisableControls();
            for (q.First(); !q.Eof(); q.Next()) {
                q.Edit();
                // After a reset, row ID 97 goes from 0 to 1, the same value gravaQt binds as id %
                // 97 + 1, so both writers end in the same state.
                q.FieldByName(QStringLiteral("QTD"))
                    .SetValue(q.FieldByName(QStringLiteral("QTD")).AsInteger() + 1);
                q.Post();
            }
            for (int i = 0; i < LinhasGravacao; ++i) {
                q.Append();
                q.FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Novo %1").arg(i));
                q.FieldByName(QStringLiteral("VALOR")).SetValue(i * 0.5);
                q.FieldByName(QStringLiteral("QTD")).SetValue(i);
                q.Post();
            }
            // The cached edits and appends go out inside one transaction, and CommitUpdates runs
            // only after Commit.
            TZfTransacao transacao;
            AplicaAtualizacoes(q);
            transacao.Commit();
            q.CommitUpdates();
        };
        // The same 1 000 changes and 1 000 inserts, each through one prepared statement bound
        // again for every row.
        const auto gravaQt = [] {
            QSqlDatabase db = DMPrincipal->ConGeral();
            TZfTransacao transacao;
            QSqlQuery altera(db);
            altera.prepare(QStringLiteral("UPDATE BQ_LINHA SET QTD = ? WHERE ID = ?"));
            for (int id = 1; id <= LinhasGravacao; ++id) {
                altera.bindValue(0, id % 97 + 1);
                altera.bindValue(1, id);
                fuExecutaPreparada(altera);
            }
            QSqlQuery insere(db);
            insere.prepare(
                QStringLiteral("INSERT INTO BQ_LINHA (NOME, VALOR, QTD) VALUES (?, ?, ?)"));
            for (int i = 0; i < LinhasGravacao; ++i) {
                insere.bindValue(0, QStringLiteral("Novo %1").arg(i));
                insere.bindValue(1, i * 0.5);
                insere.bindValue(2, i);
                fuExecutaPreparada(insere);
            }
            transacao.Commit();
        };
        double gravacaoZf = 1e18;
        double gravacaoQt = 1e18;
        // Three alternating rounds, each writer preceded by a reset so neither sees the other's
        // rows; std::min keeps each side's best.
        for (int i = 0; i < 3; ++i) {
            ZeraGravacoes();
            gravacaoZf = std::min(gravacaoZf, Melhor(1, gravaZf));
            ZeraGravacoes();
            gravacaoQt = std::min(gravacaoQt, Melhor(1, gravaQt));
        }

        std::printf("Abrir e percorrer %d linhas: TZfQuery %.0f ms, QSqlQuery %.0f ms\n",
                    LinhasLeitura, zf, qt);
        std::printf("Memória da consulta aberta: %.1f MB (dados %.1f MB)\n", depois - antes,
                    dados / (1024.0 * 1024.0));
        std::printf("Gravar %d inclusões e %d alterações numa transação: TZfQuery %.0f ms, "
                    "QSqlQuery %.0f ms\n",
                    LinhasGravacao, LinhasGravacao, gravacaoZf, gravacaoQt);
        // Printed so the reads remain observable.
        std::printf("(soma de controle %.0f)\n", soma);
        // Reached only on success; an exception skips it, and the next run's DROP DATABASE IF
        // EXISTS clears the leftover.
        ExecutaSQL(QStringLiteral("DROP DATABASE bench_query"));
    } catch (const EZfErro& erro) {
        std::fprintf(stderr, "%s\n", qPrintable(erro.Mensagem()));
        return 1;
    }
    // Reached only on the normal path; the error returns skip it.
    delete DMPrincipal;
    return 0;
}
