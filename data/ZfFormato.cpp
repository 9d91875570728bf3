/*
 * Turns numbers, dates and QVariants into text by Windows-style display formats with Brazilian
 * separators, and translates Windows edit masks for Qt input. A number format is split into up to
 * three ';' sections (positive, negative, zero). FormataSecao rounds the value with
 * DigitosArredondados, groups the digits with Agrupa and wraps them in the section's literal
 * prefix and suffix. A mask is parsed by Separa into its mask text, its save-literals flag and its
 * blank character. Posicoes then lays out one entry per shown character, which RemoveLiterais and
 * AplicaLiterais use to move between typed text and stored value.
 */
#include "data/ZfFormato.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <vector>

namespace ZfFormato {

namespace {

// Built on the first call and shared afterwards; supplies the Portuguese day and month names used
// by FormataData.
const QLocale& Brasil()
{
    static const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local;
}

// Splits at ';' outside quoted texts.
QStringList Secoes(const QString& formato)
{
    QStringList secoes;
    QString atual;
    QChar aspas;
    for (const QChar c : formato) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = c;
        } else if (c == QLatin1Char(';')) {
            secoes << atual;
            atual.clear();
            continue;
        }
        // Quote characters stay in the section, so Literal and FormataSecao can still tell quoted
        // text from markers.
        atual += c;
    }
    // A format without ';' gives one section; a trailing ';' gives an empty last section, which
    // the callers treat as absent.
    secoes << atual;
    return secoes;
}

// Literal text of a piece of format: quotes removed.
QString Literal(const QString& trecho)
{
    QString resultado;
    QChar aspas;
    for (const QChar c : trecho) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            else
                resultado += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote makes the rest of the piece literal text.
            aspas = c;
        } else {
            resultado += c;
        }
    }
    return resultado;
}

// The characters of the numeric pattern; in FormataSecao, whatever lies before the first of them
// is the prefix and whatever lies after the last is the suffix.
bool Marcador(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

// The absolute value in decimal digits rounded half away from zero at
// `casas` decimals, starting from its 15 significant digits (so that 2.675
// rounds to 2.68 as written, not as stored in binary).
void DigitosArredondados(double valor, int casas, QString& inteiros, QString& decimais)
{
    // 'e' with 14 decimals gives one digit before the point and 14 after. For example, 2.675
    // becomes "2.67500000000000e+00", so digitos is "267500000000000" and ponto, the count of
    // integer digits, is 1.
    const QString cientifico = QString::number(std::fabs(valor), 'e', 14);
    const int e = static_cast<int>(cientifico.indexOf(QLatin1Char('e')));
    QString digitos = cientifico.left(e);
    digitos.remove(QLatin1Char('.'));
    int ponto = cientifico.mid(e + 1).toInt() + 1;
    // Values below 1 get leading zeros so that ponto never goes negative: 0.0123 ("1.23...e-02",
    // ponto -1) becomes "0123..." with ponto 0.
    if (ponto <= 0) {
        digitos.prepend(QString(-ponto, QLatin1Char('0')));
        ponto = 0;
    }
    if (ponto > digitos.size())
        digitos.append(QString(ponto - digitos.size(), QLatin1Char('0')));
    if (digitos.size() < ponto + casas)
        digitos.append(QString(ponto + casas - digitos.size(), QLatin1Char('0')));
    // Only the first dropped digit decides the rounding: for 2.675 at 2 decimals it is the '5' at
    // index 3, so "267" becomes "268".
    const bool sobe =
        digitos.size() > ponto + casas && digitos.at(ponto + casas) >= QLatin1Char('5');
    digitos.truncate(ponto + casas);
    // The carry turns trailing 9s into 0s. If it runs past the first digit, a '1' is prepended and
    // the integer part grows: 0.5 at 0 decimals truncates to "" and becomes "1" with ponto 1.
    if (sobe) {
        int i = static_cast<int>(digitos.size()) - 1;
        for (; i >= 0; --i) {
            if (digitos.at(i) == QLatin1Char('9')) {
                digitos[i] = QLatin1Char('0');
            } else {
                digitos[i] = QChar(digitos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digitos.prepend(QLatin1Char('1'));
            ++ponto;
        }
    }
    inteiros = digitos.left(ponto);
    decimais = digitos.mid(ponto);
    // Leading zeros are dropped, so a value that rounds below 1 (zero included) gives empty
    // inteiros; FormataSecao pads them back to the pattern's minimum.
    while (!inteiros.isEmpty() && inteiros.front() == QLatin1Char('0'))
        inteiros.remove(0, 1);
}

// Puts a '.' before every group of three digits counted from the right: "1234567" gives
// "1.234.567"; empty stays empty.
QString Agrupa(const QString& inteiros)
{
    QString resultado;
    const int n = static_cast<int>(inteiros.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            resultado += QLatin1Char('.');
        resultado += inteiros.at(i);
    }
    return resultado;
}

// Formats a non-negative value by one section and reports in ficouZero whether it rounded to zero;
// FormataNumero uses that to pick the zero section and to drop the minus sign.
QString FormataSecao(double valorAbsoluto, const QString& secao, bool& ficouZero)
{
    int primeiro = -1;
    int ultimo = -1;
    QChar aspas;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao.at(i);
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = c;
        } else if (Marcador(c)) {
            if (primeiro < 0)
                primeiro = i;
            ultimo = i;
        }
    }
    // A section with no markers is printed as its text alone, and only an exact zero counts as
    // zero.
    if (primeiro < 0) {
        ficouZero = valorAbsoluto == 0.0;
        return Literal(secao);
    }
    const QString prefixo = Literal(secao.left(primeiro));
    const QString sufixo = Literal(secao.mid(ultimo + 1));
    const QString padrao = secao.mid(primeiro, ultimo - primeiro + 1);
    // Only the first '.' splits the pattern. The '0's set the minimum digits on each side, and the
    // '#'s of the decimal part set the extra decimals allowed. For example, "###,##0.00" gives
    // grouping, at least 1 integer digit and exactly 2 decimals, so 1234.5 becomes "1.234,50".
    const int ponto = static_cast<int>(padrao.indexOf(QLatin1Char('.')));
    const QString parteInteira = ponto < 0 ? padrao : padrao.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : padrao.mid(ponto + 1);
    const bool agrupa = parteInteira.contains(QLatin1Char(','));
    const int minInteiros = static_cast<int>(parteInteira.count(QLatin1Char('0')));
    const int minDecimais = static_cast<int>(parteDecimal.count(QLatin1Char('0')));
    const int maxDecimais = minDecimais + static_cast<int>(parteDecimal.count(QLatin1Char('#')));

    QString inteiros;
    QString decimais;
    DigitosArredondados(valorAbsoluto, maxDecimais, inteiros, decimais);
    ficouZero = inteiros.isEmpty() && decimais.count(QLatin1Char('0')) == decimais.size();
    // Trailing zeros beyond the '0' count are cut: "0.0#" gives "1,5" for 1.5, "1,25" for 1.25 and
    // "1,0" for 1.
    while (decimais.size() > minDecimais && decimais.back() == QLatin1Char('0'))
        decimais.chop(1);
    // With pattern "0", a zero value has empty inteiros and gets "0" here; with "#" it prints no
    // digits at all.
    if (inteiros.size() < minInteiros)
        inteiros.prepend(QString(minInteiros - inteiros.size(), QLatin1Char('0')));
    QString numero = agrupa ? Agrupa(inteiros) : inteiros;
    if (!decimais.isEmpty())
        numero += QLatin1Char(',') + decimais;
    return prefixo + numero + sufixo;
}

// One shown character of a mask: either an input position or a fixed literal.
struct Posicao
{
    bool entrada = false;
    QChar literal;
};

// A Windows mask split at its unescaped ';'. It holds the mask text, whether literals are stored
// (true unless the second section is "0") and the blank shown in empty positions (the first
// character of the third section).
struct MascaraWindows
{
    QString mascara;
    bool salvaLiterais = true;
    QChar branco = QLatin1Char('_');
};

// Backslash escapes are copied whole, so an escaped ';' stays in the mask. With no second section
// the defaults hold, and an empty third section keeps the '_' blank: "99-99;0;" stores no literals
// and blanks with '_'.
MascaraWindows Separa(const QString& texto)
{
    MascaraWindows m;
    int i = 0;
    for (; i < texto.size(); ++i) {
        if (texto.at(i) == QLatin1Char('\\') && i + 1 < texto.size()) {
            m.mascara += texto.mid(i, 2);
            ++i;
        } else if (texto.at(i) == QLatin1Char(';')) {
            break;
        } else {
            m.mascara += texto.at(i);
        }
    }
    if (i < texto.size()) {
        const QString resto = texto.mid(i + 1);
        const int pontoVirgula = static_cast<int>(resto.indexOf(QLatin1Char(';')));
        const QString salva = pontoVirgula < 0 ? resto : resto.left(pontoVirgula);
        m.salvaLiterais = salva.trimmed() != QLatin1String("0");
        if (pontoVirgula >= 0 && pontoVirgula + 1 < resto.size())
            m.branco = resto.at(pontoVirgula + 1);
    }
    return m;
}

// The Windows mask characters that each take one typed character.
bool EntradaWindows(QChar c)
{
    return QStringLiteral("09#LlAaCc").contains(c);
}

// '>', '<' and '!' take no place, so the list has one entry per character of the masked text, e.g.
// 15 for "(99) 99999-9999"; a literal '_' shows as a space.
std::vector<Posicao> Posicoes(const QString& mascara)
{
    std::vector<Posicao> posicoes;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
            posicoes.push_back({false, mascara.at(++i)});
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
            continue;
        } else if (EntradaWindows(c)) {
            posicoes.push_back({true, QChar()});
        } else {
            posicoes.push_back({false, c == QLatin1Char('_') ? QLatin1Char(' ') : c});
        }
    }
    return posicoes;
}

} // namespace

QString FormataNumero(double valor, const QString& formato)
{
    // NaN and infinities give empty text.
    if (std::isnan(valor) || std::isinf(valor))
        return QString();
    // An empty format prints up to 15 significant digits with a decimal comma and no grouping.
    if (formato.isEmpty()) {
        QString texto = QString::number(valor, 'g', 15);
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        return texto;
    }
    const QStringList secoes = Secoes(formato);
    bool ficouZero = false;
    // A negative value with a non-empty second section is printed by that section as an absolute
    // value, so the section carries its own sign; the zero section is not tried in that case.
    if (valor < 0 && secoes.size() > 1 && !secoes.at(1).isEmpty())
        return FormataSecao(-valor, secoes.at(1), ficouZero);
    const QString texto = FormataSecao(std::fabs(valor), secoes.at(0), ficouZero);
    // The third section is used when the value rounds to zero under the first: 0.001 with
    // "0.00;;zero" gives "zero".
    if (ficouZero && secoes.size() > 2 && !secoes.at(2).isEmpty())
        return FormataSecao(0.0, secoes.at(2), ficouZero);
    // The minus is left off when the value rounded to zero, so -0.001 with "0.00" gives "0,00".
    return valor < 0 && !ficouZero ? QLatin1Char('-') + texto : texto;
}

// Walks the format run by run, matching letters regardless of case. Each letter run is replaced by
// its part of the date or time, and i moves past the run. Quoted text is copied without its
// quotes, and any other character is copied as written.
QString FormataData(const QDateTime& valor, const QString& formato)
{
    if (!valor.isValid())
        return QString();
    const QDate data = valor.date();
    const QTime hora = valor.time();
    QString resultado;
    bool depoisDaHora = false;
    const QString f = formato;
    int i = 0;
    auto conta = [&](QChar letra) {
        int n = 0;
        while (i + n < f.size() && f.at(i + n).toLower() == letra)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f.at(i).toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote copies the rest of the format.
            const int fim = static_cast<int>(f.indexOf(f.at(i), i + 1));
            resultado += f.mid(i + 1, fim < 0 ? -1 : fim - i - 1);
            i = fim < 0 ? static_cast<int>(f.size()) : fim + 1;
            continue;
        }
        int n = 1;
        if (c == QLatin1Char('d')) {
            n = conta(c);
            // d gives the day and dd pads it to two digits; ddd and longer give the short and the
            // full weekday names in Portuguese.
            resultado += n >= 4   ? Brasil().dayName(data.dayOfWeek())
                         : n == 3 ? Brasil().dayName(data.dayOfWeek(), QLocale::ShortFormat)
                         : n == 2 ? QStringLiteral("%1").arg(data.day(), 2, 10, QLatin1Char('0'))
                                  : QString::number(data.day());
        } else if (c == QLatin1Char('m')) {
            n = conta(c);
            // m and mm right after an h run are minutes. Otherwise m is the month, and mmm and
            // mmmm give its short and full names, so "hh:mm" shows minutes and "dd/mm" the month.
            if (depoisDaHora && n <= 2)
                resultado += n == 2
                                 ? QStringLiteral("%1").arg(hora.minute(), 2, 10, QLatin1Char('0'))
                                 : QString::number(hora.minute());
            else
                resultado += n >= 4   ? Brasil().monthName(data.month())
                             : n == 3 ? Brasil().monthName(data.month(), QLocale::ShortFormat)
                             : n == 2
                                 ? QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0'))
                                 : QString::number(data.month());
        } else if (c == QLatin1Char('y')) {
            n = conta(c);
            // y and yy give the year modulo 100, padded to two digits; three or more y give the
            // full year.
            resultado += n <= 2
                             ? QStringLiteral("%1").arg(data.year() % 100, 2, 10, QLatin1Char('0'))
                             : QString::number(data.year());
        } else if (c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s')) {
            n = conta(c);
            const int v = c == QLatin1Char('h')   ? hora.hour()
                          : c == QLatin1Char('n') ? hora.minute()
                                                  : hora.second();
            // h, n and s give the hour, minute and second; two or more letters pad to two digits.
            resultado +=
                n >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v);
        } else if (c == QLatin1Char('z')) {
            n = conta(c);
            // Any run of z gives the milliseconds as three digits.
            resultado += QStringLiteral("%1").arg(hora.msec(), 3, 10, QLatin1Char('0'));
        } else {
            resultado += f.at(i);
        }
        // The minute reading of m holds only right after the hours: an 'h' run sets the flag, ':'
        // and ' ' keep it, and anything else clears it.
        depoisDaHora = c == QLatin1Char('h') ||
                       (depoisDaHora && (c == QLatin1Char(':') || c == QLatin1Char(' ')));
        i += n;
    }
    return resultado;
}

// Numbers, dates and date-times go through the formatters above; other kinds, such as strings and
// booleans, use QVariant::toString.
QString Formata(const QVariant& valor, const QString& formato)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        // Integers without a format print as plain digits; doubles and floats always go through
        // FormataNumero, so they get the decimal comma.
        if (formato.isEmpty() && valor.typeId() != QMetaType::Double &&
            valor.typeId() != QMetaType::Float)
            return valor.toString();
        return FormataNumero(valor.toDouble(), formato);
    case QMetaType::QDate:
        // A date is formatted as midnight of that day, by default as dd/mm/yyyy.
        return FormataData(QDateTime(valor.toDate(), QTime(0, 0)),
                           formato.isEmpty() ? QStringLiteral("dd/mm/yyyy") : formato);
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        QString f = formato;
        if (f.isEmpty())
            f = dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                         : QStringLiteral("dd/mm/yyyy hh:nn:ss");
        return FormataData(dt, f);
    }
    default:
        return valor.toString();
    }
}

TMascara ConverteMascara(const QString& mascaraWindows)
{
    TMascara resultado;
    // An empty mask gives a TMascara with empty MascaraQt, which Vazia reports.
    if (mascaraWindows.isEmpty())
        return resultado;
    const MascaraWindows m = Separa(mascaraWindows);
    resultado.SalvaLiterais = m.salvaLiterais;
    resultado.Branco = m.branco;
    // Qt mask characters that must be escaped when they occur as literals.
    const QString especiaisQt = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    QString qt;
    for (int i = 0; i < m.mascara.size(); ++i) {
        const QChar c = m.mascara.at(i);
        QChar literal;
        switch (c.unicode()) {
        // Each Windows input character is mapped to its Qt counterpart here, and continue skips
        // the literal handling below.
        case '0':
            qt += QLatin1Char('9');
            continue;
        case '9':
            qt += QLatin1Char('0');
            continue;
        case '#':
            qt += QLatin1Char('#');
            continue;
        case 'L':
            qt += QLatin1Char('A');
            continue;
        case 'l':
            qt += QLatin1Char('a');
            continue;
        case 'A':
            qt += QLatin1Char('N');
            continue;
        case 'a':
            qt += QLatin1Char('n');
            continue;
        case 'C':
            qt += QLatin1Char('X');
            continue;
        case 'c':
            qt += QLatin1Char('x');
            continue;
        case '!':
            continue;
        case '>':
        case '<':
            // A '<' directly followed by '>' is read as one unit and becomes Qt's '!'; a lone '<'
            // or '>' is copied.
            if (c == QLatin1Char('<') && i + 1 < m.mascara.size() &&
                m.mascara.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += c;
            }
            continue;
        case '\\':
            // An escaped character is a literal; a backslash at the very end is taken as a literal
            // backslash.
            literal = i + 1 < m.mascara.size() ? m.mascara.at(++i) : c;
            break;
        case '_':
            literal = QLatin1Char(' ');
            break;
        default:
            literal = c;
        }
        // Literals that Qt would read as mask characters get a backslash: a Windows "\A" becomes
        // Qt "\A", and a literal 'X' becomes "\X".
        if (especiaisQt.contains(literal))
            qt += QLatin1Char('\\');
        qt += literal;
    }
    // Qt reads the character after ';' as the blank of empty positions.
    resultado.MascaraQt = qt + QLatin1Char(';') + m.branco;
    return resultado;
}

QString RemoveLiterais(const QString& mascaraWindows, const QString& texto)
{
    // When the text's length equals the number of positions, it is taken as laid out on the mask,
    // and only the input positions are kept, with blanks and spaces dropped.
    const MascaraWindows m = Separa(mascaraWindows);
    const std::vector<Posicao> posicoes = Posicoes(m.mascara);
    const auto branco = [&](QChar c) {
        return c == m.branco || c == QLatin1Char(' ');
    };
    QString resultado;
    if (texto.size() != static_cast<int>(posicoes.size())) {
        // Not laid out on the mask: keep what is not a literal of it.
        for (const QChar c : texto) {
            // Here any typed character equal to a literal of the mask is dropped as well.
            bool ehLiteral = false;
            for (const Posicao& p : posicoes)
                ehLiteral = ehLiteral || (!p.entrada && p.literal == c);
            if (!ehLiteral && !branco(c))
                resultado += c;
        }
        return resultado;
    }
    for (int i = 0; i < texto.size(); ++i)
        if (posicoes[static_cast<std::size_t>(i)].entrada && !branco(texto.at(i)))
            resultado += texto.at(i);
    return resultado;
}

QString AplicaLiterais(const QString& mascaraWindows, const QString& valor)
{
    const MascaraWindows m = Separa(mascaraWindows);
    // Nothing is inserted for an empty value, for a mask that stores literals, or for a value at
    // least as long as the masked text.
    if (valor.isEmpty() || m.salvaLiterais)
        return valor;
    const std::vector<Posicao> posicoes = Posicoes(m.mascara);
    if (valor.size() >= static_cast<int>(posicoes.size()))
        return valor;
    QString resultado;
    int usado = 0;
    // Value characters fill the input positions in order, and leftover positions show as spaces
    // before the trailing ones are cut: "12345" on "99.999-999;0;_" gives "12.345-".
    for (const Posicao& p : posicoes) {
        if (p.entrada)
            resultado += usado < valor.size() ? valor.at(usado++) : QLatin1Char(' ');
        else
            resultado += p.literal;
    }
    while (resultado.endsWith(QLatin1Char(' ')))
        resultado.chop(1);
    return resultado;
}

} // namespace ZfFormato
