#pragma once

#include <QString>

#include <vector>

class QTextDocument;
class TZfField;
class TZfPastaXlsx;
class TZfQuery;

// Writing the rows of a query to a spreadsheet sheet or a text document,
// with the chosen fields as columns. The query's current row does not move.

// A column to write: the field's position in the query's field list and its
// caption (empty: the field's display name).
struct TZfCampoExportado
{
    int Indice = 0;
    QString Titulo;
};

// A new sheet named nomePlanilha: the captions in bold, each column as wide
// as the longer of its caption and the field's display width; then one row
// per record: numbers as numbers (in the field's display format), dates as
// dates (with the time to the second when it has a time of day), memos with
// their whole text, the other fields with their display text.
void ExportaParaPlanilha(TZfPastaXlsx& pasta, const QString& nomePlanilha, TZfQuery& query,
                         const std::vector<TZfCampoExportado>& campos);

// Appends to the document the title and a table: a header row with the
// captions in bold and one row per record with the display texts.
void ExportaParaDocumento(QTextDocument& documento, const QString& titulo, TZfQuery& query,
                          const std::vector<TZfCampoExportado>& campos);

// Writes the document as an OpenDocument text (.odt).
void GravaDocumentoOdt(QTextDocument& documento, const QString& arquivo);

// Characters a field shows by default: its size for texts, a width fitting
// its values for the other kinds.
int LarguraExibicao(const TZfField& campo);
