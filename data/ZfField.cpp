/*
 * A field of a TZfQuery holds no row data: it reads and writes through its query at row RecNo() -
 * 1, and finds its own position by searching the query's field list. Writes pass through Converte,
 * which turns text typed in Brazilian style (comma decimals, dd/MM/yyyy dates) and other variants
 * into the declared field type, throwing EZfErro when that fails. Reads come back typed through
 * the As* accessors, which also accept text values, or as text through ParaTexto and
 * ParaTextoExibicao. ParaTextoExibicao also applies the field's format, display callback or mask.
 */
#include "data/ZfField.h"

#include "base/ZfException.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// TIME columns surface as date-times on the day the old platform counted from.
const QDate DiaBaseDaHora(1899, 12, 30);

double TextoParaNumero(const QString& texto, bool& ok)
{
    QString t = texto.trimmed();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t.toDouble(&ok);
}

QDate TextoParaData(const QString& texto)
{
    // Whole dates only: an unfinished "31/12/202" is not a date.
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2}/\\d{1,2}/(\\d{2}|\\d{4})|\\d{4}-\\d{2}-\\d{2})$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return QDate();
    // dd/MM/yyyy is tried first, and d/M/yyyy then accepts a one-digit day or month such as
    // "1/2/2024".
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate data = QDate::fromString(t, QLatin1String(formato));
        if (data.isValid())
            return data;
    }
    // QDate reads "yy" as 1900 to 1999, so years below 1950 are moved ahead a century: "01/02/30"
    // gives 2030, while "01/02/75" stays 1975.
    const QDate curta = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
    if (curta.isValid())
        return curta.year() < 1950 ? curta.addYears(100) : curta;
    return QDate();
}

QDateTime TextoParaDataHora(const QString& texto)
{
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}(:\\d{2})?|\\d{4}-\\d{2}-\\d{2}[ "
                       "T]\\d{2}:\\d{2}:\\d{2})$"));
    const QString t = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss",
                                "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime dataHora = QDateTime::fromString(t, QLatin1String(formato));
        // A parse counts only when the whole trimmed text also has one of the shapes in forma.
        if (dataHora.isValid() && forma.match(t).hasMatch())
            return dataHora;
    }
    // Without a time part, the value falls back to a bare date at midnight, and then to a bare
    // hh:mm:ss time placed on DiaBaseDaHora.
    const QDate data = TextoParaData(t);
    if (data.isValid())
        return QDateTime(data, QTime(0, 0));
    const QTime hora = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    if (hora.isValid())
        return QDateTime(DiaBaseDaHora, hora);
    return QDateTime();
}

} // namespace

TZfField::TZfField(TZfQuery& query, QString nome, TZfFieldKind tipo)
    : m_query(query), m_nome(std::move(nome)), m_tipoCampo(tipo)
{}

int TZfField::Index() const
{
    // Fields are matched by address, so a field that is not in its query's list gives -1.
    for (int i = 0; i < m_query.FieldCount(); ++i)
        if (&m_query.Fields(i) == this)
            return i;
    return -1;
}

void TZfField::SetIndex(int posicao)
{
    auto& campos = m_query.m_campos;
    const int atual = Index();
    if (atual < 0 || campos.empty())
        return;
    // The target is clamped into the list, so SetIndex(99) on five fields moves the field to
    // position 4 and a negative value moves it to 0.
    const int destino = std::clamp(posicao, 0, static_cast<int>(campos.size()) - 1);
    auto item = std::move(campos[static_cast<std::size_t>(atual)]);
    // Because the field is erased before it is inserted, destino counts positions in the list
    // without it. size - 1 is then the new end, so the insert stays in range.
    campos.erase(campos.begin() + atual);
    campos.insert(campos.begin() + destino, std::move(item));
}

bool TZfField::IsNull() const
{
    return Value().isNull();
}

QVariant TZfField::Value() const
{
    return ValorNaLinha(m_query.RecNo() - 1);
}

void TZfField::SetValue(const QVariant& valor)
{
    // Converte runs first, so a value that cannot be converted throws before the query is touched.
    m_query.GravaValor(*this, Converte(valor));
}

QVariant TZfField::OldValue() const
{
    return m_query.ValorAnterior(*this);
}

bool TZfField::Mudou() const
{
    const QVariant atual = Value();
    const QVariant anterior = OldValue();
    // The field counts as changed when the values differ or when exactly one of them is null.
    return atual != anterior || atual.isNull() != anterior.isNull();
}

QString TZfField::AsString() const
{
    return ParaTexto(Value());
}

void TZfField::SetAsString(const QString& texto)
{
    SetValue(texto);
}

int TZfField::AsInteger() const
{
    const QVariant v = Value();
    // Doubles are rounded to the nearest whole number, with halves going away from zero: 2.5 gives
    // 3 and -2.5 gives -3. Other types go through QVariant's own conversion.
    return v.typeId() == QMetaType::Double ? static_cast<int>(std::lround(v.toDouble()))
                                           : v.toInt();
}

qlonglong TZfField::AsLargeInt() const
{
    const QVariant v = Value();
    return v.typeId() == QMetaType::Double ? std::llround(v.toDouble()) : v.toLongLong();
}

double TZfField::AsFloat() const
{
    const QVariant v = Value();
    // Text is parsed with the comma rule of TextoParaNumero, and unparsable text reads as 0.0
    // instead of failing.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double numero = TextoParaNumero(v.toString(), ok);
        return ok ? numero : 0.0;
    }
    return v.toDouble();
}

QDate TZfField::AsDate() const
{
    const QVariant v = Value();
    // A malformed text gives an invalid QDate here; only Converte throws for bad dates.
    if (v.typeId() == QMetaType::QString)
        return TextoParaData(v.toString());
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime TZfField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString)
        return TextoParaDataHora(v.toString());
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

bool TZfField::AsBoolean() const
{
    const QVariant v = Value();
    // For text, only "1" or "true" in any letter case count as true, so "yes" is false.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed() == QLatin1String("1") ||
               v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

QString TZfField::DisplayText() const
{
    return ParaTextoExibicao(Value());
}

bool TZfField::IsNumeric() const
{
    return m_tipo == ftSmallint || m_tipo == ftInteger || m_tipo == ftLargeint || m_tipo == ftFloat;
}

bool TZfField::IsDateTime() const
{
    return m_tipo == ftDate || m_tipo == ftDateTime;
}

bool TZfField::IsText() const
{
    return m_tipo == ftString || m_tipo == ftMemo;
}

TZfQuery* TZfField::LookupDataSet() const
{
    return m_lookupDataSet;
}

void TZfField::SetLookup(TZfQuery* dataset, const QString& keyFields,
                         const QString& lookupKeyFields, const QString& lookupResultField)
{
    m_lookupDataSet = dataset;
    m_keyFields = keyFields;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = lookupResultField;
}

QVariant TZfField::ValorNaLinha(int linha) const
{
    return m_query.ValorNaLinha(linha, *this);
}

QString TZfField::TextoNaLinha(int linha) const
{
    return ParaTextoExibicao(ValorNaLinha(linha));
}

QVariant TZfField::Converte(const QVariant& valor) const
{
    // Invalid or null input stores null for every field type.
    if (!valor.isValid() || valor.isNull())
        return QVariant();
    const bool texto = valor.typeId() == QMetaType::QString;
    const QString t = texto ? valor.toString() : QString();
    // Blank text in a field that is not text means null, so clearing a number or date empties it
    // instead of throwing.
    if (texto && !IsText() && t.trimmed().isEmpty())
        return QVariant();
    const auto invalido = [&](const char* tipo) {
        return EZfErro(QStringLiteral("'%1' não é %2 válido para o campo %3")
                           .arg(valor.toString(), QLatin1String(tipo), DisplayLabel()));
    };
    switch (m_tipo) {
    case ftString:
    case ftMemo:
    case ftUnknown:
        // A double going into a text field is formatted by ParaTexto, the same way it is
        // displayed.
        if (valor.typeId() == QMetaType::Double)
            return ParaTexto(valor);
        return valor.toString();
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        qlonglong inteiro = 0;
        bool ok = true;
        if (texto) {
            // Whole-number text is read directly. Otherwise it is tried as a decimal and accepted
            // only without a fraction: "1.234,0" gives 1234, while "2,5" throws.
            inteiro = t.trimmed().toLongLong(&ok);
            if (!ok) {
                const double numero = TextoParaNumero(t, ok);
                ok = ok && numero == std::floor(numero);
                inteiro = static_cast<qlonglong>(numero);
            }
        } else if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
            // A non-text double is rounded rather than rejected when it has a fraction.
            inteiro = std::llround(valor.toDouble());
        } else {
            inteiro = valor.toLongLong(&ok);
        }
        if (!ok)
            throw invalido("um número inteiro");
        // Only ftLargeint keeps the 64-bit value; smallint and integer fields store an int.
        if (m_tipo == ftLargeint)
            return inteiro;
        return static_cast<int>(inteiro);
    }
    case ftFloat: {
        bool ok = true;
        const double numero = texto ? TextoParaNumero(t, ok) : valor.toDouble(&ok);
        if (!ok)
            throw invalido("um número");
        return numero;
    }
    case ftDate: {
        QDate data;
        if (texto)
            data = TextoParaData(t);
        else if (valor.typeId() == QMetaType::QDateTime)
            data = valor.toDateTime().date();
        else
            data = valor.toDate();
        if (!data.isValid())
            throw invalido("uma data");
        return data;
    }
    case ftDateTime: {
        QDateTime dataHora;
        if (texto)
            dataHora = TextoParaDataHora(t);
        else if (valor.typeId() == QMetaType::QDate)
            dataHora = QDateTime(valor.toDate(), QTime(0, 0));
        else if (valor.typeId() == QMetaType::QTime)
            dataHora = QDateTime(DiaBaseDaHora, valor.toTime());
        else
            dataHora = valor.toDateTime();
        if (!dataHora.isValid())
            throw invalido("uma data");
        return dataHora;
    }
    case ftBoolean:
        if (texto)
            return t.trimmed() == QLatin1String("1") ||
                   t.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return valor.toBool();
    case ftBlob:
        return valor.toByteArray();
    }
    // A field type not listed in the switch keeps the value unchanged.
    return valor;
}

QString TZfField::ParaTexto(const QVariant& valor) const
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return ZfFormato::FormataNumero(valor.toDouble(), QString());
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dataHora = valor.toDateTime();
        // A date field, or any date-time at exactly midnight, shows the date alone.
        if (m_tipo == ftDate || dataHora.time() == QTime(0, 0))
            return dataHora.toString(QStringLiteral("dd/MM/yyyy"));
        return dataHora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Bool:
        // "True" and "False" read back as true and false through the text checks in AsBoolean and
        // Converte.
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor.toString();
    }
}

QString TZfField::ParaTextoExibicao(const QVariant& valor) const
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    // The format string wins for numeric and date fields. For text fields the display callback
    // comes before the mask, and anything else falls back to ParaTexto.
    if (!m_formato.isEmpty() && (IsNumeric() || IsDateTime()))
        return ZfFormato::Formata(valor, m_formato);
    if (m_textoExibicao && IsText())
        return m_textoExibicao(ParaTexto(valor));
    if (!m_mascara.isEmpty() && IsText())
        return ZfFormato::AplicaLiterais(m_mascara, valor.toString());
    return ParaTexto(valor);
}
