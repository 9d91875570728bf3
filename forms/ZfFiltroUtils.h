#pragma once

#include <QString>

class QWidget;

// Helpers over the filters placed directly on a container (a search page or
// a report's filter dialog); filters nested deeper are left alone.

// Clears every filter of the container.
void LimpaFiltros(QWidget* container);

// The conditions of the valid filters joined with " AND "; empty when no
// filter is valid.
QString MontaSQLFiltros(QWidget* container);
