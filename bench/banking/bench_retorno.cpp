// The return run's database work: 10 000 payment events of one file against a
// database of 100 000 installments (10 000 lots of 10) with their boletos,
// recorded and settled in one transaction, next to the loop that looks up,
// writes and settles one event at a time. Both runs are rolled back, so they
// see the same data. The events are built in memory: reading the file is
// measured by glebrano_retorno_bench (bench/collection).
// Usage: glebrano_banco_retorno_bench [socket [events of the one-by-one loop]]
// (default socket: GLEBRANO_TEST_SOCKET). Creates and drops the database
// bench_retorno.

#include "banking/ZfProgressoRetorno.h"
#include "banking/ZfRetornoBaixa.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfMigracoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// 10 000 lots of 10 installments give the 100 000 rows; Eventos is the size of the one payment
// file.
constexpr int Lotes = 10000;
constexpr int ParcelasPorLote = 10;
constexpr int Eventos = 10000;

// Discards every progress call so that only the database work is timed.
class TSemProgresso : public TProgressoRetorno
{
public:
    void Inicia(int) override {}
    void Geral(const QString&) override {}
    void Titulos(const QString&, int) override {}
    void Titulo() override {}
};

QString Nosso(int lote, int parcela)
{
    // "14" followed by 13 digits of lot × 100 + installment: lot 37, installment 2 gives
    // "140000000003702". This is the same value the CONCAT in PreparaBanco writes.
    return QStringLiteral("14%1").arg(lote * 100 + parcela, 13, 10, QLatin1Char('0'));
}

QString Contrato(int lote)
{
    // Seven digits, as LPAD(I, 7, '0') in the LOTE insert: lot 37 gives "0000037".
    return QStringLiteral("%1").arg(lote, 7, 10, QLatin1Char('0'));
}

// --no-defaults keeps local option files out of the run. The file is piped to standard input.
void CarregaArquivo(const QString& socket, const QString& arquivo)
{
    QProcess cliente;
    cliente.setProgram(QStringLiteral("mariadb"));
    cliente.setArguments({QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                          QStringLiteral("-uroot"), QStringLiteral("bench_retorno")});
    cliente.setStandardInputFile(arquivo);
    cliente.start();
    // A timeout after 120 s or a non-zero exit status throws with the client's error output.
    if (!cliente.waitForFinished(120000) || cliente.exitCode() != 0)
        throw EZfErro(QStringLiteral("mariadb falhou: ") +
                      QString::fromLocal8Bit(cliente.readAllStandardError()));
}

void PreparaBanco(const QString& socket)
{
    // The first connection has no database, because bench_retorno is dropped and recreated here.
    DMPrincipal->Conecta(
        TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), socket, QString()});
    DMPrincipal->Executa(QStringLiteral("DROP DATABASE IF EXISTS bench_retorno"));
    DMPrincipal->Executa(QStringLiteral("CREATE DATABASE bench_retorno CHARACTER SET utf8mb4 "
                                        "COLLATE utf8mb4_unicode_ci"));
    CarregaArquivo(socket, QStringLiteral(GLEBRANO_SOURCE_DIR "/db/schema.sql"));
    CarregaArquivo(socket, QStringLiteral(GLEBRANO_SOURCE_DIR "/db/seed.sql"));
    // Reconnects inside the new database so the migrations and inserts below land in it.
    DMPrincipal->Conecta(TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(),
                                  socket, QStringLiteral("bench_retorno")});
    AplicaMigracoes();
    DMPrincipal->Executa(QStringLiteral("SET SESSION max_recursive_iterations = 200000"));
    DMPrincipal->Executa(QStringLiteral("INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME) "
                                        "VALUES (1, 'J', '11222333000181', 'Bench')"));
    DMPrincipal->Executa(
        QStringLiteral(
            "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, ID_EMPRESA) "
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            "SELECT I, I DIV 100, I MOD 100, LPAD(I, 7, '0'), 1 FROM N")
            .arg(Lotes));
    // The counter runs 0 to 99 999. I = 365 gives lot 37, installment 6 and nosso número "14" +
    // LPAD(3706, 13).
    DMPrincipal->Executa(
        QStringLiteral(
            "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_TITULO_SITUACAO, ID_MEIO_PAGAMENTO, "
            "DATA_VENCIMENTO, VALOR_TITULO, NOSSO_NUMERO_BANCO, ID_EMPRESA) "
            "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            "SELECT I DIV %2 + 1, I MOD %2 + 1, 1, 1, '2026-03-10', 500, "
            "CONCAT('14', LPAD((I DIV %2 + 1) * 100 + I MOD %2 + 1, 13, '0')), 1 FROM N")
            .arg(Lotes * ParcelasPorLote - 1)
            .arg(ParcelasPorLote));
    // One boleto per installment, with the same nosso número, so a payment can reach both.
    DMPrincipal->Executa(QStringLiteral(
        "INSERT INTO BOLETO (ID_BANCO, ID_EMPRESA, ID_BOLETO_SITUACAO, NOSSO_NUMERO_BANCO) "
        "SELECT '104', 1, 1, NOSSO_NUMERO_BANCO FROM TITULO"));
    // Refreshes the table statistics after the bulk load, before anything is timed.
    DMPrincipal->Executa(QStringLiteral("ANALYZE TABLE TITULO, BOLETO, LOTE"));
}

// Half the payments carry the installment's nosso número, a quarter only
// the contract and installment in the own number, a quarter match nothing.
TArquivoRetornoLido ArquivoDePagamentos()
{
    TArquivoRetornoLido arquivo;
    arquivo.Nome = QStringLiteral("bench.ret");
    arquivo.Sha256 = QStringLiteral("bench");
    for (int i = 0; i < Eventos; ++i) {
        // With 10 000 events, lot is i + 1 and installment is always 1, so every event points at a
        // different lot.
        const int lote = i % Lotes + 1;
        const int parcela = i / Lotes + 1;
        TEventoRetorno e;
        e.Ocorrencia = QStringLiteral("06");
        e.Liquidacao = true;
        e.DataBaixa = QDate(2026, 3, 12);
        e.ValorTitulo = 500;
        // Paid values cycle from 500 to 506.
        e.ValorPago = 500 + i % 7;
        e.Sacado = QStringLiteral("JOSÉ DA SILVA CONCEIÇÃO");
        e.CpfCnpj = QStringLiteral("000052998224725");
        switch (i % 4) {
        case 0:
        case 1:
            e.NossoNumero = Nosso(lote, parcela);
            e.MeuNumero = QStringLiteral("X%1").arg(i);
            break;
        // Example, i = 6: lot 7, a nosso número starting "000000900" that matches no row, own
        // number "0000007001", paid 506.
        case 2:
            e.NossoNumero = QStringLiteral("%1").arg(900000000 + i, 15, 10, QLatin1Char('0'));
            e.MeuNumero =
                Contrato(lote) + QStringLiteral("%1").arg(parcela, 3, 10, QLatin1Char('0'));
            e.Contrato = Contrato(lote);
            e.Parcela = parcela;
            break;
        default:
            // Neither the nosso número nor the own number matches, and Contrato and Parcela stay
            // unset.
            e.NossoNumero = QStringLiteral("%1").arg(800000000 + i, 15, 10, QLatin1Char('0'));
            e.MeuNumero = QStringLiteral("Y%1").arg(i);
        }
        arquivo.Eventos.push_back(e);
    }
    return arquivo;
}

QSqlQuery Prepara(const QString& sql)
{
    QSqlQuery q(DMPrincipal->ConGeral());
    // A statement that fails to prepare throws with the driver's text.
    if (!q.prepare(sql))
        throw EZfErro(q.lastError().text());
    return q;
}

// The one-event-at-a-time loop: insert the row, look the installment up
// with the nosso número or the contract and installment, settle it, look
// the boleto up, set it paid.
void UmAUm(const TArquivoRetornoLido& arquivo, int quantos)
{
    // Each statement is prepared once, outside the loop. Values are bound by position, in the
    // order of the placeholders.
    QSqlQuery insere = Prepara(QStringLiteral(
        "INSERT INTO TITULO_RETORNO (ARQUIVO_RETORNO, OCORRENCIA, NOSSO_NUMERO_BANCO, "
        "MEU_NUMERO, CONTRATO, PARCELA, SACADO, CPF_CNPJ, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, "
        "ID_EMPRESA, LIQUIDACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '1')"));
    QSqlQuery titulo = Prepara(QStringLiteral(
        "SELECT T.ID, T.PARCELA, T.ID_TITULO_SITUACAO, T.DATA_BAIXA, T.VALOR_PAGO, L.LOTE, "
        "L.QUADRA FROM TITULO T LEFT JOIN LOTE L ON L.ID = T.ID_LOTE WHERE "
        "T.DATA_CANCELAMENTO IS NULL AND T.ID_MEIO_PAGAMENTO IN (SELECT ID FROM "
        "MEIO_PAGAMENTO WHERE BOLETO = '1') AND T.ID_EMPRESA = ? AND "
        "((T.NOSSO_NUMERO_BANCO = ?) OR ((T.ID_LOTE IN (SELECT L.ID FROM LOTE L WHERE "
        "L.CONTRATO = ?)) AND (T.PARCELA = ?)))"));
    QSqlQuery baixa = Prepara(QStringLiteral(
        "UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = ?, VALOR_PAGO = ? WHERE ID = ?"));
    QSqlQuery boleto =
        Prepara(QStringLiteral("SELECT B.ID_BOLETO FROM BOLETO B WHERE B.NOSSO_NUMERO_BANCO = ?"));
    QSqlQuery pago =
        Prepara(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 2 WHERE ID_BOLETO = ?"));
    for (int i = 0; i < quantos; ++i) {
        const TEventoRetorno& e = arquivo.Eventos[static_cast<std::size_t>(i)];
        for (const QVariant& v :
             QVariantList{arquivo.Nome, e.Ocorrencia, e.NossoNumero, e.MeuNumero, e.Contrato,
                          e.Parcela, e.Sacado, e.CpfCnpj, e.DataBaixa, e.ValorTitulo, e.ValorPago})
            insere.addBindValue(v);
        fuExecutaPreparada(insere);
        // Events with no installment bind Parcela.toInt(), which is 0, and an empty contract, so
        // only the nosso número can match them.
        for (const QVariant& v : QVariantList{1, e.NossoNumero, e.Contrato, e.Parcela.toInt()})
            titulo.addBindValue(v);
        fuExecutaPreparada(titulo);
        // Only the first matching installment is settled.
        if (titulo.next()) {
            for (const QVariant& v : QVariantList{e.DataBaixa, e.ValorPago, titulo.value(0)})
                baixa.addBindValue(v);
            fuExecutaPreparada(baixa);
        }
        // The boleto is looked up by nosso número alone, so events matched through the contract
        // settle the installment but not a boleto.
        boleto.addBindValue(e.NossoNumero);
        fuExecutaPreparada(boleto);
        if (boleto.next()) {
            pago.addBindValue(boleto.value(0));
            fuExecutaPreparada(pago);
        }
    }
}

double Mede(const std::function<void()>& trabalho)
{
    QElapsedTimer relogio;
    relogio.start();
    DMPrincipal->StartTransaction();
    trabalho();
    // The time is read before the rollback, so undoing the changes is not counted.
    const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    // The rollback restores the data, so each measured run starts from the same rows.
    DMPrincipal->Rollback();
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString socket = args.size() > 1 ? args[1] : qEnvironmentVariable("GLEBRANO_TEST_SOCKET");
    // The one-by-one loop runs 1 000 events unless a count is given; its time is scaled to 10 000
    // for comparison.
    const int umAUm = args.size() > 2 ? args[2].toInt() : 1000;
    try {
        TDMPrincipal modulo;
        // The global points at this local module, which exists only until main returns.
        DMPrincipal = &modulo;
        std::printf("preparando 100 000 parcelas e boletos...\n");
        PreparaBanco(socket);
        const TArquivoRetornoLido arquivo = ArquivoDePagamentos();
        TParametrosRetorno parametros;
        parametros.IdBanco = QStringLiteral("104");
        parametros.SituacaoBaixa = 2;
        parametros.IdEmpresa = 1;
        parametros.IdUsuario = 1;
        TSemProgresso progresso;
        // The batch run is measured three times; each run is rolled back, so later runs see the
        // same rows with warmer caches.
        for (int vez = 0; vez < 3; ++vez) {
            const double lote = Mede([&] { GravaRetornos({arquivo}, parametros, progresso); });
            std::printf("em lotes: %d eventos em %.0f ms\n", Eventos, lote);
        }
        const double um = Mede([&] { UmAUm(arquivo, umAUm); });
        std::printf("um a um: %d eventos em %.0f ms (%.0f ms para %d, proporcional)\n", umAUm, um,
                    um * Eventos / umAUm, Eventos);
        DMPrincipal->Executa(QStringLiteral("DROP DATABASE bench_retorno"));
        return 0;
    } catch (const EZfErro& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}
