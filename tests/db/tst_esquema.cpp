/*
 * Checks the database definition against a live MySQL connection held by DMPrincipal. The schema,
 * seed and demo files must load statement by statement into a fresh database and match the
 * prepared one, and reloading the seed must change no counts. Constraints must accept or refuse
 * chosen inserts and deletes, and the VI_LOTES and VI_BOLETOS_EM_ABERTO views must agree with the
 * payment report's query and with a fixed test block. Helpers wrap queries so that a failing
 * statement fails the running test, and a local check-digit routine validates the documents in the
 * demo data. Tests that write open a transaction, which cleanup rolls back after each test
 * function or data row.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfMigracoes.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>

// The database definition: db/schema.sql, db/seed.sql and db/demo.sql load,
// keep the uniqueness rules, and the views deliver what the reports expect.
class TstEsquema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase once before any test, then the other slots in declared order;
    // every later test depends on the database it prepares.
    void initTestCase();
    void cleanup();
    void carregaInstrucaoPorInstrucao();
    void sementeRecarregavel();
    // A _data slot builds rows for the slot of the same name without the suffix, which QtTest then
    // runs once per row, with QFETCH reading that row's columns.
    void codigos_data();
    void codigos();
    void restricoes_data();
    void restricoes();
    void colunasDasVisoes_data();
    void colunasDasVisoes();
    void viLotesComoRelatorioDePagamento();
    void viLotesNoLoteDeTeste();
    void viBoletosEmAberto();
    void digitosVerificadores_data();
    void digitosVerificadores();
    void documentosDaDemonstracao();
    void demonstracaoConsistente_data();
    void demonstracaoConsistente();
};

namespace {

// Name of the prepared database. carregaInstrucaoPorInstrucao also switches back to it by this
// literal name in its USE statements, so both must change together.
const QString Banco = QStringLiteral("tst_esquema");

// A failing statement fails the running test and leaves an empty result.
QSqlQuery Consulta(const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery query(DMPrincipal->ConGeral());
    const bool preparou = query.prepare(sql);
    // Values bind positionally to the ? marks in order; for example, {banco} fills the single ? in
    // Objetos.
    for (const QVariant& valor : valores)
        query.addBindValue(valor);
    // qFail records the failure together with the statement text but does not leave the calling
    // test. The fresh query returned has no result set, so next() on it is false and Valor yields
    // a null QVariant.
    if (!preparou || !query.exec()) {
        const QString erro = query.lastError().text() + QStringLiteral("\n") + sql;
        QTest::qFail(qPrintable(erro), __FILE__, __LINE__);
        return QSqlQuery(DMPrincipal->ConGeral());
    }
    return query;
}

QVariant Valor(const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery query = Consulta(sql, valores);
    // Only the first column of the first row is read. With no row, or after a failure, the null
    // QVariant makes toInt give 0 at the callers.
    return query.next() ? query.value(0) : QVariant();
}

// Runs a file of our own as the tests of other areas may: split at each
// semicolon that ends a line, one statement at a time.
void ExecutaPorInstrucoes(const QString& arquivo)
{
    QFile entrada(TestDatabase::ArquivoDoProjeto(arquivo));
    // An unopenable file throws EZfErro, so the caller reports it instead of silently loading
    // nothing.
    if (!entrada.open(QIODevice::ReadOnly))
        throw EZfErro(QStringLiteral("Não foi possível abrir ") + arquivo);
    const QString texto = QString::fromUtf8(entrada.readAll());
    // A semicolon followed by more text on the same line does not end a statement. A final
    // statement with no newline after it still runs as the last part, and whitespace-only parts,
    // such as the one after the last separator, are skipped.
    for (const QString& parte : texto.split(QStringLiteral(";\n"))) {
        const QString instrucao = parte.trimmed();
        if (instrucao.isEmpty())
            continue;
        // Each statement runs unprepared on the shared connection, so it acts on whatever database
        // the last USE selected.
        QSqlQuery query(DMPrincipal->ConGeral());
        // The first failing statement stops the file and throws the file name, the server message
        // and the statement. Statements run before it stay applied.
        if (!query.exec(instrucao))
            throw EZfErro(arquivo + QStringLiteral(": ") + query.lastError().text() +
                          QStringLiteral("\n") + instrucao);
    }
}

QStringList Objetos(const QString& banco)
{
    // Yields one 'NAME TYPE' text per table or view of the schema, such as 'VI_LOTES VIEW'. The
    // rows are sorted by name, so two schemas compare as equal lists.
    QSqlQuery query = Consulta(QStringLiteral("SELECT CONCAT(TABLE_NAME, ' ', TABLE_TYPE) "
                                              "FROM information_schema.TABLES "
                                              "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME"),
                               {banco});
    QStringList nomes;
    while (query.next())
        nomes << query.value(0).toString();
    return nomes;
}

// Weighted mod-11 check: multiplies the first pesos.size() digits by the weights, and the digit
// right after them must match. For 52998224725 with weights 10..2, the sum is 295 and 295 % 11 =
// 9, so the digit at index 9 must be 11 - 9 = 2.
bool DigitosConferem(const QString& documento, const QList<int>& pesos)
{
    int soma = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i)
        soma += documento.at(i).digitValue() * pesos.at(i);
    const int resto = soma % 11;
    // Remainders 0 and 1 map to digit 0, because 11 - 0 and 11 - 1 are not single digits.
    return documento.at(pesos.size()).digitValue() == (resto < 2 ? 0 : 11 - resto);
}

// Accepts only all-digit strings of length 11, checked with the two CPF weight sets, or of length
// 14, checked with the two CNPJ sets. The second check of each pair reads one digit more, covering
// the first check digit. Any other length gives false.
bool DocumentoValido(const QString& documento)
{
    // Punctuation, as in 529.982.247-25, returns false before any arithmetic.
    for (const QChar c : documento)
        if (!c.isDigit())
            return false;
    // Strings of one repeated digit are refused here because they pass the arithmetic. For
    // 11111111111 the first sum is 54 and 54 % 11 = 10, giving check digit 1; the second sum, 65,
    // also leaves 10.
    if (documento.count(documento.at(0)) == documento.size())
        return false;
    if (documento.size() == 11)
        return DigitosConferem(documento, {10, 9, 8, 7, 6, 5, 4, 3, 2}) &&
               DigitosConferem(documento, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    // For 11222333000181 the first sum is 102, remainder 3, so the digit at index 12 must be 8.
    // The second sum is 120, remainder 10, so the digit at index 13 must be 1.
    if (documento.size() == 14)
        return DigitosConferem(documento, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) &&
               DigitosConferem(documento, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return false;
}

bool Numerico(const QVariant& valor)
{
    // Only the five integer and double meta types listed count as numeric; every other type falls
    // to false, and MesmoValor compares it by a later rule.
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool MesmoValor(const QVariant& a, const QVariant& b)
{
    // A null value matches only another null, so a missing date on one side always fails.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // A numeric value on either side makes both compare as doubles within 1e-6, so a count of 2
    // matches a sum of 2.0.
    if (Numerico(a) || Numerico(b))
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-6;
    // A QDateTime on either side converts both through toDateTime; any remaining value is compared
    // as text.
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

// The payment report's query, as the report runs it.
const QString RelatorioDePagamento = QStringLiteral(R"(
SELECT
  L.DATA_COMPRA AS DATA_VENDA,
  L.VALOR_ORIGINAL AS VALOR_DA_VENDA,
  L.CONTRATO,
  L.QUADRA,
  L.LOTE,
  COUNT(*) AS QTD_PARCELAS,
  SUM(
    (CASE
      WHEN (T.ID_TITULO_SITUACAO = 1) AND
           (T.DATA_VENCIMENTO < current_date()) THEN
        1
      ELSE
        0
     END
    )
  ) AS QTD_PARCELAS_EM_ATRASO,
  C.CPF_CNPJ,
  C.NOME,
  MAX(
    (CASE
      WHEN (T.ID_TITULO_SITUACAO = 2)  THEN
        T.PARCELA
      ELSE
        0
     END
    )
  ) AS ULTIMA_PARCELA_PAGA,
  SUM(
    (CASE
      WHEN (T.ID_TITULO_SITUACAO IN (2,5)) THEN
        1
      ELSE
        0
     END
    )
  ) AS "QTD_PARCELAS_PAGAS",
  SUM(
    (CASE
      WHEN (T.ID_TITULO_SITUACAO IN (1,3,4)) THEN
        1
      ELSE
        0
     END
    )
  ) AS "QTD_PARCELAS_RESTANTES",
  SUM(T.VALOR_PAGO) AS VALOR_PAGO,
  MIN(CASE
    WHEN (T.ID_TITULO_SITUACAO IN (1,3,4)) THEN
      T.DATA_VENCIMENTO
    ELSE
      NULL
   END
  )
  AS DATA_PROXIMA_PARCELA,
  SUM(
    (CASE
      WHEN (EXTRACT(MONTH FROM T.DATA_VENCIMENTO) = EXTRACT(MONTH FROM CURDATE())) AND
           (EXTRACT(YEAR FROM T.DATA_VENCIMENTO) = EXTRACT(YEAR FROM CURDATE())) THEN
        T.VALOR_TITULO
      ELSE
        0
     END
    )
  ) AS VALOR_PARCELA_ATUAL,
  SUM(
    (CASE
      WHEN (T.ID_TITULO_SITUACAO = 1) THEN
        T.VALOR_TITULO
      ELSE
        0
     END
    )
  ) AS VALOR_A_RECEBER,
  MIN(T.DATA_VENCIMENTO) AS DATA_PRIMEIRA,
  MAX(T.DATA_VENCIMENTO) AS DATA_ULTIMA_PARCELA
FROM
  TITULO T
  JOIN LOTE L ON L.ID = T.ID_LOTE
  LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE
GROUP BY
  L.QUADRA,
  L.LOTE,
  L.DATA_COMPRA
)");

// Inside the caller's transaction: block 95 with lot 1 sold with six
// installments in every situation, lot 2 sold without installments and lot 3
// free. Returns the client's key.
int CriaQuadraDeTeste()
{
    Consulta(QStringLiteral("INSERT INTO CLIENTE (TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
                            "VALUES ('F', '52998224725', 'Cliente de Teste', 1)"));
    // LAST_INSERT_ID is per connection and refers to the last auto-increment insert, so it is read
    // right after the client insert and before any other insert.
    const int cliente = Valor(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    // Lot keys 9501 to 9503 are fixed. Lots 1 and 2 take the client through the two bound ? marks,
    // and lot 3 has no client, contract or purchase date.
    Consulta(
        QStringLiteral("INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
                       "DATA_COMPRA, VALOR_ORIGINAL) VALUES "
                       "(9501, 95, 1, '9500001', 2, ?, '2025-01-10', 60000), "
                       "(9502, 95, 2, '9500002', 2, ?, '2025-02-10', 45000), "
                       "(9503, 95, 3, NULL, 1, NULL, NULL, 50000)"),
        {cliente, cliente});
    // Traced through the report's formulas: installments in situation 2 or 5 give 2 paid, and
    // those in 1, 3 or 4 give 4 remaining. VALOR_PAGO sums 1000 + 1010 = 2010. Situation 1 is
    // open: 1000 + 1200 = 2200. Dates derive from CURDATE(), so installment 6 always falls in the
    // current month.
    const char* parcelas[] = {
        "(9501, 1, ?, 2, DATE_ADD(CURDATE(), INTERVAL -5 MONTH), 1000, 1000)",
        "(9501, 2, ?, 5, DATE_ADD(CURDATE(), INTERVAL -4 MONTH), 1000, 1010)",
        "(9501, 3, ?, 1, DATE_ADD(CURDATE(), INTERVAL -3 MONTH), 1000, NULL)",
        "(9501, 4, ?, 3, DATE_ADD(CURDATE(), INTERVAL -2 MONTH), 1000, NULL)",
        "(9501, 5, ?, 4, DATE_ADD(CURDATE(), INTERVAL -1 MONTH), 1000, NULL)",
        "(9501, 6, ?, 1, CURDATE(), 1200, NULL)",
    };
    // Each row text completes the same INSERT, and its single ? binds the client.
    for (const char* parcela : parcelas)
        Consulta(QStringLiteral("INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, "
                                "ID_TITULO_SITUACAO, DATA_VENCIMENTO, VALOR_TITULO, VALOR_PAGO) "
                                "VALUES ") +
                     QString::fromLatin1(parcela),
                 {cliente});
    return cliente;
}

} // namespace

void TstEsquema::initTestCase()
{
    // Loads the shared tst_esquema database once for the whole run; the checks on seed and demo
    // data read what this leaves.
    TestDatabase::Prepara(Banco, true);
}

void TstEsquema::cleanup()
{
    // Rolls back whatever a test or data row left open, including after a failed check returned
    // early, so block 90 and block 95 rows do not reach the next row.
    if (DMPrincipal->EmTransacao())
        DMPrincipal->Rollback();
}

void TstEsquema::carregaInstrucaoPorInstrucao()
{
    const QString outro = QStringLiteral("tst_esquema_instrucoes");
    // Dropped first so that a database left by an earlier run cannot add objects to the
    // comparison.
    Consulta(QStringLiteral("DROP DATABASE IF EXISTS tst_esquema_instrucoes"));
    Consulta(QStringLiteral("CREATE DATABASE tst_esquema_instrucoes CHARACTER SET utf8mb4 "
                            "COLLATE utf8mb4_unicode_ci"));
    // USE changes the default schema of the shared connection. ExecutaPorInstrucoes and the
    // unqualified names below then act on the new database until it is switched back.
    QSqlQuery(DMPrincipal->ConGeral()).exec(QStringLiteral("USE tst_esquema_instrucoes"));
    // Both flags are checked before loading. NO_BACKSLASH_ESCAPES makes backslashes in string
    // literals plain characters, and STRICT_TRANS_TABLES makes invalid or over-long values errors,
    // so the files are tested under those rules.
    const QString modo = Valor(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    QVERIFY2(modo.contains(QStringLiteral("NO_BACKSLASH_ESCAPES")), qPrintable(modo));
    QVERIFY2(modo.contains(QStringLiteral("STRICT_TRANS_TABLES")), qPrintable(modo));
    try {
        // Twice: loading over an existing schema changes nothing.
        for (int vez = 0; vez < 2; ++vez) {
            ExecutaPorInstrucoes(QStringLiteral("db/schema.sql"));
            ExecutaPorInstrucoes(QStringLiteral("db/seed.sql"));
            // Migrations run after each seed pass, so the second round applies them over an
            // already migrated schema.
            AplicaMigracoes();
        }
        ExecutaPorInstrucoes(QStringLiteral("db/demo.sql"));
    } catch (const EZfErro& e) {
        // The switch back must precede QFAIL, which returns from the test at once; the following
        // tests use unqualified names on this connection.
        QSqlQuery(DMPrincipal->ConGeral()).exec(QStringLiteral("USE tst_esquema"));
        QFAIL(qPrintable(e.Mensagem()));
    }
    QSqlQuery(DMPrincipal->ConGeral()).exec(QStringLiteral("USE tst_esquema"));
    // Identical table and view lists, an equal installment count and the seeded company name
    // together show that the statement-by-statement load matches the prepared database.
    QCOMPARE(Objetos(outro), Objetos(Banco));
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM tst_esquema_instrucoes.TITULO")).toInt(),
             Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO")).toInt());
    QCOMPARE(Valor(QStringLiteral("SELECT NOME FROM tst_esquema_instrucoes.EMPRESA")).toString(),
             QStringLiteral("Gleba Verde Empreendimentos Imobiliários Ltda"));
    // Dropped only when every check passed; otherwise the DROP IF EXISTS at the start of the next
    // run removes it.
    Consulta(QStringLiteral("DROP DATABASE tst_esquema_instrucoes"));
}

void TstEsquema::sementeRecarregavel()
{
    // Nine counts joined by spaces into one string, so a single comparison covers every seeded
    // table. A reload that inserted duplicates would change at least one count.
    const QString contagem = QStringLiteral(
        "SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM TITULO_SITUACAO), "
        "(SELECT COUNT(*) FROM BOLETO_SITUACAO), (SELECT COUNT(*) FROM SITUACAO_LOTE), "
        "(SELECT COUNT(*) FROM MEIO_PAGAMENTO), (SELECT COUNT(*) FROM CEP_UF), "
        "(SELECT COUNT(*) FROM FORMULARIO), (SELECT COUNT(*) FROM RELATORIO), "
        "(SELECT COUNT(*) FROM ESTABELECIMENTOS), (SELECT COUNT(*) FROM SCHEMA_VERSAO))");
    const QString antes = Valor(contagem).toString();
    // Loads seed.sql again through TestDatabase::CarregaArquivo, over the already seeded database.
    TestDatabase::CarregaArquivo(Banco,
                                 TestDatabase::ArquivoDoProjeto(QStringLiteral("db/seed.sql")));
    QCOMPARE(Valor(contagem).toString(), antes);
    // The current establishment keeps its seeded name, so the reload did not overwrite it either.
    QCOMPARE(Valor(QStringLiteral("SELECT ESTABELECIMENTO FROM ESTABELECIMENTOS "
                                  "WHERE ESTABELECIMENTO_ATUAL = '1'"))
                 .toString(),
             QStringLiteral("Residencial Vale Verde"));
}

void TstEsquema::codigos_data()
{
    // Each row is a statement whose first value, read as text, must equal esperado. GROUP_CONCAT
    // with ORDER BY turns a set of keys into text such as '1,2,3,4,5', so both a missing code and
    // an extra code fail.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("parcela aberta")
        << QStringLiteral("SELECT DESCRICAO FROM TITULO_SITUACAO WHERE ID = 1")
        << QStringLiteral("EM ABERTO");
    QTest::newRow("parcela paga") << QStringLiteral(
                                         "SELECT DESCRICAO FROM TITULO_SITUACAO WHERE ID = 2")
                                  << QStringLiteral("PAGO");
    QTest::newRow("parcela cancelada")
        << QStringLiteral("SELECT COUNT(*) FROM TITULO_SITUACAO WHERE DESCRICAO = 'CANCELADO'")
        << QStringLiteral("1");
    QTest::newRow("situações de parcela do relatório")
        << QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM TITULO_SITUACAO")
        << QStringLiteral("1,2,3,4,5");
    QTest::newRow("situações de boleto")
        << QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM BOLETO_SITUACAO")
        << QStringLiteral("1,2,3,4");
    QTest::newRow("situações de lote")
        << QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM SITUACAO_LOTE")
        << QStringLiteral("1,2,3");
    QTest::newRow("meios cobrados por boleto")
        << QStringLiteral(
               "SELECT GROUP_CONCAT(ID ORDER BY ID) FROM MEIO_PAGAMENTO WHERE BOLETO = '1'")
        << QStringLiteral("1");
    QTest::newRow("estados") << QStringLiteral("SELECT COUNT(DISTINCT UF) FROM CEP_UF")
                             << QStringLiteral("27");
    // The four of the seed and the lot sheet of migration 0007.
    QTest::newRow("relatórios dos lotes")
        << QStringLiteral("SELECT COUNT(*) FROM RELATORIO R JOIN FORMULARIO F "
                          "ON F.ID_FORMULARIO = R.ID_FORMULARIO WHERE UPPER(F.NOME) = 'FRMLOTE'")
        << QStringLiteral("5");
    QTest::newRow("estabelecimento atual")
        << QStringLiteral("SELECT COUNT(*) FROM ESTABELECIMENTOS WHERE ESTABELECIMENTO_ATUAL = '1'")
        << QStringLiteral("1");
    QTest::newRow("versão do esquema")
        << QStringLiteral("SELECT COUNT(*) FROM SCHEMA_VERSAO WHERE VERSAO = 1")
        << QStringLiteral("1");
}

void TstEsquema::codigos()
{
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    // toString of a count gives its decimal text; for example, 27 becomes '27'.
    QCOMPARE(Valor(sql).toString(), esperado);
}

void TstEsquema::restricoes_data()
{
    // preparo holds statements that must succeed first, instrucao the statement under test, and
    // aceita whether the server must accept it.
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("instrucao");
    QTest::addColumn<bool>("aceita");

    const QString lote = QStringLiteral("INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO) VALUES ");
    const QString cliente =
        QStringLiteral("INSERT INTO CLIENTE (TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) VALUES ");
    // Lot 9001 with installment 9001 is the base for the delete rows and the duplicate-association
    // row.
    const QStringList loteComParcela{
        lote + QStringLiteral("(9001, 90, 1, '9000001')"),
        QStringLiteral("INSERT INTO TITULO (ID, ID_LOTE, PARCELA, DATA_VENCIMENTO) "
                       "VALUES (9001, 9001, 1, '2026-01-10')")};
    // Adds boleto 9001 in situation 1, linked to installment 9001, so a second identical link is a
    // duplicate.
    const QStringList parcelaComBoleto =
        loteComParcela +
        QStringList{QStringLiteral("INSERT INTO BOLETO (ID_BOLETO, ID_BOLETO_SITUACAO) "
                                   "VALUES (9001, 1)"),
                    QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO VALUES (9001, 9001)")};

    // These four rows separate two unique rules. A repeated contract is refused even for a new
    // lot, and a repeated block and lot is refused even with a new contract. The same lot number
    // in another block is accepted, and so are two NULL contracts.
    QTest::newRow("contrato repetido")
        << QStringList{lote + QStringLiteral("(9001, 90, 1, '9000001')")}
        << lote + QStringLiteral("(9002, 90, 2, '9000001')") << false;
    QTest::newRow("quadra e lote repetidos")
        << QStringList{lote + QStringLiteral("(9001, 90, 1, '9000001')")}
        << lote + QStringLiteral("(9002, 90, 1, '9000002')") << false;
    QTest::newRow("mesmo lote em outra quadra")
        << QStringList{lote + QStringLiteral("(9001, 90, 1, '9000001')")}
        << lote + QStringLiteral("(9002, 91, 1, '9000002')") << true;
    QTest::newRow("lotes ainda sem contrato")
        << QStringList{lote + QStringLiteral("(9001, 90, 1, NULL)")}
        << lote + QStringLiteral("(9002, 90, 2, NULL)") << true;
    QTest::newRow("CPF repetido") << QStringList{cliente +
                                                 QStringLiteral("('F', '52998224725', 'A', 1)")}
                                  << cliente + QStringLiteral("('F', '52998224725', 'B', 1)")
                                  << false;
    // Refused although the company differs, so document uniqueness spans companies.
    QTest::newRow("CNPJ repetido em outra empresa")
        << QStringList{cliente + QStringLiteral("('J', '11222333000181', 'A', 1)")}
        << cliente + QStringLiteral("('J', '11222333000181', 'B', 2)") << false;
    // There is no preparation: the login 'DEMO' must already exist in the loaded data.
    QTest::newRow("login repetido")
        << QStringList{} << QStringLiteral("INSERT INTO USUARIO (LOGIN) VALUES ('DEMO')") << false;
    QTest::newRow("gerador repetido")
        << QStringList{QStringLiteral("INSERT INTO GERADORES VALUES ('TESTE', '1', 0)")}
        << QStringLiteral("INSERT INTO GERADORES VALUES ('TESTE', '5', 0)") << false;
    QTest::newRow("boleto associado duas vezes à parcela")
        << parcelaComBoleto << QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO VALUES (9001, 9001)")
        << false;
    // These two rows expect a foreign-key refusal and rely on client 999999 and situation 99 being
    // absent.
    QTest::newRow("lote de cliente inexistente")
        << QStringList{}
        << QStringLiteral("INSERT INTO LOTE (QUADRA, LOTE, ID_CLIENTE) VALUES (90, 1, 999999)")
        << false;
    QTest::newRow("parcela em situação inexistente")
        << QStringList{}
        << QStringLiteral("INSERT INTO TITULO (ID_TITULO_SITUACAO, DATA_VENCIMENTO) "
                          "VALUES (99, '2026-01-10')")
        << false;
    // The client is inserted first so that LAST_INSERT_ID() in the lot insert points to it.
    // Deleting the client must then be refused while the lot refers to it.
    QTest::newRow("cliente com lote não é excluído")
        << QStringList{cliente + QStringLiteral("('F', '52998224725', 'A', 1)"),
                       QStringLiteral("INSERT INTO LOTE (QUADRA, LOTE, ID_CLIENTE) "
                                      "VALUES (90, 1, LAST_INSERT_ID())")}
        << QStringLiteral("DELETE FROM CLIENTE WHERE CPF_CNPJ = '52998224725'") << false;
    // Saving a deleted lot removes the lot row before its installments.
    QTest::newRow("lote excluído antes das parcelas")
        << loteComParcela << QStringLiteral("DELETE FROM LOTE WHERE ID = 9001") << true;
    // Deleting a plan removes installments whatever boletos they carry.
    QTest::newRow("parcela com boleto excluída")
        << parcelaComBoleto << QStringLiteral("DELETE FROM TITULO WHERE ID = 9001") << true;
    // Company 0 is kept so that the login can refuse the user itself.
    QTest::newRow("usuário sem empresa")
        << QStringList{}
        << QStringLiteral("INSERT INTO USUARIO (LOGIN, ID_EMPRESA) VALUES ('SEM', 0)") << true;
    // An 11-character contract must be refused rather than cut. This depends on strict mode and on
    // the contract column being varchar(10), as the VI_LOTES column list states.
    QTest::newRow("texto longo demais")
        << QStringList{} << lote + QStringLiteral("(9001, 90, 1, '12345678901')") << false;
}

void TstEsquema::restricoes()
{
    QFETCH(QStringList, preparo);
    QFETCH(QString, instrucao);
    QFETCH(bool, aceita);
    // The transaction keeps each row's inserts apart, and cleanup rolls it back after the row.
    DMPrincipal->StartTransaction();
    // Preparation goes through Consulta, so a failing preparo statement fails the row itself.
    for (const QString& sql : preparo)
        Consulta(sql);
    // The statement under test runs on a plain QSqlQuery instead of Consulta, because a refusal is
    // an expected outcome here. The server message only appears when the outcome differs from
    // aceita.
    QSqlQuery query(DMPrincipal->ConGeral());
    const bool executou = query.exec(instrucao);
    QVERIFY2(executou == aceita, qPrintable(query.lastError().text()));
}

void TstEsquema::colunasDasVisoes_data()
{
    // Expected columns in order, as 'NAME type', with a length in parentheses only for character
    // types.
    QTest::addColumn<QString>("visao");
    QTest::addColumn<QStringList>("colunas");
    QTest::newRow("VI_LOTES") << QStringLiteral("VI_LOTES")
                              << QStringList{QStringLiteral("DATA_VENDA datetime"),
                                             QStringLiteral("VALOR_DA_VENDA double"),
                                             QStringLiteral("CONTRATO varchar(10)"),
                                             QStringLiteral("QUADRA int"),
                                             QStringLiteral("LOTE int"),
                                             QStringLiteral("QTD_PARCELAS bigint"),
                                             QStringLiteral("CPF_CNPJ varchar(14)"),
                                             QStringLiteral("NOME varchar(120)"),
                                             QStringLiteral("ULTIMA_PARCELA_PAGA bigint"),
                                             QStringLiteral("QTD_PARCELAS_PAGAS double"),
                                             QStringLiteral("QTD_PARCELAS_RESTANTES double"),
                                             QStringLiteral("VALOR_PAGO double"),
                                             QStringLiteral("VALOR_PARCELA_ATUAL double"),
                                             QStringLiteral("VALOR_A_RECEBER double"),
                                             QStringLiteral("DATA_PRIMEIRA datetime"),
                                             QStringLiteral("DATA_ULTIMA_PARCELA datetime"),
                                             QStringLiteral("DATA_PROXIMA_PARCELA datetime"),
                                             QStringLiteral("SITUACAO_LOTE int"),
                                             QStringLiteral("DESCRICAO_SITUACAO varchar(60)")};
    QTest::newRow("VI_BOLETOS_EM_ABERTO")
        << QStringLiteral("VI_BOLETOS_EM_ABERTO")
        << QStringList{QStringLiteral("ID_BOLETO int"), QStringLiteral("QUADRA int"),
                       QStringLiteral("LOTE int")};
}

void TstEsquema::colunasDasVisoes()
{
    QFETCH(QString, visao);
    QFETCH(QStringList, colunas);
    // CONCAT with the NULL length of a non-character column yields NULL, and COALESCE turns it
    // into '', giving 'QUADRA int' beside 'CONTRATO varchar(10)'. DATABASE() limits the lookup to
    // the connection's current schema.
    QSqlQuery query = Consulta(
        QStringLiteral(
            "SELECT CONCAT(COLUMN_NAME, ' ', DATA_TYPE, "
            "COALESCE(CONCAT('(', CHARACTER_MAXIMUM_LENGTH, ')'), '')) "
            "FROM information_schema.COLUMNS "
            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
        {visao});
    QStringList obtidas;
    while (query.next())
        obtidas << query.value(0).toString();
    // The list comparison is order-sensitive, so a reordered, renamed, retyped, added or removed
    // column fails.
    QCOMPARE(obtidas, colunas);
}

void TstEsquema::viLotesComoRelatorioDePagamento()
{
    DMPrincipal->StartTransaction();
    // Adds block 95; its lot 1 has installments, so it appears in both queries.
    CriaQuadraDeTeste();

    // Report rows are keyed by 'QUADRA/LOTE', such as '95/1'. The report also groups by purchase
    // date, so a second row with the same key would replace the first in the map.
    QMap<QString, QSqlRecord> relatorio;
    QSqlQuery consulta = Consulta(RelatorioDePagamento);
    while (consulta.next())
        relatorio.insert(consulta.value(QStringLiteral("QUADRA")).toString() + QStringLiteral("/") +
                             consulta.value(QStringLiteral("LOTE")).toString(),
                         consulta.record());
    // More than 30 lots with installments shows the demo data is present, so the comparison does
    // not rest on the test block alone.
    QVERIFY(relatorio.size() > 30);

    // The report reaches lots only through an inner join from TITULO, so lots without installments
    // never appear in it; the view is filtered the same way.
    QSqlQuery visao = Consulta(QStringLiteral("SELECT * FROM VI_LOTES WHERE QTD_PARCELAS > 0"));
    int linhas = 0;
    while (visao.next()) {
        ++linhas;
        const QSqlRecord lote = visao.record();
        const QString chave = lote.value(QStringLiteral("QUADRA")).toString() +
                              QStringLiteral("/") + lote.value(QStringLiteral("LOTE")).toString();
        QVERIFY2(relatorio.contains(chave), qPrintable(chave));
        const QSqlRecord esperado = relatorio.value(chave);
        int comuns = 0;
        for (int i = 0; i < lote.count(); ++i) {
            const QString campo = lote.fieldName(i);
            // Columns are matched by name. Report columns absent from the view, such as
            // QTD_PARCELAS_EM_ATRASO, are not checked.
            if (esperado.indexOf(campo) < 0)
                continue;
            ++comuns;
            QVERIFY2(MesmoValor(lote.value(i), esperado.value(campo)),
                     qPrintable(chave + QStringLiteral(" ") + campo + QStringLiteral(": ") +
                                lote.value(i).toString() + QStringLiteral(" <> ") +
                                esperado.value(campo).toString()));
        }
        // Exactly two view columns may be absent from the report: by the expected column list,
        // SITUACAO_LOTE and DESCRICAO_SITUACAO.
        QCOMPARE(comuns, lote.count() - 2);
    }
    // Every view row has already found its report row, so equal counts mean no report row is
    // missing from the view.
    QCOMPARE(linhas, relatorio.size());
}

void TstEsquema::viLotesNoLoteDeTeste()
{
    DMPrincipal->StartTransaction();
    CriaQuadraDeTeste();
    // Expected dates come from fuDataServidor, while the installments were dated with CURDATE(),
    // so both must give the same day.
    const QDate hoje = fuDataServidor();

    QSqlQuery vendido =
        Consulta(QStringLiteral("SELECT * FROM VI_LOTES WHERE QUADRA = 95 AND LOTE = 1"));
    QVERIFY(vendido.next());
    QCOMPARE(vendido.value(QStringLiteral("CONTRATO")).toString(), QStringLiteral("9500001"));
    QCOMPARE(vendido.value(QStringLiteral("NOME")).toString(), QStringLiteral("Cliente de Teste"));
    QCOMPARE(vendido.value(QStringLiteral("QTD_PARCELAS")).toLongLong(), 6);
    // Only installment 1 is in situation 2. Installment 2, in situation 5, counts as paid but not
    // for this maximum.
    QCOMPARE(vendido.value(QStringLiteral("ULTIMA_PARCELA_PAGA")).toLongLong(), 1);
    QCOMPARE(vendido.value(QStringLiteral("QTD_PARCELAS_PAGAS")).toDouble(), 2.0);
    QCOMPARE(vendido.value(QStringLiteral("QTD_PARCELAS_RESTANTES")).toDouble(), 4.0);
    QCOMPARE(vendido.value(QStringLiteral("VALOR_PAGO")).toDouble(), 2010.0);
    QCOMPARE(vendido.value(QStringLiteral("VALOR_PARCELA_ATUAL")).toDouble(), 1200.0);
    // Only situation 1 counts here: 1000 from installment 3 plus 1200 from installment 6.
    // Installments in situations 3 and 4 count as remaining but not as receivable.
    QCOMPARE(vendido.value(QStringLiteral("VALOR_A_RECEBER")).toDouble(), 2200.0);
    QCOMPARE(vendido.value(QStringLiteral("DATA_PRIMEIRA")).toDate(), hoje.addMonths(-5));
    QCOMPARE(vendido.value(QStringLiteral("DATA_ULTIMA_PARCELA")).toDate(), hoje);
    // The earliest due date among situations 1, 3 and 4 belongs to installment 3, three months
    // back.
    QCOMPARE(vendido.value(QStringLiteral("DATA_PROXIMA_PARCELA")).toDate(), hoje.addMonths(-3));
    QCOMPARE(vendido.value(QStringLiteral("DESCRICAO_SITUACAO")).toString(),
             QStringLiteral("VENDIDO"));

    QSqlQuery semParcelas =
        Consulta(QStringLiteral("SELECT * FROM VI_LOTES WHERE QUADRA = 95 AND LOTE = 2"));
    QVERIFY(semParcelas.next());
    // Lot 2 is listed although it has no installments, with zero totals and no next due date.
    QCOMPARE(semParcelas.value(QStringLiteral("QTD_PARCELAS")).toLongLong(), 0);
    QCOMPARE(semParcelas.value(QStringLiteral("QTD_PARCELAS_RESTANTES")).toDouble(), 0.0);
    QCOMPARE(semParcelas.value(QStringLiteral("VALOR_A_RECEBER")).toDouble(), 0.0);
    QVERIFY(semParcelas.value(QStringLiteral("DATA_PROXIMA_PARCELA")).isNull());

    // Lot 3 has no client and is absent. The total check then requires the view to hold exactly
    // the lots that have a client.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM VI_LOTES WHERE QUADRA = 95 AND LOTE = 3"))
                 .toInt(),
             0);
    QCOMPARE(
        Valor(QStringLiteral("SELECT COUNT(*) FROM VI_LOTES")).toInt(),
        Valor(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE ID_CLIENTE IS NOT NULL")).toInt());
}

void TstEsquema::viBoletosEmAberto()
{
    DMPrincipal->StartTransaction();
    const int cliente = CriaQuadraDeTeste();
    // Installment keys are looked up because the TITULO rows were inserted without fixed IDs.
    const int primeira =
        Valor(QStringLiteral("SELECT ID FROM TITULO WHERE ID_LOTE = 9501 AND PARCELA = 1")).toInt();
    const int sexta =
        Valor(QStringLiteral("SELECT ID FROM TITULO WHERE ID_LOTE = 9501 AND PARCELA = 6")).toInt();
    // Paid, cancelled, open and written-off boletos of the same lot.
    const QList<QPair<int, int>> boletos{{2, primeira}, {3, sexta}, {1, sexta}, {4, sexta}};
    QList<int> abertos;
    // Each boleto takes its key from LAST_INSERT_ID and is linked to its installment; only the one
    // in situation 1 is expected in the view.
    for (const auto& [situacao, titulo] : boletos) {
        Consulta(QStringLiteral("INSERT INTO BOLETO (ID_BANCO, ID_CLIENTE, ID_BOLETO_SITUACAO) "
                                "VALUES ('104', ?, ?)"),
                 {cliente, situacao});
        const int boleto = Valor(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
        Consulta(
            QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) VALUES (?, ?)"),
            {boleto, titulo});
        if (situacao == 1)
            abertos << boleto;
    }
    // The block 95 filter keeps boletos of other blocks out, and every row returned must belong to
    // lot 1.
    QSqlQuery visao = Consulta(QStringLiteral(
        "SELECT ID_BOLETO, QUADRA, LOTE FROM VI_BOLETOS_EM_ABERTO WHERE QUADRA = 95"));
    QList<int> obtidos;
    while (visao.next()) {
        obtidos << visao.value(0).toInt();
        QCOMPARE(visao.value(2).toInt(), 1);
    }
    // Exactly one boleto is open, so this comparison checks both that it is listed and that the
    // other three are not.
    QCOMPARE(obtidos, abertos);
}

void TstEsquema::digitosVerificadores_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("valido");
    // Each later row hits one rejection path. The wrong second CPF digit passes the first check
    // (2) but fails the second, which expects 5. Also covered: repeated digits, a 9 where the
    // first CNPJ check expects 8, and punctuation.
    QTest::newRow("CPF válido") << QStringLiteral("52998224725") << true;
    QTest::newRow("CPF com o segundo dígito errado") << QStringLiteral("52998224724") << false;
    QTest::newRow("CPF de dígitos repetidos") << QStringLiteral("11111111111") << false;
    QTest::newRow("CNPJ válido") << QStringLiteral("11222333000181") << true;
    QTest::newRow("CNPJ com o primeiro dígito errado") << QStringLiteral("11222333000191") << false;
    QTest::newRow("CPF com pontuação") << QStringLiteral("529.982.247-25") << false;
}

void TstEsquema::digitosVerificadores()
{
    QFETCH(QString, documento);
    QFETCH(bool, valido);
    QCOMPARE(DocumentoValido(documento), valido);
}

void TstEsquema::documentosDaDemonstracao()
{
    // Clients and companies are read together. Type 'J' must carry a 14-digit document, and any
    // other type an 11-digit one.
    QSqlQuery query =
        Consulta(QStringLiteral("SELECT TIPO_PESSOA, CPF_CNPJ, NOME FROM CLIENTE "
                                "UNION ALL SELECT TIPO_PESSOA, CPF_CNPJ, NOME FROM EMPRESA"));
    int pessoas = 0;
    int empresas = 0;
    while (query.next()) {
        const QString tipo = query.value(0).toString();
        const QString documento = query.value(1).toString();
        const QString descricao = query.value(2).toString() + QStringLiteral(": ") + documento;
        QVERIFY2(DocumentoValido(documento), qPrintable(descricao));
        QCOMPARE(documento.size(), tipo == QStringLiteral("J") ? 14 : 11);
        (tipo == QStringLiteral("J") ? empresas : pessoas)++;
    }
    // Minimum counts keep the test from passing on nearly empty demo data.
    QVERIFY(pessoas >= 20);
    QVERIFY(empresas >= 3);
}

void TstEsquema::demonstracaoConsistente_data()
{
    // Each row is a query that counts violations of one rule of the demo data, so 0 means the rule
    // holds. Queries written as ABS(COUNT(*) - 1) instead require exactly one matching row.
    QTest::addColumn<QString>("falhas");
    // Compares lots with their installments' totals, with a 0.005 tolerance on money. Lots without
    // installments drop out through the inner join.
    QTest::newRow("totais dos lotes") << QStringLiteral(
        "SELECT COUNT(*) FROM LOTE L JOIN ("
        "  SELECT ID_LOTE, SUM(VALOR_TITULO) AS VALOR, SUM(COALESCE(VALOR_PAGO, 0)) AS PAGO, "
        "         MAX(DATA_VENCIMENTO) AS ULTIMA, COUNT(*) AS QUANTIDADE "
        "    FROM TITULO GROUP BY ID_LOTE) T ON T.ID_LOTE = L.ID "
        "WHERE ABS(L.VALOR_ATUAL - T.VALOR) > 0.005 OR ABS(L.VALOR_PAGO - T.PAGO) > 0.005 "
        "   OR L.DATA_ULTIMA_PARCELA <> T.ULTIMA OR L.QUANTIDADE_PARCELAS <> T.QUANTIDADE");
    // Requires numbers 1..n with no gaps or repeats. Installments 1, 2, 4 fail on MAX 4 <> COUNT
    // 3, and 1, 3, 3 fail on DISTINCT 2 <> COUNT 3.
    QTest::newRow("parcelas numeradas de 1 a n")
        << QStringLiteral("SELECT COUNT(*) FROM (SELECT ID_LOTE FROM TITULO GROUP BY ID_LOTE "
                          "HAVING MIN(PARCELA) <> 1 OR MAX(PARCELA) <> COUNT(*) OR COUNT(DISTINCT "
                          "PARCELA) <> COUNT(*)) X");
    QTest::newRow("lote vendido sem cliente") << QStringLiteral(
        "SELECT COUNT(*) FROM LOTE WHERE SITUACAO_LOTE IN (2, 3) AND ID_CLIENTE IS NULL");
    QTest::newRow("lote vendido sem plano")
        << QStringLiteral("SELECT COUNT(*) FROM LOTE L WHERE SITUACAO_LOTE IN (2, 3) "
                          "AND NOT EXISTS (SELECT 1 FROM TITULO T WHERE T.ID_LOTE = L.ID)");
    // <=> is MySQL's null-safe equality. An installment must belong to the client recorded before
    // the lot's earliest transfer, or to the lot's current client when there is no transfer.
    QTest::newRow("parcela de outro cliente que o da venda") << QStringLiteral(
        "SELECT COUNT(*) FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
        "WHERE NOT (T.ID_CLIENTE <=> COALESCE((SELECT X.ID_CLIENTE_ANTERIOR FROM "
        "LOTE_TRANSFERENCIA X "
        "  WHERE X.ID_LOTE = L.ID ORDER BY X.DATA_TRANSFERENCIA, X.ID LIMIT 1), L.ID_CLIENTE))");
    QTest::newRow("paga sem baixa") << QStringLiteral(
        "SELECT COUNT(*) FROM TITULO WHERE ID_TITULO_SITUACAO = 2 "
        "AND (DATA_BAIXA IS NULL OR VALOR_PAGO IS NULL OR VALOR_PAGO < VALOR_TITULO)");
    QTest::newRow("aberta com baixa")
        << QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_TITULO_SITUACAO = 1 "
                          "AND (DATA_BAIXA IS NOT NULL OR VALOR_PAGO IS NOT NULL)");
    QTest::newRow("parcela fora do padrão de geração") << QStringLiteral(
        "SELECT COUNT(*) FROM TITULO WHERE ID_MEIO_PAGAMENTO <> 1 OR BOLETO_EMITIDO <> '0' "
        "OR ID_BANCO <> '104' OR ID_EMPRESA IS NULL OR ID_TITULO_SITUACAO NOT IN (1, 2)");
    // Each comparison gives 1 when a category is absent, so the sum counts which of overdue-open,
    // paid and future installments are missing.
    QTest::newRow("faltam parcelas vencidas, pagas ou futuras") << QStringLiteral(
        "SELECT (SUM(ID_TITULO_SITUACAO = 1 AND DATA_VENCIMENTO < '2026-12-01') = 0) "
        "     + (SUM(ID_TITULO_SITUACAO = 2) = 0) + (SUM(DATA_VENCIMENTO > '2027-01-01') = 0) "
        "FROM TITULO");
    QTest::newRow("contrato que o retorno não lê")
        << QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE CONTRATO IS NOT NULL AND "
                          "CHAR_LENGTH(CONTRATO) NOT IN (7, 8)");
    // Each table's highest key must not exceed its generator value read as unsigned, and a table
    // with no generator row also counts as a failure.
    QTest::newRow("gerador atrás das chaves") << QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT 'CLIENTE' AS TABELA, MAX(ID) AS ULTIMO FROM CLIENTE "
        "  UNION ALL SELECT 'LOTE', MAX(ID) FROM LOTE UNION ALL SELECT 'TITULO', MAX(ID) FROM "
        "TITULO) K "
        "LEFT JOIN GERADORES G ON G.TABELA = K.TABELA "
        "WHERE G.ID IS NULL OR CAST(G.ID AS UNSIGNED) < K.ULTIMO");
    QTest::newRow("CEP, telefones e estado dos clientes")
        << QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE CEP NOT REGEXP '^[0-9]{8}$' "
                          "OR CELULAR NOT REGEXP '^[0-9]{11}$' OR FIXO NOT REGEXP '^[0-9]{10}$' "
                          "OR CODIGO_CEP_UF IS NULL OR CIDADE IS NULL");
    QTest::newRow("endereço dos clientes fora dos CEPs") << QStringLiteral(
        "SELECT COUNT(*) FROM CLIENTE C LEFT JOIN CEP_LOGRADOURO L ON L.CEP = C.CEP "
        "WHERE L.CEP IS NULL OR L.LOGRADOURO_COMPLETO <> C.ENDERECO OR L.CODIGO_CEP_UF <> "
        "C.CODIGO_CEP_UF");
    QTest::newRow("conta padrão da Caixa") << QStringLiteral(
        "SELECT ABS(COUNT(*) - 1) FROM BANCO_CONFIGURACAO WHERE PADRAO = '1' AND ID_BANCO = '104' "
        "AND ATIVO = '1' AND TIPO_LAYOUT = 'CNAB240' AND CHAR_LENGTH(SEQUENCIAL_NOSSO_NUMERO) = 15 "
        "AND SITUACAO_BAIXA_AUTOMATICA = 2 AND EXTENSAO_RETORNO = 'ret' "
        "AND CAMINHO_REMESSA = 'remessa' AND CAMINHO_RETORNO = 'retorno'");
    // Requires exactly one DEMO user whose company exists in EMPRESA.
    QTest::newRow("usuário DEMO sem empresa") << QStringLiteral(
        "SELECT ABS(COUNT(*) - 1) FROM USUARIO U JOIN EMPRESA E ON E.ID = U.ID_EMPRESA "
        "WHERE U.LOGIN = 'DEMO'");
}

void TstEsquema::demonstracaoConsistente()
{
    QFETCH(QString, falhas);
    // A failed query makes Valor null, which toInt reads as 0, but Consulta has already failed the
    // row.
    QCOMPARE(Valor(falhas).toInt(), 0);
}

// Runs the tests without a GUI application object. The moc include supplies the meta-object code
// for the Q_OBJECT class declared in this source file.
QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
