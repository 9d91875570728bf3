/*
 * Brings a control into view by walking up its parents, switching each tab widget to the page that
 * holds it and activating each MDI sub-window, and then focuses it.
 */
#include "forms/ZfFocaControle.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QWidget>

void FocaControle(QWidget* controle)
{
    if (!controle)
        return;
    // Every enclosing tab widget shows the page that holds the control, outermost included.
    for (QWidget* pai = controle->parentWidget(); pai; pai = pai->parentWidget()) {
        if (auto* abas = qobject_cast<QTabWidget*>(pai)) {
            // Climbs from the control toward the tab widget to find which ancestor is one of its
            // pages.
            for (QWidget* pagina = controle; pagina && pagina != abas;
                 pagina = pagina->parentWidget()) {
                if (abas->indexOf(pagina) >= 0) {
                    abas->setCurrentWidget(pagina);
                    break;
                }
            }
        } else if (auto* janela = qobject_cast<QMdiSubWindow*>(pai)) {
            if (QMdiArea* area = janela->mdiArea())
                area->setActiveSubWindow(janela);
        }
        // Stops at the control's own window; widgets above it, such as a dialog's parent, are left
        // as they are.
        if (pai->isWindow())
            break;
    }
    controle->setFocus(Qt::OtherFocusReason);
}
