#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Reads back the files the export writes, from their XML (the archive is
// opened with the unzip program), so that tests check what a spreadsheet or
// word processor would show.

// One cell of a sheet as stored: its kind ("s" shared text, "inlineStr",
// "n" number...), its value (the text, or the number as written), whether
// its font is bold and its number format code ("General" when none).
struct TCelulaXlsx
{
    QString Tipo;
    QString Valor;
    bool Negrito = false;
    QString Formato;
};

struct TPlanilhaXlsx
{
    QString Nome;
    QMap<QString, TCelulaXlsx> Celulas; // by reference ("A1")
    QMap<int, double> Larguras;         // column (1-based) -> width
};

// The sheets of the workbook, in order. Fails the test on a bad file.
QList<TPlanilhaXlsx> LePastaXlsx(const QString& arquivo);

// The text of an .odt: its paragraphs outside tables and its tables as rows of
// cell texts; the texts written in bold.
struct TDocumentoOdt
{
    QStringList Paragrafos;
    QList<QList<QStringList>> Tabelas;
    QStringList TextosNegrito;
};

TDocumentoOdt LeDocumentoOdt(const QString& arquivo);
