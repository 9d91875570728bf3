#pragma once

#include "data/ZfFormTypes.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCloseEvent;
class QShowEvent;
class QFormLayout;
class QIcon;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class TZfCustomForm;
class TZfFiltro;
class TZfForm;
class TZfQuery;
class TZfQueryManager;

// A hook of the record form. It stops the operation by throwing; the error
// then takes the operation's failure path and reaches the general error display.
using TZfEventoForm = std::function<void(TZfCustomForm&)>;

// What every record form offers to the edit dialog and to the program: the
// status machine, the operations and the hooks. TZfForm implements it.
class TZfCustomForm : public QWidget
{
    Q_OBJECT

public:
    explicit TZfCustomForm(QWidget* parent = nullptr);
    ~TZfCustomForm() override;

    // The screen's main query, set by the screen before FormCreate; the
    // screen's data module (the query's parent) owns it.
    TZfQuery* FormQuery = nullptr;
    // Focused after every clear and when the edit dialog opens.
    QPointer<QWidget> ControlFocus;
    TTipoForm TipoFormulario = tfCadastro;
    // The screen is used as a modal form: a successful save fires ModalClose.
    bool FormModal = false;

    TStatusForm StatusForm() const { return m_status; }
    TStatusForm StatusForm_Anterior() const { return m_statusAnterior; }
    // Stores the status (the current one becomes StatusForm_Anterior), fires
    // OnMudaStatusForm when it changed (never for sfFechando) and refreshes the actions.
    virtual void SetStatusForm(TStatusForm status);
    // The child (detail) query the child operations work on; a screen sets it
    // when the user moves to a detail grid.
    TZfQuery* FilhaAtual() const { return m_filhaAtual; }
    virtual void SetFilhaAtual(TZfQuery* filha) { m_filhaAtual = filha; }
    // Passed to the child edit dialog: whether it may ask for another insert.
    bool PermissaoInserirFilha = false;
    // 1-based number of the current row of FormQuery; 0 when it is closed or empty.
    virtual int RegAtual() const { return 0; }
    // Rows of FormQuery; 0 when it is closed.
    virtual int TotalRegistros() const { return 0; }

    virtual void Incluir() = 0;
    virtual void Alterar() = 0;
    virtual void Salvar() = 0;
    virtual void Continua() = 0;
    virtual void Cancelar() = 0;
    virtual void Excluir() = 0;
    virtual void Limpar() = 0;
    virtual void Pesquisar() = 0;
    virtual void Primeiro() = 0;
    virtual void Anterior() = 0;
    virtual void Proximo() = 0;
    virtual void Ultimo() = 0;
    virtual void Imprimir() = 0;
    virtual void Planilha() = 0;
    virtual void InserirFilha() = 0;
    virtual void ExcluirFilha() = 0;
    virtual void UpdateControlFocus(TStatusForm paStatusForm) = 0;
    virtual void RefreshActions() {}

    // Hooks, named after the operation that fires them (Antes: before,
    // Apos: after, Depois: at the very end). Unassigned hooks are skipped.
    TZfEventoForm OnMudaStatusForm;
    TZfEventoForm AntesIncluir, AposIncluir;
    TZfEventoForm AntesAlterar, AposAlterar, DepoisAlterar;
    TZfEventoForm AntesSalvar, AposAtualizarChave, AntesCommit, AposSalvar, DepoisSalvar;
    TZfEventoForm AntesCancelar, AposCancelar;
    TZfEventoForm AntesExcluir, AposExcluir, DepoisExcluir;
    TZfEventoForm AntesLimpar, AposLimpar;
    TZfEventoForm AntesPesquisar, AposPesquisar;
    TZfEventoForm AntesImprimir, AposImprimir;
    TZfEventoForm AntesPrimeiro, AposPrimeiro, AntesAnterior, AposAnterior;
    TZfEventoForm AntesProximo, AposProximo, AntesUltimo, AposUltimo;
    TZfEventoForm AntesInserirFilha, AposInserirFilha, AntesExcluirFilha, AposExcluirFilha;
    TZfEventoForm AntesChangeFocus;
    TZfEventoForm AposRefreshControls;
    TZfEventoForm ModalClose;

protected:
    void Dispara(const TZfEventoForm& evento);
    // After a cancel the status before the include or alter is also the
    // previous one, so that a second cancel changes nothing.
    void DefineStatusAnterior(TStatusForm status) { m_statusAnterior = status; }

private:
    TStatusForm m_status = sfInativo;
    TStatusForm m_statusAnterior = sfInativo;
    QPointer<TZfQuery> m_filhaAtual;
};

// The record form every register and query screen derives from: the search
// page "Filtros de Pesquisa" with the screen's filters, the page "Dados" with
// the actions F2 to F10, the result grid and the record count, and the
// operations search, include, alter, save, cancel and delete over FormQuery
// and the updatable queries of its data module (saved together in one
// transaction of the main data module).
//
// A screen's constructor creates its data module, sets FormQuery, places its
// filters (AdicionaFiltro) and then runs FormCreate, which clears the screen;
// an error there propagates out of the constructor. Every operation may
// throw EZfErro; the actions run them through ExecutaAcao.
class TZfForm : public TZfCustomForm
{
    Q_OBJECT

public:
    explicit TZfForm(QWidget* parent = nullptr);
    ~TZfForm() override;

    // --- Layout, for the screens
    QTabWidget* PageFormMain = nullptr;
    QWidget* TsDados = nullptr;
    QWidget* TsFiltros = nullptr;
    QToolBar* sToolBar1 = nullptr;
    QToolBar* sToolBar2 = nullptr;
    QToolButton* btPesquisar = nullptr;
    QTableView* GridZfForm = nullptr;
    QStatusBar* StatusBarZfForm = nullptr;
    QAction* AcIncluir = nullptr;
    QAction* AcAlterar = nullptr;
    QAction* AcExcluir = nullptr;
    QAction* AcImprimir = nullptr;
    QAction* AcExportar = nullptr;
    QAction* AcLimpar = nullptr;
    QAction* AcPesquisar = nullptr;

    // Places a filter on the search page (directly on it, so that clear and
    // search use it) in a labelled row.
    void AdicionaFiltro(const QString& rotulo, TZfFiltro* filtro);
    // The grid's columns; widths in characters become pixels of the grid's font.
    void DefineColunasGrade(std::vector<TZfColunaGrade> colunas);
    TZfQueryModel* ModeloGrade() const { return m_modelo; }

    // --- State
    std::unique_ptr<TZfQueryManager> FQueryManager;
    // Imprimir opens the report selection only when true; every clear sets it.
    bool ShowPrintForm = false;
    // Entries "TABELA.CAMPO" of the controls ExecuteLockFields locks.
    QStringList FieldsLocks;
    // Excluir asks "Deseja realmente Excluir..." only when true.
    bool ExibeMsgExclusao = true;
    // The column of FormQuery holding the company of its rows (for example
    // "L.ID_EMPRESA"). When set, every search keeps to the signed-in user's
    // company through the bound parameter :ID_EMPRESA, and every new row
    // takes that company.
    QString CampoEmpresa;

    int RegAtual() const override;
    int TotalRegistros() const override;

    void Incluir() override;
    void Alterar() override;
    void Salvar() override;
    void Continua() override;
    void Cancelar() override;
    void Excluir() override;
    void Limpar() override;
    void Pesquisar() override;
    // The search of a list that shows its rows as it opens: when nothing is
    // found the list opens empty, "Não foram encontrados registros." in its
    // status bar, instead of the message box that refuses the screen.
    void PesquisarAoAbrir();
    void Primeiro() override;
    void Anterior() override;
    void Proximo() override;
    void Ultimo() override;
    void Imprimir() override;
    // Shows the results in the grid view; the screen goes on from the row left selected.
    void Planilha() override;
    void UpdateControlFocus(TStatusForm paStatusForm) override;
    void RefreshActions() override;
    void RefreshStatusBar();
    void RefreshControls();
    void prRefreshEdits();
    void FormQueryAutoPost();
    // Puts the configured default values (ValorPadrao of ConfigItens) into
    // the current row of the query; see the placeholders in the .cpp.
    void setValorPadrao(TZfQuery& AQuery);

    // --- Child rows: the current child query (FilhaAtual) and its controls
    void SetFilhaAtual(TZfQuery* filha) override;
    // Appends a row to the current child with its defaults, then opens the
    // child's edit dialog (its Formulario) or focuses the screen's control.
    void InserirFilha() override;
    // Removes the current child row (cancels it while it is being inserted);
    // the removal is saved by the next Salvar.
    void ExcluirFilha() override;
    // Opens the child's edit dialog on the current child row.
    void ExecuteFormChild();
    // The screen's controls bound to the current child become editable or not.
    void LockChildControls(bool editavel);
    // Locks the controls under AOwner that FieldsLocks names (only those of
    // the table ATableName, unless it is empty): check boxes become
    // read-only, other controls disabled.
    void ExecuteLockFields(QObject* AOwner, const QString& ATableName);
    // The controls bound to the child queries saved with FormQuery.
    QList<QWidget*> ChildControls() const;

    // --- Modal use: a bottom panel with "&Salvar" and "&Cancelar", each
    // closing the screen after its operation succeeded.
    void CriaBotoesModal();

    // The report selection (F7), the export (F8) and the grid view
    // (Planilha) are installed by the reports layer; until then F7 and F8
    // stay disabled and Planilha does nothing. The grid view returns whether
    // the user confirmed a row.
    using TZfOperacaoForm = std::function<void(TZfForm&)>;
    using TZfGradeForm = std::function<bool(TZfForm&)>;
    static void DefineImpressao(TZfOperacaoForm impressao);
    static void DefineExportacao(TZfOperacaoForm exportacao);
    static void DefineGrade(TZfGradeForm grade);

protected:
    // The base creation: checks FormQuery, builds the query manager and the
    // grid model, clears the screen.
    void FormCreate();
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void FocaNaTela();
    void MontaLayout();
    QAction* NovaAcao(const char* nome, const QString& titulo, Qt::Key tecla, const QIcon& icone,
                      std::function<void()> executa);
    void InicializaFormulario();
    void LigaGrade();
    void AlargaParaAsColunas();
    // Operations on the results need the main query: a basic screen may have none.
    void ExigeQuery() const;
    void AbreDialogoEdicao();
    // Pesquisar; an empty result raises only when exigeRegistros.
    void Pesquisa(bool exigeRegistros);
    // Back on the filters page, ready to search again after a failure.
    void VoltaAosFiltros();
    void Navega(const TZfEventoForm& antes, const std::function<TStatusForm()>& move,
                const TZfEventoForm& apos);
    TZfQuery* ExigeFilha() const;
    void TravaControle(QWidget* controle);
    void SegueLinhaDaGrade();
    void MostraPosicao();
    void AplicaEditavel(QWidget* controle, bool editavel);
    void ParametroEmpresa();
    void MarcaEmpresa();

    TZfQueryModel* m_modelo = nullptr;
    QFormLayout* m_layoutFiltros = nullptr;
    QLabel* m_lbTotal = nullptr;
    QLabel* m_lbPosicao = nullptr;
    bool m_sincronizandoGrade = false;
};

// Creates the screen registered under the name with the owner given (the
// opening screen, so that an edit dialog binds to it) and shows it modally,
// centred; the caller's window waits until it closes and the screen is then
// released. Returns its modal result. An unregistered name raises
// "Formulário não configurado para este sistema, contate o suporte!".
int AbreFormularioModal(const QString& nome, QWidget* dono = nullptr);
