/*
 * Runs the SQL conditions that TZfFiltro builds against the test server and counts the CLIENTE
 * rows they match. initTestCase prepares the database and stores two clients through bound
 * parameters: one whose name mixes apostrophes, backslashes and SQL words, and MARIA. Each data
 * row gives an operator and typed values to a filter on NOME; the GetSQL text goes after WHERE in
 * a COUNT query. A count other than the expected one shows a value that left its literal or was
 * altered on the way.
 */
#include "data/DMPrincipal.h"
#include "forms/ZfFiltro.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Lets TOperador travel through the QTest data columns of valorNaoEscapaDoLiteral.
Q_DECLARE_METATYPE(TOperador)

// The conditions the filters build run on the real server: a typed value can
// only ever be a value.
class TstFiltroBanco : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valorNaoEscapaDoLiteral_data();
    void valorNaoEscapaDoLiteral();
    void datasDoServidor();
};

namespace {

// An apostrophe, a backslash before an apostrophe and a trailing backslash together: a condition
// that quotes only one of these ends the literal early, and the server then reads the rest as SQL.
const QString kNomeEstranho = QStringLiteral("D'Ávila \\' OR 1=1 -- \\");

// The condition is pasted verbatim, so whatever GetSQL returns is exactly what the server parses;
// a rejected statement throws with the driver's text instead of passing as a count of zero.
int Conta(const QString& condicao)
{
    QSqlQuery query(DMPrincipal->ConGeral());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE ") + condicao))
        throw std::runtime_error(query.lastError().text().toStdString());
    query.next();
    return query.value(0).toInt();
}

// Bound values store the odd name exactly, without going through the filter code that is under
// test. Every client gets company 1.
void InsereCliente(const QString& cpf, const QString& nome, const QString& cadastro)
{
    QSqlQuery query(DMPrincipal->ConGeral());
    query.prepare(QStringLiteral("INSERT INTO CLIENTE (CPF_CNPJ, NOME, ID_EMPRESA, DATA_CADASTRO) "
                                 "VALUES (:CPF, :NOME, 1, :CADASTRO)"));
    query.bindValue(QStringLiteral(":CPF"), cpf);
    query.bindValue(QStringLiteral(":NOME"), nome);
    query.bindValue(QStringLiteral(":CADASTRO"), cadastro);
    fuExecutaPreparada(query);
}

} // namespace

void TstFiltroBanco::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("forms_filtro"));
    InsereCliente(QStringLiteral("52998224725"), kNomeEstranho,
                  QStringLiteral("2022-02-01 10:30:00"));
    InsereCliente(QStringLiteral("11144477735"), QStringLiteral("MARIA"),
                  QStringLiteral("2022-03-15 08:00:00"));
}

void TstFiltroBanco::valorNaoEscapaDoLiteral_data()
{
    QTest::addColumn<TOperador>("operador");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<int>("linhas");
    // Equality has to find the stored name itself, with its quotes and backslashes intact.
    QTest::newRow("igual ao nome com aspa e barra")
        << TOperador::Igual << QStringList{kNomeEstranho} << 1;
    QTest::newRow("contendo aspa e barra")
        << TOperador::Contendo << QStringList{QStringLiteral("'Ávila \\'")} << 1;
    // Zero rows: the whole text is one name to compare, while a closed literal followed by OR
    // '1'='1' would match both clients.
    QTest::newRow("tentativa com aspa")
        << TOperador::Igual << QStringList{QStringLiteral("x' OR '1'='1")} << 0;
    // One row, because this text really occurs inside kNomeEstranho; had the backslash escaped the
    // closing quote, OR 1=1 would count both clients.
    QTest::newRow("tentativa com barra")
        << TOperador::Contendo << QStringList{QStringLiteral("\\' OR 1=1 -- ")} << 1;
    // Only MARIA matches; the second item has to stay a value inside the list.
    QTest::newRow("tentativa na lista")
        << TOperador::Entre << QStringList{QStringLiteral("MARIA"), QStringLiteral("') OR ('1'='1")}
        << 1;
    // Zero rows: neither D'Ávila nor MARIA sorts between A and the second text, and a leaked OR
    // 'x'='x' would match both.
    QTest::newRow("tentativa no intervalo")
        << TOperador::Intervalo << QStringList{QStringLiteral("A"), QStringLiteral("B' OR 'x'='x")}
        << 0;
}

void TstFiltroBanco::valorNaoEscapaDoLiteral()
{
    QFETCH(TOperador, operador);
    QFETCH(QStringList, valores);
    QFETCH(int, linhas);
    TZfFiltro filtro;
    filtro.SetCampo(QStringLiteral("NOME"));
    filtro.SetOperador(operador);
    filtro.SetItens(valores);
    QCOMPARE(Conta(filtro.GetSQL()), linhas);
}

void TstFiltroBanco::datasDoServidor()
{
    TZfFiltro filtro;
    // The field is an expression and the values are typed as dd/MM/yyyy. February holds only the
    // first client (2022-02-01); the single date 15/03/2022 holds only MARIA, so each count is 1.
    filtro.SetCampo(QStringLiteral("DATE(DATA_CADASTRO)"));
    filtro.SetTipoCampo(TTipoCampo::Data);
    filtro.SetOperador(TOperador::Intervalo);
    filtro.SetItens({QStringLiteral("01/02/2022"), QStringLiteral("28/02/2022")});
    QCOMPARE(Conta(filtro.GetSQL()), 1);
    filtro.SetOperador(TOperador::Contendo);
    filtro.SetItens({QStringLiteral("15/03/2022")});
    QCOMPARE(Conta(filtro.GetSQL()), 1);
}

QTEST_MAIN(TstFiltroBanco)
#include "tst_filtro_banco.moc"
