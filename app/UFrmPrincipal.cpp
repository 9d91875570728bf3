/*
 * Builds the main window: a tab strip of tool buttons above an MDI area, and a status bar showing
 * the version and the signed-in user. Each button's action opens a registered screen by name in
 * one of three ways: it reuses an open child window, always creates a new child, or runs a report
 * as a modal preview. Every click runs through ExecutaAcao. Inicializa must run before the window
 * is shown: it applies the skin, checks for an update, connects to the database, checks the schema
 * and signs a user in. The constructor publishes this window through FrmPrincipal and the screen
 * and client openers, and the destructor withdraws them.
 */
#include "app/UFrmPrincipal.h"

#include "app/ZfLogin.h"
#include "base/ZfException.h"
#include "base/ZfFileManagerINI.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfMigracoes.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfRegistroTelas.h"
#include "reports/ZfPreferenciaPainel.h"
#include "update/UFrmUpdate.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

// Set by the constructor and cleared by the destructor only while it still points to that same
// window.
TFrmPrincipal* FrmPrincipal = nullptr;

namespace {
const QString SkinPadrao = QStringLiteral("Clear Sky (CS)");
}

TFrmPrincipal::TFrmPrincipal(QWidget* parent)
    : QMainWindow(parent), m_pcMDI(new QTabWidget(this)), m_mdi(new QMdiArea(this)),
      m_versao(new QLabel(this)), m_usuario(new QLabel(this))
{
    FrmPrincipal = this;
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("glebrano"));
    // Every window of the program, dialogs and message boxes too, carries it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/glebrano/glebrano.svg")));

    m_pcMDI->setObjectName(QStringLiteral("PcMDI"));
    m_pcMDI->setDocumentMode(true);
    // A vertical Maximum policy keeps the tab strip at its own height, leaving the rest of the
    // space to the MDI area, which is added with stretch 1.
    m_pcMDI->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_mdi->setObjectName(QStringLiteral("AreaMDI"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pcMDI);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(centro);

    m_versao->setObjectName(QStringLiteral("StatusVersao"));
    m_versao->setMinimumWidth(200);
    m_usuario->setObjectName(QStringLiteral("StatusUsuario"));
    m_usuario->setMinimumWidth(50);
    statusBar()->setObjectName(QStringLiteral("StatusMDI"));
    statusBar()->addWidget(m_versao);
    statusBar()->addWidget(m_usuario, 1);
    m_versao->setText(QStringLiteral("Versão: ") + QStringLiteral(GLEBRANO_VERSION));

    MontaBotoes();
    // MontaBotoes puts the Menu tab at index 0, so index 1 is Cadastros, the page shown at start.
    m_pcMDI->setCurrentIndex(1);

    // Lets code elsewhere open screens and client records through this window; the destructor
    // clears both openers first, so neither can call into a destroyed window.
    DefineAbridorTelas(
        [this](const QString& nome, bool filha) { return AbreFormularioPorNome(nome, filha); });
    DefineAbridorCliente([this](int id) { AbreFormCliente(id); });
}

TFrmPrincipal::~TFrmPrincipal()
{
    DefineAbridorTelas({});
    DefineAbridorCliente({});
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

QString TFrmPrincipal::TextoVersao() const
{
    return m_versao->text();
}

QWidget* TFrmPrincipal::NovaAba(const QString& nome, const QString& titulo)
{
    // Each page is a horizontal row that ends in a stretch; Botao inserts before it, so buttons
    // sit on the left in the order they were added.
    auto* aba = new QWidget(m_pcMDI);
    aba->setObjectName(nome);
    auto* layout = new QHBoxLayout(aba);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addStretch();
    m_pcMDI->addTab(aba, titulo);
    return aba;
}

QToolButton* TFrmPrincipal::Botao(QWidget* aba, const QString& nome, const QString& titulo,
                                  QStyle::StandardPixmap icone, bool visivel,
                                  std::function<void()> acao)
{
    auto* botao = new QToolButton(aba);
    botao->setObjectName(nome);
    botao->setText(titulo);
    botao->setIcon(style()->standardIcon(icone));
    botao->setIconSize(QSize(24, 24));
    botao->setAutoRaise(true);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setMinimumSize(110, 52);
    botao->setVisible(visivel);
    auto* layout = static_cast<QHBoxLayout*>(aba->layout());
    // With two buttons already placed, the layout holds three items, so index 2 puts the third
    // button after them and before the stretch.
    layout->insertWidget(layout->count() - 1, botao);
    connect(botao, &QToolButton::clicked, this, [acao = std::move(acao)] { ExecutaAcao(acao); });
    return botao;
}

void TFrmPrincipal::MontaBotoes()
{
    // The "Menu" tab opens a pop-up menu instead of a page.
    auto* menuAba = NovaAba(QStringLiteral("sMenuTab"), QStringLiteral("Menu    "));
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addSeparator();
    // Ctrl+X on this action closes the main window.
    QAction* sair = popup->addAction(QStringLiteral("Exit"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    connect(m_pcMDI->tabBar(), &QTabBar::tabBarClicked, this, [this, menuAba, popup](int indice) {
        if (m_pcMDI->widget(indice) != menuAba)
            return;
        // The menu drops from the bottom-left corner of the clicked tab, mapped to screen
        // coordinates.
        popup->popup(
            m_pcMDI->tabBar()->mapToGlobal(m_pcMDI->tabBar()->tabRect(indice).bottomLeft()));
    });
    connect(m_pcMDI, &QTabWidget::currentChanged, this, [this, menuAba](int indice) {
        // Selecting the Menu tab, by click or keyboard, is undone at once by a jump to index 1
        // (Cadastros), not back to the previous page, so the Menu tab never stays current.
        if (m_pcMDI->widget(indice) == menuAba)
            m_pcMDI->setCurrentIndex(1);
    });

    // Makes a button action that opens the registered screen named nome as a child window, reusing
    // one that is already open.
    const auto porNome = [this](const char* nome) {
        return [this, nome] {
            AbreFormularioPorNome(QString::fromLatin1(nome), true);
        };
    };
    // Makes a button action that opens a new instance of the class as a child window on every
    // click.
    const auto filha = [this](const char* classe) {
        return [this, classe] {
            AbreTelaFilha(QString::fromLatin1(classe));
        };
    };

    auto* cadastros = NovaAba(QStringLiteral("TsCadastros"), QStringLiteral("Cadastros"));
    Botao(cadastros, QStringLiteral("sSpeedButton11"), QStringLiteral("Lotes"),
          QStyle::SP_DirHomeIcon, true, porNome("FRMLOTE"));
    Botao(cadastros, QStringLiteral("btClientes"), QStringLiteral("Clientes"),
          QStyle::SP_FileDialogDetailedView, true, porNome("FRMCLIENTE"));
    Botao(cadastros, QStringLiteral("btIndicesReajuste"), QStringLiteral("Índices de Reajuste"),
          QStyle::SP_FileDialogListView, true, filha("TFrmIndiceReajuste"));

    auto* financeiro = NovaAba(QStringLiteral("tsFinanceiro"), QStringLiteral("Financeiro"));
    Botao(financeiro, QStringLiteral("sSpeedButton3"), QStringLiteral("Envia Email"),
          QStyle::SP_DialogSaveButton, false, filha("TFrmEnvialEmailKEL"));
    Botao(financeiro, QStringLiteral("sSpeedButton1"), QStringLiteral("Leitura Retorno"),
          QStyle::SP_ArrowDown, true, filha("TFrmRetornoBancario"));
    Botao(financeiro, QStringLiteral("sSpeedButton2"), QStringLiteral("Consulta de Titulos"),
          QStyle::SP_FileDialogContentsView, false, porNome("CONTITULOS"));
    Botao(financeiro, QStringLiteral("btTitulosNaoLocalizados"),
          QStringLiteral("Baixa Manual Retorno"), QStyle::SP_DialogApplyButton, true,
          filha("TFrmTituloSemRetorno"));
    Botao(financeiro, QStringLiteral("btConsultaRetorno"), QStringLiteral("Consulta de Retorno"),
          QStyle::SP_FileDialogContentsView, true, filha("TConRetornoBancario"));
    Botao(financeiro, QStringLiteral("btRemessaBancario"), QStringLiteral("Remessa Bancária"),
          QStyle::SP_ArrowUp, true, filha("TFrmRemessaBancaria"));
    Botao(financeiro, QStringLiteral("btBoletosNoBanco"), QStringLiteral("Boletos no Banco"),
          QStyle::SP_DriveNetIcon, true, filha("TConBoletosNoBanco"));
    Botao(financeiro, QStringLiteral("btEnvioBoletos"), QStringLiteral("Envio de Boletos"),
          QStyle::SP_DialogYesButton, true, filha("TFrmEnvioBoletos"));
    Botao(financeiro, QStringLiteral("btConfiguracaoEmail"),
          QStringLiteral("Configuração de E-mail"), QStyle::SP_FileDialogInfoView, true,
          filha("TFrmConfiguracaoEmail"));
    Botao(financeiro, QStringLiteral("btAlteracaoRetorno"), QStringLiteral("Alteração de Retorno"),
          QStyle::SP_BrowserReload, true, filha("TFrmAlteracaoRetorno"));
    Botao(financeiro, QStringLiteral("btReajusteParcelas"), QStringLiteral("Reajuste de Parcelas"),
          QStyle::SP_ArrowUp, true, filha("TFrmReajusteParcelas"));

    // Reports are registered screens too; each opens as a modal preview.
    auto* relatorios = NovaAba(QStringLiteral("tsRelatorios"), QStringLiteral("Relatórios"));
    Botao(relatorios, QStringLiteral("btPainel"), QStringLiteral("Painel"),
          QStyle::SP_FileDialogInfoView, true, porNome("FRMPAINEL"));
    // The bank reports leave their errors to the general error display, the
    // others show them in a plain message box.
    const auto relatorio = [this](const char* classe, bool caixaSimples = true) {
        return [this, classe, caixaSimples] {
            try {
                // The preview runs modally through exec, and the owning pointer destroys the
                // screen when exec returns or an error leaves the block.
                std::unique_ptr<QWidget> tela(CriaTela(QString::fromLatin1(classe), this));
                if (auto* previa = qobject_cast<QDialog*>(tela.get()))
                    previa->exec();
            } catch (const EZfAbort&) {
            } catch (const EZfErro& erro) {
                // Rethrown errors reach the handler of the ExecutaAcao call wrapped round the
                // button; EZfAbort is dropped silently in both cases.
                if (!caixaSimples)
                    throw;
                CaixaMensagem(this, erro.Mensagem(), TituloAplicacao(), QMessageBox::NoIcon);
            }
        };
    };
    Botao(relatorios, QStringLiteral("btResumoFinanceiro"), QStringLiteral("Resumo Financeiro"),
          QStyle::SP_FileIcon, true, relatorio("TRelTituloSintetico"));
    Botao(relatorios, QStringLiteral("btTitulosEmAberto"), QStringLiteral("Titulos Vencidos"),
          QStyle::SP_MessageBoxWarning, true, relatorio("TRelTituloEmAberto"));
    Botao(relatorios, QStringLiteral("btRelRetorno"), QStringLiteral("Retorno Bancário"),
          QStyle::SP_FileIcon, true, relatorio("TRelRetornoBancario", false));
    Botao(relatorios, QStringLiteral("btBoletoEmitido"), QStringLiteral("Boleto Emitidos"),
          QStyle::SP_FileIcon, true, relatorio("TRelBoletoEmitido", false));
    Botao(relatorios, QStringLiteral("btRelTransferencia"),
          QStringLiteral("Relatório de Pagamento"), QStyle::SP_FileIcon, true,
          relatorio("TRelTituloTransferencia"));
    Botao(relatorios, QStringLiteral("btRelatorioLotes"), QStringLiteral("Relatório de Lotes"),
          QStyle::SP_FileIcon, true, relatorio("TRelLotes"));
    Botao(relatorios, QStringLiteral("btInformePagamentos"),
          QStringLiteral("Informe de Pagamentos"), QStyle::SP_FileIcon, true,
          relatorio("TFrmInformePagamentos", false));
    Botao(relatorios, QStringLiteral("btDimob"), QStringLiteral("DIMOB"), QStyle::SP_FileIcon, true,
          relatorio("TFrmDimob", false));
    Botao(relatorios, QStringLiteral("btAuditoria"), QStringLiteral("Auditoria"),
          QStyle::SP_FileDialogInfoView, true, relatorio("TFrmAuditoria", false));
}

void TFrmPrincipal::AplicaSkin()
{
    const QString pastaExecutavel = QApplication::applicationDirPath() + QLatin1Char('/');
    const QString arquivoSkin = pastaExecutavel + QStringLiteral("Glebrano.ini");
    m_skinDirectory = pastaExecutavel + QStringLiteral("Skins");
    m_skinName = SkinPadrao;
    const QString pasta =
        LeIniString(QStringLiteral("CONFIGURACOES"), QStringLiteral("SkinDirectory"), arquivoSkin);
    if (!pasta.isEmpty())
        m_skinDirectory = pasta;
    const QString nome =
        LeIniString(QStringLiteral("CONFIGURACOES"), QStringLiteral("SkinName"), arquivoSkin);
    if (!nome.isEmpty())
        m_skinName = nome;

    // A skin is a Qt style sheet named after it; without one the default style stays.
    QFile folha(QDir(m_skinDirectory).filePath(m_skinName + QStringLiteral(".qss")));
    // A missing or unreadable sheet leaves the application's current style sheet untouched.
    if (folha.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(folha.readAll()));
}

bool TFrmPrincipal::Inicializa()
{
    // The skin goes on first so that the update, login and error dialogs that follow are drawn
    // with it.
    AplicaSkin();
    // Updated, the program has started its new version and ends here.
    if (VerificaAtualizacao(this))
        return false;
    try {
        // The data module is created once, owned by this window, and reused if it already exists.
        if (!DMPrincipal)
            DMPrincipal = new TDMPrincipal(this);
        DMPrincipal->ConectaDBFireDac();
        if (!DMPrincipal->Connected())
            throw EZfErro(QStringLiteral("Falha ao conectar ao banco de dados."));
        VerificaVersaoEsquema();
        if (!ExecutaLogin())
            return false;
        MostraUsuario();
        return true;
    } catch (const EZfAbort&) {
        return false;
    } catch (const EZfErro& erro) {
        MostraErro(erro.Mensagem());
        return false;
    } catch (const std::exception& erro) {
        MostraErro(QString::fromUtf8(erro.what()));
        return false;
    }
}

void TFrmPrincipal::AbreTelasDeEntrada()
{
    // A panel that cannot open says why and leaves the program running.
    ExecutaAcao([this] {
        // Opens the panel only when fuAbrePainelAoEntrar says so.
        if (fuAbrePainelAoEntrar())
            AbreFormularioPorNome(QStringLiteral("FRMPAINEL"), true);
    });
}

// Who works in this window: the signed-in user and the company.
void TFrmPrincipal::MostraUsuario()
{
    // Looks up the company of UsuarioLogado by its ID, and the label shows its NOME after the
    // user's name.
    const QString empresa =
        fuGetFieldSelect(QStringLiteral("SELECT NOME FROM EMPRESA WHERE ID = ") +
                             fuQuotedStr(QString::number(UsuarioLogado.IdEmpresa)),
                         false)
            .toString();
    m_usuario->setText(QStringLiteral("Usuário: ") + UsuarioLogado.Nome +
                       QStringLiteral("    Empresa: ") + empresa);
}

QString TFrmPrincipal::TextoUsuario() const
{
    return m_usuario->text();
}

QWidget* TFrmPrincipal::MostraFilha(QWidget* tela)
{
    // The size the screen chose for itself (wide enough for its grid), within
    // the area; the sub-window would otherwise take the layout's minimum.
    const bool dimensionada = tela->testAttribute(Qt::WA_Resized);
    const QSize desejado = tela->size();
    QMdiSubWindow* janela = m_mdi->addSubWindow(tela);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    // Both the frame and the screen delete themselves on close, so closing a child window frees
    // it.
    tela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
    if (dimensionada)
        janela->resize(
            (desejado + janela->size() - tela->size()).boundedTo(m_mdi->viewport()->size()));
    return tela;
}

QWidget* TFrmPrincipal::AbreFormularioPorNome(const QString& nome, bool mostrarComoFilha)
{
    // The registered name gets a T prefix and both sides are upper-cased, so FRMCLIENTE matches an
    // open screen of class TFrmCliente.
    const QByteArray procurada = (QStringLiteral("T") + nome).toUpper().toLatin1();
    for (QMdiSubWindow* janela : m_mdi->subWindowList()) {
        QWidget* tela = janela->widget();
        if (tela && QByteArray(tela->metaObject()->className()).toUpper() == procurada) {
            // showNormal brings back a minimised or maximised window before it is activated.
            janela->showNormal();
            m_mdi->setActiveSubWindow(janela);
            return tela;
        }
    }
    // Record screens become child windows; dialogs keep their own window.
    QWidget* tela = CriaTela(nome, this);
    // A QDialog, or any screen when mostrarComoFilha is false, is shown as its own window instead.
    if (mostrarComoFilha && !qobject_cast<QDialog*>(tela))
        return MostraFilha(tela);
    tela->show();
    return tela;
}

QWidget* TFrmPrincipal::AbreTelaFilha(const QString& nome)
{
    // There is no search for an open instance: every call adds another child window.
    return MostraFilha(CriaTela(nome, this));
}

void TFrmPrincipal::AbreFormCliente(int idCliente)
{
    for (QMdiSubWindow* janela : m_mdi->subWindowList())
        if (janela->widget() && janela->widget()->inherits("TFrmCliente")) {
            janela->show();
            m_mdi->setActiveSubWindow(janela);
            return;
        }
    // Created hidden: the screen searches the client and opens its edit
    // dialog when the search finds exactly that one row.
    QWidget* tela = CriaTela(QStringLiteral("FRMCLIENTE"), this);
    // AbreCliente is called by name through the meta-object system, so the screen must declare it
    // as a slot or invokable method taking an int.
    QMetaObject::invokeMethod(tela, "AbreCliente", Q_ARG(int, idCliente));
}
