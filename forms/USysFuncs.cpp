/*
 * Small text, formatting and data-aware helpers for forms. They cover Latin-1 case conversion by
 * code-point arithmetic, padding and joining of strings, CPF and CNPJ formatting, 256-entry
 * character sets, adding a condition to a SELECT, and writing check box and combo box values back
 * to a query in edit or insert state. The only state held is the static month list and punctuation
 * set. fuRemovePontuacao builds on fuConjunto and fuCaracterNoConjunto, and fuConcatenaSeparador
 * builds on fuEstaVazio.
 */
#include "forms/USysFuncs.h"

#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfDBCheckBox.h"
#include "forms/ZfDBComboBox.h"
#include "forms/ZfDataLink.h"

#include <QStringList>

namespace {

// Code points of the Latin-1 multiplication and division signs, which sit
// among the accented letters but have no case.
constexpr char16_t kVezes = 215;
constexpr char16_t kDividido = 247;

bool EhMinusculaLatin1(char16_t c)
{
    // Lower-case Latin-1 letters 224–253 sit exactly 32 above their capitals 192–221, so
    // fuMaiusculo subtracts 32: 'é' (233) becomes 'É' (201).
    return (c >= u'a' && c <= u'z') || (c >= 224 && c <= 253 && c != kDividido);
}

bool EhMaiusculaLatin1(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= 192 && c <= 221 && c != kVezes);
}

bool EmEdicao(const TZfQuery* query)
{
    // A null query counts as not editing.
    return query && (query->State() == dsEdit || query->State() == dsInsert);
}

} // namespace

QString fuMesPorExtenso(int mes, bool maiuscula)
{
    static const QStringList meses = {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    // Months are 1-based and anything outside 1 to 12 throws. With maiuscula false, the whole name
    // is lower case, as in 'março'.
    if (mes < 1 || mes > 12)
        throw EZfErro(QStringLiteral("Mês inválido! Local: fuMesPorExtenso em USysFuncs."));
    const QString& nome = meses.at(mes - 1);
    return maiuscula ? nome : nome.toLower();
}

QString fuPreencheEsquerda(const QString& texto, int largura, QChar preenchimento)
{
    if (largura < 0)
        largura = 0;
    // A text longer than the width keeps its rightmost characters, so '12345' at width 3 gives
    // '345'; '7' padded with zeros to width 3 gives '007'.
    if (texto.size() > largura)
        return texto.right(largura);
    return QString(largura - texto.size(), preenchimento) + texto;
}

QString fuZerosEsquerda(const QString& texto, int largura)
{
    return fuPreencheEsquerda(texto, largura, u'0');
}

QString fuReplicaCaracter(QChar caracter, int quantidade)
{
    return quantidade > 0 ? QString(quantidade, caracter) : QString();
}

QString fuSubstituiTexto(const QString& texto, const QString& antigo, const QString& novo)
{
    // An empty pattern would make QString::replace insert novo between every character, so the
    // text is returned as is.
    if (antigo.isEmpty())
        return texto;
    QString resultado = texto;
    return resultado.replace(antigo, novo, Qt::CaseSensitive);
}

bool fuEstaVazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

QString fuConcatenaSeparador(const QString& primeiro, const QString& segundo,
                             const QString& separador)
{
    // Blank-only texts count as missing, but the parts returned are not trimmed.
    const bool temPrimeiro = !fuEstaVazio(primeiro);
    const bool temSegundo = !fuEstaVazio(segundo);
    if (temPrimeiro && temSegundo)
        return primeiro + separador + segundo;
    if (temPrimeiro)
        return primeiro;
    if (temSegundo)
        return segundo;
    return QString();
}

QString fuMaiusculo(const QString& texto)
{
    QString resultado = texto;
    for (QChar& c : resultado)
        if (EhMinusculaLatin1(c.unicode()))
            c = QChar(c.unicode() - 32);
    return resultado;
}

QString fuMinusculo(const QString& texto)
{
    QString resultado = texto;
    for (QChar& c : resultado)
        if (EhMaiusculaLatin1(c.unicode()))
            c = QChar(c.unicode() + 32);
    return resultado;
}

QString fuRemovePontuacao(const QString& texto)
{
    // Removes dots, hyphens, slashes, parentheses and spaces, so '123.456.789-00' becomes
    // '12345678900'.
    static const TConjuntoCaracteres pontuacao = fuConjunto(QStringLiteral(".-/() "));
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto)
        if (!fuCaracterNoConjunto(c, pontuacao))
            resultado.append(c);
    return resultado;
}

QString fuFormataCPFCNPJ(const QString& texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    // Only the digits count. Eleven digits give the CPF layout, '12345678901' becoming
    // '123.456.789-01'; fourteen give the CNPJ layout NN.NNN.NNN/NNNN-NN; any other count returns
    // the text unchanged.
    if (digitos.size() == 11)
        return digitos.mid(0, 3) + u'.' + digitos.mid(3, 3) + u'.' + digitos.mid(6, 3) + u'-' +
               digitos.mid(9, 2);
    if (digitos.size() == 14)
        return digitos.mid(0, 2) + u'.' + digitos.mid(2, 3) + u'.' + digitos.mid(5, 3) + u'/' +
               digitos.mid(8, 4) + u'-' + digitos.mid(12, 2);
    return texto;
}

TConjuntoCaracteres fuConjunto(const QString& caracteres)
{
    TConjuntoCaracteres conjunto;
    for (const QChar c : caracteres)
        if (c.unicode() < 256)
            conjunto.set(c.unicode());
    return conjunto;
}

bool fuCaracterNoConjunto(QChar caracter, const TConjuntoCaracteres& conjunto)
{
    return caracter.unicode() < 256 && conjunto.test(caracter.unicode());
}

QString fuAcrescentaCondicao(const QString& sql, const QString& condicao, bool adicionaWhere)
{
    if (fuEstaVazio(condicao))
        return sql;
    // Both texts are upper-cased whole, literal values included, and the WHERE test is a plain
    // substring search on the unmasked text.
    const QString s = sql.toUpper().trimmed();
    QString c = condicao.toUpper().trimmed();
    if (c.startsWith(QLatin1String("WHERE")))
        c = c.mid(5).trimmed();

    const bool temWhere = s.contains(QLatin1String("WHERE"));
    // GROUP BY, when present, takes precedence over ORDER BY as the insertion point.
    qsizetype p = s.indexOf(QLatin1String("ORDER BY"));
    if (s.contains(QLatin1String("GROUP BY")))
        p = s.indexOf(QLatin1String("GROUP BY"));

    if (p < 0) {
        if (temWhere)
            return s + QStringLiteral(" AND ") + c;
        if (adicionaWhere)
            return s + QStringLiteral(" WHERE ") + c;
        if (!s.isEmpty())
            return s + QStringLiteral(" AND ") + c;
        return c;
    }
    // With such a clause, a WHERE is added whenever the text has none, whatever adicionaWhere
    // says. Example: 'select * from t order by a' with 'x=1' gives 'SELECT * FROM T WHERE X=1
    // ORDER BY A'.
    const QString cabeca = s.left(p).trimmed();
    const QString cauda = s.mid(p).trimmed();
    if (temWhere)
        return cabeca + QStringLiteral(" AND ") + c + u' ' + cauda;
    return cabeca + QStringLiteral(" WHERE ") + c + u' ' + cauda;
}

QString fuNomeProprio(const QString& texto, bool paraNoEspaco)
{
    if (texto.isEmpty())
        return QString();
    QString resto = texto.trimmed().toUpper();
    QString prefixo;
    // A leading '&' is set aside so that the first real letter is capitalised, then put back in
    // front.
    if (resto.startsWith(u'&')) {
        prefixo = QStringLiteral("&");
        resto = resto.mid(1);
    }
    QString nome = resto.left(1) + resto.mid(1).toLower();

    // The end of the text counts as spaces, so a short last word stays small.
    const auto naoEspacoEm = [&nome](qsizetype i) {
        return i < nome.size() && nome.at(i) != u' ';
    };
    for (qsizetype i = 1; i < nome.size(); ++i) {
        if (paraNoEspaco && nome.at(i) == u' ')
            break;
        const bool aposEspaco = nome.at(i - 1) == u' ';
        // A letter after a blank is capitalised only when three more non-blank characters follow,
        // which means words of four letters or more: 'JOSE DA SILVA' gives 'Jose da Silva'. With
        // paraNoEspaco, only the first word is treated, giving 'Jose da silva'.
        if (aposEspaco && nome.at(i).isLower() && naoEspacoEm(i + 1) && naoEspacoEm(i + 2) &&
            naoEspacoEm(i + 3))
            nome[i] = nome.at(i).toUpper();
    }
    return prefixo + nome;
}

void prMostraDocumentoFormatado(TZfField& campo)
{
    campo.SetTextoExibicao(fuFormataCPFCNPJ);
}

void prFormataCamposNumericos(TZfQuery& dataset, const QString& formato)
{
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        TZfField& campo = dataset.Fields(i);
        // Floats take the caller's format, the integer types take a fixed grouped format, and
        // other types are left alone.
        if (campo.DataType() == ftFloat)
            campo.SetDisplayFormat(formato);
        else if (campo.DataType() == ftSmallint || campo.DataType() == ftInteger ||
                 campo.DataType() == ftLargeint)
            campo.SetDisplayFormat(QStringLiteral("###,###0"));
    }
}

void prGravaCheckBox(TZfDBCheckBox& checkBox)
{
    TZfQuery* query = checkBox.DataLink().Query();
    // Writes only into an active query that is in edit or insert state.
    if (!query || !query->Active() || !EmEdicao(query))
        return;
    const QString valor = checkBox.ValorAtual();
    checkBox.DataLink().Grava([&valor](TZfField& campo) { campo.SetAsString(valor); });
}

void prGravaComboBox(TZfDBComboBox& comboBox)
{
    TZfQuery* query = comboBox.DataLink().Query();
    // Nothing is written when no item is selected.
    if (!EmEdicao(query) || comboBox.currentIndex() < 0)
        return;
    const QString valor = comboBox.ValorSelecionado();
    comboBox.DataLink().Grava([&valor](TZfField& campo) { campo.SetAsString(valor); });
}
