#pragma once

#include <QString>

class TZfQuery;

// Marking a selection flag ("1"/"0") on many rows while the progress dialog
// counts them. The current row and the bound controls are restored
// afterwards, also when an error stops the loop (the error goes on).

// Every row from the first.
void prMarcaTodos(TZfQuery& query, const QString& campo, bool marca);
// At most quantidade rows from the current one (which counts as the first).
void prMarcaProximos(TZfQuery& query, const QString& campo, bool marca, int quantidade);
