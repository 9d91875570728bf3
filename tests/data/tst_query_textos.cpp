/*
 * Qt Test cases that fix the expected results of the query text helpers. They cover how SQL text
 * is normalized, searched and extended, how TZfQuery reads the table, alias and parameters from
 * its SQL, and how ZfFormato formats numbers, dates and input masks. Each check pairs a *_data
 * slot, which builds a table of named rows, with a slot of the same name. That slot QFETCHes the
 * current row and compares the helper's output, and QtTest runs it once per row. Only the TZfQuery
 * checks hold state, and each of them builds its own query object.
 */
#include "base/ZfException.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"
#include "data/ZfSQLTexto.h"

#include <QTest>

// QtTest runs every private slot as a test function, and a slot named X_data runs before X to
// supply its rows.
class TstQueryTextos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizaSQL_data();
    void normalizaSQL();
    void mascaraParenteses_data();
    void mascaraParenteses();
    void adicionaCondicaoSQL_data();
    void adicionaCondicaoSQL();
    void qualificadorCampo_data();
    void qualificadorCampo();
    void extraiClausulas_data();
    void extraiClausulas();
    void adicionaOrderBy_data();
    void adicionaOrderBy();
    void converteDataMDA_data();
    void converteDataMDA();
    void dataInvalidaFalha();
    void nomesDaTabela_data();
    void nomesDaTabela();
    void aliasFixoNaoOlhaOSQL();
    void conectorSubConsulta();
    void parametrosDoSQL();
    void formataNumero_data();
    void formataNumero();
    void formataData_data();
    void formataData();
    void converteMascara_data();
    void converteMascara();
    void literaisDaMascara_data();
    void literaisDaMascara();
};

// The rows expect line breaks, tabs and runs of blanks to become one space, and blanks around '='
// and after commas to be dropped. Text inside single quotes or backticks is kept exactly as typed.
void TstQueryTextos::normalizaSQL_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("linhas Windows") << "SELECT L.*\r\n  FROM LOTE L\r\nWHERE ID =:ID"
                                    << "SELECT L.* FROM LOTE L WHERE ID=:ID";
    QTest::newRow("linhas Unix") << "SELECT L.*\n  FROM LOTE L\nWHERE ID =:ID"
                                 << "SELECT L.* FROM LOTE L WHERE ID=:ID";
    QTest::newRow("tabulação e vírgulas") << "SELECT A,\tB,  C FROM T"
                                          << "SELECT A,B,C FROM T";
    QTest::newRow("brancos em volta do igual") << "WHERE A  =  1"
                                               << "WHERE A=1";
    // A value typed in a filter reaches the database as typed.
    QTest::newRow("literal intacto") << "WHERE NOME='A  B'"
                                     << "WHERE NOME='A  B'";
    QTest::newRow("vírgula no literal") << "WHERE NOME LIKE '%SILVA, J%'"
                                        << "WHERE NOME LIKE '%SILVA, J%'";
    QTest::newRow("igual no literal") << "WHERE OBS = 'A = B'"
                                      << "WHERE OBS='A = B'";
    // The doubled quote is an escaped quote, so the literal goes on past it and keeps its inner
    // blanks; only the blanks after the closing quote are collapsed.
    QTest::newRow("aspas dobradas") << "WHERE NOME = 'D''AVILA,  X'  AND  A = 1"
                                    << "WHERE NOME='D''AVILA,  X' AND A=1";
    // The CRLF inside the quotes stays, while the bare line feed outside them becomes a single
    // space.
    QTest::newRow("linha no literal") << "WHERE OBS='L1\r\nL2'\nAND A=1"
                                      << "WHERE OBS='L1\r\nL2' AND A=1";
    // Outside the backticks, the blank before the comma survives and the blanks after it go,
    // because only blanks that follow a comma are dropped.
    QTest::newRow("nome entre crases") << "SELECT `A  B` ,  C FROM T"
                                       << "SELECT `A  B` ,C FROM T";
    // Input made only of blanks normalizes to an empty string.
    QTest::newRow("vazio") << "   "
                           << "";
}

void TstQueryTextos::normalizaSQL()
{
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    QCOMPARE(NormalizaSQL(sql), esperado);
}

// Inside each closed pair, the contents are overwritten with the fill character and the
// parentheses themselves stay; a nested pair is covered by its outer pair. An empty pair "()"
// stops the masking, so it and everything after it stay as written, and so does a '(' that is
// never closed.
void TstQueryTextos::mascaraParenteses_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("um par") << "A (B C) D"
                            << "A (###) D";
    QTest::newRow("aninhados") << "X(A(B)C)Y(Z)"
                               << "X(#####)Y(#)";
    QTest::newRow("par vazio para tudo") << "F() (AB)"
                                         << "F() (AB)";
    QTest::newRow("par vazio depois") << "(AB) F() (CD)"
                                      << "(##) F() (CD)";
    QTest::newRow("sem fechamento") << "(AB) (CD"
                                    << "(##) (CD";
    QTest::newRow("sem parênteses") << "SELECT 1"
                                    << "SELECT 1";
}

void TstQueryTextos::mascaraParenteses()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(MascaraParenteses(texto, QLatin1Char('#')), esperado);
    // The length must not change, so a position found in the masked text also indexes the original
    // text.
    QCOMPARE(MascaraParenteses(texto, QLatin1Char('#')).size(), texto.size());
}

// The condition goes before the outer ORDER BY or GROUP BY. It is joined with AND to a top-level
// WHERE, or gets a WHERE of its own when adicionaWhere is true. Keywords inside quotes or
// parentheses don't count, and the text is normalized first: in the CRLF row it becomes one line
// before "WHERE ID=5" is inserted.
void TstQueryTextos::adicionaCondicaoSQL_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<bool>("adicionaWhere");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("antes do ORDER BY")
        << "SELECT * FROM CLIENTE ORDER BY NOME"
        << "ID=12" << true << "SELECT * FROM CLIENTE WHERE ID=12 ORDER BY NOME";
    QTest::newRow("busca do cliente")
        << "SELECT *\r\nFROM CLIENTE\r\nORDER BY NOME"
        << "ID=5" << true << "SELECT * FROM CLIENTE WHERE ID=5 ORDER BY NOME";
    QTest::newRow("junta ao WHERE")
        << "SELECT * FROM LOTE WHERE SITUACAO=1 ORDER BY QUADRA"
        << "QUADRA='A'" << true
        << "SELECT * FROM LOTE WHERE SITUACAO=1 AND QUADRA='A' ORDER BY QUADRA";
    QTest::newRow("WHERE no fim") << "SELECT * FROM LOTE WHERE SITUACAO=1"
                                  << "ID=2" << true
                                  << "SELECT * FROM LOTE WHERE SITUACAO=1 AND ID=2";
    // The outer query already has a WHERE and no ORDER BY, so the condition goes at the very end,
    // after the subquery's closing parenthesis.
    QTest::newRow("WHERE só na subconsulta")
        << "SELECT * FROM LOTE L WHERE EXISTS (SELECT 1 FROM TITULO T WHERE T.ID_LOTE=L.ID)"
        << "L.ID=3" << true
        << "SELECT * FROM LOTE L WHERE EXISTS (SELECT 1 FROM TITULO T WHERE T.ID_LOTE=L.ID) AND "
           "L.ID=3";
    // The WHERE inside the derived table is masked by its parentheses, so the outer query gets a
    // new WHERE in front of ORDER BY.
    QTest::newRow("subconsulta no FROM")
        << "SELECT * FROM (SELECT * FROM TITULO WHERE ID>1) X ORDER BY ID"
        << "X.ID=3" << true
        << "SELECT * FROM (SELECT * FROM TITULO WHERE ID>1) X WHERE X.ID=3 ORDER BY ID";
    // A leading AND in the condition is not doubled; the two blanks in the expected text show that
    // the joined result is not normalized again.
    QTest::newRow("condição já com AND")
        << "SELECT * FROM T WHERE A=1"
        << "AND B=2" << true << "SELECT * FROM T WHERE A=1  AND B=2";
    // A condition beginning with a lowercase "where" is added under one uppercase WHERE.
    QTest::newRow("condição com WHERE") << "SELECT * FROM T"
                                        << "where B=2" << true << "SELECT * FROM T WHERE B=2";
    QTest::newRow("GROUP BY") << "SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A"
                              << "B=1" << true
                              << "SELECT A,COUNT(*) FROM T WHERE B=1 GROUP BY A ORDER BY A";
    // With adicionaWhere false and no WHERE in the text, the condition is simply joined to it with
    // the connector.
    QTest::newRow("sem WHERE e sem adicionar")
        << "ID=1"
        << "NOME LIKE 'A%'" << false << "ID=1  AND NOME LIKE 'A%'";
    // The ORDER BY and '(' inside the LIKE literal are ignored, so the real ORDER BY at the end is
    // the insertion point.
    QTest::newRow("palavras no literal")
        << "SELECT * FROM T WHERE NOME LIKE '%ORDER BY (%' ORDER BY NOME"
        << "ID=1" << true
        << "SELECT * FROM T WHERE NOME LIKE '%ORDER BY (%' AND ID=1 ORDER BY NOME";
    QTest::newRow("WHERE só no literal")
        << "SELECT 'WHERE ' AS X FROM T ORDER BY X"
        << "ID=1" << true << "SELECT 'WHERE ' AS X FROM T WHERE ID=1 ORDER BY X";
    // Empty SQL yields just the condition, with no connector.
    QTest::newRow("texto vazio") << ""
                                 << "ID=1" << false << "ID=1";
    // A blank condition returns the SQL exactly as given, without even normalizing it.
    QTest::newRow("condição vazia não normaliza") << "SELECT *\n FROM  T"
                                                  << "  " << true << "SELECT *\n FROM  T";
}

void TstQueryTextos::adicionaCondicaoSQL()
{
    QFETCH(QString, sql);
    QFETCH(QString, condicao);
    QFETCH(bool, adicionaWhere);
    QFETCH(QString, esperado);
    // The last argument is the connector used to join the condition to an existing WHERE.
    QCOMPARE(AdicionaCondicaoSQL(sql, condicao, adicionaWhere, QStringLiteral("AND")), esperado);
}

// The expected result is the alias that qualifies the column in the select list, and an empty
// string when the column is unqualified there.
void TstQueryTextos::qualificadorCampo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("alias") << "SELECT T.ID, L.QUADRA FROM TITULO T JOIN LOTE L ON L.ID=T.ID_LOTE"
                           << "QUADRA"
                           << "L";
    QTest::newRow("sem alias") << "SELECT ID, NOME FROM CLIENTE"
                               << "NOME"
                               << "";
    QTest::newRow("depois de vírgula") << "SELECT A.X,B.ID FROM A, B"
                                       << "ID"
                                       << "B";
    // C.ID appears only in the WHERE clause, and the select list is "*", so no qualifier is found.
    QTest::newRow("só na cláusula FROM") << "SELECT * FROM CLIENTE C WHERE C.ID=1"
                                         << "ID"
                                         << "";
}

void TstQueryTextos::qualificadorCampo()
{
    QFETCH(QString, sql);
    QFETCH(QString, coluna);
    QFETCH(QString, esperado);
    QCOMPARE(QualificadorCampo(sql, coluna), esperado);
}

// The WHERE text ends at GROUP BY or ORDER BY, and the FROM text ends at WHERE or ORDER BY; a
// WHERE inside parentheses is not treated as a boundary.
void TstQueryTextos::extraiClausulas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("from");
    QTest::newRow("completo") << "SELECT * FROM LOTE L WHERE L.ID=1 ORDER BY L.QUADRA"
                              << "L.ID=1"
                              << "LOTE L";
    QTest::newRow("GROUP BY") << "SELECT A FROM T WHERE B=1 GROUP BY A ORDER BY A"
                              << "B=1"
                              << "T";
    QTest::newRow("sem WHERE") << "SELECT * FROM CLIENTE ORDER BY NOME"
                               << ""
                               << "CLIENTE";
    QTest::newRow("sem nada") << "SELECT * FROM CLIENTE"
                              << ""
                              << "CLIENTE";
    // The subquery's own FROM and WHERE remain part of the outer WHERE text, and FROM yields only
    // "T".
    QTest::newRow("WHERE interno") << "SELECT * FROM T WHERE X IN (SELECT Y FROM U WHERE Z=1)"
                                   << "X IN (SELECT Y FROM U WHERE Z=1)"
                                   << "T";
}

void TstQueryTextos::extraiClausulas()
{
    QFETCH(QString, sql);
    QFETCH(QString, where);
    QFETCH(QString, from);
    QCOMPARE(ExtraiWhereSQL(sql), where);
    QCOMPARE(ExtraiFromSQL(sql), from);
}

// ordem may carry its own "ORDER BY". Without substitui, its columns follow the existing ones
// after ", ", or come first when primeiro is set; substitui replaces the existing list. An empty
// ordem leaves the SQL unchanged.
void TstQueryTextos::adicionaOrderBy_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<bool>("substitui");
    QTest::addColumn<bool>("primeiro");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sem ORDER BY") << "SELECT * FROM T"
                                  << "ORDER BY A" << false << false << "SELECT * FROM T ORDER BY A";
    QTest::newRow("acrescenta no fim") << "SELECT * FROM T ORDER BY A"
                                       << "B" << false << false << "SELECT * FROM T ORDER BY A, B";
    QTest::newRow("acrescenta na frente")
        << "SELECT * FROM T ORDER BY A"
        << "B" << false << true << "SELECT * FROM T ORDER BY B, A";
    QTest::newRow("substitui") << "SELECT * FROM T ORDER BY A"
                               << "B DESC" << true << false << "SELECT * FROM T ORDER BY B DESC";
    QTest::newRow("ordem vazia") << "SELECT * FROM T"
                                 << "" << false << false << "SELECT * FROM T";
}

void TstQueryTextos::adicionaOrderBy()
{
    QFETCH(QString, sql);
    QFETCH(QString, ordem);
    QFETCH(bool, substitui);
    QFETCH(bool, primeiro);
    QFETCH(QString, esperado);
    QCOMPARE(AdicionaOrderBy(sql, ordem, substitui, primeiro), esperado);
}

// Day and month of a dd/mm/yy or dd/mm/yyyy date are swapped. A two-digit year pivots at 50: 50
// becomes 2050 and 51 becomes 1951.
void TstQueryTextos::converteDataMDA_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("quatro dígitos") << "31/12/2024"
                                    << "12/31/2024";
    QTest::newRow("ano 50") << "01/02/50"
                            << "02/01/2050";
    QTest::newRow("ano 51") << "01/02/51"
                            << "02/01/1951";
    // Single-digit fields give an empty string rather than an exception.
    QTest::newRow("curta") << "1/2/24"
                           << "";
}

void TstQueryTextos::converteDataMDA()
{
    QFETCH(QString, data);
    QFETCH(QString, esperado);
    // The leading "::" calls the global function rather than any member of the same name.
    QCOMPARE(::ConverteDataMDA(data), esperado);
}

// A date with the right shape but non-numeric fields must throw EZfErro carrying the message
// below.
void TstQueryTextos::dataInvalidaFalha()
{
    try {
        ::ConverteDataMDA(QStringLiteral("aa/bb/cccc"));
        // This is reached only if the conversion did not throw.
        QFAIL("deveria falhar");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Não foi Possível Converter a Data"));
    }
}

// The table is the first name after FROM, and the alias is the word after it, with AS optional.
// Joined tables are ignored, and the LOTE_TRANSFERENCIA row checks that a table is not matched by
// a shorter name it contains.
void TstQueryTextos::nomesDaTabela_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("alias");
    QTest::newRow("alias simples") << "SELECT L.* FROM LOTE L"
                                   << "LOTE"
                                   << "L";
    QTest::newRow("JOIN")
        << "SELECT * FROM BOLETO_ASSOCIACAO BA JOIN BOLETO B ON B.ID_BOLETO=BA.ID_BOLETO"
        << "BOLETO_ASSOCIACAO"
        << "BA";
    QTest::newRow("sem alias") << "SELECT * FROM CLIENTE ORDER BY NOME"
                               << "CLIENTE"
                               << "";
    QTest::newRow("LEFT JOIN")
        << "SELECT T.* FROM TITULO T LEFT JOIN LOTE L ON L.ID=T.ID_LOTE WHERE T.ID=1"
        << "TITULO"
        << "T";
    QTest::newRow("nome contido em outro")
        << "SELECT LT.* FROM LOTE_TRANSFERENCIA LT JOIN LOTE L ON L.ID=LT.ID_LOTE"
        << "LOTE_TRANSFERENCIA"
        << "LT";
    QTest::newRow("com AS") << "SELECT * FROM CLIENTE AS C"
                            << "CLIENTE"
                            << "C";
}

// GetTableName reads the table from the SQL at once. The alias fields are filled only by
// SetUpdateData(true), and the generator name is expected to equal the table name.
void TstQueryTextos::nomesDaTabela()
{
    QFETCH(QString, sql);
    QFETCH(QString, tabela);
    QFETCH(QString, alias);
    TZfQuery query;
    query.SetSQL(sql);
    QCOMPARE(query.GetTableName(), tabela);
    QCOMPARE(query.GetAliasName(), QString()); // not fixed without UpdateData
    query.SetUpdateData(true);
    QCOMPARE(query.TableName, tabela);
    QCOMPARE(query.AliasName, alias);
    QCOMPARE(query.GetGeneratorName(), tabela);
}

// An alias set before SetUpdateData(true) is kept instead of being read from the SQL. For a field
// unknown to the query, getRotuloCampo returns the field name itself.
void TstQueryTextos::aliasFixoNaoOlhaOSQL()
{
    TZfQuery query;
    query.SetSQL(QStringLiteral("SELECT T.* FROM TITULO T LEFT JOIN LOTE L ON L.ID=T.ID_LOTE"));
    query.AliasName = QStringLiteral("X");
    query.SetUpdateData(true);
    QCOMPARE(query.GetAliasName(), QStringLiteral("X"));
    QCOMPARE(query.getRotuloCampo(QStringLiteral("QUADRA")), QStringLiteral("QUADRA"));
}

// The default connector is AND. A new value is trimmed and uppercased, and an unrecognized value
// such as XOR falls back to AND rather than keeping the previous OR.
void TstQueryTextos::conectorSubConsulta()
{
    TZfQuery query;
    QCOMPARE(query.ConectorParaSubConsulta(), QStringLiteral("AND"));
    query.SetConectorParaSubConsulta(QStringLiteral(" or "));
    QCOMPARE(query.ConectorParaSubConsulta(), QStringLiteral("OR"));
    query.SetConectorParaSubConsulta(QStringLiteral("XOR"));
    QCOMPARE(query.ConectorParaSubConsulta(), QStringLiteral("AND"));
}

// Only two parameters count. ":id" repeats ":ID" regardless of case and the first spelling is
// kept, while ':NAO' and '10:20:30' sit inside quotes, and ":=" is an assignment, not a parameter.
void TstQueryTextos::parametrosDoSQL()
{
    TZfQuery query;
    query.SetSQL(QStringLiteral("SELECT * FROM T WHERE A=:ID AND B=':NAO' AND C=:id AND D=:OUTRO "
                                "AND TIME(E)='10:20:30' AND @x:=1"));
    QCOMPARE(query.ParamCount(), 2);
    QCOMPARE(query.Params(0).Name(), QStringLiteral("ID"));
    QCOMPARE(query.Params(1).Name(), QStringLiteral("OUTRO"));
    // The lookup ignores case, a value survives a new SetSQL that still uses the parameter, and a
    // parameter dropped from the SQL can no longer be found.
    query.ParamByName(QStringLiteral("outro")).SetValue(7);
    query.SetSQL(QStringLiteral("SELECT * FROM T WHERE D=:OUTRO"));
    QCOMPARE(query.ParamByName(QStringLiteral("OUTRO")).Value(), QVariant(7));
    QVERIFY_THROWS_EXCEPTION(EZfErro, query.ParamByName(QStringLiteral("ID")));
}

// '#' and '0' are digit places, ',' asks for thousands grouping and '.' is the decimal point. The
// output uses '.' between thousands and ',' before decimals, and sections separated by ';' format
// positive, negative and zero values.
void TstQueryTextos::formataNumero_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("milhar") << 1234567.891 << "###,##0.00"
                            << "1.234.567,89";
    // A grouping comma anywhere in the integer part still yields groups of three digits.
    QTest::newRow("variante do milhar") << 1234.5 << "###,###0.00"
                                        << "1.234,50";
    QTest::newRow("zero") << 0.0 << "###,##0.00"
                          << "0,00";
    QTest::newRow("negativo") << -1234.5 << "###,##0.00"
                              << "-1.234,50";
    // The double nearest 2.675 is slightly below it, yet 2,68 is expected, so rounding must work
    // on the decimal value, with halves going up.
    QTest::newRow("arredonda meio para cima") << 2.675 << "0.00"
                                              << "2,68";
    QTest::newRow("arredonda centavo") << 0.125 << "0.00"
                                       << "0,13";
    // 999.995 rounds to 1000, which carries into a new thousands group.
    QTest::newRow("vai um") << 999.995 << "###,##0.00"
                            << "1.000,00";
    QTest::newRow("sem decimais") << 1234.5 << "0"
                                  << "1235";
    QTest::newRow("decimais opcionais") << 1.5 << "0.0#"
                                        << "1,5";
    // -0.001 rounds to zero and must not print a minus sign.
    QTest::newRow("negativo que vira zero") << -0.001 << "0.00"
                                            << "0,00";
    QTest::newRow("seções") << -5.0 << "0.00;(0.00);zero"
                            << "(5,00)";
    QTest::newRow("seção do zero") << 0.0 << "0.00;(0.00);zero"
                                   << "zero";
    QTest::newRow("prefixo") << 10.0 << "R$ ###,##0.00"
                             << "R$ 10,00";
    // With an empty format, the plain value is printed with a comma as the decimal separator.
    QTest::newRow("sem formato") << 1234.5 << ""
                                 << "1234,5";
    // A '#' integer place prints nothing for a zero integer part, leaving ",50".
    QTest::newRow("pequeno sem inteiro") << 0.5 << "#.00"
                                         << ",50";
}

void TstQueryTextos::formataNumero()
{
    QFETCH(double, valor);
    QFETCH(QString, formato);
    QFETCH(QString, esperado);
    QCOMPARE(ZfFormato::FormataNumero(valor, formato), esperado);
}

// "mm" means month, except right after an hour, where it means minutes like "nn"; "mmmm" gives the
// month's full name in Portuguese.
void TstQueryTextos::formataData_data()
{
    QTest::addColumn<QDateTime>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 9));
    QTest::newRow("data") << momento << "dd/mm/yyyy"
                          << "05/03/2024";
    QTest::newRow("data e hora") << momento << "dd/mm/yyyy hh:nn:ss"
                                 << "05/03/2024 14:07:09";
    QTest::newRow("minutos depois da hora") << momento << "hh:mm"
                                            << "14:07";
    QTest::newRow("mês e ano") << momento << "mm/yyyy"
                               << "03/2024";
    QTest::newRow("mês por extenso") << momento << "mmmm"
                                     << "março";
}

void TstQueryTextos::formataData()
{
    QFETCH(QDateTime, valor);
    QFETCH(QString, formato);
    QFETCH(QString, esperado);
    QCOMPARE(ZfFormato::FormataData(valor, formato), esperado);
}

// The source mask has fields "mask;save literals;blank". Its required '0' and optional '9' swap
// into Qt's '9' and '0', and 'L' becomes Qt's 'A'. A save field of 0 clears SalvaLiterais, and a
// missing blank field defaults to '_'. An empty mask yields an empty Qt mask with SalvaLiterais
// true.
void TstQueryTextos::converteMascara_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<bool>("salvaLiterais");
    QTest::newRow("celular") << "(99) 99999-9999;0; "
                             << "(00) 00000-0000; " << false;
    QTest::newRow("CEP") << "99.999-999;0;_"
                         << "00.000-000;_" << false;
    QTest::newRow("obrigatórios e literais salvos") << "000.000.000-00;1;_"
                                                    << "999.999.999-99;_" << true;
    QTest::newRow("letras e maiúsculas") << ">LL-0000"
                                         << ">AA-9999;_" << true;
    QTest::newRow("literal especial no Qt") << "\\D-00"
                                            << "\\D-99;_" << true;
    QTest::newRow("vazia") << ""
                           << "" << true;
}

void TstQueryTextos::converteMascara()
{
    QFETCH(QString, windows);
    QFETCH(QString, qt);
    QFETCH(bool, salvaLiterais);
    const ZfFormato::TMascara mascara = ZfFormato::ConverteMascara(windows);
    QCOMPARE(mascara.MascaraQt, qt);
    QCOMPARE(mascara.SalvaLiterais, salvaLiterais);
}

// RemoveLiterais strips the mask's literal characters and AplicaLiterais puts them back; both are
// checked to leave text already in their target form unchanged.
void TstQueryTextos::literaisDaMascara_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("celular") << "(99) 99999-9999;0; "
                             << "(11) 98765-4321"
                             << "11987654321";
    QTest::newRow("CEP") << "99.999-999;0;_"
                         << "01.310-100"
                         << "01310100";
}

void TstQueryTextos::literaisDaMascara()
{
    QFETCH(QString, mascara);
    QFETCH(QString, exibido);
    QFETCH(QString, gravado);
    QCOMPARE(ZfFormato::RemoveLiterais(mascara, exibido), gravado);
    QCOMPARE(ZfFormato::RemoveLiterais(mascara, gravado), gravado);
    QCOMPARE(ZfFormato::AplicaLiterais(mascara, gravado), exibido);
    QCOMPARE(ZfFormato::AplicaLiterais(mascara, exibido), exibido);
}

// Q_OBJECT in a .cpp file requires the moc output to be included here, and QTEST_GUILESS_MAIN runs
// the tests without a GUI application.
QTEST_GUILESS_MAIN(TstQueryTextos)
#include "tst_query_textos.moc"
