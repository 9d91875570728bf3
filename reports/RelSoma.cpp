/*
 * Implements TRelSoma's exact total. The constructor takes the decimal count from the mask.
 * Adiciona formats each value to that many decimals, strips '-' and ',' and adds the remaining
 * digits as integer units. Valor, Texto and TextoDecimal turn those units back into a number or
 * text.
 */
#include "reports/RelSoma.h"

#include "data/ZfFormato.h"

namespace {

// Computes 10 to the power casas by repeated multiplication; casas 0 gives 1.
qint64 Potencia10(int casas)
{
    qint64 p = 1;
    for (int i = 0; i < casas; ++i)
        p *= 10;
    return p;
}

} // namespace

TRelSoma::TRelSoma(const QString& mascara) : m_mascara(mascara), m_casas(CasasDaMascara(mascara)) {}

// Both '0' and '#' after the point count: "###,##0.00" gives 2, and "#,##0" has no point and gives
// 0.
int TRelSoma::CasasDaMascara(const QString& mascara)
{
    const QString secao = mascara.section(QLatin1Char(';'), 0, 0);
    const qsizetype ponto = secao.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    int casas = 0;
    for (qsizetype i = ponto + 1; i < secao.size(); ++i)
        if (secao.at(i) == QLatin1Char('0') || secao.at(i) == QLatin1Char('#'))
            ++casas;
    return casas;
}

void TRelSoma::Adiciona(const QVariant& valor)
{
    // Null or invalid values add nothing.
    if (valor.isNull() || !valor.isValid())
        return;
    // The printed amount, rounded as the display rounds it, read back as digits.
    const QString formato = m_casas > 0 ? QStringLiteral("0.") + QString(m_casas, QLatin1Char('0'))
                                        : QStringLiteral("0");
    QString texto = ZfFormato::FormataNumero(valor.toDouble(), formato);
    // Example: with text "-1,50", negativo is true, "150" is left, and 150 units are subtracted.
    const bool negativo = texto.startsWith(QLatin1Char('-'));
    texto.remove(QLatin1Char('-')).remove(QLatin1Char(','));
    const qint64 unidades = texto.toLongLong();
    m_unidades += negativo ? -unidades : unidades;
}

double TRelSoma::Valor() const
{
    return static_cast<double>(m_unidades) / static_cast<double>(Potencia10(m_casas));
}

QString TRelSoma::Texto() const
{
    return ZfFormato::FormataNumero(Valor(), m_mascara);
}

QString TRelSoma::TextoDecimal() const
{
    // Works on the absolute value so that the remainder is not negative. Example: -5 units with 2
    // decimals gives "0" and "05", then "-0.05".
    const qint64 absoluto = m_unidades < 0 ? -m_unidades : m_unidades;
    const qint64 p = Potencia10(m_casas);
    QString texto = QString::number(absoluto / p);
    if (m_casas > 0)
        texto += QLatin1Char('.') +
                 QString::number(absoluto % p).rightJustified(m_casas, QLatin1Char('0'));
    return m_unidades < 0 ? QLatin1Char('-') + texto : texto;
}
