#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Helpers on SELECT texts written by the program. Keywords are searched in an
// upper-cased copy; quoted texts and parenthesised parts (sub-queries) are
// masked so that their words are not taken for the outer statement's.

// The SQL on one line with single blanks, no blanks around "=" nor after ",".
// Quoted texts (literals, quoted names) are kept exactly as written.
QString NormalizaSQL(const QString& sql);
// Same length; every character inside each quoted text replaced by the filler.
QString MascaraLiterais(const QString& texto, QChar preenchimento = QLatin1Char('#'));
// Same length; every character inside each top-level pair of parentheses
// replaced by the filler.
QString MascaraParenteses(const QString& texto, QChar preenchimento = QLatin1Char('#'));
// Merges a condition into the statement's top-level WHERE, before its ORDER
// BY, GROUP BY or CONNECT BY.
QString AdicionaCondicaoSQL(const QString& sql, const QString& condicao, bool adicionaWhere,
                            const QString& conector = QStringLiteral("AND"));
// The alias written before the column in the select list, or empty.
QString QualificadorCampo(const QString& sql, const QString& coluna);
QString ExtraiWhereSQL(const QString& sql);
QString ExtraiFromSQL(const QString& sql);
QString AdicionaOrderBy(const QString& sql, const QString& ordem, bool substitui, bool primeiro);
QString JuntaCondicoes(const QString& primeira, const QString& segunda);
// "dd/mm/yyyy" (or a 2-digit year) to "mm/dd/yyyy"; throws EZfErro
// "Não foi Possível Converter a Data" when the text is not a date.
QString ConverteDataMDA(const QString& data);

// The first table of the FROM clause, as written.
QString PrimeiraTabelaSQL(const QString& sql);

// Field names of a ";"-separated list (MasterFields, IndexFieldNames, key lists), trimmed.
QStringList ListaCampos(const QString& campos);
// The alias the FROM clause gives the table, or empty.
QString AliasDaTabelaSQL(const QString& sql, const QString& tabela);
