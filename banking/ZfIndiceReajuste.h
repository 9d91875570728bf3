#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

// The monthly values of the readjustment indexes (INDICE_REAJUSTE) of the
// signed-in user's company: one percentage with four decimals per index and
// month (a month is its first day).

// "IGP-M" and "IPCA".
const QStringList& fuIndicesReajuste();
// Stops unless the index is one of them.
void ExigeIndiceReajuste(const QString& indice);

// "03/2026"
QString fuTextoMes(const QDate& mes);
// "03/2026", "2026-03" or "01/03/2026"; a null date for anything else.
QDate fuMesDeTexto(const QString& texto);

// The twelve months before the reference month with their percentages (in
// ten-thousandths of a percent), from the oldest. A month missing stops with
// a message naming the index and every missing month. Inside a transaction,
// compartilhado keeps the months from changing until it ends (shared locks).
std::map<QDate, std::int64_t> fuPercentuaisDaJanela(const QString& indice, const QDate& referencia,
                                                    bool compartilhado = false);

// Writes the month's percentage (text as typed: "0,4512"), replacing the
// month's value when there is one.
void GravaIndiceMensal(const QString& indice, const QDate& mes, const QString& percentual);
void ExcluiIndiceMensal(const QString& indice, const QDate& mes);

struct TImportacaoIndices
{
    int Novos = 0;
    int Alterados = 0;
    QDate Primeiro;
    QDate Ultimo;
};

// Imports a CSV file of lines "month;percentage" (month as fuMesDeTexto
// reads it, the percentage with a decimal comma or point and at most four
// decimals; a first line without digits is a header, blank lines are
// skipped). The months must be contiguous and appear once. Any bad line
// stops the import with a message listing every bad line by its number;
// then nothing is stored. Otherwise every month is written in one
// transaction, replacing the values already there.
TImportacaoIndices ImportaIndicesCSV(const QString& indice, const QString& arquivo);
