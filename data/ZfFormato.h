#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Display formats and edit masks written in the Windows style, shown with
// Brazilian separators (thousands ".", decimals ",").
namespace ZfFormato {

// "###,##0.00", "###,###0.00", "0.00", "0", "#,##0.000;-#,##0.000;zero":
// '0' a digit always shown, '#' a digit shown when significant, ',' anywhere
// in the integer part turns on thousands grouping, '.' the decimal point;
// other characters (and quoted texts) are copied. Rounds half away from zero
// on the decimal value. An empty format gives the plain number ("1234,5").
QString FormataNumero(double valor, const QString& formato);
// "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss", "mm/yyyy"... ('m' after 'h' is minutes).
QString FormataData(const QDateTime& valor, const QString& formato);
// Formats a value by its kind; null gives empty text.
QString Formata(const QVariant& valor, const QString& formato);

// A Windows edit mask converted for QLineEdit::setInputMask.
struct TMascara
{
    QString MascaraQt;         // input mask with the blank character ("(99) 99999-9999;_")
    bool SalvaLiterais = true; // false when the mask's second section is "0"
    QChar Branco = QLatin1Char('_');
    bool Vazia() const { return MascaraQt.isEmpty(); }
};

// "(99) 99999-9999;0; " -> "(00) 00000-0000; " without literals stored;
// "99.999-999;0;_" -> "00.000-000;_". Windows '0' (digit required) becomes
// Qt '9' and Windows '9' (digit optional) Qt '0'; L/l, A/a, C/c become
// A/a, N/n, X/x; '<' '>' and "<>" keep their meaning.
TMascara ConverteMascara(const QString& mascaraWindows);
// The characters typed in the mask's input positions (blanks dropped), as
// stored when the literals are not saved: "(11) 98765-4321" -> "11987654321".
QString RemoveLiterais(const QString& mascaraWindows, const QString& texto);
// The stored value shown with the mask's literals: "11987654321" ->
// "(11) 98765-4321". A value already holding the literals, or with the
// literals stored, is returned as it is.
QString AplicaLiterais(const QString& mascaraWindows, const QString& valor);

} // namespace ZfFormato
