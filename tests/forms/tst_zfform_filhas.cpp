/*
 * Qt Test cases for a register screen that has a master query and a child query linked to the
 * master's ID, run against a test database that is reseeded before each case. Each case builds a
 * fresh TFrmMestre, which creates both queries, binds one master control and two child controls,
 * and calls FormCreate. The helpers NaEdicao and NaFilha answer the modal dialogs the screen
 * opens, so the cases run unattended. Descricoes and direct queries read back what was saved. The
 * cases cover navigation status and hooks, inserting and deleting child rows, required fields,
 * control and field locks, the child dialog, positioning from the grid and the modal
 * Salvar/Cancelar buttons.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfControllerQuery.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"
#include "forms/UZfFormEdit.h"
#include "forms/ZfDBCheckBox.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfFramework.h"
#include "forms/ZfModalResult.h"
#include "forms/ZfRegistroTelas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// Lets TStatusForm be used as a QTest data column and read back with QFETCH, as navegacao and
// planilhaPosicionaPelaLinha do.
Q_DECLARE_METATYPE(TStatusForm)

namespace {

// The edit dialog of the master row: the screen's own controls do the work.
class TFrmMestreEdit : public TZfFormEdit
{
public:
    // NaEdicao casts the next modal to this type. Its object name matches the FrmMestreEdit given
    // as QuMestre's Formulario, and it has no controls of its own, so edits happen on the screen's
    // controls.
    explicit TFrmMestreEdit(QWidget* dono) : TZfFormEdit(dono)
    {
        setObjectName(QStringLiteral("FrmMestreEdit"));
    }
};

// A register screen with a child query: a master's name, its children's
// description and "active" flag on the screen.
class TFrmMestre : public TZfForm
{
public:
    // Query setup comes first, then FormCreate, then the controls, which are placed on TsDados and
    // bound to the two queries.
    TFrmMestre()
    {
        setWindowTitle(QStringLiteral("Mestres - Cadastro"));
        // dm is a child of the screen and is passed as the parent of both queries.
        auto* dm = new QObject(this);
        QuMestre = new TZfQuery(dm);
        QuMestre->setObjectName(QStringLiteral("QuMestre"));
        QuMestre->SetSQL(QStringLiteral("SELECT M.* FROM ZF_MESTRE M ORDER BY M.NOME"));
        // ID is the master's only configured item and is marked as its key.
        TZfItem& id = QuMestre->ConfigItens.Add();
        id.Campo = QStringLiteral("ID");
        id.Chave = true;
        QuMestre->Formulario = QStringLiteral("FrmMestreEdit");
        QuMestre->SetUpdateData(true);
        QuMestre->Loaded();

        QuFilha = new TZfQuery(dm);
        QuFilha->setObjectName(QStringLiteral("QuFilha"));
        // The :ID parameter is tied to the master's ID through SetMasterFields. With master A
        // current, QuFilha holds a1 and a2, which is the RecordCount of 2 that semFilhaAtual
        // checks.
        QuFilha->SetSQL(
            QStringLiteral("SELECT F.* FROM ZF_FILHA F WHERE F.ID_MESTRE = :ID ORDER BY F.ID"));
        QuFilha->SetMasterSource(QuMestre);
        QuFilha->SetMasterFields(QStringLiteral("ID"));
        QuFilha->SetIndexFieldNames(QStringLiteral("ID_MESTRE"));
        // A new child row copies the current master's ID into ID_MESTRE, which ZF_FILHA declares
        // NOT NULL, so children inserted while editing a master are saved under it.
        QuFilha->OnNewRecord = [this](TZfQuery& filha) {
            filha.FieldByName(QStringLiteral("ID_MESTRE"))
                .SetValue(QuMestre->FieldByName(QStringLiteral("ID")).Value());
        };
        TZfItem& idFilha = QuFilha->ConfigItens.Add();
        idFilha.Campo = QStringLiteral("ID");
        idFilha.Chave = true;
        TZfItem& descricao = QuFilha->ConfigItens.Add();
        descricao.Campo = QStringLiteral("DESCRICAO");
        // An empty description stops the next insert with EZfAbort and a message that uses this
        // Rotulo, as filhaComCampoObrigatorio checks.
        descricao.Requerido = true;
        descricao.Rotulo = QStringLiteral("Descrição");
        TZfItem& ativo = QuFilha->ConfigItens.Add();
        ativo.Campo = QStringLiteral("ATIVO");
        // A new child starts with ATIVO set to 1. insereEExcluiFilhas sees aposInserir:1 and the
        // saved a3/1.
        ativo.ValorPadrao = QStringLiteral("1");
        QuFilha->SetUpdateData(true);
        QuFilha->Loaded();

        // Navigation, search, edit and the grid all act on the master through FormQuery.
        FormQuery = QuMestre;
        // Every seeded master has ID_EMPRESA 1, the same company that initTestCase gives the
        // logged-in user.
        CampoEmpresa = QStringLiteral("M.ID_EMPRESA");
        // The children of the row shown follow it while browsing too.
        AposPesquisar = [this](TZfCustomForm&) {
            FQueryManager->RefreshBranchs(true);
        };
        // FormCreate runs after both queries and FormQuery are set. The panel below is then added
        // to TsDados's layout.
        FormCreate();

        auto* painel = new QWidget(TsDados);
        auto* campos = new QVBoxLayout(painel);
        edNome = new TZfDBEdit(painel);
        // edNome shows the master. edDescricao and ckAtivo show the child and are the two
        // ChildControls counted in travaControlesDaFilha.
        edNome->SetDataField(QuMestre, QStringLiteral("NOME"));
        edDescricao = new TZfDBEdit(painel);
        edDescricao->SetDataField(QuFilha, QStringLiteral("DESCRICAO"));
        ckAtivo = new TZfDBCheckBox(QStringLiteral("Ativo"), painel);
        ckAtivo->SetDataField(QuFilha, QStringLiteral("ATIVO"));
        for (QWidget* controle : {static_cast<QWidget*>(edNome), static_cast<QWidget*>(edDescricao),
                                  static_cast<QWidget*>(ckAtivo)})
            campos->addWidget(controle);
        TsDados->layout()->addWidget(painel);
        // Called once all three controls are bound.
        RefreshControls();
    }

    // Public so the cases can drive the queries and read the controls directly.
    TZfQuery* QuMestre;
    TZfQuery* QuFilha;
    TZfDBEdit* edNome;
    TZfDBEdit* edDescricao;
    TZfDBCheckBox* ckAtivo;
};

// A locked check box stays enabled but ignores the mouse. travaCampos checks that it is still
// enabled, so read-only is detected through this attribute rather than isEnabled.
bool SomenteLeitura(const QWidget* controle)
{
    return controle->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// Runs the action inside the edit dialog that opens next, then saves or
// cancels it so that the operation ends.
void NaEdicao(std::function<void()> acao, bool salva)
{
    // The hook receives the widget that became modal, which here is the master's edit dialog
    // opened by Alterar.
    ExecutaQuandoModal([acao = std::move(acao), salva](QWidget* modal) {
        auto* dialogo = dynamic_cast<TFrmMestreEdit*>(modal);
        QVERIFY(dialogo);
        acao();
        // Cancelling goes past the unsaved-changes question: the rows edited here are dropped.
        if (dialogo->isVisible()) {
            // The action may already have closed the dialog, which is why only a dialog that is
            // still visible is saved. Saving goes through the dialog's AcSalvar action, and
            // cancelling calls AcCancelarExecute directly.
            if (salva)
                dialogo->AcSalvar->trigger();
            else
                dialogo->AcCancelarExecute();
        }
    });
}

// Answers the next child dialog with the result given by the action.
void NaFilha(std::function<int(QDialog&)> acao)
{
    // Polls every 5 ms for an active modal named FrmFilhaEdit, the name the child dialog gets in
    // initTestCase. Any other modal, such as the master's edit dialog, is left alone. The timer is
    // parented to qApp, so it outlives the caller's scope.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, acao = std::move(acao)] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialogo || dialogo->objectName() != QLatin1String("FrmFilhaEdit"))
            return;
        // Stopping first means this timer answers exactly one dialog. A NaFilha nested inside
        // acao, as in dialogoDaFilha, then waits for the next dialog.
        timer->stop();
        timer->deleteLater();
        // The dialog closes with acao's result, such as mrCancel, mrRetry or mrOk, which
        // ExecuteFormChild then acts on.
        dialogo->done(acao(*dialogo));
    });
    timer->start();
}

// Reads the saved children of the master named mestre from the database as DESCRICAO/ATIVO in
// child ID order. For example, A gives {"a1/1", "a2/0"} after init. It reflects what was stored,
// not rows that are still pending on the screen.
QStringList Descricoes(const QString& mestre)
{
    QStringList descricoes;
    const auto cursor =
        fuGetCursor(QStringLiteral("SELECT F.DESCRICAO, F.ATIVO FROM ZF_FILHA F JOIN ZF_MESTRE "
                                   "M ON M.ID = F.ID_MESTRE WHERE M.NOME = ") +
                    fuQuotedStr(mestre) + QStringLiteral(" ORDER BY F.ID"));
    for (cursor->First(); !cursor->Eof(); cursor->Next())
        descricoes << cursor->Fields(0).AsString() + QLatin1Char('/') +
                          cursor->Fields(1).AsString();
    return descricoes;
}

} // namespace

// init runs before every slot, so each case starts from the same four masters and three children.
class TstZfFormFilhas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void navegacao_data();
    void navegacao();
    void navegacaoMantemSuspensaoDoChamador();
    void semFilhaAtual();
    void insereEExcluiFilhas();
    void filhaComCampoObrigatorio();
    void travaControlesDaFilha();
    void travaCampos_data();
    void travaCampos();
    void dialogoDaFilha();
    void planilhaPosicionaPelaLinha_data();
    void planilhaPosicionaPelaLinha();
    void botoesModais();

private:
    // Maps a navegacao data name to a move: primeiro, anterior and proximo by name, and anything
    // else to Ultimo.
    void Navega(TFrmMestre& tela, const QString& operacao);
};

// Runs once for the whole test: prepares the database, creates both tables, registers the two edit
// screens by class name and logs in as user 1 of company 1.
void TstZfFormFilhas::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("tst_zfform_filhas"));
    InstalaFramework();
    ExecutaSQL(QStringLiteral("CREATE TABLE ZF_MESTRE (ID INT AUTO_INCREMENT PRIMARY KEY, "
                              "NOME VARCHAR(40) NOT NULL, ID_EMPRESA INT NOT NULL)"));
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZF_FILHA (ID INT AUTO_INCREMENT PRIMARY KEY, ID_MESTRE INT NOT NULL, "
        "DESCRICAO VARCHAR(40), ATIVO CHAR(1))"));
    RegistraTela(QStringLiteral("TFrmMestreEdit"),
                 [](QWidget* dono) { return new TFrmMestreEdit(dono); });
    // The child's edit screen is a bare QDialog. Its object name is what NaFilha waits for.
    RegistraTela(QStringLiteral("TFrmFilhaEdit"), [](QWidget* dono) {
        auto* dialogo = new QDialog(dono);
        dialogo->setObjectName(QStringLiteral("FrmFilhaEdit"));
        return dialogo;
    });
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
}

// Children are deleted before their masters. The masters get fixed IDs 1 to 4, named A to D. A has
// a1 (active) and a2 (inactive), B has b1, and C and D have none. DefineGrade({}) removes any grid
// hook left by an earlier planilhaPosicionaPelaLinha row.
void TstZfFormFilhas::init()
{
    ExecutaSQL(QStringLiteral("DELETE FROM ZF_FILHA"));
    ExecutaSQL(QStringLiteral("DELETE FROM ZF_MESTRE"));
    ExecutaSQL(QStringLiteral("INSERT INTO ZF_MESTRE (ID, NOME, ID_EMPRESA) VALUES "
                              "(1, 'A', 1), (2, 'B', 1), (3, 'C', 1), (4, 'D', 1)"));
    ExecutaSQL(QStringLiteral("INSERT INTO ZF_FILHA (ID_MESTRE, DESCRICAO, ATIVO) VALUES "
                              "(1, 'a1', '1'), (1, 'a2', '0'), (2, 'b1', '1')"));
    TZfForm::DefineGrade({});
}

void TstZfFormFilhas::Navega(TFrmMestre& tela, const QString& operacao)
{
    if (operacao == QLatin1String("primeiro"))
        tela.Primeiro();
    else if (operacao == QLatin1String("anterior"))
        tela.Anterior();
    else if (operacao == QLatin1String("proximo"))
        tela.Proximo();
    else
        tela.Ultimo();
}

// Each row gives the number of masters, the starting RecNo, the move, and the expected RecNo and
// status. A move past an edge stays put: "próximo na última" starts at 4 of 4 and ends at 4 with
// sfUltimo. Middle rows give sfPesquisando. With a single row, each move reports the edge in its
// own direction.
void TstZfFormFilhas::navegacao_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<TStatusForm>("status");
    const auto linha = [](const char* nome, int linhas, int inicio, const char* operacao, int recNo,
                          TStatusForm status) {
        QTest::newRow(nome) << linhas << inicio << QString::fromLatin1(operacao) << recNo << status;
    };
    linha("primeiro", 4, 3, "primeiro", 1, sfPrimeiro);
    linha("último", 4, 1, "ultimo", 4, sfUltimo);
    linha("próximo no começo", 4, 1, "proximo", 2, sfPesquisando);
    linha("próximo na penúltima", 4, 3, "proximo", 4, sfUltimo);
    linha("próximo na última", 4, 4, "proximo", 4, sfUltimo);
    linha("anterior no fim", 4, 4, "anterior", 3, sfPesquisando);
    linha("anterior na segunda", 4, 2, "anterior", 1, sfPrimeiro);
    linha("anterior na primeira", 4, 1, "anterior", 1, sfPrimeiro);
    linha("próximo com uma linha", 1, 1, "proximo", 1, sfUltimo);
    linha("anterior com uma linha", 1, 1, "anterior", 1, sfPrimeiro);
}

void TstZfFormFilhas::navegacao()
{
    QFETCH(int, linhas);
    QFETCH(int, inicio);
    QFETCH(QString, operacao);
    QFETCH(int, recNo);
    QFETCH(TStatusForm, status);
    // The one-row cases narrow the search to master B by appending to SQLPesquisa before the
    // search runs.
    TFrmMestre tela;
    if (linhas == 1)
        tela.AntesPesquisar = [](TZfCustomForm& form) {
            form.FormQuery->SQLPesquisa += QStringLiteral(" AND M.NOME = 'B'");
        };
    tela.Pesquisar();
    // The starting row is set on the query directly, before the hooks are installed, so only the
    // move under test is recorded.
    tela.QuMestre->SetRecNo(inicio);
    QStringList ganchos;
    const auto gancho = [&ganchos](const QString& nome) {
        return [&ganchos, nome](TZfCustomForm&) {
            ganchos << nome;
        };
    };
    tela.AntesPrimeiro = gancho(QStringLiteral("antes"));
    tela.AntesAnterior = gancho(QStringLiteral("antes"));
    tela.AntesProximo = gancho(QStringLiteral("antes"));
    tela.AntesUltimo = gancho(QStringLiteral("antes"));
    tela.AposPrimeiro = gancho(QStringLiteral("após"));
    tela.AposAnterior = gancho(QStringLiteral("após"));
    tela.AposProximo = gancho(QStringLiteral("após"));
    tela.AposUltimo = gancho(QStringLiteral("após"));

    Navega(tela, operacao);
    QCOMPARE(tela.RegAtual(), recNo);
    QCOMPARE(tela.StatusForm(), status);
    // The chosen move's before and after hooks each run exactly once, even when the move stays on
    // the same row.
    QCOMPARE(ganchos, (QStringList{"antes", "após"}));
    QVERIFY(!tela.QuMestre->ControlsDisabled());
    // The bound controls and the grid show the row reached.
    QCOMPARE(tela.edNome->text(), tela.QuMestre->FieldByName(QStringLiteral("NOME")).AsString());
    // The grid row is zero-based and RecNo is one-based, so RecNo 4 is grid row 3.
    QCOMPARE(tela.GridZfForm->currentIndex().row(), recNo - 1);
}

// A move must leave controls disabled when the caller disabled them, and must not re-enable them.
// A before hook that throws must stop the move.
void TstZfFormFilhas::navegacaoMantemSuspensaoDoChamador()
{
    TFrmMestre tela;
    tela.Pesquisar();
    tela.QuMestre->DisableControls();
    tela.Proximo();
    QVERIFY(tela.QuMestre->ControlsDisabled());
    tela.QuMestre->EnableControls();
    QVERIFY(!tela.QuMestre->ControlsDisabled());

    // A hook that refuses the move leaves status and row as they were.
    tela.AntesUltimo = [](TZfCustomForm&) {
        throw EZfErro(QStringLiteral("não"));
    };
    QVERIFY_THROWS_EXCEPTION(EZfErro, tela.Ultimo());
    QCOMPARE(tela.StatusForm(), sfPesquisando);
    // Row 2 is where Proximo went from row 1. The refused Ultimo left it there.
    QCOMPARE(tela.RegAtual(), 2);
}

// With no current child set, InserirFilha and ExcluirFilha both throw EZfErro with the same
// message, while ExecuteFormChild and LockChildControls return quietly.
void TstZfFormFilhas::semFilhaAtual()
{
    TFrmMestre tela;
    tela.Pesquisar();
    const QString mensagem = QStringLiteral("A propriedade FilhaAtual não foi instanciada!");
    for (const std::function<void()>& operacao :
         {std::function<void()>([&] { tela.InserirFilha(); }),
          std::function<void()>([&] { tela.ExcluirFilha(); })}) {
        try {
            operacao();
            QFAIL("devia recusar");
        } catch (const EZfErro& erro) {
            QCOMPARE(erro.Mensagem(), mensagem);
        }
    }
    tela.ExecuteFormChild();
    tela.LockChildControls(true);
    QCOMPARE(tela.QuFilha->RecordCount(), 2);
}

void TstZfFormFilhas::insereEExcluiFilhas()
{
    // Collects the messages shown during the case; none are expected here.
    TFechaMensagens mensagens;
    TFrmMestre tela;
    tela.Pesquisar();
    QCOMPARE(tela.QuMestre->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("A"));
    QStringList ganchos;
    tela.AntesInserirFilha = [&](TZfCustomForm&) {
        ganchos << QStringLiteral("antesInserir");
    };
    tela.AposInserirFilha = [&](TZfCustomForm& form) {
        ganchos << QStringLiteral("aposInserir:") +
                       form.FilhaAtual()->FieldByName(QStringLiteral("ATIVO")).AsString();
    };
    tela.AntesExcluirFilha = [&](TZfCustomForm&) {
        ganchos << QStringLiteral("antesExcluir");
    };
    tela.AposExcluirFilha = [&](TZfCustomForm&) {
        ganchos << QStringLiteral("aposExcluir");
    };
    tela.AntesChangeFocus = [&](TZfCustomForm&) {
        ganchos << QStringLiteral("foco");
    };

    NaEdicao(
        [&] {
            tela.SetFilhaAtual(tela.QuFilha);
            QVERIFY(tela.edDescricao->isEnabled());
            // Cleared after SetFilhaAtual so only the hooks of the insert are compared.
            ganchos.clear();
            tela.InserirFilha();
            // One insert runs the before hook, then the after hook (ATIVO is already 1 from
            // ValorPadrao), then the focus hook.
            QCOMPARE(ganchos, (QStringList{"antesInserir", "aposInserir:1", "foco"}));
            QCOMPARE(tela.QuFilha->State(), dsInsert);
            tela.QuFilha->FieldByName(QStringLiteral("DESCRICAO"))
                .SetAsString(QStringLiteral("a3"));
            // The second insert keeps a3 and adds another row: 2 saved rows plus a3 plus the new
            // row make 4.
            tela.InserirFilha();
            QCOMPARE(tela.QuFilha->RecordCount(), 4);
            // Removing a row being inserted cancels it.
            ganchos.clear();
            tela.ExcluirFilha();
            QCOMPARE(ganchos, (QStringList{"antesExcluir", "aposExcluir"}));
            QCOMPARE(tela.QuFilha->RecordCount(), 3);
            QCOMPARE(tela.QuFilha->State(), dsBrowse);
            // A saved row is removed when the screen saves.
            tela.QuFilha->First();
            // a1 is the first row. It counts as removed on screen (3 to 2) but stays in the
            // database until the dialog saves.
            tela.ExcluirFilha();
            QCOMPARE(tela.QuFilha->RecordCount(), 2);
            QVERIFY(tela.edDescricao->isEnabled());
            // Nothing has been saved yet, so the database still holds a1 and a2.
            QCOMPARE(Descricoes(QStringLiteral("A")), (QStringList{"a1/1", "a2/0"}));
        },
        true);
    // Alterar opens the dialog that NaEdicao drives. After saving, a1 is gone and a3 is stored
    // with ATIVO 1.
    tela.Alterar();
    QCOMPARE(tela.StatusForm(), sfPesquisando);
    QCOMPARE(Descricoes(QStringLiteral("A")), (QStringList{"a2/0", "a3/1"}));
    QVERIFY(mensagens.Textos().isEmpty());
}

void TstZfFormFilhas::filhaComCampoObrigatorio()
{
    TFrmMestre tela;
    tela.Pesquisar();
    TFechaMensagens mensagens;
    NaEdicao(
        [&] {
            tela.SetFilhaAtual(tela.QuFilha);
            // The first insert only adds an empty row. The check applies to the row being left.
            tela.InserirFilha();
            // The empty description stops the next insert without a new row.
            QVERIFY_THROWS_EXCEPTION(EZfAbort, tela.InserirFilha());
            QCOMPARE(tela.QuFilha->RecordCount(), 3);
            // Leaving the child checks it too, when the child asks for it.
            tela.QuFilha->ValidaCamposRequeridos = true;
            QVERIFY_THROWS_EXCEPTION(EZfAbort, tela.SetFilhaAtual(nullptr));
            // The refused change leaves QuFilha as the current child.
            QCOMPARE(tela.FilhaAtual(), tela.QuFilha);
        },
        false);
    tela.Alterar();
    // Each of the two refusals showed the required-field message once, labelled with the item's
    // Rotulo.
    QCOMPARE(mensagens.Textos(),
             QStringList(2, QStringLiteral("É necessário preencher o campo \"Descrição\"")));
    // The dialog was cancelled, so A's children are as seeded.
    QCOMPARE(Descricoes(QStringLiteral("A")), (QStringList{"a1/1", "a2/0"}));
}

void TstZfFormFilhas::travaControlesDaFilha()
{
    TFrmMestre tela;
    tela.Pesquisar();
    // Browsing: the child's controls are locked whatever its rows.
    tela.SetFilhaAtual(tela.QuFilha);
    QVERIFY(!tela.edDescricao->isEnabled());
    QVERIFY(SomenteLeitura(tela.ckAtivo));
    // Only edDescricao and ckAtivo are bound to the child.
    QCOMPARE(tela.ChildControls().size(), 2);

    tela.Ultimo(); // D, without children
    NaEdicao(
        [&] {
            QVERIFY(tela.edNome->isEnabled());
            QVERIFY(!tela.edDescricao->isEnabled());
            // Inserting unlocks the child controls even though master D has no children.
            tela.InserirFilha();
            QVERIFY(tela.edDescricao->isEnabled());
            QVERIFY(!SomenteLeitura(tela.ckAtivo));
        },
        false);
    tela.Alterar();
    // Cancelling locks them again.
    QVERIFY(!tela.edDescricao->isEnabled());
    // Cancelling keeps the row that was reached, so the status stays sfUltimo.
    QCOMPARE(tela.StatusForm(), sfUltimo);
}

void TstZfFormFilhas::travaCampos_data()
{
    // Each lock has the form TABLE.FIELD. The table part matches in any case ("zf_filha",
    // "Zf_Filha"), but "ZF_MESTRE.nome" locks nothing. An empty table applies the locks of every
    // table, while a named table applies only its own.
    QTest::addColumn<QStringList>("travas");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("travados");
    QTest::newRow("todas as tabelas")
        << QStringList{"zf_filha.DESCRICAO", "ZF_MESTRE.NOME", "ZF_FILHA.ATIVO"} << QString()
        << "nome descricao ativo";
    QTest::newRow("só a filha") << QStringList{"zf_filha.DESCRICAO", "ZF_MESTRE.NOME",
                                               "ZF_FILHA.ATIVO"}
                                << "Zf_Filha"
                                << "descricao ativo";
    QTest::newRow("só o mestre") << QStringList{"zf_filha.DESCRICAO", "ZF_MESTRE.NOME"}
                                 << "ZF_MESTRE"
                                 << "nome";
    QTest::newRow("campo com outra caixa") << QStringList{"ZF_MESTRE.nome"} << QString() << "";
}

// Uses a screen that was never searched (sfLimpo), so only the locks decide the result. Edits
// report a lock by being disabled, and the check box by ignoring the mouse.
void TstZfFormFilhas::travaCampos()
{
    QFETCH(QStringList, travas);
    QFETCH(QString, tabela);
    QFETCH(QString, travados);
    TFrmMestre tela;
    QCOMPARE(tela.StatusForm(), sfLimpo);
    tela.FieldsLocks = travas;
    tela.ExecuteLockFields(&tela, tabela);
    QString resultado;
    if (!tela.edNome->isEnabled())
        resultado += QStringLiteral("nome ");
    if (!tela.edDescricao->isEnabled())
        resultado += QStringLiteral("descricao ");
    if (SomenteLeitura(tela.ckAtivo)) {
        QVERIFY(tela.ckAtivo->isEnabled());
        resultado += QStringLiteral("ativo ");
    }
    // Each name adds a trailing space, which trimmed() removes so "" and "nome" compare exactly.
    QCOMPARE(resultado.trimmed(), travados);
}

void TstZfFormFilhas::dialogoDaFilha()
{
    TFechaMensagens mensagens;
    TFrmMestre tela;
    // With a Formulario on the child, ExecuteFormChild opens the registered FrmFilhaEdit dialog.
    tela.QuFilha->Formulario = QStringLiteral("FrmFilhaEdit");
    tela.PermissaoInserirFilha = true;
    tela.Pesquisar();
    tela.SetFilhaAtual(tela.QuFilha);
    int aberturas = 0;

    // Browsing: the dialog opens on the current child row.
    NaFilha([&](QDialog&) {
        ++aberturas;
        // Cancelling while browsing opens nothing further.
        return int(mrCancel);
    });
    tela.ExecuteFormChild();
    QCOMPARE(aberturas, 1);

    // Editing: the dialog asks for another insert, which opens it on a new row.
    NaEdicao(
        [&] {
            // mrRetry from the first dialog asks for another insert. The nested NaFilha answers
            // the second dialog, fills in a3 and accepts with mrOk.
            NaFilha([&](QDialog&) {
                ++aberturas;
                NaFilha([&](QDialog&) {
                    ++aberturas;
                    tela.QuFilha->FieldByName(QStringLiteral("DESCRICAO"))
                        .SetAsString(QStringLiteral("a3"));
                    return int(mrOk);
                });
                return int(mrRetry);
            });
            tela.ExecuteFormChild();
        },
        true);
    tela.Alterar();
    // One opening while browsing plus two while editing make 3.
    QCOMPARE(aberturas, 3);
    QCOMPARE(Descricoes(QStringLiteral("A")), (QStringList{"a1/1", "a2/0", "a3/1"}));
    QVERIFY(mensagens.Textos().isEmpty());

    // Browsing a master without children: nothing to open.
    tela.Ultimo();
    QVERIFY(tela.QuFilha->IsEmpty());
    tela.ExecuteFormChild();
    // The count stays at 3, so no dialog was opened for an empty child.
    QCOMPARE(aberturas, 3);
}

// The row chosen in the grid decides the status: 1 of 4 gives sfPrimeiro, 3 gives sfPesquisando
// and 4 gives sfUltimo.
void TstZfFormFilhas::planilhaPosicionaPelaLinha_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<TStatusForm>("status");
    QTest::newRow("primeira") << 1 << sfPrimeiro;
    QTest::newRow("meio") << 3 << sfPesquisando;
    QTest::newRow("última") << 4 << sfUltimo;
}

void TstZfFormFilhas::planilhaPosicionaPelaLinha()
{
    QFETCH(int, linha);
    QFETCH(TStatusForm, status);
    TFrmMestre tela;
    tela.Pesquisar();
    tela.Planilha(); // without the grid view installed nothing happens
    QCOMPARE(tela.StatusForm(), sfPesquisando);
    // The installed hook plays the part of the user picking a row: it moves the master to the
    // given RecNo and returns true.
    TZfForm::DefineGrade([linha](TZfForm& form) {
        form.FormQuery->SetRecNo(linha);
        return true;
    });
    tela.Planilha();
    QCOMPARE(tela.StatusForm(), status);
    // The bound edit follows the row the grid chose.
    QCOMPARE(tela.edNome->text(), tela.QuMestre->FieldByName(QStringLiteral("NOME")).AsString());
}

// A modal screen gets a centred Salvar/Cancelar pair. Saving stores the edit and closing releases
// the screen. A second screen that is cancelled stores nothing.
void TstZfFormFilhas::botoesModais()
{
    auto* tela = new TFrmMestre();
    // QPointer becomes null when the screen is deleted. That is how the release after closing is
    // observed.
    QPointer<TFrmMestre> guarda(tela);
    tela->FormModal = true;
    int fechamentos = 0;
    tela->ModalClose = [&](TZfCustomForm&) {
        ++fechamentos;
    };
    tela->CriaBotoesModal();
    tela->resize(859, 513);
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela));
    auto* painel = tela->findChild<QWidget*>(QStringLiteral("PnBotoesModal"));
    auto* salvar = tela->findChild<QPushButton*>(QStringLiteral("btSalvarModal"));
    auto* cancelar = tela->findChild<QPushButton*>(QStringLiteral("btCancelarModal"));
    QVERIFY(painel && salvar && cancelar);
    // The panel is 52 high and spans the screen's width.
    QCOMPARE(painel->height(), 52);
    QCOMPARE(painel->width(), tela->width());
    QCOMPARE(salvar->text(), QStringLiteral("&Salvar"));
    QCOMPARE(cancelar->text(), QStringLiteral("&Cancelar"));
    // Two 95-wide buttons with a 10 gap are centred. For an 859-wide panel, left = (859 - 200) / 2
    // = 329, and Cancelar starts at 329 + 105 = 434.
    const int esquerda = (painel->width() - (2 * 95 + 10)) / 2;
    QCOMPARE(salvar->geometry(), QRect(esquerda, 10, 95, 32));
    QCOMPARE(cancelar->geometry(), QRect(esquerda + 105, 10, 95, 32));

    // A screen used modally edits its row on its own controls.
    tela->Pesquisar();
    tela->QuMestre->Edit();
    tela->QuMestre->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("AA"));
    // Saving writes NOME to ZF_MESTRE, calls ModalClose once and closes the screen.
    salvar->click();
    QCOMPARE(fechamentos, 1);
    QCOMPARE(
        fuGetFieldSelectRaise(QStringLiteral("SELECT NOME FROM ZF_MESTRE WHERE ID = 1")).toString(),
        QStringLiteral("AA"));
    QTRY_VERIFY(guarda.isNull()); // the closed screen is released

    // This screen sets neither FormModal nor ModalClose. Cancel still closes and releases it, and
    // ZZ is never stored.
    auto* outra = new TFrmMestre();
    QPointer<TFrmMestre> guardaOutra(outra);
    outra->CriaBotoesModal();
    outra->show();
    outra->Pesquisar();
    outra->QuMestre->Edit();
    outra->QuMestre->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ZZ"));
    outra->findChild<QPushButton*>(QStringLiteral("btCancelarModal"))->click();
    QTRY_VERIFY(guardaOutra.isNull());
    QCOMPARE(
        fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM ZF_MESTRE WHERE NOME = 'ZZ'"))
            .toInt(),
        0);
}

QTEST_MAIN(TstZfFormFilhas)
#include "tst_zfform_filhas.moc"
