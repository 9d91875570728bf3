/*
 * Edits and dissects SELECT texts by position. Each entry point normalises the statement, builds
 * an upper-cased copy of the same length with quoted texts and parenthesised parts masked,
 * searches keywords in that copy, and cuts the normalised original at the positions it finds. The
 * two copies must stay aligned character for character so that a position found in one can be used
 * in the other, which is why every masking step replaces characters and never removes them.
 * FimDoLiteral is the shared rule for where a quoted text ends, used both by normalisation and by
 * literal masking.
 */
#include "data/ZfSQLTexto.h"

#include "base/ZfException.h"

#include <QDate>
#include <QStringList>

#include <initializer_list>

namespace {

// Upper case character by character, so that positions in the copy are the
// positions in the original text.
QString Maiusculas(const QString& texto)
{
    QString resultado = texto;
    for (QChar& c : resultado)
        c = c.toUpper();
    return resultado;
}

// Position of the quote closing the quoted text that opens at pos ('...',
// "..." or `...`, a doubled quote standing for one); pos itself when no
// quoted text opens there, the end of the text when it is never closed.
qsizetype FimDoLiteral(const QString& texto, qsizetype pos)
{
    const QChar aspa = texto.at(pos);
    if (aspa != u'\'' && aspa != u'"' && aspa != u'`')
        return pos;
    for (qsizetype i = pos + 1; i < texto.size(); ++i) {
        if (texto.at(i) != aspa)
            continue;
        if (i + 1 < texto.size() && texto.at(i + 1) == aspa) {
            ++i;
            continue;
        }
        return i;
    }
    // A quote that is never closed runs to the last character; when that quote is itself the last
    // character, the result equals pos, so callers see no quoted text there.
    return texto.size() - 1;
}

// Normalised text and its upper-cased copy with quoted texts and parentheses
// masked, so that a keyword typed in a filter value is never taken for the
// statement's own.
struct TextoMascarado
{
    // The normalised and trimmed statement, the text that results are cut from.
    QString original;
    // Same length as original: upper-cased, with the inside of quoted texts and of top-level
    // parentheses replaced by '#', so keyword searches run here.
    QString busca;
};

// Literals are masked before parentheses so that a '(' or ')' inside a quoted value cannot open or
// close a masked part.
TextoMascarado Mascara(const QString& sql)
{
    const QString normal = NormalizaSQL(sql).trimmed();
    return {normal, MascaraParenteses(MascaraLiterais(Maiusculas(normal), QLatin1Char('#')),
                                      QLatin1Char('#'))};
}

// Positions outside the text count as delimiters, so a word at the very start or end of the text
// stands alone.
bool Delimitador(const QString& texto, int pos)
{
    if (pos < 0 || pos >= texto.size())
        return true;
    const QChar c = texto.at(pos);
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.') ||
           c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('`');
}

// Position of the word in the text, standing alone (not part of a longer name).
int PosicaoPalavra(const QString& texto, const QString& palavra, int inicio = 0)
{
    // Each occurrence is checked in turn, searching again from one character further on. Example:
    // finding CLIENTE in 'CLIENTES,CLIENTE' rejects position 0 (followed by S) and returns 9.
    for (int pos = texto.indexOf(palavra, inicio); pos >= 0; pos = texto.indexOf(palavra, pos + 1))
        if (Delimitador(texto, pos - 1) &&
            Delimitador(texto, pos + static_cast<int>(palavra.size())))
            return pos;
    return -1;
}

} // namespace

// Only the ends are trimmed by QString::trimmed; inside, just space, tab, CR and LF count as
// blanks.
QString NormalizaSQL(const QString& sql)
{
    const QString texto = sql.trimmed();
    const auto branco = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A quoted text (a literal or a quoted name) is copied as written.
        if (const qsizetype fim = FimDoLiteral(texto, i); fim > i) {
            resultado.append(QStringView(texto).mid(i, fim - i + 1));
            i = fim;
            continue;
        }
        if (!branco(c)) {
            resultado.append(c);
            continue;
        }
        // Line breaks and tabs are blanks; runs of blanks become one, and no
        // blank stays around "=" nor after ",".
        const QChar proximo = i + 1 < texto.size() ? texto.at(i + 1) : QChar();
        const QChar anterior = resultado.isEmpty() ? QChar() : resultado.back();
        // Example: 'a  =  b,  c' becomes 'a=b,c'. A blank followed by another blank is dropped, so
        // only the last of a run is weighed, and that one is dropped too beside '=' or after ','.
        // A blank before ',' stays, so 'a , b' gives 'a ,b'.
        if (branco(proximo) || proximo == u'=' || anterior == u'=' || anterior == u',')
            continue;
        resultado.append(QLatin1Char(' '));
    }
    return resultado;
}

// The quotes themselves stay in place, and i jumps to the closing quote so the quoted content is
// never rescanned for new quotes.
QString MascaraLiterais(const QString& texto, QChar preenchimento)
{
    QString resultado = texto;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (const qsizetype fim = FimDoLiteral(texto, i); fim > i) {
            for (qsizetype j = i + 1; j < fim; ++j)
                resultado[j] = preenchimento;
            i = fim;
        }
    return resultado;
}

// Nesting is counted on texto while the next '(' is searched in resultado, where the inside of
// every pair already masked is filler, so inner pairs are never handled twice. Example:
// 'A(B(C))D(E)' becomes 'A(####)D(#)'.
QString MascaraParenteses(const QString& texto, QChar preenchimento)
{
    QString resultado = texto;
    int pos = 0;
    for (;;) {
        const int abre = resultado.indexOf(QLatin1Char('('), pos);
        if (abre < 0)
            return resultado;
        int nivel = 0;
        int fecha = -1;
        for (int i = abre; i < texto.size(); ++i) {
            if (texto.at(i) == QLatin1Char('('))
                ++nivel;
            else if (texto.at(i) == QLatin1Char(')') && --nivel == 0) {
                fecha = i;
                break;
            }
        }
        // An empty pair or an unmatched "(" leaves the rest as it is.
        if (fecha < 0 || fecha == abre + 1)
            return resultado;
        for (int i = abre + 1; i < fecha; ++i)
            resultado[i] = preenchimento;
        pos = fecha + 1;
    }
}

// Works on the normalised statement, so the result comes back normalised; only an empty or blank
// condition returns sql untouched.
QString AdicionaCondicaoSQL(const QString& sql, const QString& condicao, bool adicionaWhere,
                            const QString& conector)
{
    if (condicao.trimmed().isEmpty())
        return sql;
    const TextoMascarado s = Mascara(sql);
    const QString& S = s.original;
    const QString& U = s.busca;
    QString C = condicao.trimmed();
    // The upper-cased copy makes the check case-insensitive; the six characters removed are WHERE
    // and its blank.
    if (Maiusculas(C).startsWith(QLatin1String("WHERE ")))
        C = C.mid(6).trimmed();

    const int W = U.indexOf(QLatin1String("WHERE "));
    const int depois = W < 0 ? 0 : W;
    // Clauses are searched from the WHERE on. GROUP BY, when present, wins over ORDER BY, and
    // CONNECT BY wins when it comes before any GROUP BY, so the condition lands ahead of them.
    int P = U.indexOf(QLatin1String("ORDER BY"), depois);
    const int G = U.indexOf(QLatin1String("GROUP BY"), depois);
    if (G >= 0)
        P = G;
    const int K = U.indexOf(QLatin1String("CONNECT BY"), depois);
    if (K >= 0 && (G < 0 || K < G))
        P = K;

    // A condition that already starts with AND carries its own connector; the empty con then
    // leaves only blanks before it.
    const QString con = Maiusculas(C).startsWith(QLatin1String("AND")) ? QString() : conector;
    const QString juncao = QLatin1Char(' ') + con + QLatin1Char(' ') + C;

    if (P < 0) {
        if (W >= 0)
            return S + juncao;
        if (adicionaWhere)
            return S + QLatin1String(" WHERE ") + C;
        // Without a WHERE and without adicionaWhere, the text is taken as a list of conditions and
        // the new one is joined to it with the connector.
        return S.isEmpty() ? C : S + QLatin1Char(' ') + juncao;
    }
    if (W >= 0)
        return S.left(P - 1) + juncao + S.mid(P - 1);
    if (adicionaWhere)
        return S.left(P - 1) + QLatin1String(" WHERE ") + C + S.mid(P - 1);
    // With a trailing clause but no WHERE and no adicionaWhere, the condition is still appended at
    // the very end with the connector.
    return S.isEmpty() ? C : S + QLatin1Char(' ') + juncao;
}

QString QualificadorCampo(const QString& sql, const QString& coluna)
{
    const TextoMascarado s = Mascara(sql);
    // The select list is everything before the first top-level ' FROM ', or the whole text when
    // there is none.
    int fim = s.busca.indexOf(QLatin1String(" FROM "));
    if (fim < 0)
        fim = static_cast<int>(s.busca.size());
    const QString lista = s.busca.left(fim);
    const QString col = Maiusculas(coluna.trimmed());
    if (col.isEmpty())
        return QString();
    // Only the first occurrence is weighed, and it must follow a '.'; a column inside parentheses
    // is masked and never found.
    const int pos = lista.indexOf(col);
    if (pos <= 0 || lista.at(pos - 1) != QLatin1Char('.'))
        return QString();
    const QString paradas = QStringLiteral(" ,%()*+-/=");
    int inicio = pos - 1;
    // Walks back from the dot until a blank, comma, operator, parenthesis or a '||' concatenation.
    // Example: in 'SELECT C.NOME, X FROM CLIENTES C' the column nome gives C.
    while (inicio > 0) {
        const QChar c = lista.at(inicio - 1);
        if (paradas.contains(c) ||
            (c == QLatin1Char('|') && inicio > 1 && lista.at(inicio - 2) == QLatin1Char('|')))
            break;
        --inicio;
    }
    return s.original.mid(inicio, pos - 1 - inicio);
}

QString ExtraiWhereSQL(const QString& sql)
{
    const TextoMascarado s = Mascara(sql);
    // Returns the text after the first top-level WHERE, up to the blank before GROUP BY, or else
    // before ORDER BY, and returns empty when there is no WHERE. Example: 'SELECT * FROM T WHERE
    // A=1 ORDER BY B' gives 'A=1'.
    const int W = s.busca.indexOf(QLatin1String("WHERE "));
    if (W < 0)
        return QString();
    const int inicio = W + 6;
    int fim = s.busca.indexOf(QLatin1String("GROUP BY"), inicio);
    if (fim < 0)
        fim = s.busca.indexOf(QLatin1String("ORDER BY"), inicio);
    if (fim < 0)
        return s.original.mid(inicio);
    return s.original.mid(inicio, fim - 1 - inicio);
}

QString ExtraiFromSQL(const QString& sql)
{
    const TextoMascarado s = Mascara(sql);
    const int F = s.busca.indexOf(QLatin1String("FROM "));
    if (F < 0)
        return QString();
    const int inicio = F + 5;
    // The FROM text ends before WHERE, or else ORDER BY, or else GROUP BY, checked in that order;
    // the minus one drops the blank before the keyword.
    int fim = s.busca.indexOf(QLatin1String("WHERE "), inicio);
    if (fim < 0)
        fim = s.busca.indexOf(QLatin1String("ORDER BY"), inicio);
    if (fim < 0)
        fim = s.busca.indexOf(QLatin1String("GROUP BY"), inicio);
    if (fim < 0)
        return s.original.mid(inicio);
    return s.original.mid(inicio, fim - 1 - inicio);
}

QString AdicionaOrderBy(const QString& sql, const QString& ordem, bool substitui, bool primeiro)
{
    QString nova = ordem.trimmed();
    if (Maiusculas(nova).startsWith(QLatin1String("ORDER BY")))
        nova = nova.mid(8).trimmed();
    const QString texto = sql.trimmed();
    // The text is only trimmed, and the search uses the same masking as Mascara, so an ORDER BY
    // inside a sub-query or a literal is ignored.
    const int pos = static_cast<int>(
        MascaraParenteses(MascaraLiterais(Maiusculas(texto), QLatin1Char('#')), QLatin1Char('#'))
            .indexOf(QLatin1String("ORDER BY")));
    // With substitui the old clause is dropped, and an empty ordem then removes ORDER BY
    // altogether.
    if (pos < 0 || substitui) {
        const QString base = pos < 0 ? texto : texto.left(pos).trimmed();
        return nova.isEmpty() ? base : base + QLatin1String(" ORDER BY ") + nova;
    }
    if (nova.isEmpty())
        return texto;
    const QString base = texto.left(pos).trimmed();
    const QString existente = texto.mid(pos + 8).trimmed();
    // Example: 'SELECT * FROM T ORDER BY A' with ordem 'B' gives 'ORDER BY B, A' when primeiro is
    // true and 'ORDER BY A, B' otherwise.
    return base + QLatin1String(" ORDER BY ") +
           (primeiro ? nova + QLatin1String(", ") + existente
                     : existente + QLatin1String(", ") + nova);
}

QString JuntaCondicoes(const QString& primeira, const QString& segunda)
{
    // A blank side yields the other side as given, untrimmed; two filled sides are joined with AND
    // and no parentheses.
    if (segunda.trimmed().isEmpty())
        return primeira;
    if (primeira.trimmed().isEmpty())
        return segunda;
    return primeira + QLatin1String(" AND ") + segunda;
}

QString ConverteDataMDA(const QString& data)
{
    // Texts of seven characters or fewer return empty instead of throwing.
    if (data.size() <= 7)
        return QString();
    // Fields are read at fixed positions and the separators are not checked, so '1/03/2024' reads
    // the day as '1/' and throws.
    const QString dia = data.mid(0, 2);
    const QString mes = data.mid(3, 2);
    QString ano = data.mid(6, 4);
    bool okDia = false;
    bool okMes = false;
    bool okAno = false;
    const int d = dia.toInt(&okDia);
    const int m = mes.toInt(&okMes);
    int a = ano.toInt(&okAno);
    // Two-digit years pivot at 50: '50' becomes 2050 and '51' becomes 1951. Example: '05/03/24'
    // gives '03/05/2024'.
    if (okAno && ano.size() == 2) {
        ano = (a <= 50 ? QLatin1String("20") : QLatin1String("19")) + ano;
        a = ano.toInt();
    }
    // QDate rejects impossible days such as 31/02.
    if (!okDia || !okMes || !okAno || ano.size() != 4 || !QDate(a, m, d).isValid())
        throw EZfErro(QStringLiteral("Não foi Possível Converter a Data"));
    return mes + QLatin1Char('/') + dia + QLatin1Char('/') + ano;
}

QString PrimeiraTabelaSQL(const QString& sql)
{
    const QString from = ExtraiFromSQL(sql).trimmed();
    int fim = 0;
    // The first name runs to the first blank or comma, and backticks are removed. Example: a FROM
    // text of '`clientes` c, pedidos p' gives 'clientes'.
    while (fim < from.size() && from.at(fim) != QLatin1Char(' ') &&
           from.at(fim) != QLatin1Char(','))
        ++fim;
    QString tabela = from.left(fim);
    tabela.remove(QLatin1Char('`'));
    return tabela;
}

QString AliasDaTabelaSQL(const QString& sql, const QString& tabela)
{
    const QString T = Maiusculas(tabela.trimmed());
    if (T.isEmpty())
        return QString();
    const TextoMascarado s = Mascara(sql);
    // FROM is looked for without a following blank. The clause ends at WHERE, else GROUP BY, else
    // HAVING, else ORDER BY, taken in this order rather than by position.
    const int F = s.busca.indexOf(QLatin1String("FROM"));
    if (F < 0)
        return QString();
    const int inicio = F + 4;
    int fim = -1;
    for (const char* chave : {"WHERE", "GROUP BY", "HAVING", "ORDER BY"}) {
        fim = s.busca.indexOf(QLatin1String(chave), inicio);
        if (fim >= 0)
            break;
    }
    if (fim < 0)
        fim = static_cast<int>(s.busca.size());
    // Both copies cut at the same places, so positions keep matching.
    QString busca = s.busca.mid(inicio, fim - inicio);
    QString original = s.original.mid(inicio, fim - inicio);

    // The table must stand alone as a word, so CLIENTE does not match CLIENTES.
    const int posTabela = PosicaoPalavra(busca, T);
    if (posTabela < 0)
        return QString();
    busca = busca.mid(posTabela);
    original = original.mid(posTabela);

    const QStringList separadores{QStringLiteral(","),
                                  QStringLiteral(" ON "),
                                  QStringLiteral("INNER JOIN"),
                                  QStringLiteral("RIGHT JOIN"),
                                  QStringLiteral("LEFT JOIN"),
                                  QStringLiteral("RIGHT OUTER JOIN"),
                                  QStringLiteral("LEFT OUTER JOIN")};
    // Cutting at the first occurrence of every separator leaves the table and what follows it, up
    // to the nearest comma, ON or join.
    for (const QString& separador : separadores) {
        const int pos = busca.indexOf(separador);
        if (pos >= 0) {
            busca.truncate(pos);
            original.truncate(pos);
        }
    }
    const int aposTabela = static_cast<int>(T.size());
    int corte = static_cast<int>(busca.size());
    // After the cuts above, none of the listed separators remains, so this search can only stop at
    // a plain JOIN.
    for (const QString& separador : separadores + QStringList{QStringLiteral("JOIN")}) {
        const int pos = busca.indexOf(separador, aposTabela);
        if (pos >= 0 && pos < corte)
            corte = pos;
    }
    // Example: 'FROM CLIENTES C INNER JOIN PEDIDOS P ON ...' with 'clientes' leaves 'CLIENTES C ',
    // whose text after the name trims to 'C'; 'FROM CLIENTES AS C' also gives 'C'.
    QString alias = original.mid(aposTabela, corte - aposTabela).trimmed();
    if (alias.startsWith(QLatin1String("AS "), Qt::CaseInsensitive))
        alias = alias.mid(3).trimmed();
    return alias;
}

QStringList ListaCampos(const QString& campos)
{
    QStringList lista;
    // Empty and blank parts are dropped, so 'A; ;B;' gives A and B.
    for (const QString& campo : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!campo.trimmed().isEmpty())
            lista << campo.trimmed();
    return lista;
}
