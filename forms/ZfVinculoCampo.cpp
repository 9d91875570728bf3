/*
 * Stores a control's query-and-column binding in two dynamic properties, reads it back, and
 * searches a window's descendants for the control bound to a given query and column. The query is
 * kept as a QObject pointer and cast back with qobject_cast, so a control without the property, or
 * a null control, yields null and an empty column name.
 */
#include "forms/ZfVinculoCampo.h"

#include "data/ZfQuery.h"

#include <QWidget>

namespace {

constexpr const char* PropriedadeQuery = "ZfQuery";
constexpr const char* PropriedadeCampo = "ZfCampo";

} // namespace

void VinculaCampo(QWidget* controle, TZfQuery* query, const QString& campo)
{
    controle->setProperty(PropriedadeQuery, QVariant::fromValue<QObject*>(query));
    controle->setProperty(PropriedadeCampo, campo);
}

TZfQuery* QueryVinculada(const QObject* controle)
{
    return controle
               ? qobject_cast<TZfQuery*>(controle->property(PropriedadeQuery).value<QObject*>())
               : nullptr;
}

QString CampoVinculado(const QObject* controle)
{
    return controle ? controle->property(PropriedadeCampo).toString() : QString();
}

QWidget* ControleDoCampo(QWidget* janela, const TZfQuery* query, const QString& campo)
{
    if (!janela || !query)
        return nullptr;
    // findChildren searches the whole tree below the window, so controls inside nested panels are
    // found too; the first match in its order is returned.
    for (QWidget* controle : janela->findChildren<QWidget*>())
        if (QueryVinculada(controle) == query &&
            CampoVinculado(controle).compare(campo, Qt::CaseInsensitive) == 0)
            return controle;
    return nullptr;
}
