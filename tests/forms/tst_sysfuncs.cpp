/*
 * Table-driven checks of the helpers in USysFuncs: month names, padding, replacement, joining,
 * case mapping, punctuation removal, CPF/CNPJ formatting and validation, character sets, SQL
 * condition building and proper-name capitalisation. It runs without a GUI or a database. Each
 * *_data slot declares named rows, and the slot of the same name fetches them and compares the
 * helper's result; mesInvalido instead expects an EZfErro with a fixed message.
 */
#include "base/ZfException.h"
#include "forms/USysFuncs.h"
#include "forms/ZfDocumento.h"

#include <QTest>

class TstSysFuncs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mesPorExtenso_data();
    void mesPorExtenso();
    void mesInvalido_data();
    void mesInvalido();
    void preencheEsquerda_data();
    void preencheEsquerda();
    void substituiTexto_data();
    void substituiTexto();
    void concatenaSeparador_data();
    void concatenaSeparador();
    void maiusculoMinusculo_data();
    void maiusculoMinusculo();
    void removePontuacao_data();
    void removePontuacao();
    void formataCPFCNPJ_data();
    void formataCPFCNPJ();
    void caracterNoConjunto();
    void acrescentaCondicao_data();
    void acrescentaCondicao();
    void nomeProprio_data();
    void nomeProprio();
    void validaCPF_data();
    void validaCPF();
    void validaCNPJ_data();
    void validaCNPJ();
};

// Months run from 1 to 12; maiuscula decides only the first letter.
void TstSysFuncs::mesPorExtenso_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("maiuscula");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("janeiro") << 1 << true << QStringLiteral("Janeiro");
    QTest::newRow("março minúsculo") << 3 << false << QStringLiteral("março");
    QTest::newRow("dezembro") << 12 << true << QStringLiteral("Dezembro");
}

void TstSysFuncs::mesPorExtenso()
{
    QFETCH(int, mes);
    QFETCH(bool, maiuscula);
    QFETCH(QString, esperado);
    QCOMPARE(fuMesPorExtenso(mes, maiuscula), esperado);
}

// Both ends just outside 1..12 must throw.
void TstSysFuncs::mesInvalido_data()
{
    QTest::addColumn<int>("mes");
    QTest::newRow("zero") << 0;
    QTest::newRow("treze") << 13;
}

void TstSysFuncs::mesInvalido()
{
    QFETCH(int, mes);
    try {
        fuMesPorExtenso(mes);
        // Reached only when fuMesPorExtenso returned without throwing.
        QFAIL("esperava erro");
    } catch (const EZfErro& e) {
        // The message carries the function and unit names after "Local:".
        QCOMPARE(e.Mensagem(),
                 QStringLiteral("Mês inválido! Local: fuMesPorExtenso em USysFuncs."));
    }
}

void TstSysFuncs::preencheEsquerda_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    // Pads on the left to the width; a longer text keeps its rightmost characters ("ABCDE" at
    // width 3 gives "CDE"), and an empty text becomes the fill alone.
    QTest::newRow("curto") << QStringLiteral("12") << 5 << QStringLiteral("***12");
    QTest::newRow("longo fica com a direita")
        << QStringLiteral("ABCDE") << 3 << QStringLiteral("CDE");
    QTest::newRow("igual") << QStringLiteral("ABC") << 3 << QStringLiteral("ABC");
    QTest::newRow("vazio") << QString() << 2 << QStringLiteral("**");
}

void TstSysFuncs::preencheEsquerda()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(fuPreencheEsquerda(texto, largura, u'*'), esperado);
    // fuZerosEsquerda is checked against the same table, with the fill turned into '0'.
    QCOMPARE(fuZerosEsquerda(texto, largura), QString(esperado).replace(u'*', u'0'));
    QCOMPARE(fuReplicaCaracter(u'x', 3), QStringLiteral("xxx"));
    // A count of zero gives an empty string.
    QCOMPARE(fuReplicaCaracter(u'x', 0), QString());
}

void TstSysFuncs::substituiTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("antigo");
    QTest::addColumn<QString>("novo");
    QTest::addColumn<QString>("esperado");
    // Every occurrence is replaced and case counts ("Aa" gives "Ax"). The result is not scanned
    // again ("aa" with a→aa gives "aaaa", not an endless loop), and an empty old text leaves the
    // input unchanged.
    QTest::newRow("todas") << QStringLiteral("a-b-c") << QStringLiteral("-") << QStringLiteral("--")
                           << QStringLiteral("a--b--c");
    QTest::newRow("maiúsculas contam") << QStringLiteral("Aa") << QStringLiteral("a")
                                       << QStringLiteral("x") << QStringLiteral("Ax");
    QTest::newRow("sem reprocessar") << QStringLiteral("aa") << QStringLiteral("a")
                                     << QStringLiteral("aa") << QStringLiteral("aaaa");
    QTest::newRow("antigo vazio") << QStringLiteral("abc") << QString() << QStringLiteral("x")
                                  << QStringLiteral("abc");
}

void TstSysFuncs::substituiTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, antigo);
    QFETCH(QString, novo);
    QFETCH(QString, esperado);
    QCOMPARE(fuSubstituiTexto(texto, antigo, novo), esperado);
}

void TstSysFuncs::concatenaSeparador_data()
{
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<QString>("esperado");
    // The separator goes in only between two parts that are not blank; a part of spaces counts as
    // empty, so " " with an empty part gives an empty string.
    QTest::newRow("os dois") << QStringLiteral("Rua A") << QStringLiteral("10")
                             << QStringLiteral("Rua A, 10");
    QTest::newRow("só o primeiro")
        << QStringLiteral("Rua A") << QStringLiteral("  ") << QStringLiteral("Rua A");
    QTest::newRow("só o segundo") << QString() << QStringLiteral("10") << QStringLiteral("10");
    QTest::newRow("nenhum") << QStringLiteral(" ") << QString() << QString();
}

void TstSysFuncs::concatenaSeparador()
{
    QFETCH(QString, primeiro);
    QFETCH(QString, segundo);
    QFETCH(QString, esperado);
    QCOMPARE(fuConcatenaSeparador(primeiro, segundo, QStringLiteral(", ")), esperado);
    // Tabs count as blank too.
    QVERIFY(fuEstaVazio(QStringLiteral(" \t ")));
    QVERIFY(!fuEstaVazio(QStringLiteral(" a ")));
}

void TstSysFuncs::maiusculoMinusculo_data()
{
    QTest::addColumn<QString>("minusculo");
    QTest::addColumn<QString>("maiusculo");
    // Each row is checked both ways. Accented Latin-1 letters change case, × and ÷ have no case,
    // and € and œ come back unchanged in both directions.
    QTest::newRow("ascii") << QStringLiteral("abc xyz 123") << QStringLiteral("ABC XYZ 123");
    QTest::newRow("acentos") << QStringLiteral("ação é ü") << QStringLiteral("AÇÃO É Ü");
    QTest::newRow("sinais sem caixa") << QStringLiteral("2×3÷1") << QStringLiteral("2×3÷1");
    QTest::newRow("fora do latin-1") << QStringLiteral("€ œ") << QStringLiteral("€ œ");
}

void TstSysFuncs::maiusculoMinusculo()
{
    QFETCH(QString, minusculo);
    QFETCH(QString, maiusculo);
    QCOMPARE(fuMaiusculo(minusculo), maiusculo);
    QCOMPARE(fuMinusculo(maiusculo), minusculo);
}

void TstSysFuncs::removePontuacao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Dots, dashes, slashes, parentheses and spaces all go, leaving only the digits.
    QTest::newRow("cep") << QStringLiteral("87.050-000") << QStringLiteral("87050000");
    QTest::newRow("telefone") << QStringLiteral("(44) 3222-1111") << QStringLiteral("4432221111");
    QTest::newRow("cnpj") << QStringLiteral("11.222.333/0001-81")
                          << QStringLiteral("11222333000181");
}

void TstSysFuncs::removePontuacao()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(fuRemovePontuacao(texto), esperado);
}

void TstSysFuncs::formataCPFCNPJ_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Eleven digits take the CPF mask and fourteen the CNPJ mask; a value already masked stays as
    // it is. Any other length, including thirteen digits with separators, comes back as given.
    QTest::newRow("cpf") << QStringLiteral("52998224725") << QStringLiteral("529.982.247-25");
    QTest::newRow("cpf já formatado")
        << QStringLiteral("529.982.247-25") << QStringLiteral("529.982.247-25");
    QTest::newRow("cnpj") << QStringLiteral("11222333000181")
                          << QStringLiteral("11.222.333/0001-81");
    QTest::newRow("três dígitos") << QStringLiteral("123") << QStringLiteral("123");
    QTest::newRow("treze dígitos mantém separadores")
        << QStringLiteral("11.222.333/0001-8") << QStringLiteral("11.222.333/0001-8");
    QTest::newRow("vazio") << QString() << QString();
}

void TstSysFuncs::formataCPFCNPJ()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(fuFormataCPFCNPJ(texto), esperado);
}

void TstSysFuncs::caracterNoConjunto()
{
    // The source text holds an ASCII letter, a Latin-1 letter and €.
    const TConjuntoCaracteres conjunto = fuConjunto(QStringLiteral("aé€"));
    QVERIFY(fuCaracterNoConjunto(u'a', conjunto));
    QVERIFY(fuCaracterNoConjunto(u'é', conjunto));
    QVERIFY(!fuCaracterNoConjunto(u'b', conjunto));
    // € is expected to be absent from the set even though it was in the source text.
    QVERIFY(!fuCaracterNoConjunto(u'€', conjunto));
    QVERIFY(!fuCaracterNoConjunto(QChar(0x0161), conjunto)); // same low byte as 'a' + 0x100
}

void TstSysFuncs::acrescentaCondicao_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<bool>("where");
    QTest::addColumn<QString>("esperado");
    // A blank condition returns the SQL untouched, not even upper-cased; every other case
    // upper-cases the whole result, literals included ('x' becomes 'X').
    QTest::newRow("condição vazia devolve igual")
        << QStringLiteral("select * from t") << QStringLiteral("  ") << true
        << QStringLiteral("select * from t");
    QTest::newRow("sem where com flag")
        << QStringLiteral("select * from t") << QStringLiteral("a = 'x'") << true
        << QStringLiteral("SELECT * FROM T WHERE A = 'X'");
    // Without WHERE in the SQL, the flag decides the joiner: false gives AND, even where that
    // yields invalid SQL.
    QTest::newRow("sem where sem flag acrescenta AND")
        << QStringLiteral("select * from t") << QStringLiteral("a = 1") << false
        << QStringLiteral("SELECT * FROM T AND A = 1");
    // A leading "where" on the condition is dropped when the SQL already has one, so the two are
    // joined with AND.
    QTest::newRow("com where") << QStringLiteral("select * from t where b = 2")
                               << QStringLiteral("where a = 1") << false
                               << QStringLiteral("SELECT * FROM T WHERE B = 2 AND A = 1");
    // With ORDER BY or GROUP BY present, the condition goes before them, and WHERE is used when
    // none exists, whatever the flag says.
    QTest::newRow("order by sem where põe WHERE mesmo sem flag")
        << QStringLiteral("select * from t order by a") << QStringLiteral("a = 1") << false
        << QStringLiteral("SELECT * FROM T WHERE A = 1 ORDER BY A");
    QTest::newRow("order by com where")
        << QStringLiteral("select * from t where b = 2 order by a") << QStringLiteral("a = 1")
        << false << QStringLiteral("SELECT * FROM T WHERE B = 2 AND A = 1 ORDER BY A");
    QTest::newRow("group by antes de order by")
        << QStringLiteral("select a from t group by a order by a") << QStringLiteral("a > 1")
        << true << QStringLiteral("SELECT A FROM T WHERE A > 1 GROUP BY A ORDER BY A");
    // An empty SQL gives the bare clause with a leading space when the flag is true, and the
    // condition alone when it is false.
    QTest::newRow("sql vazio com flag dá a cláusula")
        << QString() << QStringLiteral("a = 1") << true << QStringLiteral(" WHERE A = 1");
    QTest::newRow("sql vazio sem flag dá a condição")
        << QString() << QStringLiteral("a = 1") << false << QStringLiteral("A = 1");
}

void TstSysFuncs::acrescentaCondicao()
{
    QFETCH(QString, sql);
    QFETCH(QString, condicao);
    QFETCH(bool, where);
    QFETCH(QString, esperado);
    QCOMPARE(fuAcrescentaCondicao(sql, condicao, where), esperado);
}

void TstSysFuncs::nomeProprio_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("paraNoEspaco");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("vazio") << QString() << false << QString();
    // Outer blanks are trimmed, and the connectives da and dos stay lower case.
    QTest::newRow("preposições pequenas") << QStringLiteral("  JOSÉ DA SILVA DOS SANTOS ") << false
                                          << QStringLiteral("José da Silva dos Santos");
    // A two-letter final word stays lower case, while a four-letter one ("Luiz") is capitalised.
    QTest::newRow("palavra curta no fim fica pequena")
        << QStringLiteral("maria de sa") << false << QStringLiteral("Maria de sa");
    QTest::newRow("quatro letras no fim")
        << QStringLiteral("ana luiz") << false << QStringLiteral("Ana Luiz");
    // With paraNoEspaco, only the first word is capitalised and the rest is lowered.
    QTest::newRow("para no espaço")
        << QStringLiteral("JOÃO PEREIRA") << true << QStringLiteral("João pereira");
    // The & stays put, and the letter after it is capitalised.
    QTest::newRow("e comercial") << QStringLiteral("&ARQUIVO NOVO") << false
                                 << QStringLiteral("&Arquivo Novo");
    QTest::newRow("inicial acentuada")
        << QStringLiteral("JOSÉ ÁLVARO") << false << QStringLiteral("José Álvaro");
}

void TstSysFuncs::nomeProprio()
{
    QFETCH(QString, texto);
    QFETCH(bool, paraNoEspaco);
    QFETCH(QString, esperado);
    QCOMPARE(fuNomeProprio(texto, paraNoEspaco), esperado);
}

void TstSysFuncs::validaCPF_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valido");
    // Under the standard CPF check-digit rule, 529982247 weighted 10..2 sums to 295, and 2950 mod
    // 11 gives 2; adding that 2, weights 11..2 sum to 347, and 3470 mod 11 gives 5, hence the
    // ending 25. Changing either digit must fail.
    QTest::newRow("válido") << QStringLiteral("52998224725") << true;
    QTest::newRow("válido formatado") << QStringLiteral("529.982.247-25") << true;
    QTest::newRow("outro válido") << QStringLiteral("11144477735") << true;
    QTest::newRow("primeiro dígito errado") << QStringLiteral("52998224735") << false;
    QTest::newRow("segundo dígito errado") << QStringLiteral("52998224726") << false;
    // The repeated digits pass the arithmetic (111111111 gives 1 and then 1) but must still be
    // refused.
    QTest::newRow("onze iguais") << QStringLiteral("11111111111") << false;
    QTest::newRow("zeros") << QStringLiteral("000.000.000-00") << false;
    QTest::newRow("letra") << QStringLiteral("5299822472a") << false;
    // Separators are accepted only in the standard positions.
    QTest::newRow("separador fora do lugar") << QStringLiteral("529982.247-25") << false;
    QTest::newRow("doze dígitos") << QStringLiteral("529982247250") << false;
    QTest::newRow("vazio") << QString() << false;
}

void TstSysFuncs::validaCPF()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCPF(cpf), valido);
}

void TstSysFuncs::validaCNPJ_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valido");
    // For 112223330001, weights 5,4,3,2,9,8,7,6,5,4,3,2 sum to 102, 102 mod 11 is 3 and 11−3 gives
    // 8; adding the 8, weights 6..2 sum to 120, 120 mod 11 is 10 and 11−10 gives 1, hence the
    // ending 81.
    QTest::newRow("válido") << QStringLiteral("11222333000181") << true;
    QTest::newRow("válido formatado") << QStringLiteral("11.222.333/0001-81") << true;
    QTest::newRow("outro válido") << QStringLiteral("11444777000161") << true;
    QTest::newRow("primeiro dígito errado") << QStringLiteral("11222333000191") << false;
    QTest::newRow("segundo dígito errado") << QStringLiteral("11222333000182") << false;
    QTest::newRow("catorze iguais") << QStringLiteral("22222222222222") << false;
    QTest::newRow("letra") << QStringLiteral("1122233300018X") << false;
    QTest::newRow("formato errado") << QStringLiteral("11.222.333-0001/81") << false;
    // An eleven-digit CPF has to be refused as a CNPJ.
    QTest::newRow("cpf não é cnpj") << QStringLiteral("52998224725") << false;
}

void TstSysFuncs::validaCNPJ()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCNPJ(cnpj), valido);
}

QTEST_GUILESS_MAIN(TstSysFuncs)
#include "tst_sysfuncs.moc"
