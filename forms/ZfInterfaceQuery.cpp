/*
 * Implements TZfQueryUi for the form layer: error boxes, finding the widget bound to a column,
 * focusing it, and running child edit screens as modal dialogs. InstalaInterfaceQuery installs it
 * through DefineInterfaceQuery and checks the type of the current interface, so a second call
 * keeps the one already installed.
 */
#include "forms/ZfInterfaceQuery.h"

#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfFocaControle.h"
#include "forms/ZfRegistroTelas.h"
#include "forms/ZfVinculoCampo.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

class TZfInterfaceQueryForm : public TZfQueryUi
{
public:
    void MostraErro(const QString& titulo, const QString& texto) override
    {
        CaixaMensagem(QApplication::activeWindow(), texto, titulo, QMessageBox::Critical);
    }

    // The edit screen named by Formulario when one is open, else the window
    // that owns the query's data module, else the active window.
    QObject* ComponenteCampo(TZfQuery& query, const QString& campo) override
    {
        // Candidates are tried in order, and the first window that has a control for the column
        // wins; the same window may appear more than once.
        QList<QWidget*> janelas;
        if (!query.Formulario.isEmpty())
            for (QWidget* janela : QApplication::topLevelWidgets())
                if (janela->objectName().compare(query.Formulario, Qt::CaseInsensitive) == 0)
                    janelas << janela;
        // Climbs the query's QObject parents to the first widget and takes that widget's top-level
        // window.
        for (QObject* dono = query.parent(); dono; dono = dono->parent())
            if (auto* janela = qobject_cast<QWidget*>(dono)) {
                janelas << janela->window();
                break;
            }
        janelas << QApplication::activeWindow();
        for (QWidget* janela : janelas)
            if (QWidget* controle = ControleDoCampo(janela, &query, campo))
                return controle;
        return nullptr;
    }

    void FocaComponente(QObject* controle) override
    {
        FocaControle(qobject_cast<QWidget*>(controle));
    }

    int ExecutaFormulario(TZfQuery&, const QString& nome, bool permissaoInserir,
                          const std::function<void()>& aposCriar) override
    {
        const QPointer<QWidget> anterior = QApplication::focusWidget();
        // The unique_ptr owns the screen, so it is deleted on return and also when the cast fails
        // and the throw leaves.
        std::unique_ptr<QWidget> tela(CriaTela(nome, QApplication::activeWindow()));
        auto* dialogo = qobject_cast<QDialog*>(tela.get());
        if (!dialogo)
            throw EZfErro(
                QStringLiteral("Formulário não configurado para este sistema, contate o suporte!"));
        // With delete-on-close off, closing the dialog does not delete it while the unique_ptr
        // still owns it; tela.reset deletes it once.
        dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
        if (aposCriar)
            aposCriar();
        if (auto* inserirNovo = dialogo->findChild<QAction*>(QStringLiteral("AcInserirNovo")))
            inserirNovo->setEnabled(permissaoInserir);
        const int resultado = dialogo->exec();
        tela.reset();
        // The QPointer means the focus goes back only if the earlier widget still exists.
        if (anterior)
            anterior->setFocus();
        return resultado;
    }
};

} // namespace

void InstalaInterfaceQuery()
{
    if (!dynamic_cast<TZfInterfaceQueryForm*>(&InterfaceQuery()))
        DefineInterfaceQuery(std::make_unique<TZfInterfaceQueryForm>());
}
