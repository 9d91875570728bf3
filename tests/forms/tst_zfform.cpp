/*
 * Exercises the TZfForm register screen through TFrmTeste over two tables: ZF_TESTE, with
 * auto-increment keys and a unique NOME, and ZF_TESTE_GER, whose CHAR key goes with a GERADORES
 * row. Tests trigger the screen's actions; the edit dialog they open is driven inside its modal
 * loop through NoDialogo, and TFechaMensagens records the message boxes and answers them with a
 * chosen button. init restores four rows, three of them in company 1, and removes the print and
 * export handlers. Checks cover status transitions, enabled actions, hooks that throw, defaults,
 * close prompts and F-keys in an MDI child.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"
#include "forms/UZfFormEdit.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfModalResult.h"
#include "forms/ZfRegistroTelas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QFormLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

// Lets the enums travel through QTest data columns.
Q_DECLARE_METATYPE(TStatusForm)
Q_DECLARE_METATYPE(TTipoForm)

namespace {

// The edit dialog of the sample screen: name and city of the current row.
class TFrmTesteEdit : public TZfFormEdit
{
public:
    // The two edits are bound to the NOME and CIDADE columns of the dialog's FormQuery; Digita
    // types into them.
    explicit TFrmTesteEdit(QWidget* dono) : TZfFormEdit(dono)
    {
        setObjectName(QStringLiteral("FrmTesteEdit"));
        setWindowTitle(QStringLiteral("Cadastro de Teste"));
        resize(420, 160);
        auto* campos = new QFormLayout(Conteudo);
        edNome = new TZfDBEdit(Conteudo);
        edCidade = new TZfDBEdit(Conteudo);
        campos->addRow(QStringLiteral("Nome"), edNome);
        campos->addRow(QStringLiteral("Cidade"), edCidade);
        edNome->SetDataField(FormQuery, QStringLiteral("NOME"));
        edCidade->SetDataField(FormQuery, QStringLiteral("CIDADE"));
    }

    TZfDBEdit* edNome;
    TZfDBEdit* edCidade;
};

// A register screen over a test table: key by auto-increment or by the
// generator, defaults with placeholders, a name filter, the company column.
class TFrmTeste : public TZfForm
{
public:
    // AutoIncremento is set only for the generator table; incluiComChave expects that table's key
    // to match its GERADORES row.
    TFrmTeste(const QString& tabela, bool chaveDoGerador, TTipoForm tipo = tfCadastro)
    {
        setWindowTitle(QStringLiteral("Cadastro de Teste"));
        auto* dm = new QObject(this);
        QuTeste = new TZfQuery(dm);
        QuTeste->setObjectName(QStringLiteral("QuTeste"));
        QuTeste->SetSQL(QStringLiteral("SELECT T.* FROM ") + tabela +
                        QStringLiteral(" T ORDER BY T.NOME"));
        // Appends a setting to ConfigItens and returns it by reference so that the caller can fill
        // it in.
        const auto item = [this](const char* campo) -> TZfItem& {
            TZfItem& novo = QuTeste->ConfigItens.Add();
            novo.Campo = QLatin1String(campo);
            return novo;
        };
        TZfItem& id = item("ID");
        id.Chave = true;
        id.AutoIncremento = chaveDoGerador;
        TZfItem& nome = item("NOME");
        nome.Requerido = true;
        nome.Rotulo = QStringLiteral("Nome");
        // The generator table takes its company from CampoEmpresa alone.
        if (!chaveDoGerador)
            item("ID_EMPRESA").ValorPadrao = QStringLiteral("%EMPRESA%");
        item("USUARIO_CADASTRO").ValorPadrao = QStringLiteral("%CODIGO_USUARIO%");
        // Quoted and lower case on purpose; valoresPadrao shows that this form still yields the
        // server's date.
        item("DATA_CADASTRO").ValorPadrao = QStringLiteral("'%data_atual%'");
        // AcIncluir and AcAlterar open the dialog registered under this name; dialogoNaoRegistrado
        // swaps in an unknown one.
        QuTeste->Formulario = QStringLiteral("FrmTesteEdit");
        QuTeste->SetUpdateData(true);
        QuTeste->Loaded();

        FormQuery = QuTeste;
        TipoFormulario = tipo;
        // Makes each search add the company condition T.ID_EMPRESA = :ID_EMPRESA, as
        // pesquisaComFiltrosEEmpresa reads it.
        CampoEmpresa = QStringLiteral("T.ID_EMPRESA");
        FcNome = new TZfFiltro(TsFiltros);
        FcNome->SetCampo(QStringLiteral("T.NOME"));
        FcNome->SetCampoRotulo(QStringLiteral("Nome"));
        FcNome->SetOperador(TOperador::Contendo);
        AdicionaFiltro(QStringLiteral("Nome"), FcNome);
        // Runs once query, type and filter are set; the grid columns are defined after it.
        FormCreate();
        const auto coluna = [](const char* campo, const char* titulo, int largura) {
            TZfColunaGrade nova;
            nova.Campo = QLatin1String(campo);
            nova.Titulo = QString::fromUtf8(titulo);
            nova.LarguraCaracteres = largura;
            return nova;
        };
        // Widths are in characters.
        DefineColunasGrade({coluna("ID", "Código", 8), coluna("NOME", "Nome", 30),
                            coluna("CIDADE", "Cidade", 20)});
    }

    TZfQuery* QuTeste;
    TZfFiltro* FcNome;
};

// Runs the action inside the next edit dialog; a dialog the action left open
// is cancelled so that the test goes on.
void NoDialogo(std::function<void(TFrmTesteEdit&)> acao)
{
    // A modal that is not the edit dialog, such as a message box, is just closed. FCanClose is set
    // before done(mrCancel) so that a dialog the action left open closes without asking about
    // unsaved data.
    ExecutaQuandoModal([acao = std::move(acao)](QWidget* modal) {
        auto* dialogo = dynamic_cast<TFrmTesteEdit*>(modal);
        if (!dialogo) {
            modal->close();
            return;
        }
        acao(*dialogo);
        if (dialogo->isVisible()) {
            dialogo->FCanClose = true;
            dialogo->done(mrCancel);
        }
    });
}

QVariant Valor(const QString& sql)
{
    // Reads the first field of a one-value query for the assertions.
    return fuGetFieldSelectRaise(sql);
}

// Types real key events one character at a time, so the edit sees typing rather than a set text;
// characters beyond ASCII are sent as text with Key_unknown.
void Digita(QLineEdit* edit, const QString& texto)
{
    edit->clear();
    for (const QChar c : texto)
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One digit per action, in the order incluir, alterar, excluir, imprimir, exportar, pesquisar,
// limpar: "1000011" means only Incluir, Pesquisar and Limpar are enabled.
QString Habilitadas(const TZfForm& form)
{
    QString bits;
    for (QAction* acao : {form.AcIncluir, form.AcAlterar, form.AcExcluir, form.AcImprimir,
                          form.AcExportar, form.AcPesquisar, form.AcLimpar})
        bits += acao->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

} // namespace

class TstZfForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void layoutEAcoes();
    void pesquisaComFiltrosEEmpresa();
    void pesquisaVazia();
    void filtroDigitadoChegaComoEsta_data();
    void filtroDigitadoChegaComoEsta();
    void colunasCabemOConteudo();
    void transicoesDeStatus_data();
    void transicoesDeStatus();
    void acoesPorStatusETipo_data();
    void acoesPorStatusETipo();
    void incluiComChave_data();
    void incluiComChave();
    void campoObrigatorioMensagemEFoco();
    void falhaNoBancoMantemODigitado();
    void alteraECancela();
    void dialogoNaoRegistrado();
    void ganchoInterrompe_data();
    void ganchoInterrompe();
    void excluiComConfirmacao_data();
    void excluiComConfirmacao();
    void teclasDoDialogo_data();
    void teclasDoDialogo();
    void perguntaAoFecharDialogo_data();
    void perguntaAoFecharDialogo();
    void perguntaSoComAlteracao_data();
    void perguntaSoComAlteracao();
    void valoresPadrao_data();
    void valoresPadrao();
    void teclasNaTelaFilha();

private:
    std::unique_ptr<TFrmTeste> NovaTela(bool gerador = false, TTipoForm tipo = tfCadastro);
    void IncluiPeloDialogo(TFrmTeste& tela, const QString& nome);
    void Executa(TFrmTeste& tela, const QString& passo);
    // Numbers each new or changed name, so repeated steps never clash with ZF_TESTE's unique NOME.
    int m_sequencia = 0;
};

void TstZfForm::initTestCase()
{
    TestDatabase::Prepara(QStringLiteral("tst_zfform"));
    InstalaFramework();
    // The unique key on NOME provides the database refusal that falhaNoBancoMantemODigitado
    // depends on.
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZF_TESTE (ID INT AUTO_INCREMENT PRIMARY KEY, NOME VARCHAR(60) NOT NULL, "
        "CIDADE VARCHAR(40), ID_EMPRESA INT NOT NULL, USUARIO_CADASTRO INT, DATA_CADASTRO DATE, "
        "OBS VARCHAR(60), UNIQUE KEY UK_ZF_TESTE_NOME (NOME))"));
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZF_TESTE_GER (ID CHAR(6) NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, "
        "CIDADE VARCHAR(40), ID_EMPRESA INT NOT NULL, USUARIO_CADASTRO INT, DATA_CADASTRO DATE)"));
    RegistraTela(QStringLiteral("TFrmTesteEdit"),
                 [](QWidget* dono) { return new TFrmTesteEdit(dono); });
    // Source of the %CODIGO_USUARIO%, %NOME_USUARIO%, %LOGIN_USUARIO% and %EMPRESA% defaults (3,
    // the name, the login, 1).
    UsuarioLogado.Id = 3;
    UsuarioLogado.Nome = QStringLiteral("Operadora de Teste");
    UsuarioLogado.Login = QStringLiteral("operadora");
    UsuarioLogado.IdEmpresa = 1;
}

void TstZfForm::init()
{
    ExecutaSQL(QStringLiteral("DELETE FROM ZF_TESTE"));
    ExecutaSQL(QStringLiteral("DELETE FROM ZF_TESTE_GER"));
    // Removing the generator row makes each test start the generated keys afresh.
    ExecutaSQL(QStringLiteral("DELETE FROM GERADORES WHERE TABELA='ZF_TESTE_GER'"));
    // ANA OUTRA EMPRESA belongs to company 2 and so must stay out of every search.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO ZF_TESTE (NOME, CIDADE, ID_EMPRESA) VALUES ('ANA PAULA', 'Goiânia', 1), "
        "('BRUNO', 'Anápolis', 1), ('MARIANA', 'Anápolis', 1), ('ANA OUTRA EMPRESA', 'Goiânia', "
        "2)"));
    // Without handlers, Imprimir and Exportar have nothing to run; acoesPorStatusETipo installs
    // empty ones, and these lines undo that.
    TZfForm::DefineImpressao({});
    TZfForm::DefineExportacao({});
}

std::unique_ptr<TFrmTeste> TstZfForm::NovaTela(bool gerador, TTipoForm tipo)
{
    return std::make_unique<TFrmTeste>(
        gerador ? QStringLiteral("ZF_TESTE_GER") : QStringLiteral("ZF_TESTE"), gerador, tipo);
}

void TstZfForm::IncluiPeloDialogo(TFrmTeste& tela, const QString& nome)
{
    // Armed before the trigger, because the trigger blocks inside the modal dialog until it
    // closes.
    NoDialogo([nome](TFrmTesteEdit& d) {
        Digita(d.edNome, nome);
        Digita(d.edCidade, QStringLiteral("Trindade"));
        d.AcSalvar->trigger();
    });
    tela.AcIncluir->trigger();
}

void TstZfForm::layoutEAcoes()
{
    auto tela = NovaTela();
    QCOMPARE(tela->PageFormMain->tabText(0), QStringLiteral("Dados"));
    QCOMPARE(tela->PageFormMain->tabText(1), QStringLiteral("Filtros de Pesquisa"));
    QCOMPARE(tela->PageFormMain->currentWidget(), tela->TsFiltros);
    const QList<QPair<QAction*, QString>> acoes = {
        {tela->AcIncluir, QStringLiteral("Incluir\nF2")},
        {tela->AcAlterar, QStringLiteral("Alterar\nF3")},
        {tela->AcExcluir, QStringLiteral("Excluir\nF4")},
        {tela->AcImprimir, QStringLiteral("Imprimir\nF7")},
        {tela->AcExportar, QStringLiteral("Exportar\nF8")},
        {tela->AcLimpar, QStringLiteral("Limpar\nF9")},
        {tela->AcPesquisar, QStringLiteral("Carregar Dados\nF10")}};
    for (const auto& [acao, legenda] : acoes) {
        QCOMPARE(acao->iconText(), legenda);
        // The shortcut is the icon text's second line, e.g. "F2".
        QCOMPARE(acao->shortcut().toString(), legenda.section(QLatin1Char('\n'), 1));
        QVERIFY(!acao->icon().isNull());
    }
    QCOMPARE(tela->sToolBar1->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // A freshly opened screen has written no record count yet.
    QVERIFY(tela->StatusBarZfForm->findChild<QLabel*>()->text().isEmpty());
}

void TstZfForm::pesquisaComFiltrosEEmpresa()
{
    auto tela = NovaTela();
    QString condicaoDaTela;
    // The hook sees SQLPesquisa after the filter and company conditions and extends it. With
    // "ANA", the city narrows company 1 to ANA PAULA.
    tela->AntesPesquisar = [&](TZfCustomForm& form) {
        condicaoDaTela = form.FormQuery->SQLPesquisa;
        form.FormQuery->SQLPesquisa +=
            QStringLiteral(" AND T.CIDADE = ") + fuQuotedStr(QStringLiteral("Goiânia"));
    };
    tela->FcNome->SetItens({QStringLiteral("ANA")});
    tela->AcPesquisar->trigger();

    QCOMPARE(tela->StatusForm(), sfPesquisando);
    QVERIFY(condicaoDaTela.contains(QStringLiteral("T.NOME")));
    QVERIFY(condicaoDaTela.contains(QStringLiteral("T.ID_EMPRESA = :ID_EMPRESA")));
    // Other companies' rows never come, whatever the filters say.
    QCOMPARE(tela->TotalRegistros(), 1);
    QCOMPARE(tela->QuTeste->FieldByName(QStringLiteral("NOME")).AsString(),
             QStringLiteral("ANA PAULA"));
    QVERIFY(tela->QuTeste->SQL().endsWith(QStringLiteral("ORDER BY T.NOME")));
    QCOMPARE(tela->PageFormMain->currentWidget(), tela->TsDados);
    // During a search the filters are locked; clearing unlocks them.
    QVERIFY(!tela->FcNome->isEnabled());
    QCOMPARE(tela->StatusBarZfForm->findChild<QLabel*>()->text(),
             QStringLiteral("Total de Registros: 1"));
    QCOMPARE(tela->GridZfForm->model()->rowCount(), 1);
    QCOMPARE(tela->GridZfForm->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Nome"));

    tela->AcLimpar->trigger();
    QVERIFY(tela->FcNome->isEnabled());
    QVERIFY(tela->FcNome->Itens().isEmpty());
    QVERIFY(tela->QuTeste->SQLPesquisa.isEmpty());
    // Clearing writes a count of zero rather than leaving the label blank.
    QCOMPARE(tela->StatusBarZfForm->findChild<QLabel*>()->text(),
             QStringLiteral("Total de Registros: 0"));
}

void TstZfForm::pesquisaVazia()
{
    auto tela = NovaTela();
    QList<TStatusForm> historico;
    // Records every status change; an empty result goes through sfInicializado and back to
    // sfLimpo.
    tela->OnMudaStatusForm = [&](TZfCustomForm& form) {
        historico << form.StatusForm();
    };
    tela->FcNome->SetItens({QStringLiteral("NINGUEM")});
    TFechaMensagens mensagens;
    tela->AcPesquisar->trigger();
    QCOMPARE(mensagens.Textos(), QStringList{QStringLiteral("Não foram encontrados registros.")});
    QCOMPARE(mensagens.Mensagens().first().titulo, QStringLiteral("glebrano"));
    QCOMPARE(historico, (QList<TStatusForm>{sfInicializado, sfLimpo}));
    QCOMPARE(tela->PageFormMain->currentWidget(), tela->TsFiltros);
    // An empty search also clears the filter's items.
    QVERIFY(tela->FcNome->Itens().isEmpty());
}

void TstZfForm::filtroDigitadoChegaComoEsta_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("digitado");
    // Each row stores the full name and types only a prefix; the Contendo search must return that
    // row alone, with no message.
    QTest::newRow("vírgula e espaço") << "SILVA, JOAO"
                                      << "SILVA, J";
    QTest::newRow("espaços em volta do igual") << "A = B LTDA"
                                               << "A = B";
    QTest::newRow("dois espaços") << "JOSE  DUPLO"
                                  << "JOSE  D";
    QTest::newRow("apóstrofo e palavras do SQL") << "D'AVILA ORDER BY (X)"
                                                 << "D'AVILA ORDER BY (";
}

// The filter's value reaches the database exactly as typed, whatever blanks,
// commas, quotes or SQL words it holds.
void TstZfForm::filtroDigitadoChegaComoEsta()
{
    QFETCH(QString, nome);
    QFETCH(QString, digitado);
    ExecutaSQL(QStringLiteral("INSERT INTO ZF_TESTE (NOME, ID_EMPRESA) VALUES (%1, 1)")
                   .arg(fuQuotedStr(nome)));
    auto tela = NovaTela();
    tela->FcNome->SetItens({digitado});
    TFechaMensagens mensagens;
    tela->AcPesquisar->trigger();
    QCOMPARE(mensagens.Textos(), QStringList());
    QCOMPARE(tela->TotalRegistros(), 1);
    QCOMPARE(tela->QuTeste->FieldByName(QStringLiteral("NOME")).AsString(), nome);
}

// Columns narrower than what they show grow to it after a search, and the
// screen widens with them where it has room.
void TstZfForm::colunasCabemOConteudo()
{
    ExecutaSQL(QStringLiteral("INSERT INTO ZF_TESTE (NOME, CIDADE, ID_EMPRESA) VALUES "
                              "('MARIA DAS GRAÇAS NASCIMENTO', 'São José dos Campos', 1)"));
    auto tela = NovaTela();
    // Widths of 3, 8 and 4 characters are far too narrow for the inserted values.
    tela->DefineColunasGrade({ColunaGrade(QStringLiteral("ID"), QStringLiteral("Código"), 3),
                              ColunaGrade(QStringLiteral("NOME"), QStringLiteral("Nome"), 8),
                              ColunaGrade(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 4)});
    tela->show();
    tela->AcPesquisar->trigger();
    QTableView* grade = tela->GridZfForm;
    const QAbstractItemModel* modelo = grade->model();
    QCOMPARE(modelo->rowCount(), 4);
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
        for (int linha = 0; linha < modelo->rowCount(); ++linha) {
            const QString texto = modelo->index(linha, coluna).data().toString();
            // A strict comparison: every cell's text must fit with room to spare.
            QVERIFY2(grade->columnWidth(coluna) > grade->fontMetrics().horizontalAdvance(texto),
                     qPrintable(texto));
        }
    QVERIFY(tela->width() >= grade->horizontalHeader()->length());
}

void TstZfForm::Executa(TFrmTeste& tela, const QString& passo)
{
    // Yes answers any confirmation a step raises, such as the delete question.
    TFechaMensagens mensagens(QMessageBox::Yes);
    if (passo == QLatin1String("pesquisar")) {
        tela.AcPesquisar->trigger();
    } else if (passo == QLatin1String("pesquisarVazio")) {
        tela.FcNome->SetItens({QStringLiteral("NINGUEM")});
        tela.AcPesquisar->trigger();
    } else if (passo == QLatin1String("limpar")) {
        tela.AcLimpar->trigger();
    } else if (passo == QLatin1String("incluirSalvar")) {
        IncluiPeloDialogo(tela, QStringLiteral("NOVO %1").arg(++m_sequencia));
    } else if (passo == QLatin1String("incluirFalhaCancelar")) {
        NoDialogo([&tela](TFrmTesteEdit& d) {
            // With no name the required field refuses the save, so the dialog stays open in
            // sfNovo.
            d.AcSalvar->trigger(); // no name: refused
            QCOMPARE(tela.StatusForm(), sfNovo);
            QVERIFY(d.isVisible());
            d.AcCancelar->trigger();
        });
        tela.AcIncluir->trigger();
    } else if (passo == QLatin1String("incluirCancelar") ||
               passo == QLatin1String("alterarCancelar")) {
        NoDialogo([](TFrmTesteEdit& d) { d.AcCancelar->trigger(); });
        (passo.startsWith(QLatin1String("incluir")) ? tela.AcIncluir : tela.AcAlterar)->trigger();
    } else if (passo == QLatin1String("alterarSalvar")) {
        NoDialogo([this](TFrmTesteEdit& d) {
            Digita(d.edNome, QStringLiteral("ALTERADO %1").arg(++m_sequencia));
            d.AcSalvar->trigger();
        });
        tela.AcAlterar->trigger();
    } else if (passo == QLatin1String("excluir")) {
        tela.AcExcluir->trigger();
    } else if (passo == QLatin1String("ultimo")) {
        tela.Ultimo();
    } else if (passo == QLatin1String("primeiro")) {
        tela.Primeiro();
    } else if (passo == QLatin1String("proximo")) {
        tela.Proximo();
    } else {
        // An unknown step name fails the row instead of being ignored.
        QFAIL(qPrintable(QStringLiteral("passo desconhecido: ") + passo));
    }
}

void TstZfForm::transicoesDeStatus_data()
{
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<TStatusForm>("status");
    QTest::addColumn<TStatusForm>("anterior");
    const auto linha = [](const char* nome, QStringList passos, TStatusForm status,
                          TStatusForm anterior) {
        QTest::newRow(nome) << passos << status << anterior;
    };
    // Each row gives the steps, then the final and previous status. An empty result passes through
    // sfInicializado; a saved insert ends in sfPesquisando coming from sfNovo; a cancel after
    // navigation returns to sfUltimo with sfUltimo as its previous status.
    linha("criação limpa", {}, sfLimpo, sfInativo);
    linha("pesquisa com linhas", {"pesquisar"}, sfPesquisando, sfLimpo);
    linha("pesquisa sem linhas limpa", {"pesquisarVazio"}, sfLimpo, sfInicializado);
    linha("limpar depois da pesquisa", {"pesquisar", "limpar"}, sfLimpo, sfPesquisando);
    linha("incluir e salvar do limpo", {"incluirSalvar"}, sfPesquisando, sfNovo);
    linha("incluir e cancelar do limpo", {"incluirCancelar"}, sfLimpo, sfNovo);
    linha("incluir e cancelar da pesquisa", {"pesquisar", "incluirCancelar"}, sfPesquisando,
          sfPesquisando);
    linha("salvar recusado fica em novo", {"pesquisar", "incluirFalhaCancelar"}, sfPesquisando,
          sfPesquisando);
    linha("alterar e salvar", {"pesquisar", "alterarSalvar"}, sfPesquisando, sfAlterando);
    linha("alterar e cancelar", {"pesquisar", "alterarCancelar"}, sfPesquisando, sfPesquisando);
    linha("alterar depois de navegar e cancelar", {"pesquisar", "ultimo", "alterarCancelar"},
          sfUltimo, sfUltimo);
    linha("excluir com linhas restantes", {"pesquisar", "excluir"}, sfPesquisando, sfPesquisando);
    linha("último", {"pesquisar", "ultimo"}, sfUltimo, sfPesquisando);
    linha("primeiro", {"pesquisar", "ultimo", "primeiro"}, sfPrimeiro, sfUltimo);
    linha("próximo no meio", {"pesquisar", "primeiro", "proximo"}, sfPesquisando, sfPrimeiro);
}

void TstZfForm::transicoesDeStatus()
{
    QFETCH(QStringList, passos);
    QFETCH(TStatusForm, status);
    QFETCH(TStatusForm, anterior);
    auto tela = NovaTela();
    for (const QString& passo : passos)
        Executa(*tela, passo);
    QCOMPARE(tela->StatusForm(), status);
    QCOMPARE(tela->StatusForm_Anterior(), anterior);
    // No sequence of steps may leave an unsaved change in the query.
    QCOMPARE(tela->QuTeste->UpdatesPending(), false);
}

void TstZfForm::acoesPorStatusETipo_data()
{
    QTest::addColumn<TTipoForm>("tipo");
    QTest::addColumn<TStatusForm>("status");
    QTest::addColumn<QString>(
        "habilitadas"); // incluir alterar excluir imprimir exportar pesquisar limpar
    // New and alterando allow only Limpar; a consulta screen never offers the three edit actions,
    // and tfBasico keeps them even when cleared.
    QTest::newRow("cadastro limpo") << tfCadastro << sfLimpo << "1000011";
    QTest::newRow("cadastro pesquisando") << tfCadastro << sfPesquisando << "1111101";
    QTest::newRow("cadastro primeiro") << tfCadastro << sfPrimeiro << "1111101";
    QTest::newRow("cadastro último") << tfCadastro << sfUltimo << "1111101";
    QTest::newRow("cadastro novo") << tfCadastro << sfNovo << "0000001";
    QTest::newRow("cadastro alterando") << tfCadastro << sfAlterando << "0000001";
    QTest::newRow("consulta limpo") << tfConsulta << sfLimpo << "0000011";
    QTest::newRow("consulta pesquisando") << tfConsulta << sfPesquisando << "0001101";
    QTest::newRow("consulta novo") << tfConsulta << sfNovo << "0000001";
    QTest::newRow("básico pesquisando mantém os de edição")
        << tfBasico << sfPesquisando << "1111101";
    QTest::newRow("básico limpo mantém os de edição") << tfBasico << sfLimpo << "1110011";
}

void TstZfForm::acoesPorStatusETipo()
{
    QFETCH(TTipoForm, tipo);
    QFETCH(TStatusForm, status);
    QFETCH(QString, habilitadas);
    // Empty handlers make Imprimir and Exportar depend on status and type alone.
    TZfForm::DefineImpressao([](TZfForm&) {});
    TZfForm::DefineExportacao([](TZfForm&) {});
    auto tela = NovaTela(false, tipo);
    // Sets the status directly, without searching, so only the enabling rules are checked.
    tela->SetStatusForm(status);
    QCOMPARE(Habilitadas(*tela), habilitadas);
}

void TstZfForm::incluiComChave_data()
{
    QTest::addColumn<bool>("gerador");
    QTest::newRow("auto-incremento") << false;
    QTest::newRow("gerador") << true;
}

void TstZfForm::incluiComChave()
{
    QFETCH(bool, gerador);
    const QString tabela = gerador ? QStringLiteral("ZF_TESTE_GER") : QStringLiteral("ZF_TESTE");
    auto tela = NovaTela(gerador);
    IncluiPeloDialogo(*tela, QStringLiteral("CARLA"));
    IncluiPeloDialogo(*tela, QStringLiteral("DANIEL"));

    // After two inserts the screen shows both rows, with the current row on the last one saved,
    // DANIEL.
    QCOMPARE(tela->StatusForm(), sfPesquisando);
    QCOMPARE(tela->TotalRegistros(), 2);
    const QString chave = tela->QuTeste->FieldByName(QStringLiteral("ID")).AsString();
    // The key is quoted because ZF_TESTE_GER's ID is CHAR(6).
    const QString onde =
        QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ID = ") + fuQuotedStr(chave);
    QCOMPARE(Valor(QStringLiteral("SELECT NOME") + onde).toString(), QStringLiteral("DANIEL"));
    if (gerador)
        QCOMPARE(chave,
                 Valor(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA='ZF_TESTE_GER'"))
                     .toString());
    else
        QCOMPARE(chave, Valor(QStringLiteral("SELECT MAX(ID) FROM ZF_TESTE")).toString());
    // Company 1, user 3 and today's server date must all come from the defaults, on both tables.
    QCOMPARE(Valor(QStringLiteral("SELECT ID_EMPRESA") + onde).toInt(), 1);
    QCOMPARE(Valor(QStringLiteral("SELECT USUARIO_CADASTRO") + onde).toInt(), 3);
    QCOMPARE(Valor(QStringLiteral("SELECT DATA_CADASTRO") + onde).toDate(), fuDataServidor());
    QCOMPARE(Valor(QStringLiteral("SELECT CIDADE") + onde).toString(), QStringLiteral("Trindade"));
}

void TstZfForm::campoObrigatorioMensagemEFoco()
{
    auto tela = NovaTela();
    TFechaMensagens mensagens;
    bool focado = false;
    bool aberto = false;
    NoDialogo([&](TFrmTesteEdit& d) {
        Digita(d.edCidade, QStringLiteral("Inhumas"));
        d.edCidade->setFocus();
        d.AcSalvar->trigger();
        // Read right after the refused save, while the dialog is still open: the focus moves to
        // the missing Nome field.
        focado = d.focusWidget() == d.edNome;
        aberto = d.isVisible() && !d.FCanClose;
        QCOMPARE(d.edCidade->text(), QStringLiteral("Inhumas"));
        Digita(d.edNome, QStringLiteral("ELISA"));
        d.AcSalvar->trigger();
    });
    tela->AcIncluir->trigger();
    QCOMPARE(mensagens.Textos(),
             QStringList{QStringLiteral("É necessário preencher o campo \"Nome\"")});
    QCOMPARE(mensagens.Mensagens().first().titulo, QStringLiteral("Atenção!"));
    QVERIFY(focado);
    QVERIFY(aberto);
    QCOMPARE(tela->StatusForm(), sfPesquisando);
    QCOMPARE(Valor(QStringLiteral("SELECT CIDADE FROM ZF_TESTE WHERE NOME='ELISA'")).toString(),
             QStringLiteral("Inhumas"));
}

// A row the database refuses is rolled back; the dialog keeps what was typed
// and the corrected row saves with its own key.
void TstZfForm::falhaNoBancoMantemODigitado()
{
    auto tela = NovaTela();
    TFechaMensagens mensagens;
    QString statusNaFalha;
    NoDialogo([&](TFrmTesteEdit& d) {
        // BRUNO already exists, so the unique key refuses the first save.
        Digita(d.edNome, QStringLiteral("BRUNO"));
        Digita(d.edCidade, QStringLiteral("Senador Canedo"));
        d.AcSalvar->trigger();
        statusNaFalha = QString::number(tela->StatusForm()) +
                        (d.isVisible() ? QStringLiteral(" aberto") : QString());
        QCOMPARE(d.edCidade->text(), QStringLiteral("Senador Canedo"));
        Digita(d.edNome, QStringLiteral("BRUNA"));
        d.AcSalvar->trigger();
    });
    tela->AcIncluir->trigger();
    QCOMPARE(mensagens.Textos().size(), 1);
    // The server's refusal reaches the user in Portuguese, naming the field.
    QCOMPARE(mensagens.Textos().first(),
             QStringLiteral("Já existe outro registro com este valor em \"Nome\"."));
    QCOMPARE(statusNaFalha, QString::number(sfNovo) + QStringLiteral(" aberto"));
    QCOMPARE(tela->StatusForm(), sfPesquisando);
    // Only one Senador Canedo row: the refused insert left nothing behind.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE CIDADE='Senador Canedo'"))
                 .toInt(),
             1);
    // The current row carries BRUNA's key as stored.
    QCOMPARE(tela->QuTeste->FieldByName(QStringLiteral("ID")).AsInteger(),
             Valor(QStringLiteral("SELECT ID FROM ZF_TESTE WHERE NOME='BRUNA'")).toInt());
    QVERIFY(!DMPrincipal->EmTransacao());
}

void TstZfForm::alteraECancela()
{
    auto tela = NovaTela();
    tela->AcPesquisar->trigger();
    // Locate puts BRUNO under the cursor for AcAlterar.
    QVERIFY(tela->QuTeste->Locate(QStringLiteral("NOME"), QStringLiteral("BRUNO")));
    int depoisAlterar = 0;
    tela->DepoisAlterar = [&](TZfCustomForm&) {
        ++depoisAlterar;
    };

    // No answers the unsaved-changes question on cancel, so the typed name is discarded.
    TFechaMensagens naoSalva(QMessageBox::No);
    NoDialogo([](TFrmTesteEdit& d) {
        QCOMPARE(d.edNome->text(), QStringLiteral("BRUNO"));
        Digita(d.edNome, QStringLiteral("BRUNO DESISTIU"));
        d.AcCancelar->trigger();
    });
    tela->AcAlterar->trigger();
    QCOMPARE(naoSalva.Textos().size(), 1);
    QCOMPARE(tela->QuTeste->FieldByName(QStringLiteral("NOME")).AsString(),
             QStringLiteral("BRUNO"));
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE NOME='BRUNO'")).toInt(), 1);

    NoDialogo([](TFrmTesteEdit& d) {
        Digita(d.edCidade, QStringLiteral("Itaberaí"));
        d.AcSalvar->trigger();
    });
    tela->AcAlterar->trigger();
    QCOMPARE(Valor(QStringLiteral("SELECT CIDADE FROM ZF_TESTE WHERE NOME='BRUNO'")).toString(),
             QStringLiteral("Itaberaí"));
    // The hook ran for both the cancelled edit and the saved one.
    QCOMPARE(depoisAlterar, 2);
    QCOMPARE(tela->StatusForm(), sfPesquisando);
}

void TstZfForm::dialogoNaoRegistrado()
{
    auto tela = NovaTela();
    tela->AcPesquisar->trigger();
    // Points the query at a dialog that was never registered.
    tela->QuTeste->Formulario = QStringLiteral("FrmInexistente");
    TFechaMensagens mensagens;
    tela->AcIncluir->trigger();
    QCOMPARE(mensagens.Textos(),
             QStringList{QStringLiteral(
                 "Formulário não configurado para este sistema, contate o suporte!")});
    QCOMPARE(tela->StatusForm(), sfPesquisando);
    // Nothing changes: three rows, no pending insert, still searching.
    QCOMPARE(tela->TotalRegistros(), 3);
    QCOMPARE(tela->QuTeste->UpdatesPending(), false);
}

void TstZfForm::ganchoInterrompe_data()
{
    QTest::addColumn<QString>("gancho");
    QTest::addColumn<TStatusForm>("status");
    QTest::newRow("AntesIncluir") << "AntesIncluir" << sfPesquisando;
    QTest::newRow("AntesSalvar") << "AntesSalvar" << sfPesquisando;
    QTest::newRow("AposAtualizarChave") << "AposAtualizarChave" << sfPesquisando;
    QTest::newRow("AntesCommit desfaz a gravação") << "AntesCommit" << sfPesquisando;
    QTest::newRow("AntesExcluir") << "AntesExcluir" << sfPesquisando;
    // Right after the search the failed delete's cancel clears the screen.
    QTest::newRow("AposExcluir desfaz a exclusão") << "AposExcluir" << sfLimpo;
}

// A hook stops its operation by throwing: its message is shown, nothing
// reaches the database and no transaction stays open.
void TstZfForm::ganchoInterrompe()
{
    QFETCH(QString, gancho);
    QFETCH(TStatusForm, status);
    // Pointers to members let one test set any hook by name.
    const QHash<QString, TZfEventoForm TZfCustomForm::*> ganchos = {
        {QStringLiteral("AntesIncluir"), &TZfCustomForm::AntesIncluir},
        {QStringLiteral("AntesSalvar"), &TZfCustomForm::AntesSalvar},
        {QStringLiteral("AposAtualizarChave"), &TZfCustomForm::AposAtualizarChave},
        {QStringLiteral("AntesCommit"), &TZfCustomForm::AntesCommit},
        {QStringLiteral("AntesExcluir"), &TZfCustomForm::AntesExcluir},
        {QStringLiteral("AposExcluir"), &TZfCustomForm::AposExcluir}};
    auto tela = NovaTela();
    tela->AcPesquisar->trigger();
    (*tela).*ganchos.value(gancho) = [](TZfCustomForm&) {
        throw EZfErro(QStringLiteral("Parado pelo gancho"));
    };
    TFechaMensagens mensagens(QMessageBox::Yes);
    bool abertoNaFalha = false;
    if (gancho.contains(QLatin1String("Excluir"))) {
        tela->AcExcluir->trigger();
    } else {
        // AntesIncluir throws before any dialog opens, so none is armed. In the other cases the
        // save fails with the dialog still open in sfNovo, and AcCancelarExecute closes it.
        if (gancho != QLatin1String("AntesIncluir"))
            NoDialogo([&](TFrmTesteEdit& d) {
                Digita(d.edNome, QStringLiteral("HENRIQUE"));
                d.AcSalvar->trigger();
                abertoNaFalha = d.isVisible() && tela->StatusForm() == sfNovo;
                d.AcCancelarExecute();
            });
        tela->AcIncluir->trigger();
        QCOMPARE(abertoNaFalha, gancho != QLatin1String("AntesIncluir"));
    }
    QVERIFY(mensagens.Textos().contains(QStringLiteral("Parado pelo gancho")));
    // The three company-1 rows are all still there, whichever hook threw, deletes included.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE ID_EMPRESA=1")).toInt(), 3);
    QVERIFY(!DMPrincipal->EmTransacao());
    QCOMPARE(tela->StatusForm(), status);
    QCOMPARE(tela->QuTeste->UpdatesPending(), false);
}

void TstZfForm::excluiComConfirmacao_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("resposta");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<int>("restantes");
    QTest::addColumn<TStatusForm>("status");
    // No keeps all three rows and Yes deletes one. With the BRUNO filter, the deleted row was the
    // only one shown, so two remain and the screen clears.
    QTest::newRow("não mantém") << QMessageBox::No << QString() << 3 << sfPesquisando;
    QTest::newRow("sim exclui") << QMessageBox::Yes << QString() << 2 << sfPesquisando;
    QTest::newRow("sim na última linha limpa")
        << QMessageBox::Yes << QStringLiteral("BRUNO") << 2 << sfLimpo;
}

void TstZfForm::excluiComConfirmacao()
{
    QFETCH(QMessageBox::StandardButton, resposta);
    QFETCH(QString, filtro);
    QFETCH(int, restantes);
    QFETCH(TStatusForm, status);
    auto tela = NovaTela();
    if (!filtro.isEmpty())
        tela->FcNome->SetItens({filtro});
    tela->AcPesquisar->trigger();
    TFechaMensagens mensagens(resposta);
    tela->AcExcluir->trigger();
    QCOMPARE(
        mensagens.Textos(),
        QStringList{QStringLiteral("Deseja realmente Excluir permanentemente o registro atual?")});
    QCOMPARE(mensagens.Mensagens().first().titulo, QStringLiteral("Confirma?"));
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE ID_EMPRESA=1")).toInt(),
             restantes);
    QCOMPARE(tela->StatusForm(), status);
}

void TstZfForm::teclasDoDialogo_data()
{
    QTest::addColumn<Qt::Key>("tecla");
    QTest::addColumn<int>("gravados");
    // Pressing F5 must save and close with mrOk.
    QTest::newRow("F5 salva") << Qt::Key_F5 << 1;
}

void TstZfForm::teclasDoDialogo()
{
    QFETCH(Qt::Key, tecla);
    QFETCH(int, gravados);
    auto tela = NovaTela();
    TFechaMensagens mensagens;
    int resultado = -1;
    NoDialogo([&](TFrmTesteEdit& d) {
        Digita(d.edNome, QStringLiteral("GABRIEL"));
        // Window shortcuts act in the active window only.
        d.activateWindow();
        // If the dialog never becomes active, the callback returns and NoDialogo cancels it, so
        // the later compares fail.
        if (!QTest::qWaitForWindowActive(&d))
            return;
        d.edCidade->setFocus();
        QTest::keyClick(d.edCidade, tecla);
        resultado = d.isVisible() ? -1 : d.result();
    });
    tela->AcIncluir->trigger();
    QCOMPARE(mensagens.Textos(), QStringList());
    QCOMPARE(resultado, gravados ? int(mrOk) : int(mrCancel));
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE NOME='GABRIEL'")).toInt(),
             gravados);
}

void TstZfForm::perguntaAoFecharDialogo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QMessageBox::StandardButton>("resposta");
    QTest::addColumn<bool>("fechou");
    QTest::addColumn<int>("gravados");
    // Yes saves and closes; Yes without a name is refused and stays open; No cancels and closes;
    // Cancel stays open. Every dialog still open is closed a second time with No.
    QTest::newRow("sim grava e fecha")
        << QStringLiteral("FABIO") << QString() << QMessageBox::Yes << true << 1;
    QTest::newRow("sim sem nome fica aberto")
        << QString() << QStringLiteral("Catalão") << QMessageBox::Yes << false << 0;
    QTest::newRow("não cancela e fecha")
        << QStringLiteral("FABIO") << QString() << QMessageBox::No << true << 0;
    QTest::newRow("cancelar fica aberto")
        << QStringLiteral("FABIO") << QString() << QMessageBox::Cancel << false << 0;
}

void TstZfForm::perguntaAoFecharDialogo()
{
    QFETCH(QString, nome);
    QFETCH(QString, cidade);
    QFETCH(QMessageBox::StandardButton, resposta);
    QFETCH(bool, fechou);
    QFETCH(int, gravados);
    auto tela = NovaTela();
    TFechaMensagens mensagens(resposta);
    bool fechouAoPedir = false;
    NoDialogo([&](TFrmTesteEdit& d) {
        if (!nome.isEmpty())
            Digita(d.edNome, nome);
        if (!cidade.isEmpty())
            Digita(d.edCidade, cidade);
        d.close();
        fechouAoPedir = !d.isVisible();
        if (d.isVisible()) {
            // A second close asks again.
            mensagens.DefineBotao(QMessageBox::No);
            d.close();
        }
    });
    tela->AcIncluir->trigger();
    QCOMPARE(mensagens.Mensagens().first().titulo, QStringLiteral("Atenção !!!"));
    QCOMPARE(mensagens.Mensagens().first().texto,
             QStringLiteral("O Formulário possui informações que ainda não foram Salvas.\r"
                            "Deseja Salvar essas inforrmações ?"));
    QCOMPARE(mensagens.Mensagens().first().icone, QMessageBox::Warning);
    // The question appears once when the first close succeeds and twice when the dialog stayed
    // open.
    QCOMPARE(mensagens.Textos().count(mensagens.Mensagens().first().texto), fechou ? 1 : 2);
    QCOMPARE(fechouAoPedir, fechou);
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE NOME='FABIO'")).toInt(),
             gravados);
    // Only a save leaves the screen searching; otherwise the cancelled insert returns it to
    // sfLimpo.
    QCOMPARE(tela->StatusForm(), gravados ? sfPesquisando : sfLimpo);
}

void TstZfForm::perguntaSoComAlteracao_data()
{
    QTest::addColumn<bool>("altera");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("pergunta");
    // F2 loads a new row and F3 loads BRUNO; retyping "BRUNO" over BRUNO leaves no difference, so
    // no question follows.
    QTest::newRow("Esc logo após F2") << false << "Esc" << QString() << false;
    QTest::newRow("Esc logo após F3") << true << "Esc" << QString() << false;
    QTest::newRow("F6 logo após F3") << true << "F6" << QString() << false;
    QTest::newRow("fechar logo após F2") << false << "fechar" << QString() << false;
    QTest::newRow("digitado e desfeito") << true << "Esc" << QStringLiteral("BRUNO") << false;
    QTest::newRow("Esc após digitar") << true << "Esc" << QStringLiteral("BRUNO SILVA") << true;
    QTest::newRow("F6 após digitar") << false << "F6" << QStringLiteral("CAIO") << true;
    QTest::newRow("fechar após digitar") << false << "fechar" << QStringLiteral("CAIO") << true;
}

// The question of an unsaved close comes only when a field differs from what the dialog
// loaded (the new row's defaults after F2, the row as stored after F3); F6, Esc and the close
// box behave alike. Answered "Não", nothing is saved either way.
void TstZfForm::perguntaSoComAlteracao()
{
    QFETCH(bool, altera);
    QFETCH(QString, saida);
    QFETCH(QString, digitado);
    QFETCH(bool, pergunta);
    auto tela = NovaTela();
    tela->AcPesquisar->trigger();
    QVERIFY(tela->QuTeste->Locate(QStringLiteral("NOME"), QStringLiteral("BRUNO")));
    const TStatusForm antes = tela->StatusForm();
    // No answers any question, so no row changes in any case.
    TFechaMensagens mensagens(QMessageBox::No);
    bool fechou = false;
    NoDialogo([&](TFrmTesteEdit& d) {
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d))
            return;
        if (!digitado.isEmpty())
            Digita(d.edNome, digitado);
        d.edCidade->setFocus();
        if (saida == QLatin1String("Esc"))
            QTest::keyClick(d.edCidade, Qt::Key_Escape);
        else if (saida == QLatin1String("F6"))
            QTest::keyClick(d.edCidade, Qt::Key_F6);
        else
            d.close();
        // Every exit has to close the dialog.
        fechou = !d.isVisible();
    });
    if (altera)
        tela->AcAlterar->trigger();
    else
        tela->AcIncluir->trigger();
    QVERIFY(fechou);
    QCOMPARE(mensagens.Textos(),
             pergunta ? QStringList{QStringLiteral("O Formulário possui informações que ainda não "
                                                   "foram Salvas.\rDeseja Salvar essas "
                                                   "inforrmações ?")}
                      : QStringList());
    // The screen returns to the status it had before the dialog.
    QCOMPARE(tela->StatusForm(), antes);
    QCOMPARE(
        Valor(QStringLiteral("SELECT GROUP_CONCAT(NOME ORDER BY NOME) FROM ZF_TESTE")).toString(),
        QStringLiteral("ANA OUTRA EMPRESA,ANA PAULA,BRUNO,MARIANA"));
}

void TstZfForm::valoresPadrao_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("esperado");
    // Date defaults are compared only by this prefix, so %DATA_HORA% may carry a time after it.
    const QString hoje = fuDataServidor().toString(QStringLiteral("dd/MM/yyyy"));
    QTest::newRow("empresa") << "%EMPRESA%"
                             << "1";
    QTest::newRow("código do usuário") << "%CODIGO_USUARIO%"
                                       << "3";
    QTest::newRow("nome do usuário") << "%NOME_USUARIO%"
                                     << "Operadora de Teste";
    QTest::newRow("login do usuário") << "%LOGIN_USUARIO%"
                                      << "operadora";
    QTest::newRow("data entre apóstrofos em minúsculas") << "'%data_atual%'" << hoje;
    QTest::newRow("data e hora começa pela data") << "%DATA_HORA%" << hoje;
    // A marker is replaced only when it is the whole value.
    QTest::newRow("texto com marcador fica literal") << "Empresa %EMPRESA%"
                                                     << "Empresa %EMPRESA%";
    // A quoted text loses its apostrophes.
    QTest::newRow("texto comum") << "'ATIVO'"
                                 << "ATIVO";
}

void TstZfForm::valoresPadrao()
{
    QFETCH(QString, padrao);
    QFETCH(QString, esperado);
    auto tela = NovaTela();
    TZfQuery& query = *tela->QuTeste;
    TZfItem& obs = query.ConfigItens.Add();
    obs.Campo = QStringLiteral("OBS");
    obs.ValorPadrao = padrao;
    QCOMPARE(query.State(), dsInsert); // the cleared screen holds one empty row
    tela->setValorPadrao(query);
    // startsWith leaves room for a time after the date.
    QVERIFY2(query.FieldByName(QStringLiteral("OBS")).AsString().startsWith(esperado),
             qPrintable(query.FieldByName(QStringLiteral("OBS")).AsString()));
}

// As in the main window: the screen is a child window of a multi-document
// area. Its F-keys work right after it opened, after its edit dialog closed
// and after a message box, without a click to bring the focus back.
void TstZfForm::teclasNaTelaFilha()
{
    QMainWindow janela;
    // The main window's ribbon of tabs takes the focus too.
    auto* faixa = new QTabBar(&janela);
    faixa->addTab(QStringLiteral("Menu"));
    faixa->addTab(QStringLiteral("Cadastros"));
    janela.setMenuWidget(faixa);
    auto* area = new QMdiArea(&janela);
    janela.setCentralWidget(area);
    janela.resize(1200, 800);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto* tela = new TFrmTeste(QStringLiteral("ZF_TESTE"), false);
    QMdiSubWindow* filha = area->addSubWindow(tela);
    // The sub-window is deleted when closed; being inside the area, it goes with janela at the
    // end.
    filha->setAttribute(Qt::WA_DeleteOnClose);
    filha->show();
    // The key goes where the focus is; after a dialog closed, the window
    // manager gives the main window back its activation first.
    const auto tecla = [&janela, tela](Qt::Key chave) {
        if (!janela.isActiveWindow()) {
            janela.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&janela));
        }
        QWidget* foco = QApplication::focusWidget();
        QVERIFY2(foco && tela->isAncestorOf(foco),
                 foco ? foco->metaObject()->className() : "sem foco");
        QTest::keyClick(foco, chave);
    };

    tecla(Qt::Key_F10);
    QCOMPARE(tela->StatusForm(), sfPesquisando);

    NoDialogo([](TFrmTesteEdit& d) {
        Digita(d.edNome, QStringLiteral("DEPOIS DO F2"));
        d.AcSalvar->trigger();
    });
    // F2 must open the dialog right after the search, with no click in between.
    tecla(Qt::Key_F2);
    QCOMPARE(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ZF_TESTE WHERE NOME = 'DEPOIS DO F2'")).toInt(),
        1);
    // The record count follows the included row.
    QCOMPARE(tela->StatusBarZfForm->findChild<QLabel*>()->text(),
             QStringLiteral("Total de Registros: %1").arg(tela->TotalRegistros()));
    bool abriuDeNovo = false;
    NoDialogo([&abriuDeNovo](TFrmTesteEdit& d) {
        abriuDeNovo = true;
        d.AcCancelar->trigger();
    });
    // A second F2, after the first dialog closed, must still open the dialog.
    tecla(Qt::Key_F2);
    QVERIFY(abriuDeNovo);

    tecla(Qt::Key_F9);
    QCOMPARE(tela->StatusForm(), sfLimpo);
    tela->FcNome->SetItens({QStringLiteral("NINGUEM")});
    {
        // The empty search's message is captured only within this scope. The search also empties
        // the filter, so the next F10 brings rows and leaves the screen searching.
        TFechaMensagens mensagens;
        tecla(Qt::Key_F10);
        QCOMPARE(mensagens.Textos(),
                 QStringList{QStringLiteral("Não foram encontrados registros.")});
    }
    tecla(Qt::Key_F10);
    QCOMPARE(tela->StatusForm(), sfPesquisando);
}

QTEST_MAIN(TstZfForm)
#include "tst_zfform.moc"
