/*
 * Finds a column by its field name, ignoring case; the first match wins.
 */
#include "reports/RelDefinicao.h"

int TRelDefinicao::IndiceColuna(const QString& campo) const
{
    for (std::size_t i = 0; i < Colunas.size(); ++i)
        if (Colunas[i].Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}
