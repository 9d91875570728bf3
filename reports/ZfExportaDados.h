#pragma once

#include <QString>

#include <vector>

class QTextDocument;
class TZfField;
class TZfPastaXlsx;
class TZfQuery;

// Writing the rows of a query to a spreadsheet sheet or a text document,
// with the chosen fields (positions in the query's field list) as columns.
// The query's current row does not move.

// A new sheet named nomePlanilha: the fields' display names in bold, each
// column as wide as the longer of its display name and the field's display
// width; then one row per record: numbers as numbers, dates as dates (with
// the time to the second when it has a time of day), memos with their whole
// text, the other fields with their display text.
void ExportaParaPlanilha(TZfPastaXlsx& pasta, const QString& nomePlanilha, TZfQuery& query,
                         const std::vector<int>& campos);

// Appends to the document the title and a table: a header row with the
// display names in bold and one row per record with the display texts.
void ExportaParaDocumento(QTextDocument& documento, const QString& titulo, TZfQuery& query,
                          const std::vector<int>& campos);

// Writes the document as an OpenDocument text (.odt).
void GravaDocumentoOdt(QTextDocument& documento, const QString& arquivo);

// Characters a field shows by default: its size for texts, a width fitting
// its values for the other kinds.
int LarguraExibicao(const TZfField& campo);
