/*
 * Installs the handlers TZfForm calls to export a form's rows and to show them in a grid window.
 * Both go through Resultados, which refuses a form whose query is missing or closed.
 */
#include "reports/ZfSaidasFormulario.h"

#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/UZfForm.h"
#include "reports/UFrmZfExport.h"
#include "reports/UFrmZfGradeFireDac.h"

#include <QHash>
#include <QMainWindow>
#include <QTableView>

namespace {

TZfQuery& Resultados(TZfForm& form)
{
    if (!form.FormQuery || !form.FormQuery->Active())
        throw EZfErro(QStringLiteral("Não há dados para exportar."));
    return *form.FormQuery;
}

// The grid view takes the size of the main window's client area.
QSize AreaCliente(const QWidget& form)
{
    const QWidget* janela = form.window();
    // Inside a main window with a central widget, the grid takes that widget's size; otherwise it
    // takes the whole window's size.
    if (const auto* principal = qobject_cast<const QMainWindow*>(janela);
        principal && principal->centralWidget())
        return principal->centralWidget()->size();
    return janela->size();
}

// The captions the screen's grid shows, by upper-case field name.
QHash<QString, QString> TitulosDaGrade(const TZfForm& form)
{
    // Keys are upper-case field names so that lookups do not depend on case. A grid whose model is
    // not a TZfQueryModel yields no captions.
    QHash<QString, QString> titulos;
    const auto* modelo = qobject_cast<const TZfQueryModel*>(form.GridZfForm->model());
    if (!modelo)
        return titulos;
    for (int i = 0; i < static_cast<int>(modelo->Colunas().size()); ++i)
        titulos.insert(modelo->Coluna(i).Campo.toUpper(),
                       modelo->headerData(i, Qt::Horizontal).toString());
    return titulos;
}

} // namespace

void InstalaSaidasFormulario()
{
    TZfForm::DefineExportacao([](TZfForm& form) {
        ExportaDados(Resultados(form), &form, form.windowTitle(), TitulosDaGrade(form));
    });
    TZfForm::DefineGrade([](TZfForm& form) {
        // The grid window is a child of the form and is destroyed when this handler returns;
        // fuExibeGrade's result is passed back to TZfForm.
        TFrmZfGradeFireDac grade(&form);
        grade.resize(AreaCliente(form));
        return grade.fuExibeGrade(Resultados(form));
    });
}
