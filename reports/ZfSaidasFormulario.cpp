#include "reports/ZfSaidasFormulario.h"

#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"
#include "reports/UFrmZfExport.h"
#include "reports/UFrmZfGradeFireDac.h"

#include <QMainWindow>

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
    if (const auto* principal = qobject_cast<const QMainWindow*>(janela);
        principal && principal->centralWidget())
        return principal->centralWidget()->size();
    return janela->size();
}

} // namespace

void InstalaSaidasFormulario()
{
    TZfForm::DefineExportacao([](TZfForm& form) { ExportaDados(Resultados(form), &form); });
    TZfForm::DefineGrade([](TZfForm& form) {
        TFrmZfGradeFireDac grade(&form);
        grade.resize(AreaCliente(form));
        return grade.fuExibeGrade(Resultados(form));
    });
}
