#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QToolButton;
class QWidget;
class TZfForm;
class TZfQuery;

// The dialog in which one record of a record form is included or altered.
// Its controls edit the current row of FormQuery directly; F5 "Salvar" and
// F6 "Cancelar" run the record form's Salvar and Cancelar while the dialog is
// still open, and the dialog closes only after one of them succeeded. F6, Escape
// and the close box behave alike: with nothing changed since the dialog showed
// they cancel at once; when a field differs from what was loaded (or the
// active control holds a value it refuses) they ask whether to save first.
//
// A concrete dialog is registered by name (RegistraTela) and created by the
// record form with the form as owner; it places its controls in Conteudo.
class TZfFormEdit : public QDialog
{
    Q_OBJECT

public:
    // Form and FormQuery are taken from the owner when it is a record form.
    explicit TZfFormEdit(QWidget* owner = nullptr);

    QPointer<TZfForm> Form;
    QPointer<TZfQuery> FormQuery;
    // True once Salvar or Cancelar completed: the dialog may close unasked.
    bool FCanClose = false;

    QWidget* Conteudo = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* pnFormBotoes = nullptr;
    QToolButton* btSalvar = nullptr;
    QToolButton* btCancelar = nullptr;
    QAction* AcSalvar = nullptr;
    QAction* AcCancelar = nullptr;

    // Save through the record form, then close with mrOk; a failure raises
    // and the dialog stays open with the typed data.
    virtual void AcSalvarExecute();
    // Cancel through the record form, then close with mrCancel.
    virtual void AcCancelarExecute();

    // F6, Escape and the close box: AcCancelarExecute when nothing changed,
    // otherwise the question of an unsaved close.
    void Desiste();
    void reject() override;

    // Takes the rows as they are now as what the dialog loaded. Done at the
    // first show; a dialog calls it again after an operation that stored its
    // rows at once.
    void GuardaCarregado();
    // A field of the edited rows differs from what was loaded, or the active
    // control holds a value it refuses.
    bool HaAlteracoes() const;
    // Runs an operation that stores its changes in the database at once (a
    // transfer, deleting a plan, issuing boletos): when nothing was pending
    // before it, what it leaves on screen is what the dialog loaded.
    void ExecutaGravacaoImediata(const std::function<void()>& operacao);

protected:
    // Run at the first show: the record form moves the focus to its control.
    virtual void FormShow();
    void showEvent(QShowEvent* evento) override;

private:
    QAction* NovaAcao(const char* nome, const QString& titulo, Qt::Key tecla, const QIcon& icone,
                      void (TZfFormEdit::*executa)());
    // The queries whose rows the dialog edits.
    std::vector<TZfQuery*> QueriesEditadas() const;

    bool m_mostrado = false;
    std::vector<std::pair<QPointer<TZfQuery>, QVariantList>> m_carregado;
};
