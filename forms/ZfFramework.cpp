#include "forms/ZfFramework.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfEnterFilter.h"
#include "forms/ZfFocaControle.h"

#include <QApplication>
#include <QWidget>

void InstalaFramework()
{
    EZfValidateError::DefineFocador(
        [](QObject* controle) { FocaControle(qobject_cast<QWidget*>(controle)); });
    DefineMostradorAviso([](const QString& titulo, const QString& texto) {
        CaixaMensagem(QApplication::activeWindow(), texto, titulo, QMessageBox::Warning);
    });
    auto* aplicacao = qApp;
    if (aplicacao && !aplicacao->findChild<TZfEnterFilter*>(QString(), Qt::FindDirectChildrenOnly))
        aplicacao->installEventFilter(new TZfEnterFilter(aplicacao));
}
