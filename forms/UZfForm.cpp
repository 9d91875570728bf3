/*
 * Builds a data-entry screen around one query: a "Dados" page with a toolbar, a grid bound to the
 * query and a status bar, and a "Filtros de Pesquisa" page with filter rows and the search action.
 * The current TStatusForm decides which actions are enabled, whether bound controls and filters
 * accept input, and what the status bar shows. Each operation (clear, search, include, alter,
 * save, cancel, delete, move) fires its before and after hooks, works through the query manager,
 * then sets the status and refreshes the screen. FormCreate must run after FormQuery and
 * TipoFormulario are set, because it creates the query manager and binds the grid; the operations
 * throw until then. Print, export and grid operations are single callables shared by every screen
 * in the process.
 */
#include "forms/UZfForm.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfControllerQuery.h"
#include "data/ZfQuery.h"
#include "data/ZfSQLTexto.h"
#include "forms/ZfDataLink.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFiltroUtils.h"
#include "forms/ZfFocaControle.h"
#include "forms/ZfInterfaceQuery.h"
#include "forms/ZfLarguraColunas.h"
#include "forms/ZfModalResult.h"
#include "forms/ZfRegistroTelas.h"
#include "forms/ZfVerificacaoSaida.h"
#include "forms/ZfVinculoCampo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown in two ways: as the status bar position while browsing an empty result, and as the error a
// search throws when it must find rows and finds none.
const QString NenhumRegistro = QStringLiteral("Não foram encontrados registros.");

// A function-local static, built on first use and shared by every screen. DefineImpressao replaces
// it for all of them, and while it is empty Imprimir does nothing and AcImprimir stays disabled.
TZfForm::TZfOperacaoForm& Impressao()
{
    static TZfForm::TZfOperacaoForm impressao;
    return impressao;
}

// Shared by every screen in the same way; while it is empty AcExportar is disabled and its trigger
// does nothing.
TZfForm::TZfOperacaoForm& Exportacao()
{
    static TZfForm::TZfOperacaoForm exportacao;
    return exportacao;
}

// The operation Planilha runs; while it is empty Planilha returns without touching the status.
TZfForm::TZfGradeForm& Grade()
{
    static TZfForm::TZfGradeForm grade;
    return grade;
}

// The bottom panel of a screen used modally: "&Salvar" and, 10 pixels to its
// right, "&Cancelar", 95 x 32 each, centred in the 52 pixels of height and as
// a pair across the width.
class TZfPainelModal : public QWidget
{
public:
    // The buttons get their size once, in the constructor; only their position changes on resize.
    static constexpr int Largura = 95;
    static constexpr int Altura = 32;
    static constexpr int Espaco = 10;

    explicit TZfPainelModal(QWidget* parent) : QWidget(parent)
    {
        // Fixed height, so the vertical centring in resizeEvent always uses 52 pixels: (52 - 32) /
        // 2 = 10 from the top.
        setFixedHeight(52);
        btSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
        btSalvar->setObjectName(QStringLiteral("btSalvarModal"));
        btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
        btCancelar->setObjectName(QStringLiteral("btCancelarModal"));
        for (QPushButton* botao : {btSalvar, btCancelar}) {
            // Neither button is auto-default, so it never becomes the default button just by
            // having the focus.
            botao->setAutoDefault(false);
            botao->resize(Largura, Altura);
        }
    }

    QPushButton* btSalvar;
    QPushButton* btCancelar;

protected:
    // Recentres the pair at every resize. For a width of 400, esquerda = (400 - (2*95 + 10)) / 2 =
    // 100, so Salvar starts at x 100 and Cancelar at 100 + 95 + 10 = 205, both at y 10.
    void resizeEvent(QResizeEvent* evento) override
    {
        QWidget::resizeEvent(evento);
        const int esquerda = (width() - (2 * Largura + Espaco)) / 2;
        const int topo = (height() - Altura) / 2;
        btSalvar->move(esquerda, topo);
        btCancelar->move(esquerda + Largura + Espaco, topo);
    }
};

// True in insert or edit. It keeps a grid click from moving the query while a row is being typed,
// and it tells Salvar whether the row must be put back into edit after a failure.
bool Editando(const TZfQuery& query)
{
    return query.State() == dsEdit || query.State() == dsInsert;
}

// The value a default placeholder stands for; the text itself when it is
// not one (placeholders count only as the whole value).
QString ResolveMarcador(const QString& valor)
{
    // The comparison is done upper-cased, so "%data_atual%" matches as well. When nothing matches,
    // the text is returned as given, not upper-cased.
    const QString marcador = valor.toUpper();
    if (marcador == QLatin1String("%CODIGO_USUARIO%"))
        return QString::number(UsuarioLogado.Id);
    if (marcador == QLatin1String("%LOGIN_USUARIO%"))
        return UsuarioLogado.Login;
    if (marcador == QLatin1String("%NOME_USUARIO%"))
        return UsuarioLogado.Nome;
    if (marcador == QLatin1String("%DATA_ATUAL%"))
        return fuDataServidor().toString(QStringLiteral("dd/MM/yyyy"));
    if (marcador == QLatin1String("%DATA_HORA%"))
        return fuDataHoraServidor().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (marcador == QLatin1String("%EMPRESA%"))
        return QString::number(UsuarioLogado.IdEmpresa);
    return valor;
}

} // namespace

// --- TZfCustomForm

TZfCustomForm::TZfCustomForm(QWidget* parent) : QWidget(parent)
{
    InstalaInterfaceQuery();
}

TZfCustomForm::~TZfCustomForm() = default;

// The old status is kept, so StatusForm_Anterior can report it. OnMudaStatusForm fires only on a
// real change and never for sfFechando. The actions are refreshed even when the status stays the
// same.
void TZfCustomForm::SetStatusForm(TStatusForm status)
{
    m_statusAnterior = m_status;
    m_status = status;
    if (m_status != m_statusAnterior && m_status != sfFechando)
        Dispara(OnMudaStatusForm);
    RefreshActions();
}

// A hook that is not set is skipped, so a screen assigns only the hooks it needs.
void TZfCustomForm::Dispara(const TZfEventoForm& evento)
{
    if (evento)
        evento(*this);
}

// --- TZfForm: layout

TZfForm::TZfForm(QWidget* parent) : TZfCustomForm(parent)
{
    setObjectName(QStringLiteral("ZfForm"));
    // Closing the screen deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Formulário Classe para Conexão DBX"));
    // The starting size; AlargaParaAsColunas may widen it later to fit the grid.
    resize(859, 513);
    MontaLayout();
}

TZfForm::~TZfForm() = default;

// Builds one action of the screen. Its icon text puts the title and the key name on two lines for
// the text-under-icon toolbars. The tooltip repeats the key in parentheses, and the trigger runs
// the body through ExecutaAcao.
QAction* TZfForm::NovaAcao(const char* nome, const QString& titulo, Qt::Key tecla,
                           const QIcon& icone, std::function<void()> executa)
{
    const QString nomeTecla = QKeySequence(tecla).toString();
    auto* acao = new QAction(icone, titulo, this);
    acao->setObjectName(QLatin1String(nome));
    acao->setIconText(titulo + QLatin1Char('\n') + nomeTecla);
    acao->setToolTip(titulo + QStringLiteral(" (") + nomeTecla + QLatin1Char(')'));
    acao->setShortcut(QKeySequence(tecla));
    // Each screen is one sub-window: its keys act only while it has the focus.
    acao->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acao);
    // The body is moved into the lambda, so each action owns its own copy.
    connect(acao, &QAction::triggered, this,
            [executa = std::move(executa)] { ExecutaAcao(executa); });
    return acao;
}

// The actions are created before the toolbars because both pages show them. AcIncluir appears on
// both toolbars, so enabling or disabling it affects both pages at once.
void TZfForm::MontaLayout()
{
    QStyle* estilo = style();
    const auto icone = [estilo](QStyle::StandardPixmap p) {
        return estilo->standardIcon(p);
    };

    AcIncluir = NovaAcao("AcIncluir", QStringLiteral("Incluir"), Qt::Key_F2,
                         icone(QStyle::SP_FileIcon), [this] { Incluir(); });
    AcAlterar = NovaAcao("AcAlterar", QStringLiteral("Alterar"), Qt::Key_F3,
                         icone(QStyle::SP_FileDialogContentsView), [this] {
                             // Alterar and Excluir refuse to start without an active, non-empty
                             // query. Incluir has no such check.
                             if (!FormQuery || !FormQuery->Active() || FormQuery->IsEmpty())
                                 throw EZfErro(QStringLiteral("Selecione um registro!"));
                             Alterar();
                         });
    AcExcluir = NovaAcao(
        "AcExcluir", QStringLiteral("Excluir"), Qt::Key_F4, icone(QStyle::SP_TrashIcon), [this] {
            if (!FormQuery || !FormQuery->Active() || FormQuery->IsEmpty())
                throw EZfErro(QStringLiteral("Não existe registro para ser excluido!"));
            Excluir();
        });
    AcImprimir = NovaAcao("AcImprimir", QStringLiteral("Imprimir"), Qt::Key_F7,
                          icone(QStyle::SP_FileDialogDetailedView), [this] { Imprimir(); });
    AcExportar = NovaAcao("AcExportar", QStringLiteral("Exportar"), Qt::Key_F8,
                          icone(QStyle::SP_DialogSaveButton), [this] {
                              if (Exportacao())
                                  Exportacao()(*this);
                          });
    // The status bar is refreshed here rather than inside Limpar and Pesquisar, which is why
    // PesquisarAoAbrir makes the same two calls itself.
    AcLimpar = NovaAcao("AcLimpar", QStringLiteral("Limpar"), Qt::Key_F9,
                        icone(QStyle::SP_DialogResetButton), [this] {
                            Limpar();
                            RefreshActions();
                            RefreshStatusBar();
                        });
    AcPesquisar = NovaAcao("AcPesquisar", QStringLiteral("Carregar Dados"), Qt::Key_F10,
                           icone(QStyle::SP_BrowserReload), [this] {
                               Pesquisar();
                               RefreshActions();
                               RefreshStatusBar();
                           });

    // Shared look of both toolbars: fixed in place, 24-pixel icons with the text below them, and
    // at least 65 pixels tall.
    const auto novaBarra = [this](const char* nome, QWidget* pagina) {
        auto* barra = new QToolBar(pagina);
        barra->setObjectName(QLatin1String(nome));
        barra->setMovable(false);
        barra->setFloatable(false);
        barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        barra->setIconSize(QSize(24, 24));
        barra->setMinimumHeight(65);
        return barra;
    };

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    // Document mode tabs. Dados is added first (index 0) and Filtros second; the operations switch
    // between the two with setCurrentWidget.
    PageFormMain = new QTabWidget(this);
    PageFormMain->setObjectName(QStringLiteral("PageFormMain"));
    PageFormMain->setDocumentMode(true);
    principal->addWidget(PageFormMain);
    // The page that held the focus may just have been hidden: the focus
    // stays with the screen, never wanders off to the main window.
    connect(PageFormMain, &QTabWidget::currentChanged, this, [this] { FocaNaTela(); });

    TsDados = new QWidget(PageFormMain);
    TsDados->setObjectName(QStringLiteral("TsDados"));
    auto* dados = new QVBoxLayout(TsDados);
    dados->setContentsMargins(0, 0, 0, 0);
    dados->setSpacing(0);
    sToolBar1 = novaBarra("sToolBar1", TsDados);
    sToolBar1->addAction(AcIncluir);
    sToolBar1->addAction(AcAlterar);
    sToolBar1->addAction(AcExcluir);
    sToolBar1->addSeparator();
    sToolBar1->addAction(AcImprimir);
    sToolBar1->addAction(AcExportar);
    sToolBar1->addSeparator();
    sToolBar1->addAction(AcLimpar);
    dados->addWidget(sToolBar1);

    // Read-only grid that selects one whole row at a time. Row height is fixed at the font height
    // plus 6 pixels.
    GridZfForm = new QTableView(TsDados);
    GridZfForm->setObjectName(QStringLiteral("GridZfForm"));
    GridZfForm->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridZfForm->setSelectionMode(QAbstractItemView::SingleSelection);
    GridZfForm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridZfForm->setAlternatingRowColors(true);
    GridZfForm->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridZfForm->horizontalHeader()->setHighlightSections(false);
    GridZfForm->horizontalHeader()->setStretchLastSection(true);
    GridZfForm->verticalHeader()->setDefaultSectionSize(GridZfForm->fontMetrics().height() + 6);
    GridZfForm->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Double click alters the row under it, without the "Selecione um registro!" check.
    connect(GridZfForm, &QTableView::doubleClicked, this,
            [this] { ExecutaAcao([this] { Alterar(); }); });
    dados->addWidget(GridZfForm, 1);

    StatusBarZfForm = new QStatusBar(TsDados);
    StatusBarZfForm->setObjectName(QStringLiteral("StatusBarZfForm"));
    StatusBarZfForm->setSizeGripEnabled(false);
    // Two labels: the record total (at least 300 pixels wide) and the "current/total" position.
    m_lbTotal = new QLabel(StatusBarZfForm);
    m_lbTotal->setMinimumWidth(300);
    m_lbPosicao = new QLabel(StatusBarZfForm);
    m_lbPosicao->setMinimumWidth(50);
    StatusBarZfForm->addWidget(m_lbTotal);
    StatusBarZfForm->addWidget(m_lbPosicao);
    dados->addWidget(StatusBarZfForm);

    TsFiltros = new QWidget(PageFormMain);
    TsFiltros->setObjectName(QStringLiteral("TsFiltros"));
    auto* filtros = new QVBoxLayout(TsFiltros);
    filtros->setContentsMargins(0, 0, 0, 0);
    sToolBar2 = novaBarra("sToolBar2", TsFiltros);
    sToolBar2->addAction(AcIncluir);
    // A blank 40-pixel gap separates Incluir from the search action on the filter toolbar.
    auto* separador = new QWidget(sToolBar2);
    separador->setFixedWidth(40);
    sToolBar2->addWidget(separador);
    sToolBar2->addAction(AcPesquisar);
    // The tool button the toolbar created for AcPesquisar, given a name so it can be found by its
    // object name.
    btPesquisar = qobject_cast<QToolButton*>(sToolBar2->widgetForAction(AcPesquisar));
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    filtros->addWidget(sToolBar2);
    // Filter rows added by AdicionaFiltro go here, with right-aligned labels and fields kept at
    // their size hint. The trailing stretch keeps the rows at the top of the page.
    m_layoutFiltros = new QFormLayout();
    m_layoutFiltros->setContentsMargins(16, 12, 16, 12);
    m_layoutFiltros->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_layoutFiltros->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    filtros->addLayout(m_layoutFiltros);
    filtros->addStretch(1);

    PageFormMain->addTab(TsDados, QStringLiteral("Dados"));
    PageFormMain->addTab(TsFiltros, QStringLiteral("Filtros de Pesquisa"));
}

// The filter becomes a child of TsFiltros, the page whose filters Pesquisa and Limpar hand to
// MontaSQLFiltros and LimpaFiltros.
void TZfForm::AdicionaFiltro(const QString& rotulo, TZfFiltro* filtro)
{
    m_layoutFiltros->addRow(rotulo, filtro);
}

// Needs the model that LigaGrade creates, so it can only be called after FormCreate on a screen
// with a query. Columns whose LarguraCaracteres is zero or less keep the width they have.
void TZfForm::DefineColunasGrade(std::vector<TZfColunaGrade> colunas)
{
    if (!m_modelo)
        throw EZfErro(QStringLiteral("A grade só recebe colunas depois da criação do formulário."));
    m_modelo->DefineColunas(std::move(colunas));
    // A column is never narrower than its caption.
    const QFontMetrics metricas = GridZfForm->fontMetrics();
    // The width is the larger of characters × average width + 12 and caption width + 16. Example:
    // 10 characters at 7 pixels give 82, a caption of 100 pixels gives 116, so the column gets
    // 116.
    for (int i = 0; i < static_cast<int>(m_modelo->Colunas().size()); ++i)
        if (const int largura = m_modelo->Coluna(i).LarguraCaracteres; largura > 0)
            GridZfForm->setColumnWidth(
                i, std::max(largura * metricas.averageCharWidth() + 12,
                            metricas.horizontalAdvance(
                                m_modelo->headerData(i, Qt::Horizontal).toString()) +
                                16));
    AlargaParaAsColunas();
}

// The screen opens wide enough to show every column of its grid, as far as
// the screen allows.
void TZfForm::AlargaParaAsColunas()
{
    const QHeaderView* cabecalho = GridZfForm->horizontalHeader();
    // The width the grid needs: every column, the row header, the frame on both sides and room for
    // a vertical scroll bar.
    const int colunas = cabecalho->length() + GridZfForm->verticalHeader()->sizeHint().width() +
                        2 * GridZfForm->frameWidth() +
                        GridZfForm->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The page frame around the grid.
    constexpr int Moldura = 24;
    // The screen never shrinks, and it is capped at the screen's available width less 40. Example:
    // width 859 with columns needing 1200 gives 1224; on an area 1366 wide the cap is 1326, so
    // falta is 1224 - 859 = 365.
    int largura = std::max(width(), colunas + Moldura);
    if (const QScreen* tela = QApplication::primaryScreen())
        largura = std::min(largura, tela->availableGeometry().width() - 40);
    const int falta = largura - width();
    if (falta <= 0)
        return;
    // Inside the main window it is the sub-window that grows, within the
    // area from its left edge on.
    auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!janela || !janela->mdiArea()) {
        resize(largura, height());
        return;
    }
    // The sub-window can grow only up to the right edge of the area's viewport, measured from its
    // own x. When that leaves no more room than it has now, nothing changes.
    const int area = janela->mdiArea()->viewport()->width() - janela->x();
    if (const int nova = std::min(janela->width() + falta, area); nova > janela->width())
        janela->resize(nova, janela->height());
}

// The new operation is seen by each screen the next time it refreshes its actions.
void TZfForm::DefineImpressao(TZfOperacaoForm impressao)
{
    Impressao() = std::move(impressao);
}

void TZfForm::DefineExportacao(TZfOperacaoForm exportacao)
{
    Exportacao() = std::move(exportacao);
}

void TZfForm::DefineGrade(TZfGradeForm grade)
{
    Grade() = std::move(grade);
}

// --- Creation and close

void TZfForm::FormCreate()
{
    ExibeMsgExclusao = true;
    InicializaFormulario();
    if (TipoFormulario != tfBasico)
        Limpar();
}

// Basic screens may have no query. All other types must have a query with a valid connection, or
// creation throws. A query manager and the grid binding are set up only when a query exists.
void TZfForm::InicializaFormulario()
{
    if (TipoFormulario == tfBasico) {
        ShowPrintForm = true;
    } else {
        if (!FormQuery)
            throw EZfErro(QStringLiteral(
                "O formulário não pode ser inicializado sem referenciar uma tabela."));
        if (!FormQuery->Connection().isValid())
            throw EZfErro(QStringLiteral("Formquery sem Connection"));
    }
    // A basic screen may still have a query; then the operations work on it too.
    if (FormQuery) {
        FQueryManager = std::make_unique<TZfQueryManager>(FormQuery);
        LigaGrade();
    }
}

// Guard at the start of every operation that needs the query. It throws the same message as a
// failed creation.
void TZfForm::ExigeQuery() const
{
    if (!FormQuery || !FQueryManager)
        throw EZfErro(
            QStringLiteral("O formulário não pode ser inicializado sem referenciar uma tabela."));
}

// The model reports the query's current row. m_sincronizandoGrade stays true while the grid
// follows that row, so the resulting currentRowChanged does not reach SegueLinhaDaGrade and move
// the query again. The grid selection follows only while browsing; otherwise only the position
// label changes.
void TZfForm::LigaGrade()
{
    m_modelo = new TZfQueryModel(FormQuery, this);
    GridZfForm->setModel(m_modelo);
    AcompanhaLarguraDoConteudo(GridZfForm);
    connect(m_modelo, &TZfQueryModel::LinhaAtualMudou, this, [this](int linha) {
        m_sincronizandoGrade = true;
        if (linha >= 0 && EstadoDeNavegacao(StatusForm()))
            GridZfForm->selectRow(linha);
        m_sincronizandoGrade = false;
        // While browsing, an include or a delete changed the count as well.
        if (EstadoDeNavegacao(StatusForm()))
            RefreshStatusBar();
        else
            MostraPosicao();
    });
    connect(GridZfForm->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { SegueLinhaDaGrade(); });
}

void TZfForm::showEvent(QShowEvent* evento)
{
    TZfCustomForm::showEvent(evento);
    FocaNaTela();
}

// The screen's keys act only while the focus is inside it: when it opens and
// when a dialog over it closes, the focus goes to its grid while browsing,
// else to ControlFocus or the first control of the page shown.
void TZfForm::FocaNaTela()
{
    if (!isVisible())
        return;
    const QWidget* foco = QApplication::focusWidget();
    // When the focus is already on a visible widget of this screen, it is left where it is.
    if (foco && foco->isVisible() && (foco == this || isAncestorOf(foco)))
        return;
    if (EstadoDeNavegacao(StatusForm()) && GridZfForm->isVisible()) {
        GridZfForm->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ControlFocus && ControlFocus->isVisible()) {
        FocaControle(ControlFocus);
        return;
    }
    QWidget* pagina = PageFormMain->currentWidget();
    // Walks the focus chain from the page to the first visible, enabled, tab-focusable descendant.
    // When there is none, the screen itself takes the focus.
    for (QWidget* w = pagina->nextInFocusChain(); w && w != pagina; w = w->nextInFocusChain())
        if (pagina->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    setFocus(Qt::OtherFocusReason);
}

void TZfForm::closeEvent(QCloseEvent* evento)
{
    // The status is set to sfFechando first, so OnMudaStatusForm does not fire. The query manager
    // is released before the base close handling runs.
    SetStatusForm(sfFechando);
    FQueryManager.reset();
    TZfCustomForm::closeEvent(evento);
}

// --- Status

int TZfForm::RegAtual() const
{
    // 0 when there is no active query; a negative RecNo is also reported as 0.
    return FormQuery && FormQuery->Active() ? std::max(FormQuery->RecNo(), 0) : 0;
}

int TZfForm::TotalRegistros() const
{
    return FormQuery && FormQuery->Active() ? std::max(FormQuery->RecordCount(), 0) : 0;
}

// Include, alter and delete are driven by the status only on registration screens. Query screens
// always disable them, and basic screens leave them as they are. Print and export need browsing
// plus a defined operation, and search is possible only from sfLimpo.
void TZfForm::RefreshActions()
{
    const TStatusForm status = StatusForm();
    const bool navegando = EstadoDeNavegacao(status);
    if (TipoFormulario == tfCadastro) {
        AcIncluir->setEnabled(navegando || status == sfLimpo);
        AcAlterar->setEnabled(navegando);
        AcExcluir->setEnabled(navegando);
    } else if (TipoFormulario == tfConsulta) {
        AcIncluir->setEnabled(false);
        AcAlterar->setEnabled(false);
        AcExcluir->setEnabled(false);
    }
    AcImprimir->setEnabled(navegando && static_cast<bool>(Impressao()));
    AcExportar->setEnabled(navegando && static_cast<bool>(Exportacao()));
    AcPesquisar->setEnabled(status == sfLimpo);
}

void TZfForm::RefreshStatusBar()
{
    // Outside browsing the total reads 0, whatever the query holds.
    const int total = EstadoDeNavegacao(StatusForm()) ? TotalRegistros() : 0;
    m_lbTotal->setText(QStringLiteral("Total de Registros: ") + QString::number(total));
    MostraPosicao();
}

void TZfForm::MostraPosicao()
{
    QString posicao;
    // While browsing the label shows, for example, "3/20", or NenhumRegistro when the query is
    // empty. In every other status it is blank.
    if (EstadoDeNavegacao(StatusForm()))
        posicao = TotalRegistros() > 0
                      ? QStringLiteral("%1/%2").arg(RegAtual()).arg(TotalRegistros())
                      : NenhumRegistro;
    m_lbPosicao->setText(posicao);
}

void TZfForm::RefreshControls()
{
    // Controls accept input only when EstadoDeNavegacao does not hold for the status. Every child
    // widget goes through AplicaEditavel before the AposRefreshControls hook fires.
    const bool editavel = !EstadoDeNavegacao(StatusForm());
    for (QWidget* controle : findChildren<QWidget*>())
        AplicaEditavel(controle, editavel);
    Dispara(AposRefreshControls);
}

// Data-bound controls and filters follow the screen: check boxes become
// read-only, memos stay enabled and read-only, the others are disabled.
void TZfForm::AplicaEditavel(QWidget* controle, bool editavel)
{
    // Filters are enabled or disabled by the same rule whether or not they are bound, so they are
    // disabled while browsing.
    if (qobject_cast<TZfFiltro*>(controle)) {
        controle->setEnabled(editavel);
        return;
    }
    // Widgets that QueryVinculada does not link to a query are never changed here.
    if (!QueryVinculada(controle))
        return;
    if (auto* botao = qobject_cast<QAbstractButton*>(controle); botao && botao->isCheckable()) {
        // Check boxes stop taking clicks and focus instead of being disabled.
        botao->setAttribute(Qt::WA_TransparentForMouseEvents, !editavel);
        botao->setFocusPolicy(editavel ? Qt::StrongFocus : Qt::NoFocus);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(controle)) {
        memo->setEnabled(true);
        memo->setReadOnly(!editavel);
    } else if (auto* rico = qobject_cast<QTextEdit*>(controle)) {
        rico->setEnabled(true);
        rico->setReadOnly(!editavel);
    } else {
        controle->setEnabled(editavel);
    }
}

void TZfForm::prRefreshEdits()
{
    // Every data link shows its field again; called after moves and searches, when the row changed
    // under the controls.
    for (TZfDataLink* vinculo : findChildren<TZfDataLink*>())
        vinculo->Mostra();
}

// The status argument is not used. The hook runs first, so it can change ControlFocus before the
// focus moves.
void TZfForm::UpdateControlFocus(TStatusForm)
{
    Dispara(AntesChangeFocus);
    if (ControlFocus && isVisible())
        FocaControle(ControlFocus);
}

// --- Search and clear

void TZfForm::Limpar()
{
    // The status becomes sfLimpo before the queries are touched, and SQLPesquisa is emptied, so
    // the next search rebuilds its conditions from the filters alone.
    ExigeQuery();
    ShowPrintForm = true;
    FormQuery->SQLPesquisa.clear();
    Dispara(AntesLimpar);
    SetStatusForm(sfLimpo);
    try {
        FQueryManager->CloseQuerys();
        FQueryManager->OpenEmptyQuerys();
        FQueryManager->InsertAndClearFieldsQuerys();
        LimpaFiltros(TsFiltros);
        PageFormMain->setCurrentWidget(TsFiltros);
        RefreshControls();
        Dispara(AposLimpar);
        UpdateControlFocus(StatusForm());
    } catch (...) {
        // The server may be away: the queries are closed, and the filters
        // stay ready for the search that reopens them once it is back.
        VoltaAosFiltros();
        throw;
    }
}

// Leaves the screen cleared on the filter page without touching the queries; used when reopening
// them failed.
void TZfForm::VoltaAosFiltros()
{
    SetStatusForm(sfLimpo);
    PageFormMain->setCurrentWidget(TsFiltros);
    RefreshControls();
}

void TZfForm::Pesquisar()
{
    Pesquisa(true);
}

// Used when a screen opens: an empty result is shown as an empty grid instead of raising
// NenhumRegistro.
void TZfForm::PesquisarAoAbrir()
{
    Pesquisa(false);
    RefreshActions();
    RefreshStatusBar();
}

void TZfForm::Pesquisa(bool exigeRegistros)
{
    ExigeQuery();
    const bool navegando = EstadoDeNavegacao(StatusForm());
    // A new search starts from the design SQL, merging the filter and company conditions into
    // SQLPesquisa. While already browsing, the current SQL is reopened as it stands, which
    // refreshes the result.
    if (!navegando) {
        FormQuery->SetSQL(FormQuery->SQLDesign());
        FormQuery->SQLPesquisa = AdicionaCondicaoSQL(
            FormQuery->SQLPesquisa, MontaSQLFiltros(TsFiltros), false, QStringLiteral("AND"));
        if (!CampoEmpresa.isEmpty())
            FormQuery->SQLPesquisa = AdicionaCondicaoSQL(
                FormQuery->SQLPesquisa, CampoEmpresa + QStringLiteral(" = :ID_EMPRESA"), false,
                QStringLiteral("AND"));
    }
    // When the active control cannot be left, EZfAbort is thrown before the hook runs and before
    // the query changes.
    if (!SaiDoControleAtivo())
        throw EZfAbort();
    if (!navegando)
        Dispara(AntesPesquisar);
    try {
        if (!navegando)
            FormQuery->SetSQL(AdicionaCondicaoSQL(FormQuery->SQL(), FormQuery->SQLPesquisa, true,
                                                  QStringLiteral("AND")));
        // The company parameter is set on every open, the reopen of a browsed result included.
        ParametroEmpresa();
        FQueryManager->CloseQuerys();
        FQueryManager->OpenQuerys();
        // Only Pesquisar demands rows; its error lands in the catch below and clears the screen.
        if (exigeRegistros && FormQuery->IsEmpty())
            throw EZfErro(NenhumRegistro);
        SetStatusForm(sfPesquisando);
        RefreshControls();
        prRefreshEdits();
        Dispara(AposPesquisar);
        PageFormMain->setCurrentWidget(TsDados);
        // The grid is 0-based and RecNo is 1-based, so record 1 selects grid row 0.
        GridZfForm->selectRow(FormQuery->RecNo() - 1);
        // Columns grown to what they show: the window grows with them.
        AlargaParaAsColunas();
    } catch (...) {
        // The status drops to sfInicializado before the clear, which then sets sfLimpo.
        SetStatusForm(sfInicializado);
        // The search's own error is the one shown; when the clear fails as
        // well (the server is away, a hook of the screen reads from it), the
        // filters are still left ready to search again.
        try {
            Limpar();
        } catch (...) {
            VoltaAosFiltros();
        }
        throw;
    }
}

// The company parameter is always the signed-in user's company: a screen
// cannot reach another company's rows by forgetting to set it.
void TZfForm::ParametroEmpresa()
{
    // A query without an ID_EMPRESA parameter is left untouched.
    if (TZfParam* empresa = FormQuery->FindParam(QStringLiteral("ID_EMPRESA")))
        empresa->SetValue(UsuarioLogado.IdEmpresa);
}

// --- Include, alter, save, cancel

// A new row of a screen kept to one company always belongs to the user's.
void TZfForm::MarcaEmpresa()
{
    if (CampoEmpresa.isEmpty())
        return;
    // The field name is the part after the last dot, trimmed: "C.ID_EMPRESA" gives "ID_EMPRESA",
    // and a name without a dot is used whole. No such field means no change.
    if (TZfField* empresa =
            FormQuery->FindField(CampoEmpresa.section(QLatin1Char('.'), -1).trimmed()))
        empresa->SetValue(UsuarioLogado.IdEmpresa);
}

// The edit screen named by the query's Formulario opens modally with this screen as owner. The
// focus comes back here once it closes.
void TZfForm::AbreDialogoEdicao()
{
    AbreFormularioModal(FormQuery->Formulario, this);
    FocaNaTela();
}

void TZfForm::Incluir()
{
    ExigeQuery();
    Dispara(AntesIncluir);
    const TStatusForm anterior = StatusForm();
    try {
        // Starting from a cleared screen, the empty row Limpar prepared is dropped and the queries
        // are refreshed before inserting.
        if (anterior == sfLimpo) {
            FQueryManager->EmptyDataSetQuerys();
            FQueryManager->RefreshQuerys(false);
        }
        FormQuery->Insert();
        setValorPadrao(*FormQuery);
        // The company is written after the defaults, so a default value cannot replace it.
        MarcaEmpresa();
        FQueryManager->SetKeyQuery(*FormQuery, QStringLiteral("0"));
        SetStatusForm(sfNovo);
        Dispara(AposIncluir);
        RefreshActions();
        // The edit screen opens inside the try, so an exception raised while it is open also rolls
        // the new row back.
        AbreDialogoEdicao();
    } catch (...) {
        // A failure coming from a cleared screen clears it again; otherwise the earlier status and
        // control state come back.
        FQueryManager->CancelUpdates();
        if (anterior == sfLimpo) {
            Limpar();
        } else {
            SetStatusForm(anterior);
            RefreshControls();
        }
        throw;
    }
}

void TZfForm::Alterar()
{
    ExigeQuery();
    Dispara(AntesAlterar);
    const TStatusForm anterior = StatusForm();
    try {
        // The status changes before Edit, so hooks and refreshes during RefreshBranchs already see
        // sfAlterando. RefreshBranchs gets true on every screen type except query screens.
        SetStatusForm(sfAlterando);
        FQueryManager->RefreshBranchs(TipoFormulario != tfConsulta);
        FormQuery->Edit();
        RefreshControls();
        // Child controls accept input only while the current child query has rows.
        if (FilhaAtual())
            LockChildControls(!FilhaAtual()->IsEmpty());
        Dispara(AposAlterar);
        AbreDialogoEdicao();
    } catch (...) {
        FQueryManager->RevertRecordQuerys();
        SetStatusForm(anterior);
        RefreshControls();
        throw;
    }
    // Runs only after the edit screen closed without an exception.
    Dispara(DepoisAlterar);
}

void TZfForm::FormQueryAutoPost()
{
    // A row still in insert is posted and reopened in edit before the fields are validated and the
    // queries are posted.
    if (FormQuery->State() == dsInsert) {
        FormQuery->Post();
        FormQuery->Edit();
    }
}

void TZfForm::Salvar()
{
    ExigeQuery();
    // Validation and the active-control check throw before AntesSalvar, so that hook runs only for
    // a row that passed them.
    if (!SaiDoControleAtivo())
        throw EZfErro(QStringLiteral("Falha ao sair do Controle Ativo!"));
    FormQueryAutoPost();
    FQueryManager->ValidateFieldsQuerys();
    Dispara(AntesSalvar);
    try {
        // New keys are generated only for a new row, and before the post.
        if (StatusForm() == sfNovo)
            FQueryManager->UpdateKeys();
        FQueryManager->PostQuerys();
        Dispara(AposAtualizarChave);
        // The transaction covers only ApplyUpdates and the AntesCommit hook. Once Commit is
        // called, CommitUpdates marks the cached changes as applied.
        TZfTransacao transacao;
        FQueryManager->ApplyUpdates();
        Dispara(AntesCommit);
        transacao.Commit();
        FQueryManager->CommitUpdates();
        SetStatusForm(sfPesquisando);
        RefreshControls();
        Dispara(AposSalvar);
        FQueryManager->RefreshBranchs(false);
    } catch (...) {
        // The transaction guard rolled back; the typed row stays for another try.
        if (StatusForm() != sfPesquisando && !Editando(*FormQuery))
            FormQuery->Edit();
        throw;
    }
    Dispara(DepoisSalvar);
    // Modal use closes the screen only after a successful save.
    if (FormModal)
        Dispara(ModalClose);
}

// Saves, then starts the next new row; the include never starts when the save throws.
void TZfForm::Continua()
{
    Salvar();
    Incluir();
}

void TZfForm::Cancelar()
{
    ExigeQuery();
    Dispara(AntesCancelar);
    // A row being included on a cleared screen is dropped by clearing the screen again.
    if (StatusForm_Anterior() == sfLimpo) {
        Limpar();
    } else {
        FQueryManager->RevertRecordQuerys();
        FQueryManager->CancelUpdates();
        const TStatusForm anterior = StatusForm_Anterior();
        SetStatusForm(anterior);
        // SetStatusForm recorded the edit status as the previous one, so it is set back. Example:
        // browsing with sfPesquisando, Alterar gives sfAlterando; Cancelar restores sfPesquisando
        // and, with this call, leaves sfPesquisando as the previous status too.
        DefineStatusAnterior(anterior);
        RefreshControls();
        LockChildControls(false);
        FQueryManager->RefreshBranchs(false);
    }
    Dispara(AposCancelar);
}

// --- Delete

void TZfForm::Excluir()
{
    ExigeQuery();
    // The question defaults to No. With ExibeMsgExclusao false the row is deleted without asking.
    if (ExibeMsgExclusao &&
        CaixaMensagem(this,
                      QStringLiteral("Deseja realmente Excluir permanentemente o registro atual?"),
                      QStringLiteral("Confirma?"), QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    Dispara(AntesExcluir);
    try {
        {
            // The transaction lives in its own block, so it is committed or rolled back before
            // CommitUpdates runs. AposExcluir runs before the commit, and a failure there rolls
            // the delete back.
            TZfTransacao transacao;
            FormQuery->Delete();
            FQueryManager->ApplyUpdates();
            Dispara(AposExcluir);
            transacao.Commit();
        }
        FQueryManager->CommitUpdates();
        FQueryManager->RefreshQuerys(false);
        // A delete that emptied the result clears the screen.
        if (!FormQuery->IsEmpty())
            SetStatusForm(sfPesquisando);
        else
            Limpar();
    } catch (...) {
        // Any failure restores the row and the earlier status through Cancelar before the error
        // goes on.
        Cancelar();
        throw;
    }
    Dispara(DepoisExcluir);
}

// --- Navigation and print

// Moves with the bound controls suspended (unless a caller already suspended
// them, so that nested suspensions stay balanced) and sets the status the
// move reached; on error the previous status comes back.
void TZfForm::Navega(const TZfEventoForm& antes, const std::function<TStatusForm()>& move,
                     const TZfEventoForm& apos)
{
    ExigeQuery();
    Dispara(antes);
    const TStatusForm anterior = StatusForm();
    // DisableControls and EnableControls run only when the controls were not already suspended by
    // a caller.
    const bool suspende = !FormQuery->ControlsDisabled();
    if (suspende)
        FormQuery->DisableControls();
    try {
        SetStatusForm(move());
    } catch (...) {
        if (suspende)
            FormQuery->EnableControls();
        SetStatusForm(anterior);
        throw;
    }
    if (suspende)
        FormQuery->EnableControls();
    prRefreshEdits();
    Dispara(apos);
}

void TZfForm::Primeiro()
{
    Navega(
        AntesPrimeiro,
        [this] {
            FormQuery->First();
            return sfPrimeiro;
        },
        AposPrimeiro);
}

void TZfForm::Ultimo()
{
    Navega(
        AntesUltimo,
        [this] {
            FormQuery->Last();
            return sfUltimo;
        },
        AposUltimo);
}

// One step, then a look one row further: hitting the end there means the
// step reached the last row.
void TZfForm::Proximo()
{
    Navega(
        AntesProximo,
        [this] {
            // Example with 10 rows. From row 8: step to 9, the look reaches 10, so the query
            // returns to 9 with sfPesquisando. From row 9: step to 10, the look hits the end, so
            // the query stays on 10 with sfUltimo.
            FormQuery->Next();
            const int passo = FormQuery->RecNo();
            FormQuery->Next();
            if (FormQuery->Eof()) {
                FormQuery->Last();
                return sfUltimo;
            }
            FormQuery->SetRecNo(passo);
            return sfPesquisando;
        },
        AposProximo);
}

void TZfForm::Anterior()
{
    Navega(
        AntesAnterior,
        [this] {
            // The mirror of Proximo: from row 2 the step reaches 1, the look hits the start, and
            // the status becomes sfPrimeiro.
            FormQuery->Prior();
            const int passo = FormQuery->RecNo();
            FormQuery->Prior();
            if (FormQuery->Bof()) {
                FormQuery->First();
                return sfPrimeiro;
            }
            FormQuery->SetRecNo(passo);
            return sfPesquisando;
        },
        AposAnterior);
}

// A click on the grid moves the query to that row while browsing.
void TZfForm::SegueLinhaDaGrade()
{
    // Ignored while the grid is following the query, outside browsing, and while a row is being
    // typed.
    if (m_sincronizandoGrade || !EstadoDeNavegacao(StatusForm()) || Editando(*FormQuery))
        return;
    const int linha = GridZfForm->currentIndex().row();
    // Grid row 4 is record 5; the query moves only when it is not already there.
    if (linha >= 0 && linha + 1 != FormQuery->RecNo())
        ExecutaAcao([this, linha] { FormQuery->SetRecNo(linha + 1); });
}

void TZfForm::Imprimir()
{
    // With printing turned off or no print operation, neither print hook runs.
    if (!ShowPrintForm || !Impressao())
        return;
    Dispara(AntesImprimir);
    Impressao()(*this);
    Dispara(AposImprimir);
}

void TZfForm::Planilha()
{
    ExigeQuery();
    if (!Grade())
        return;
    Grade()(*this);
    if (TipoFormulario == tfBasico)
        return;
    // The status is recomputed from the position, with the last row tested first. A single row (1
    // of 1) and an empty result (0 of 0) both give sfUltimo.
    if (RegAtual() == TotalRegistros())
        SetStatusForm(sfUltimo);
    else if (RegAtual() == 1)
        SetStatusForm(sfPrimeiro);
    else
        SetStatusForm(sfPesquisando);
    prRefreshEdits();
}

// --- Child rows

TZfQuery* TZfForm::ExigeFilha() const
{
    // Throws when no child query is selected, so the callers can use the result without a null
    // check.
    if (!FilhaAtual())
        throw EZfErro(QStringLiteral("A propriedade FilhaAtual não foi instanciada!"));
    return FilhaAtual();
}

// The child being left is validated and posted while the main row is edited.
void TZfForm::SetFilhaAtual(TZfQuery* filha)
{
    const TStatusForm status = StatusForm();
    const bool editando = status == sfNovo || status == sfAlterando;
    if (TZfQuery* atual = FilhaAtual(); atual && editando) {
        // A child fails only when it has ValidaCamposRequeridos set; the EZfAbort then leaves
        // FilhaAtual unchanged.
        if (atual->ValidaCamposRequeridos && !atual->fuValidaCamposRequeridos(true))
            throw EZfAbort();
        PostaSeEditando(*atual);
    }
    TZfCustomForm::SetFilhaAtual(filha);
    // The new child's controls accept input only when it has rows, while editing or on a cleared
    // screen; field locks apply only while editing. Otherwise they are locked.
    if (filha && (editando || status == sfLimpo)) {
        LockChildControls(!filha->IsEmpty());
        if (editando)
            ExecuteLockFields(this, filha->GetTableName());
    } else {
        LockChildControls(false);
    }
}

QList<QWidget*> TZfForm::ChildControls() const
{
    // Controls bound to a query other than FormQuery that the query manager locates. Empty without
    // a query or a manager.
    QList<QWidget*> controles;
    if (!FormQuery || !FQueryManager)
        return controles;
    for (QWidget* controle : findChildren<QWidget*>()) {
        const TZfQuery* query = QueryVinculada(controle);
        if (query && query != FormQuery && FQueryManager->LocateQuery(query))
            controles << controle;
    }
    return controles;
}

void TZfForm::LockChildControls(bool editavel)
{
    const TZfQuery* filha = FilhaAtual();
    if (!filha)
        return;
    for (QWidget* controle : ChildControls())
        if (QueryVinculada(controle)->objectName() == filha->objectName())
            AplicaEditavel(controle, editavel);
}

void TZfForm::InserirFilha()
{
    TZfQuery* filha = ExigeFilha();
    SaiDoControleAtivo();
    Dispara(AntesInserirFilha);
    // The current child row must pass its required fields before a new one is appended after it.
    if (!filha->fuValidaCamposRequeridos(true))
        throw EZfAbort();
    PostaSeEditando(*filha);
    LockChildControls(true);
    filha->Append();
    bool outra = false;
    try {
        setValorPadrao(*filha);
        Dispara(AposInserirFilha);
        if (filha->Formulario.isEmpty())
            UpdateControlFocus(sfInserindoFilha);
        else
            outra = filha->ExecutaFormulario(PermissaoInserirFilha);
    } catch (...) {
        // Only a row still in insert is cancelled; one the hooks already posted stays.
        if (filha->State() == dsInsert)
            filha->Cancel();
        throw;
    }
    if (outra)
        InserirFilha();
}

void TZfForm::ExcluirFilha()
{
    TZfQuery* filha = ExigeFilha();
    if (!filha->Active() || filha->IsEmpty())
        return;
    Dispara(AntesExcluirFilha);
    // A row not yet posted is cancelled rather than deleted.
    if (filha->State() == dsInsert)
        filha->Cancel();
    else
        filha->Delete();
    LockChildControls(!filha->IsEmpty());
    Dispara(AposExcluirFilha);
}

void TZfForm::ExecuteFormChild()
{
    TZfQuery* filha = FilhaAtual();
    if (!filha || filha->Formulario.isEmpty())
        return;
    // While editing, a child with rows opens its screen, which may ask for another row, and an
    // empty child gets a row directly only when PermissaoInserirFilha allows it. On a cleared or
    // initialised screen the child screen always opens. In any other status it opens only when the
    // child has rows.
    switch (StatusForm()) {
    case sfNovo:
    case sfAlterando:
        if (!filha->IsEmpty()) {
            if (filha->ExecutaFormulario(PermissaoInserirFilha))
                InserirFilha();
        } else if (PermissaoInserirFilha) {
            InserirFilha();
        }
        break;
    case sfLimpo:
    case sfInicializado:
        filha->ExecutaFormulario(PermissaoInserirFilha);
        break;
    default:
        if (!filha->IsEmpty())
            filha->ExecutaFormulario(PermissaoInserirFilha);
        break;
    }
}

// An entry "TABELA.CAMPO" locks the controls bound to that column of a query
// updating that table (the table without regard to case, the column exactly).
void TZfForm::ExecuteLockFields(QObject* AOwner, const QString& ATableName)
{
    if (!AOwner || FieldsLocks.isEmpty())
        return;
    for (QWidget* controle : AOwner->findChildren<QWidget*>()) {
        const TZfQuery* query = QueryVinculada(controle);
        if (!query)
            continue;
        const QString tabela = query->GetTableName();
        const QString campo = CampoVinculado(controle);
        for (const QString& entrada : FieldsLocks) {
            // "PEDIDO.ID" gives table "PEDIDO" and column "ID". The column is everything after the
            // first dot, so "A.B.C" looks for column "B.C".
            const QString tabelaTravada = entrada.section(QLatin1Char('.'), 0, 0);
            if (tabela.compare(tabelaTravada, Qt::CaseInsensitive) == 0 &&
                (ATableName.isEmpty() ||
                 ATableName.compare(tabelaTravada, Qt::CaseInsensitive) == 0) &&
                campo == entrada.section(QLatin1Char('.'), 1)) {
                TravaControle(controle);
                // One matching entry is enough for a control.
                break;
            }
        }
    }
}

void TZfForm::TravaControle(QWidget* controle)
{
    // Check boxes become read-only through AplicaEditavel; every other control is disabled.
    if (auto* botao = qobject_cast<QAbstractButton*>(controle); botao && botao->isCheckable())
        AplicaEditavel(controle, false);
    else
        controle->setEnabled(false);
}

// --- Modal use

void TZfForm::CriaBotoesModal()
{
    auto* painel = new TZfPainelModal(this);
    painel->setObjectName(QStringLiteral("PnBotoesModal"));
    // The panel goes at the bottom of the main layout, under the tabs.
    layout()->addWidget(painel);
    connect(painel->btSalvar, &QPushButton::clicked, this, [this] {
        ExecutaAcao([this] {
            // close runs only after a successful Salvar or Cancelar, so a failure leaves the
            // screen open with the typed row.
            Salvar();
            close();
        });
    });
    connect(painel->btCancelar, &QPushButton::clicked, this, [this] {
        ExecutaAcao([this] {
            Cancelar();
            close();
        });
    });
}

// --- Defaults

// Each ValorPadrao of the query's configuration, one apostrophe dropped from
// each end, with the placeholders "%CODIGO_USUARIO%", "%LOGIN_USUARIO%",
// "%NOME_USUARIO%", "%DATA_ATUAL%", "%DATA_HORA%" (server clock) and
// "%EMPRESA%" replaced when they are the whole value.
void TZfForm::setValorPadrao(TZfQuery& AQuery)
{
    for (const TZfItem& item : AQuery.ConfigItens) {
        TZfField* campo = AQuery.FindField(item.Campo);
        // Query fields that do not exist and items without a default are skipped.
        if (!campo || item.ValorPadrao.isEmpty())
            continue;
        QString valor = item.ValorPadrao;
        if (valor.startsWith(QLatin1Char('\'')))
            valor.remove(0, 1);
        if (valor.endsWith(QLatin1Char('\'')))
            valor.chop(1);
        // The query is put into edit, when needed, before each assignment.
        AQuery.EditaSeNecessario();
        campo->SetAsString(ResolveMarcador(valor));
    }
}

// --- Modal screens

int AbreFormularioModal(const QString& nome, QWidget* dono)
{
    // With an owner the screen is created through CriaTela; without one it is opened by name. No
    // screen means mrNone.
    QPointer<QWidget> tela = dono ? CriaTela(nome, dono) : AbreFormularioPorNome(nome, true);
    if (!tela)
        return mrNone;
    const QPointer<QWidget> focoAnterior = QApplication::focusWidget();
    tela->setWindowFlag(Qt::Dialog, true);
    tela->setWindowModality(Qt::ApplicationModal);
    // Centred on the primary screen's available area.
    if (const QScreen* tela0 = QApplication::primaryScreen())
        tela->move(tela0->availableGeometry().center() - tela->rect().center());
    int resultado = mrNone;
    if (auto* dialogo = qobject_cast<QDialog*>(tela.data())) {
        resultado = dialogo->exec();
    } else {
        tela->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop espera;
        QObject::connect(tela.data(), &QObject::destroyed, &espera, &QEventLoop::quit);
        tela->show();
        espera.exec();
    }
    // The guarded pointer is null when the screen already deleted itself, so the delete then does
    // nothing.
    delete tela.data();
    // The focus goes back to the widget that had it before, if that widget still exists.
    if (focoAnterior)
        focoAnterior->setFocus();
    return resultado;
}
