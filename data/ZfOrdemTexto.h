#pragma once

#include <QString>

// Texts in Portuguese order, as the database's collation sorts names: letters
// first, accents and letter case only to tell apart what is otherwise equal
// ("João" before "José", "Maria da Silva" before "Maria Rodrigues").
// Negative, zero or positive as a is before, equal to or after b; zero only
// for equal texts.
int fuComparaTexto(const QString& a, const QString& b);
