// Bank flow figures against a MariaDB server: the remittance of 10 000 unsent
// boletos (list, file, marks, commit) and the issuance of 1 000 boletos with
// their PDFs, split into the database part and the rendering. Usage:
// glebrano_banco_bench (GLEBRANO_TEST_SOCKET names the server's socket).
// Creates and drops the database bench_banco.

#include "banking/UDmRemessaBancaria.h"
#include "banking/ZfEmissaoBoleto.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// The remittance set, IDs 100001 to 110000.
constexpr int BoletosRemessa = 10000;
// The issuance set, installments of lot 2.
constexpr int BoletosEmissao = 1000;

double Segundos(const QElapsedTimer& relogio)
{
    // nsecsElapsed gives wall time; dividing by 1e9 gives seconds.
    return static_cast<double>(relogio.nsecsElapsed()) / 1e9;
}

// The CPU time of this process (the server's is not counted): on a busy
// machine the figure to compare, since the wall time includes the wait for a core.
double SegundosCpu()
{
    // std::clock counts this process's processor time only.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// 10 000 open unsent boletos of lot 1, one per installment.
void CriaBoletosNaoEnviados()
{
    // The recursive CTE below needs one iteration per row, so the limit is raised above 10 000 for
    // this session.
    ExecutaSQL(QStringLiteral("SET SESSION max_recursive_iterations = 200000"));
    // For I = 150 this gives installment ID 100150, value 100 + 150 / 100 = 101.50 (MariaDB's "/"
    // keeps the fraction), and nosso número "0000000150".
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                   "DATA_VENCIMENTO, VALOR_TITULO, NOSSO_NUMERO_BANCO, ID_EMPRESA) "
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT 100000 + I, 1, I, 1, 1, CURDATE() + INTERVAL 10 DAY, 100 + I / 100, "
                   "LPAD(I, 10, '0'), 1 FROM N")
                   .arg(BoletosRemessa));
    // One boleto per installment, reusing the installment ID. ENVIADO_BANCO '0' is what makes them
    // eligible for remittance. For installment 7, MEU_NUMERO is "1020007". The doubled backslash
    // reaches SQL as \r, a carriage return inside the message.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO BOLETO (ID_BOLETO, ID_BANCO, ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO, "
        "DATA_VENCIMENTO, DATA_EMISSAO, VALOR_TITULO, VALOR_TOTAL, PERCENTUAL_MULTA, "
        "VALOR_MORA_JUROS, DATA_JUROS, DIAS_VALIDADE, ENVIADO_BANCO, BOLETO_EMITIDO, "
        "MEU_NUMERO_BANCO, NOSSO_NUMERO_BANCO, CARTEIRA, NOME_SACADO, CPF_CNPJ, LOGRADOURO, "
        "NUMERO, BAIRRO, CIDADE, UF, CEP, VALOR_ABATIMENTO, LOCAL_PAGAMENTO, MENSAGEM) "
        "SELECT T.ID, '104', 1, 1, 1, T.DATA_VENCIMENTO, CURDATE(), T.VALOR_TITULO, "
        "T.VALOR_TITULO, 2, 0.033, T.DATA_VENCIMENTO, 30, '0', '1', CONCAT('1020', "
        "LPAD(T.PARCELA, 3, '0')), T.NOSSO_NUMERO_BANCO, 'RG', 'Maria da Silva', '52998224725', "
        "'Rua das Flores', '120', 'Centro', 'Uberlândia', 'MG', '38400100', 0, "
        "'PREFERENCIALMENTE NAS CASAS LOTÉRICAS', CONCAT('REF A PARCELA ', T.PARCELA, "
        "'\\rQD 5 LT 12') FROM TITULO T WHERE T.ID > 100000"));
    // Links each boleto to the installment with the same ID.
    ExecutaSQL(QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) "
                              "SELECT ID, ID FROM TITULO WHERE ID > 100000"));
}

void MedeRemessa()
{
    CriaBoletosNaoEnviados();
    // The temporary directory is removed when pasta goes out of scope, after the file is written.
    QTemporaryDir pasta;
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1")
                   .arg(fuQuotedStr(pasta.path())));
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = SegundosCpu();
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    // lista is the time to open the list alone; the printed total also includes writing the file.
    const double lista = Segundos(relogio);
    dm.GerarArquivoRemessa(*dm.QuBoleto);
    std::printf("Remessa de %d boletos: %.2f s, CPU do programa %.2f s (lista %.2f s)\n",
                dm.QuBoleto->RecordCount(), Segundos(relogio), SegundosCpu() - cpu, lista);
}

void MedeEmissao()
{
    // IDs are left to the database, so they are read back below. Due dates run 1 to 1 000 days
    // ahead, each for 350.50.
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                   "DATA_VENCIMENTO, VALOR_TITULO, ID_EMPRESA) "
                   "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                   "SELECT 2, I, 1, 1, CURDATE() + INTERVAL I DAY, 350.5, 1 FROM N")
                   .arg(BoletosEmissao));
    // Gives lot 2 a company and a client.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET ID_EMPRESA = 1, ID_CLIENTE = 1 WHERE ID = 2"));
    std::vector<int> parcelas;
    auto cursor =
        fuGetCursor(QStringLiteral("SELECT ID FROM TITULO WHERE ID_LOTE = 2 ORDER BY ID"));
    for (cursor->First(); !cursor->Eof(); cursor->Next())
        parcelas.push_back(cursor->FieldByName(QStringLiteral("ID")).AsInteger());
    QTemporaryDir pasta;
    QElapsedTimer relogio;
    relogio.start();
    const double cpuInicio = SegundosCpu();
    // This first timed part covers only the database work of issuance; the PDFs are timed
    // separately below.
    const std::vector<TBoletoEmitido> emitidos =
        EmiteBoletos(parcelas, TModoEmissao::Normal).Emitidos;
    const double banco = Segundos(relogio);
    const double cpuBanco = SegundosCpu() - cpuInicio;
    std::vector<int> boletos;
    for (const TBoletoEmitido& emitido : emitidos)
        boletos.push_back(emitido.IdBoleto);
    GerarPDFBoletos(boletos, pasta.path());
    const double total = Segundos(relogio);
    // PDF processor time is the total processor time since cpuInicio minus the database part.
    const double cpuPdf = SegundosCpu() - cpuInicio - cpuBanco;
    // The percentage is the rendering's share of wall time: total 10 s with banco 2 s prints 80 %.
    std::printf("Emissão de %zu boletos com PDF: %.2f s (banco %.2f s, PDF %.2f s = %.0f %%); "
                "CPU do programa: banco %.2f s, PDF %.2f s\n",
                emitidos.size(), total, banco, total - banco, 100 * (total - banco) / total,
                cpuBanco, cpuPdf);
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is built so the program runs without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication aplicacao(argc, argv);
    try {
        TestDatabase::Prepara(QStringLiteral("bench_banco"));
        TestDatabase::CarregaArquivo(
            QStringLiteral("bench_banco"),
            TestDatabase::ArquivoDoProjeto(QStringLiteral("tests/banking/fixture_banco.sql")));
        // Set before any work so the benchmark runs as user 1, "ANA".
        UsuarioLogado =
            TUsuarioLogado{1, QStringLiteral("ANA"), QStringLiteral("ANA"), QString(), 1};
        // Resets the nosso número counter to fifteen zeros.
        ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET SEQUENCIAL_NOSSO_NUMERO = "
                                  "'000000000000000'"));
        MedeRemessa();
        MedeEmissao();
        // The database is dropped only when every step succeeds; on an exception it stays, the
        // message goes to stderr and the status is 1.
        ExecutaSQL(QStringLiteral("DROP DATABASE bench_banco"));
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
    return 0;
}
