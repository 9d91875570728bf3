/*
 * Compares texts with a Brazilian Portuguese collator that ignores case, then breaks its ties by
 * plain comparison so that only identical texts tie.
 */
#include "data/ZfOrdemTexto.h"

#include <QCollator>
#include <QLocale>

int fuComparaTexto(const QString& a, const QString& b)
{
    static const QCollator portugues = [] {
        QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    if (const int ordem = portugues.compare(a, b); ordem != 0)
        return ordem;
    return a.compare(b);
}
