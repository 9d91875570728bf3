#pragma once

#include <QString>
#include <QVariant>

// A money total kept exactly: each value is rounded to the decimals of the
// total's mask as it is printed, and those printed amounts are added as whole
// units of the last decimal. The total therefore matches, to the cent, the sum
// a clerk makes of the printed column.
class TRelSoma
{
public:
    explicit TRelSoma(const QString& mascara = QString());

    void Adiciona(const QVariant& valor);
    void Zera() { m_unidades = 0; }

    // Units of the last decimal (cents for "###,##0.00").
    qint64 Unidades() const { return m_unidades; }
    int Casas() const { return m_casas; }
    double Valor() const;
    // The total in the mask.
    QString Texto() const;
    // Decimal text with a point, for comparisons: "1234.50".
    QString TextoDecimal() const;

    // Decimals after the point of the mask's first section.
    static int CasasDaMascara(const QString& mascara);

private:
    QString m_mascara;
    int m_casas = 0;
    qint64 m_unidades = 0;
};
