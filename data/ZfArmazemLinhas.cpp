/*
 * Stores query rows column by column. Define fixes the column types, NovoRegistro appends a null
 * row to every column, and Le and Grava convert between QVariant and each column's compact form.
 * Integers, booleans, dates (as a Julian day) and date-times (as milliseconds counted from Julian
 * day zero) share the qint64 vector. Floats use the double vector, texts are an offset and a
 * length into the shared m_textos buffer, and any other type stays a QVariant. Reserva and
 * NovoRegistro pick the vector with the same type tests that Le and Grava switch on, so every
 * column keeps one entry per row in its null flags and in its typed vector.
 */
#include "data/ZfArmazemLinhas.h"

#include <QDate>
#include <QDateTime>

namespace {
// Date-times are kept as the wall-clock day and time the database holds,
// free of time-zone conversions.
constexpr qint64 MsPorDia = 86400000;
} // namespace

// Types held in the qint64 vector; this list must match the cases that Le and Grava store there.
bool TZfArmazemLinhas::Inteira(TZfFieldType tipo)
{
    return tipo == ftSmallint || tipo == ftInteger || tipo == ftLargeint || tipo == ftBoolean ||
           tipo == ftDate || tipo == ftDateTime;
}

bool TZfArmazemLinhas::Textual(TZfFieldType tipo)
{
    return tipo == ftString || tipo == ftMemo;
}

// Resets to zero rows with the given column types; a column has no storage until NovoRegistro adds
// rows.
void TZfArmazemLinhas::Define(const std::vector<TZfFieldType>& tipos)
{
    // assign replaces every column with a default one, so all earlier values are discarded.
    m_colunas.assign(tipos.size(), Coluna());
    for (std::size_t i = 0; i < tipos.size(); ++i)
        m_colunas[i].tipo = tipos[i];
    m_textos.clear();
    m_registros = 0;
}

// Drops every row and the text buffer but keeps the column types, by collecting them before the
// clear and defining again.
void TZfArmazemLinhas::Limpa()
{
    std::vector<TZfFieldType> tipos;
    for (const Coluna& coluna : m_colunas)
        tipos.push_back(coluna.tipo);
    m_colunas.clear();
    m_textos = QString();
    Define(tipos);
}

// Sets capacity to registros entries in total, not registros more than the current rows, and only
// in the vector the column's type uses plus its null flags.
void TZfArmazemLinhas::Reserva(int registros)
{
    const auto n = static_cast<std::size_t>(registros);
    for (Coluna& coluna : m_colunas) {
        coluna.nulo.reserve(n);
        if (Inteira(coluna.tipo))
            coluna.inteiros.reserve(n);
        else if (coluna.tipo == ftFloat)
            coluna.reais.reserve(n);
        else if (Textual(coluna.tipo)) {
            coluna.inicioTexto.reserve(n);
            coluna.tamanhoTexto.reserve(n);
        } else
            coluna.outros.reserve(n);
    }
}

// Shrinks every vector whatever the type, because the vectors a type does not use stay empty.
void TZfArmazemLinhas::Compacta()
{
    m_textos.squeeze();
    for (Coluna& coluna : m_colunas) {
        coluna.inteiros.shrink_to_fit();
        coluna.reais.shrink_to_fit();
        coluna.inicioTexto.shrink_to_fit();
        coluna.tamanhoTexto.shrink_to_fit();
        coluna.outros.shrink_to_fit();
        coluna.nulo.shrink_to_fit();
    }
}

// Appends one null row to each column with a zero placeholder in its typed vector, so all vectors
// keep the same length. Returns the row count before the append: on an empty store it returns 0
// and m_registros becomes 1.
int TZfArmazemLinhas::NovoRegistro()
{
    for (Coluna& coluna : m_colunas) {
        coluna.nulo.push_back(true);
        if (Inteira(coluna.tipo))
            coluna.inteiros.push_back(0);
        else if (coluna.tipo == ftFloat)
            coluna.reais.push_back(0.0);
        else if (Textual(coluna.tipo)) {
            coluna.inicioTexto.push_back(0);
            coluna.tamanhoTexto.push_back(0);
        } else
            coluna.outros.emplace_back();
    }
    return m_registros++;
}

// No bounds check: registro and coluna must name an existing row and column.
QVariant TZfArmazemLinhas::Le(int registro, int coluna) const
{
    const Coluna& c = m_colunas[static_cast<std::size_t>(coluna)];
    const auto r = static_cast<std::size_t>(registro);
    // The null flag wins over the placeholder or stale value left in the typed vector.
    if (c.nulo[r])
        return QVariant();
    switch (c.tipo) {
    case ftSmallint:
    case ftInteger:
        // Smallint and Integer come back as int; Largeint stays qint64.
        return static_cast<int>(c.inteiros[r]);
    case ftLargeint:
        return c.inteiros[r];
    case ftBoolean:
        return c.inteiros[r] != 0;
    case ftDate:
        return QDate::fromJulianDay(c.inteiros[r]);
    case ftDateTime:
        // Inverse of Grava's packing: the quotient by MsPorDia is the Julian day and the remainder
        // is the time of day.
        return QDateTime(
            QDate::fromJulianDay(c.inteiros[r] / MsPorDia),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.inteiros[r] % MsPorDia)));
    case ftFloat:
        return c.reais[r];
    case ftString:
    case ftMemo:
        // A new QString holding tamanhoTexto UTF-16 units, copied from inicioTexto in the shared
        // buffer.
        return QString(m_textos.constData() + c.inicioTexto[r], c.tamanhoTexto[r]);
    default:
        return c.outros[r];
    }
}

// Null, invalid, and invalid date or date-time values only set the null flag and leave the stored
// value untouched.
void TZfArmazemLinhas::Grava(int registro, int coluna, const QVariant& valor)
{
    Coluna& c = m_colunas[static_cast<std::size_t>(coluna)];
    const auto r = static_cast<std::size_t>(registro);
    const bool nulo = valor.isNull() || !valor.isValid() ||
                      (valor.typeId() == QMetaType::QDateTime && !valor.toDateTime().isValid()) ||
                      (valor.typeId() == QMetaType::QDate && !valor.toDate().isValid());
    // Read before the flag is overwritten, so the text case can tell whether the old slice still
    // describes a live value.
    const bool eraNulo = c.nulo[r];
    c.nulo[r] = nulo;
    if (nulo)
        return;
    switch (c.tipo) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        // All three integer types are stored as 64 bits; Le narrows Smallint and Integer back to
        // int.
        c.inteiros[r] = valor.toLongLong();
        break;
    case ftBoolean:
        c.inteiros[r] = valor.toBool() ? 1 : 0;
        break;
    case ftDate:
        c.inteiros[r] = valor.toDate().toJulianDay();
        break;
    case ftDateTime: {
        const QDateTime dataHora = valor.toDateTime();
        // For day 2451545 at 01:00 this gives 2451545 * 86400000 + 3600000.
        c.inteiros[r] =
            dataHora.date().toJulianDay() * MsPorDia + dataHora.time().msecsSinceStartOfDay();
        break;
    }
    case ftFloat:
        c.reais[r] = valor.toDouble();
        break;
    case ftString:
    case ftMemo: {
        // A rewritten text is appended; the old one stays until the rows are cleared.
        const QString texto = valor.toString();
        // If the old slice equals the new text, nothing is appended, so writing an unchanged value
        // does not grow the buffer.
        if (!eraNulo && QStringView(m_textos).mid(c.inicioTexto[r], c.tamanhoTexto[r]) == texto &&
            c.tamanhoTexto[r] == static_cast<quint32>(texto.size()))
            break;
        // Offsets and lengths are quint32 counts of UTF-16 units; the new text starts at the
        // buffer's current end.
        c.inicioTexto[r] = static_cast<quint32>(m_textos.size());
        c.tamanhoTexto[r] = static_cast<quint32>(texto.size());
        m_textos.append(texto);
        break;
    }
    default:
        c.outros[r] = valor;
    }
}

// Snapshot of one row, read through Le in column order.
std::vector<QVariant> TZfArmazemLinhas::Copia(int registro) const
{
    std::vector<QVariant> valores;
    valores.reserve(m_colunas.size());
    for (std::size_t c = 0; c < m_colunas.size(); ++c)
        valores.push_back(Le(registro, static_cast<int>(c)));
    return valores;
}

// Writes back through Grava up to the shorter of the two lengths: extra values are ignored and
// columns past valores keep their values.
void TZfArmazemLinhas::Restaura(int registro, const std::vector<QVariant>& valores)
{
    for (std::size_t c = 0; c < valores.size() && c < m_colunas.size(); ++c)
        Grava(registro, static_cast<int>(c), valores[c]);
}
