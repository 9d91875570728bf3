#pragma once

#include <QChar>
#include <QString>

#include <bitset>

class TZfDBCheckBox;
class TZfDBComboBox;
class TZfField;
class TZfQuery;

// Small text helpers shared by screens, reports and the bank flows. All are
// pure functions of their arguments except prFormataCamposNumericos.

// Portuguese name of the month ("Março"), lower-cased when maiuscula is false.
// Throws EZfErro for a month outside 1..12.
QString fuMesPorExtenso(int mes, bool maiuscula = true);

// Fills in front up to the width; a longer text keeps its rightmost characters.
QString fuPreencheEsquerda(const QString& texto, int largura, QChar preenchimento);
QString fuZerosEsquerda(const QString& texto, int largura);
QString fuReplicaCaracter(QChar caracter, int quantidade);

// Every occurrence replaced, left to right, without re-scanning what was
// inserted; an empty antigo leaves the text as it is.
QString fuSubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);

bool fuEstaVazio(const QString& texto);

// Joins the two texts with the separator when both are filled; otherwise the
// filled one, or empty.
QString fuConcatenaSeparador(const QString& primeiro, const QString& segundo,
                             const QString& separador);

// Upper/lower case of "a".."z" and of the accented Latin-1 letters; any other
// character is kept.
QString fuMaiusculo(const QString& texto);
QString fuMinusculo(const QString& texto);

// Removes ".", "-", "/", "(", ")" and spaces (postal codes, phone numbers).
QString fuRemovePontuacao(const QString& texto);

// "000.000.000-00" for 11 digits, "00.000.000/0000-00" for 14; otherwise the
// text unchanged.
QString fuFormataCPFCNPJ(const QString& texto);

using TConjuntoCaracteres = std::bitset<256>;
TConjuntoCaracteres fuConjunto(const QString& caracteres);
// Characters above code 255 are never members.
bool fuCaracterNoConjunto(QChar caracter, const TConjuntoCaracteres& conjunto);

// Merges a condition into an SQL statement, before ORDER BY / GROUP BY when
// present. The result is upper case (string constants included).
QString fuAcrescentaCondicao(const QString& sql, const QString& condicao, bool adicionaWhere);

// Title case for names: words of four or more letters start with a capital,
// the short articles and prepositions stay small. With paraNoEspaco only the
// first word is capitalised.
QString fuNomeProprio(const QString& texto, bool paraNoEspaco = false);

// Every float field of the dataset gets the display format; every integer
// field gets "###,###0".
void prFormataCamposNumericos(TZfQuery& dataset, const QString& formato);
// Grids and lists show the text field's CPF or CNPJ with its punctuation
// (fuFormataCPFCNPJ); the field keeps the bare digits.
void prMostraDocumentoFormatado(TZfField& campo);

// When the box's dataset is open and in edit or insert, writes the value of
// the box's state into its field at once.
void prGravaCheckBox(TZfDBCheckBox& checkBox);
// When the combo's dataset is in edit or insert and an item is selected,
// writes the item's stored value into its field at once.
void prGravaComboBox(TZfDBComboBox& comboBox);
