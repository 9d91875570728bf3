/*
 * Builds the dialog's content area and a bottom bar whose F5 and F6 buttons follow their actions,
 * and runs every action through ExecutaAcao so that an error leaves the dialog open. At the first
 * show it snapshots the rows of every edited query: FormQuery first, then the other queries of the
 * record form's query manager. HaAlteracoes compares fresh snapshots with that one to decide
 * whether leaving asks about saving. Escape and the close box reach reject, which sends them
 * through Desiste until a save or cancel has set FCanClose.
 */
#include "forms/UZfFormEdit.h"

#include "data/ZfControllerQuery.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfModalResult.h"
#include "forms/ZfVerificacaoSaida.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TZfFormEdit::TZfFormEdit(QWidget* owner) : QDialog(owner)
{
    // Form is null when the owner is not a record form; FormQuery then stays null and Salvar and
    // Cancelar only close the dialog.
    Form = qobject_cast<TZfForm*>(owner);
    if (Form)
        FormQuery = Form->FormQuery;
    setObjectName(QStringLiteral("ZfFormEdit"));
    resize(663, 428);

    AcSalvar =
        NovaAcao("AcSalvar", QStringLiteral("Salvar"), Qt::Key_F5,
                 style()->standardIcon(QStyle::SP_DialogSaveButton), &TZfFormEdit::AcSalvarExecute);
    // F6 runs Desiste rather than AcCancelarExecute, so the cancel key asks first when something
    // changed.
    AcCancelar =
        NovaAcao("AcCancelar", QStringLiteral("Cancelar"), Qt::Key_F6,
                 style()->standardIcon(QStyle::SP_DialogCancelButton), &TZfFormEdit::Desiste);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Conteudo = new QWidget(this);
    Conteudo->setObjectName(QStringLiteral("Conteudo"));
    layout->addWidget(Conteudo, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(49);
    auto* barra = new QHBoxLayout(Panel1);
    barra->setContentsMargins(0, 0, 0, 0);
    pnFormBotoes = new QWidget(Panel1);
    pnFormBotoes->setObjectName(QStringLiteral("pnFormBotoes"));
    auto* botoes = new QHBoxLayout(pnFormBotoes);
    botoes->setContentsMargins(4, 3, 4, 3);
    // The button's default action gives it its text, icon and enabled state, so the buttons need
    // no wiring of their own.
    const auto novoBotao = [this](const char* nome, QAction* acao, int largura) {
        auto* botao = new QToolButton(pnFormBotoes);
        botao->setObjectName(QLatin1String(nome));
        botao->setDefaultAction(acao);
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        botao->setIconSize(QSize(20, 20));
        botao->setFixedSize(largura, 40);
        return botao;
    };
    btSalvar = novoBotao("btSalvar", AcSalvar, 102);
    btCancelar = novoBotao("btCancelar", AcCancelar, 105);
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    // The stretches on both sides keep the button pair centred in the bar.
    barra->addStretch(1);
    barra->addWidget(pnFormBotoes);
    barra->addStretch(1);
    layout->addWidget(Panel1);
}

QAction* TZfFormEdit::NovaAcao(const char* nome, const QString& titulo, Qt::Key tecla,
                               const QIcon& icone, void (TZfFormEdit::*executa)())
{
    const QString nomeTecla = QKeySequence(tecla).toString();
    auto* acao = new QAction(icone, titulo, this);
    acao->setObjectName(QLatin1String(nome));
    // The button text shows the title over the key name, for example "Salvar" then "F5".
    acao->setIconText(titulo + QLatin1Char('\n') + nomeTecla);
    acao->setShortcut(QKeySequence(tecla));
    // WindowShortcut makes the key work from any control inside the dialog's window.
    acao->setShortcutContext(Qt::WindowShortcut);
    addAction(acao);
    // The action runs inside ExecutaAcao, so an exception thrown by the operation stops it before
    // the dialog closes.
    connect(acao, &QAction::triggered, this,
            [this, executa] { ExecutaAcao([&] { (this->*executa)(); }); });
    return acao;
}

void TZfFormEdit::AcSalvarExecute()
{
    // When Salvar throws, FCanClose and done are never reached and the dialog stays open with the
    // typed data.
    if (Form)
        Form->Salvar();
    FCanClose = true;
    done(mrOk);
}

void TZfFormEdit::AcCancelarExecute()
{
    if (Form)
        Form->Cancelar();
    FCanClose = true;
    done(mrCancel);
}

void TZfFormEdit::Desiste()
{
    // With nothing changed the dialog cancels without asking.
    if (!HaAlteracoes()) {
        AcCancelarExecute();
        return;
    }
    const auto resposta =
        CaixaMensagem(this,
                      QStringLiteral("O Formulário possui informações que ainda não foram Salvas.\r"
                                     "Deseja Salvar essas inforrmações ?"),
                      QStringLiteral("Atenção !!!"), QMessageBox::Warning,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The Cancel answer, or closing the message box, matches neither branch, so the dialog stays
    // open and nothing runs.
    if (resposta == QMessageBox::Yes)
        AcSalvarExecute();
    else if (resposta == QMessageBox::No)
        AcCancelarExecute();
}

void TZfFormEdit::reject()
{
    // done() in AcSalvarExecute and AcCancelarExecute does not pass through reject. Only Escape
    // and the close box arrive here, and once FCanClose is set they close the dialog normally.
    if (FCanClose)
        QDialog::reject();
    else
        ExecutaAcao([this] { Desiste(); });
}

namespace {

// The values of the query's table columns, row by row, with the row count first; an empty
// text counts as no value. Selection marks and worked-out fields are no data of the rows.
QVariantList Retrato(const TZfQuery& query)
{
    QVariantList valores;
    // An inactive query gives an empty list, so a query opened after the snapshot counts as
    // changed.
    if (!query.Active())
        return valores;
    // The row count comes first, so an added or removed row changes the snapshot even when the
    // remaining values match.
    valores << query.RecordCount();
    // Values are gathered field by field, each field across all its rows. With 2 rows and fields A
    // and B the list is [2, A0, A1, B0, B1].
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TZfField& campo = query.Fields(i);
        if (campo.FieldKind() != fkData || campo.TabelaOrigem().isEmpty())
            continue;
        for (int linha = 0; linha < query.RecordCount(); ++linha) {
            const QVariant valor = campo.ValorNaLinha(linha);
            // A null and an empty text compare equal, so typing into a null field and erasing it
            // again is no change.
            const bool vazio = valor.isNull() ||
                               (valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
            valores << (vazio ? QVariant() : valor);
        }
    }
    return valores;
}

} // namespace

std::vector<TZfQuery*> TZfFormEdit::QueriesEditadas() const
{
    std::vector<TZfQuery*> queries;
    if (FormQuery)
        queries.push_back(FormQuery);
    if (Form && Form->FQueryManager) {
        const TZfQueryList& lista = Form->FQueryManager->Querys();
        // FormQuery is skipped here when the manager also holds it, so it is snapshotted only
        // once.
        for (int i = 0; i < lista.Count(); ++i)
            if (lista.Items(i) != FormQuery.data())
                queries.push_back(lista.Items(i));
    }
    return queries;
}

void TZfFormEdit::GuardaCarregado()
{
    m_carregado.clear();
    // Each snapshot is paired with a guarded pointer to its query; a query destroyed later is
    // skipped by HaAlteracoes.
    for (TZfQuery* query : QueriesEditadas())
        m_carregado.emplace_back(query, Retrato(*query));
}

void TZfFormEdit::ExecutaGravacaoImediata(const std::function<void()>& operacao)
{
    // The check runs before the operation. When changes were already pending, the old snapshot is
    // kept and leaving still asks. If the operation throws, the snapshot is not refreshed.
    const bool semAlteracoes = !HaAlteracoes();
    operacao();
    if (semAlteracoes)
        GuardaCarregado();
}

bool TZfFormEdit::HaAlteracoes() const
{
    // The active control is checked first, because a value it refuses may not have reached the
    // query yet.
    if (QWidget* foco = focusWidget())
        if (const TZfVerificacaoSaida* verificacao = TZfVerificacaoSaida::DoControle(foco);
            verificacao && !verificacao->Recusa().isEmpty())
            return true;
    // Only queries snapshotted at load are compared; a query added to the manager afterwards is
    // not.
    for (const auto& [query, valores] : m_carregado)
        if (query && Retrato(*query) != valores)
            return true;
    return false;
}

void TZfFormEdit::FormShow()
{
    if (Form)
        Form->UpdateControlFocus(Form->StatusForm());
}

void TZfFormEdit::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // m_mostrado limits the snapshot and the focus move to the first show; showing the dialog
    // again after hiding it keeps the original snapshot.
    if (!m_mostrado) {
        m_mostrado = true;
        GuardaCarregado();
        FormShow();
    }
}
