#pragma once

#include <QString>

class QWidget;
class TZfFiltro;

// Helpers over the filters placed directly on a container (a search page or
// a report's filter dialog); filters nested deeper are left alone.

// Clears every filter of the container.
void LimpaFiltros(QWidget* container);

// The conditions of the valid filters joined with " AND "; empty when no
// filter is valid.
QString MontaSQLFiltros(QWidget* container);

// A new filter on the column, with its object name and the caption its
// sentence uses ("Contrato"), placed in the given parent.
TZfFiltro* NovoFiltro(QWidget* pai, const char* nome, const QString& campo, const QString& rotulo);
