// The database side of the office's busiest flows at the size of a large office: 100 000 lots
// with their clients and about 2 400 000 installments (24 per lot; one lot with 240). Usage:
//   glebrano_escala_bench SOCKET
// Creates the database bench_escala on that server (root over the socket) on first use, from
// db/schema.sql, db/seed.sql, db/demo.sql and the scale rows below, and keeps it for later runs;
// every run applies the schema changes of db/migrations that it lacks.
// Each figure is the best of three: the statements the screens send, opened with TZfQuery (all
// rows fetched, as the screens do), without the widgets.

#include "base/ZfException.h"
#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "data/ZfMigracoes.h"
#include "data/ZfQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString Banco = QStringLiteral("bench_escala");
constexpr int Lotes = 100000;
constexpr int ParcelasPorLote = 24;
constexpr int ParcelasDoLoteGrande = 240;
const QString ContratoGrande = QStringLiteral("E00000001");

QString g_socket;

void Cliente(const QStringList& argumentos, const QString& entrada = QString())
{
    QProcess cliente;
    cliente.setProgram(QStringLiteral("mariadb"));
    cliente.setArguments(QStringList{QStringLiteral("--no-defaults"),
                                     QStringLiteral("--socket=") + g_socket,
                                     QStringLiteral("-uroot")} +
                         argumentos);
    if (!entrada.isEmpty())
        cliente.setStandardInputFile(entrada);
    cliente.start();
    if (!cliente.waitForFinished(-1) || cliente.exitCode() != 0)
        throw EZfErro(QString::fromLocal8Bit(cliente.readAllStandardError()));
}

void Conecta()
{
    if (!DMPrincipal)
        DMPrincipal = new TDMPrincipal();
    Conexao = TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), g_socket, Banco};
    DMPrincipal->Conecta(Conexao);
}

double Medida(const std::function<void()>& trabalho)
{
    QElapsedTimer relogio;
    relogio.start();
    trabalho();
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

// Clients named after eight common surnames, a lot each, 24 monthly installments per lot (the
// first twelve paid), the first lot with 240.
void GeraEscala()
{
    std::printf("Gerando %d lotes e cerca de %d parcelas (uma vez)...\n", Lotes,
                Lotes * ParcelasPorLote);
    Cliente({QStringLiteral("-e"),
             QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET "
                            "utf8mb4 COLLATE utf8mb4_unicode_ci")
                 .arg(Banco)});
    for (const char* arquivo : {"db/schema.sql", "db/seed.sql", "db/demo.sql"})
        Cliente({Banco}, QStringLiteral(GLEBRANO_SOURCE_DIR "/") + QLatin1String(arquivo));
    Conecta();
    ExecutaSQL(QStringLiteral("SET SESSION unique_checks = 0, foreign_key_checks = 0, "
                              "max_recursive_iterations = 1000000"));
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO CLIENTE (TIPO_PESSOA, CPF_CNPJ, NOME, EMAIL, CIDADE, ID_EMPRESA) "
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT 'F', CONCAT('9', LPAD(I, 10, '0')), "
                   "CONCAT(ELT(1 + I % 7, 'Ana', 'Bruno', 'Carla', 'Diego', 'Elisa', 'Fábio', "
                   "'Gabriela'), ' ', ELT(1 + I % 8, 'Souza', 'Silva', 'Santos', 'Oliveira', "
                   "'Pereira', 'Lima', 'Costa', 'Ferreira'), ' ', I), "
                   "CONCAT('cliente', I, '@example.com'), 'Campinas', 1 FROM N")
                   .arg(Lotes));
    ExecutaSQL(QStringLiteral(
        "INSERT INTO LOTE (QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, DATA_COMPRA, "
        "DATA_PRIMEIRA_PARCELA, QUANTIDADE_PARCELAS, VALOR_ORIGINAL, VALOR_ENTRADA, "
        "USUARIO_CADASTRO, ID_EMPRESA) "
        "SELECT 1000 + N DIV 100, 1 + N MOD 100, CONCAT('E', LPAD(N, 8, '0')), 2, C.ID, "
        "'2025-01-10', '2025-02-10', IF(N = 1, 240, 24), 60000, 6000, 1, 1 "
        "FROM (SELECT ID, CAST(SUBSTRING(CPF_CNPJ, 2) AS UNSIGNED) AS N FROM CLIENTE "
        "WHERE CPF_CNPJ LIKE '9__________') C"));
    // In blocks of lots: one statement of millions of rows would hold a huge transaction.
    const int primeiro =
        fuGetFieldSelectRaise(QStringLiteral("SELECT MIN(ID) FROM LOTE WHERE CONTRATO LIKE 'E%'"))
            .toInt();
    for (int bloco = 0; bloco < Lotes; bloco += 10000) {
        ExecutaSQL(
            QStringLiteral(
                "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                "DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, USUARIO_CADASTRO, "
                "ID_EMPRESA) "
                "WITH RECURSIVE P(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM P WHERE N < %1) "
                "SELECT L.ID, P.N, L.ID_CLIENTE, IF(P.N <= 12, 2, 1), "
                "'2025-02-10' + INTERVAL (P.N - 1) MONTH, "
                "IF(P.N <= 12, '2025-02-10' + INTERVAL (P.N - 1) MONTH, NULL), 2250, "
                "IF(P.N <= 12, 2250, NULL), 1, 1 "
                "FROM LOTE L JOIN P ON P.N <= L.QUANTIDADE_PARCELAS "
                "WHERE L.ID BETWEEN %2 AND %3")
                .arg(ParcelasDoLoteGrande)
                .arg(primeiro + bloco)
                .arg(primeiro + bloco + 9999));
        std::printf("  %d lotes com parcelas\n", bloco + 10000);
        std::fflush(stdout);
    }
    ExecutaSQL(QStringLiteral("ANALYZE TABLE CLIENTE, LOTE, TITULO"));
}

bool EscalaPronta()
{
    try {
        Conecta();
        return fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM TITULO")).toInt() >=
               Lotes * ParcelasPorLote;
    } catch (const EZfErro&) {
        return false;
    }
}

// The lot screen's search: every lot of the company, and the clients of its lookup columns
// (name, CPF/CNPJ); with a name criterion the lots of the matching clients.
double PesquisaDeLotes(const QString& nome, int* linhas)
{
    return Medida([&] {
        TZfQuery lotes;
        QString sql = QStringLiteral("SELECT L.*\n  FROM LOTE L\nWHERE L.ID_EMPRESA = :EMPRESA");
        if (!nome.isEmpty())
            sql += QStringLiteral(" AND L.ID_CLIENTE IN (SELECT ID FROM CLIENTE WHERE "
                                  "NOME LIKE ") +
                   fuQuotedStr(QLatin1Char('%') + nome + QLatin1Char('%')) + QLatin1Char(')');
        lotes.SetSQL(sql);
        lotes.Loaded();
        lotes.ParamByName(QStringLiteral("EMPRESA")).SetValue(1);
        lotes.Open();
        TZfQuery clientes;
        clientes.SetSQL(QStringLiteral("SELECT ID AS ID_CLIENTE, NOME, CPF_CNPJ\nFROM CLIENTE\n"
                                       "WHERE ID_EMPRESA =:ID_EMPRESA"));
        clientes.Loaded();
        clientes.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(1);
        clientes.Open();
        *linhas = lotes.RecordCount();
    });
}

// The lot dialog: the lot, its installments, its transfers and the client lookup it shows.
double DialogoDoLote()
{
    return Medida([] {
        const int id =
            fuGetFieldSelectRaise(QStringLiteral("SELECT ID FROM LOTE WHERE CONTRATO = ") +
                                  fuQuotedStr(ContratoGrande))
                .toInt();
        for (const QString& sql :
             {QStringLiteral("SELECT L.*\n  FROM LOTE L WHERE L.ID = :ID"),
              QStringLiteral("SELECT\n     '0' AS SELECAO,\n     T.*\n  FROM TITULO T\nWHERE "
                             "ID_LOTE =:ID"),
              QStringLiteral("SELECT *\n  FROM LOTE_TRANSFERENCIA\nWHERE ID_LOTE =:ID")}) {
            TZfQuery q;
            q.SetSQL(sql);
            q.Loaded();
            q.ParamByName(QStringLiteral("ID")).SetValue(id);
            q.Open();
        }
        TZfQuery clientes;
        clientes.SetSQL(QStringLiteral("SELECT ID AS ID_CLIENTE, NOME, CPF_CNPJ\nFROM CLIENTE\n"
                                       "WHERE ID_EMPRESA =:ID_EMPRESA"));
        clientes.Loaded();
        clientes.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(1);
        clientes.Open();
    });
}

// Start-up's database part: connect, sign DEMO in (argon2id check of the password), read
// the server's date.
double Inicio(const QString& hash)
{
    return Medida([&] {
        delete DMPrincipal;
        DMPrincipal = nullptr;
        Conecta();
        QSqlQuery login(DMPrincipal->ConGeral());
        login.prepare(QStringLiteral("SELECT ID, LOGIN, NOME, EMAIL, ID_EMPRESA, SENHA\n  FROM "
                                     "USUARIO\nWHERE LOGIN=:LOGIN"));
        login.bindValue(QStringLiteral(":LOGIN"), QStringLiteral("DEMO"));
        fuExecutaPreparada(login);
        if (!login.next() || !fuConfereSenha(QStringLiteral("bench-escala"), hash))
            throw EZfErro(QStringLiteral("login falhou"));
        fuDataServidor();
    });
}

double Melhor(int vezes, const std::function<double()>& medida)
{
    double melhor = 1e18;
    for (int i = 0; i < vezes; ++i)
        melhor = std::min(melhor, medida());
    return melhor;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_socket =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("GLEBRANO_TEST_SOCKET");
    if (g_socket.isEmpty()) {
        std::fprintf(stderr, "uso: %s SOCKET (ou GLEBRANO_TEST_SOCKET)\n", argv[0]);
        return 2;
    }
    try {
        if (!EscalaPronta())
            GeraEscala();
        // The program refuses a database behind its schema: bring it to the current one.
        AplicaMigracoes();
        const QString hash = fuGeraHashSenha(QStringLiteral("bench-escala"));
        ExecutaSQL(QStringLiteral("UPDATE USUARIO SET SENHA = %1 WHERE LOGIN = 'DEMO'")
                       .arg(fuQuotedStr(hash)));
        std::printf("%s: %d lotes, %d parcelas\n", qPrintable(Banco),
                    fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM LOTE")).toInt(),
                    fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM TITULO")).toInt());
        std::printf("Início (conexão, login, data do servidor): %.0f ms\n",
                    Melhor(3, [&] { return Inicio(hash); }));
        for (const QString& nome :
             {QString(), QStringLiteral("Souza"), QStringLiteral("Gabriela Ferreira 99")}) {
            int linhas = 0;
            const double ms = Melhor(3, [&] { return PesquisaDeLotes(nome, &linhas); });
            std::printf("Pesquisa de lotes (nome \"%s\", %d lotes): %.0f ms\n", qPrintable(nome),
                        linhas, ms);
        }
        std::printf("Diálogo do lote com %d parcelas: %.0f ms\n", ParcelasDoLoteGrande,
                    Melhor(3, DialogoDoLote));
    } catch (const EZfErro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    return 0;
}
