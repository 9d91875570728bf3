/*
 * Works on the TZfFiltro widgets that are direct children of a container, found through FiltrosDe:
 * clears them, joins their SQL conditions, or creates a named one.
 */
#include "forms/ZfFiltroUtils.h"

#include "forms/ZfFiltro.h"

namespace {

QList<TZfFiltro*> FiltrosDe(QWidget* container)
{
    if (!container)
        return {};
    return container->findChildren<TZfFiltro*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void LimpaFiltros(QWidget* container)
{
    for (TZfFiltro* filtro : FiltrosDe(container))
        filtro->Clear();
}

QString MontaSQLFiltros(QWidget* container)
{
    QString sql;
    bool primeiro = true;
    for (TZfFiltro* filtro : FiltrosDe(container)) {
        if (filtro->fuSQL_Valido() != tSQLValido)
            continue;
        // Invalid filters are skipped; the first valid one keeps GetSQL's text as returned, and
        // later ones are trimmed and joined by " AND ".
        if (primeiro)
            sql = filtro->GetSQL();
        else
            sql += QStringLiteral(" AND ") + filtro->GetSQL().trimmed();
        primeiro = false;
    }
    return sql;
}

TZfFiltro* NovoFiltro(QWidget* pai, const char* nome, const QString& campo, const QString& rotulo)
{
    auto* filtro = new TZfFiltro(pai);
    filtro->setObjectName(QLatin1String(nome));
    filtro->SetCampo(campo);
    filtro->SetCampoRotulo(rotulo);
    return filtro;
}
