/*
 * Runs the login dialog, the login check, the main window's startup and layout, the skin loader
 * and the form registry against the test database tst_principal, with real widgets. initTestCase
 * installs the framework and seeds one company and four users whose ids the data rows expect;
 * cleanup deletes the ini files written next to the executable and clears the logged-in user after
 * every slot. Slots that change shared database state, the LOGIN_BLOQUEIO rows and SCHEMA_VERSAO,
 * put it back themselves, and the slots after them depend on that. TFechaMensagens records the
 * title and text of each message the code under test shows.
 */
#include "app/UFrmLogin.h"
#include "app/UFrmPrincipal.h"
#include "app/ZfLogin.h"
#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfBloqueioAcesso.h"
#include "data/ZfMigracoes.h"
#include "forms/ZfFramework.h"
#include "forms/ZfRegistroTelas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"
#include "tests/update/ServidorHttpTeste.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Banco = QStringLiteral("tst_principal");

// Builds a path in the executable's directory, where the slots write the tst_principal.ini and
// Glebrano.ini files that the main window reads.
QString ArquivoAoLado(const QString& nome)
{
    return QApplication::applicationDirPath() + QLatin1Char('/') + nome;
}

// A failed QVERIFY here returns from this helper only; the calling slot carries on, with the
// failure already recorded. The QFile destructor closes the file.
void Escreve(const QString& arquivo, const QByteArray& conteudo)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// Runs on DMPrincipal's general connection and binds the values in order to the positional
// placeholders, so the list must follow the order of the ? marks.
void Executa(const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(DMPrincipal->ConGeral());
    QVERIFY(q.prepare(sql));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    fuExecutaPreparada(q);
}

// A record screen stand-in: the main window keeps only one window per class.
class TFrmTesteUnico : public QWidget
{
    Q_OBJECT
};

// Opened through AbreTelaFilha, which abreFormularioPorNome shows opening a new window on each
// call.
class TFrmTesteNovo : public QWidget
{
    Q_OBJECT
};

} // namespace

class TstPrincipal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void verificaLogin_data();
    void verificaLogin();
    void nomeLongoCortado();
    void semEmpresa();
    void dialogoMaiusculasESeisTentativas();
    void enterNaSenhaEntraDeUmaVez();
    void loginAutomatico_data();
    void loginAutomatico();
    void inicializaSemConfiguracao();
    void atualizacaoAntesDaConexao();
    void recusaBancoDesatualizado();
    void janelaPrincipal();
    void skin();
    void skinPadraoCalmoELegivel();
    void abreFormularioPorNome();

private:
    // Writes tst_principal.ini with the connection section for the test database, followed by the
    // extra sections given.
    void EscreveConexao(const QByteArray& loginAutomatico);
};

void TstPrincipal::initTestCase()
{
    // The framework is installed before the database is prepared and seeded.
    InstalaFramework();
    TestDatabase::Prepara(Banco);
    Executa(QStringLiteral("INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME) VALUES (1, 'J', "
                           "'11222333000181', 'LOTEADORA TESTE')"));
    const QString insere = QStringLiteral("INSERT INTO USUARIO (ID, LOGIN, SENHA, NOME, EMAIL, "
                                          "ID_EMPRESA) VALUES (?, ?, ?, ?, ?, ?)");
    Executa(insere, {1, QStringLiteral("MARIA"), fuGeraHashSenha(QStringLiteral("SEGREDO")),
                     QStringLiteral("Maria"), QStringLiteral("maria@exemplo.com.br"), 1});
    // ANTIGO keeps a password stored with the reversible cipher, so the login check also covers
    // stored values that are not hashes.
    Executa(insere, {2, QStringLiteral("ANTIGO"), CriptografaTexto(QStringLiteral("VELHA")),
                     QStringLiteral("Usuário Antigo"), QString(), 1});
    // ID_EMPRESA 0 leads to the no-company error in semEmpresa; LONGO's 130-character name is cut
    // to 120 in nomeLongoCortado.
    Executa(insere, {3, QStringLiteral("SEMEMPRESA"), fuGeraHashSenha(QStringLiteral("X")),
                     QStringLiteral("Sem Empresa"), QString(), 0});
    Executa(insere, {4, QStringLiteral("LONGO"), fuGeraHashSenha(QStringLiteral("L")),
                     QString(130, QLatin1Char('N')), QString(), 1});
}

void TstPrincipal::cleanup()
{
    // Each slot starts with no configuration files, so Inicializa finds connection settings only
    // when the slot writes them.
    QFile::remove(ArquivoAoLado(QStringLiteral("tst_principal.ini")));
    QFile::remove(ArquivoAoLado(QStringLiteral("Glebrano.ini")));
    // VerificaLogin fills this global; resetting it lets a refused login be seen as Id 0.
    UsuarioLogado = TUsuarioLogado();
}

void TstPrincipal::EscreveConexao(const QByteArray& loginAutomatico)
{
    Escreve(ArquivoAoLado(QStringLiteral("tst_principal.ini")),
            TestDatabase::SecaoConexao(TestDatabase::Conexao(Banco)) + loginAutomatico);
}

void TstPrincipal::verificaLogin_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("senha");
    // An id of 0 means the login is refused and no user is recorded; the last row feeds quote
    // characters as both login and password.
    QTest::addColumn<int>("id");
    QTest::newRow("hash certo") << QStringLiteral("MARIA") << QStringLiteral("SEGREDO") << 1;
    QTest::newRow("hash errado") << QStringLiteral("MARIA") << QStringLiteral("segredo") << 0;
    QTest::newRow("cifra antiga") << QStringLiteral("ANTIGO") << QStringLiteral("VELHA") << 2;
    QTest::newRow("cifra antiga errada")
        << QStringLiteral("ANTIGO") << QStringLiteral("VELHO") << 0;
    QTest::newRow("login inexistente")
        << QStringLiteral("NINGUEM") << QStringLiteral("SEGREDO") << 0;
    QTest::newRow("injecao") << QStringLiteral("' OR '1'='1") << QStringLiteral("' OR '1'='1") << 0;
}

void TstPrincipal::verificaLogin()
{
    QFETCH(QString, login);
    QFETCH(QString, senha);
    QFETCH(int, id);
    QCOMPARE(VerificaLogin(login, senha), id != 0);
    // The logged-in user's id is either the expected one or still the 0 that cleanup left.
    QCOMPARE(UsuarioLogado.Id, id);
    if (id == 1) {
        QCOMPARE(UsuarioLogado.Nome, QStringLiteral("Maria"));
        QCOMPARE(UsuarioLogado.Email, QStringLiteral("maria@exemplo.com.br"));
        QCOMPARE(UsuarioLogado.IdEmpresa, 1);
    }
}

void TstPrincipal::nomeLongoCortado()
{
    QVERIFY(VerificaLogin(QStringLiteral("LONGO"), QStringLiteral("L")));
    // 130 characters are stored; 120 are kept.
    QCOMPARE(UsuarioLogado.Nome.size(), 120);
}

void TstPrincipal::semEmpresa()
{
    try {
        // The right password still ends in an EZfErro because the user has no company.
        VerificaLogin(QStringLiteral("SEMEMPRESA"), QStringLiteral("X"));
        QFAIL("devia recusar o usuário sem empresa");
    } catch (const EZfErro& erro) {
        QCOMPARE(
            erro.Mensagem(),
            QStringLiteral("Usuário não possui empresa cadastrada. Contate o responsável de T.I!"));
    }
}

void TstPrincipal::dialogoMaiusculasESeisTentativas()
{
    // The wrong passwords of the tests before do not count here.
    Executa(QStringLiteral("DELETE FROM LOGIN_BLOQUEIO"));
    // Records each message shown while this object lives, so the count and the last text can be
    // checked after every click.
    TFechaMensagens respostas;
    TFrmLogin dialogo;
    dialogo.show();
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Janela de Acesso ao Sistema"));
    QTest::keyClicks(dialogo.edUser(), QStringLiteral("maria"));
    // Typing is turned to uppercase as it arrives.
    QCOMPARE(dialogo.edUser()->text(), QStringLiteral("MARIA"));
    QTest::keyClicks(dialogo.edSenha(), QStringLiteral("errada12345678"));
    // Fourteen typed characters leave ten in the password field: uppercased and cut at
    // "ERRADA1234".
    QCOMPARE(dialogo.edSenha()->text(), QStringLiteral("ERRADA1234"));

    // A user without a company is told so, and the attempt does not count.
    dialogo.edUser()->setText(QStringLiteral("SEMEMPRESA"));
    dialogo.edSenha()->setText(QStringLiteral("X"));
    dialogo.BtOk()->click();
    QTRY_COMPARE(respostas.Textos().size(), 1);
    // The no-company refusal is not counted among the dialog's attempts.
    QCOMPARE(dialogo.Tentativas(), 0);

    dialogo.edUser()->setText(QStringLiteral("MARIA"));
    dialogo.edSenha()->setText(QStringLiteral("ERRADA"));
    // Four wrong passwords: each gives the same message with the title "glebrano" and leaves the
    // dialog open.
    for (int tentativa = 1; tentativa <= 4; ++tentativa) {
        dialogo.BtOk()->click();
        QTRY_COMPARE(respostas.Textos().size(), 1 + tentativa);
        QCOMPARE(respostas.UltimoTexto(), QStringLiteral("Login ou Senha inválidos"));
        QCOMPARE(respostas.Titulos().last(), QStringLiteral("glebrano"));
        QVERIFY(dialogo.isVisible());
    }
    // The fifth wrong password locks the login for fifteen minutes, the right one included.
    dialogo.BtOk()->click();
    QTRY_COMPARE(respostas.Textos().size(), 6);
    QVERIFY2(
        respostas.UltimoTexto().startsWith(QStringLiteral("O login MARIA está bloqueado até ")),
        qPrintable(respostas.UltimoTexto()));
    QVERIFY(dialogo.isVisible());
    // Cleared so that the Id check after the lock reflects this call only.
    UsuarioLogado = TUsuarioLogado();
    QVERIFY_THROWS_EXCEPTION(EZfLoginBloqueado,
                             VerificaLogin(QStringLiteral("MARIA"), QStringLiteral("SEGREDO")));
    QCOMPARE(UsuarioLogado.Id, 0);
    // Once the fifteen minutes have passed, the right password signs in.
    Executa(QStringLiteral("UPDATE LOGIN_BLOQUEIO SET BLOQUEADO_ATE = NOW() - INTERVAL 1 SECOND"));
    dialogo.edSenha()->setText(QStringLiteral("SEGREDO"));
    dialogo.BtOk()->click();
    // OK with the right password accepts the dialog at once; no wait is needed before reading the
    // result.
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(UsuarioLogado.Id, 1);

    // A fresh dialog keeps its own count: six clicks with a wrong password close it with Rejected.
    TFrmLogin outro;
    outro.show();
    outro.edUser()->setText(QStringLiteral("MARIA"));
    outro.edSenha()->setText(QStringLiteral("ERRADA"));
    for (int tentativa = 1; tentativa <= 6; ++tentativa)
        outro.BtOk()->click();
    QTRY_VERIFY(!outro.isVisible());
    QCOMPARE(outro.result(), int(QDialog::Rejected));
    // The login the dialog locked is freed for the tests after this one.
    Executa(QStringLiteral("DELETE FROM LOGIN_BLOQUEIO"));
}

// The program's Enter-moves-on filter is installed: Enter in the user field
// goes to the password, one Enter in the password presses OK.
void TstPrincipal::enterNaSenhaEntraDeUmaVez()
{
    TFechaMensagens respostas;
    TFrmLogin dialogo;
    dialogo.show();
    // Key events go to the focused widget only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    dialogo.edUser()->setFocus();
    QTest::keyClicks(dialogo.edUser(), QStringLiteral("maria"));
    QTest::keyClick(dialogo.edUser(), Qt::Key_Return);
    QTRY_VERIFY(dialogo.edSenha()->hasFocus());
    QTest::keyClicks(dialogo.edSenha(), QStringLiteral("segredo"));
    QTest::keyClick(dialogo.edSenha(), Qt::Key_Return);
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(UsuarioLogado.Id, 1);
    // A successful login shows no message.
    QCOMPARE(respostas.Textos(), QStringList());
}

void TstPrincipal::loginAutomatico_data()
{
    QTest::addColumn<QByteArray>("secao");
    QTest::addColumn<bool>("entra");
    QTest::newRow("certo") << QByteArray("[LOGIN_AUTOMATICO]\nUSUARIO=MARIA\nSENHA=SEGREDO\n")
                           << true;
    // The password differs only in case, so automatic login fails and Inicializa returns false.
    QTest::newRow("errado") << QByteArray("[LOGIN_AUTOMATICO]\nUSUARIO=MARIA\nSENHA=segredo\n")
                            << false;
}

void TstPrincipal::loginAutomatico()
{
    QFETCH(QByteArray, secao);
    QFETCH(bool, entra);
    EscreveConexao(secao);
    TFrmPrincipal principal;
    // Inicializa connects using the ini file, signs in with the [LOGIN_AUTOMATICO] section and
    // returns whether that login succeeded.
    QCOMPARE(principal.Inicializa(), entra);
    QCOMPARE(UsuarioLogado.Id, entra ? 1 : 0);
    // The status bar names who works in the window and for which company.
    QCOMPARE(principal.TextoUsuario(),
             entra ? QStringLiteral("Usuário: Maria    Empresa: LOTEADORA TESTE") : QString());
}

void TstPrincipal::inicializaSemConfiguracao()
{
    TFechaMensagens respostas;
    TFrmPrincipal principal;
    // No ini file exists, so startup stops with an "Erro" message whose text contains a carriage
    // return.
    QVERIFY(!principal.Inicializa());
    QCOMPARE(respostas.Titulos(), QStringList{QStringLiteral("Erro")});
    QCOMPARE(respostas.UltimoTexto(),
             QStringLiteral("Parametros de conexão com banco de dados não definidos\r"
                            "no arquivo de inicialização do sistema!"));
}

void TstPrincipal::atualizacaoAntesDaConexao()
{
    // The update server fails: its message, then the usual connection and login.
    TServidorHttpTeste servidor;
    // Every request to the update manifest path is answered with status 500.
    servidor.Responde(QStringLiteral("/glebrano/update/glebrano.inf"), "falhou", 500);
    EscreveConexao("[LOGIN_AUTOMATICO]\nUSUARIO=MARIA\nSENHA=SEGREDO\n[ATUALIZACAO]\nURL=" +
                   servidor.Endereco(QStringLiteral("/glebrano/update/glebrano.inf")).toUtf8() +
                   "\nCHAVE_PUBLICA=" + QByteArray(32, 'k').toBase64() + "\n");
    TFechaMensagens respostas;
    TFrmPrincipal principal;
    QVERIFY(principal.Inicializa());
    // The update check makes exactly one request, for the manifest, and the login still happens
    // after the failure message.
    QCOMPARE(servidor.Pedidos(), QStringList{QStringLiteral("/glebrano/update/glebrano.inf")});
    QCOMPARE(respostas.Titulos(), QStringList{QStringLiteral("Falha ao Atualizar Sistema")});
    QCOMPARE(respostas.UltimoTexto(), QStringLiteral("Sistema não foi atualizado. Verifique sua "
                                                     "conexão com internet e tente novamente!"));
    QCOMPARE(UsuarioLogado.Id, 1);
    // The failed update is logged under Logs next to the executable; the folder is removed so
    // later runs start without it.
    QVERIFY(QFile::exists(ArquivoAoLado(QStringLiteral("Logs/Atualizacao.log"))));
    QDir(ArquivoAoLado(QStringLiteral("Logs"))).removeRecursively();
}

// A database that lacks a schema change of this program is refused before
// the login, with the command that brings it up to date.
void TstPrincipal::recusaBancoDesatualizado()
{
    // Deleting the row for the program's last migration makes the database look one version
    // behind; it is put back at the end because the slots after this one need it.
    const int ultima = fuMigracoesDoPrograma().back().Versao;
    // Executa uses DMPrincipal's connection, so it is pointed at the test database first.
    DMPrincipal->Conecta(TestDatabase::Conexao(Banco));
    Executa(QStringLiteral("DELETE FROM SCHEMA_VERSAO WHERE VERSAO = ?"), {ultima});
    EscreveConexao("[LOGIN_AUTOMATICO]\nUSUARIO=MARIA\nSENHA=SEGREDO\n");
    TFechaMensagens respostas;
    {
        TFrmPrincipal principal;
        QVERIFY(!principal.Inicializa());
    }
    QCOMPARE(UsuarioLogado.Id, 0);
    QCOMPARE(respostas.Titulos(), QStringList{QStringLiteral("Erro")});
    QVERIFY2(respostas.UltimoTexto().contains(QStringLiteral("glebrano-admin migrar")),
             qPrintable(respostas.UltimoTexto()));
    Executa(QStringLiteral("INSERT INTO SCHEMA_VERSAO (VERSAO, DESCRICAO) VALUES (?, 'teste')"),
            {ultima});
}

void TstPrincipal::janelaPrincipal()
{
    TFechaMensagens respostas;
    TFrmPrincipal principal;
    // The main window is checked without Inicializa: its tabs, version text and icon exist from
    // construction.
    QTabWidget* abas = principal.PcMDI();
    QStringList titulos;
    for (int i = 0; i < abas->count(); ++i)
        titulos << abas->tabText(i);
    // The first tab title includes four trailing spaces.
    QCOMPARE(titulos, (QStringList{QStringLiteral("Menu    "), QStringLiteral("Cadastros"),
                                   QStringLiteral("Financeiro"), QStringLiteral("Relatórios")}));
    QCOMPARE(abas->currentWidget()->objectName(), QStringLiteral("TsCadastros"));
    QCOMPARE(principal.TextoVersao(),
             QStringLiteral("Versão: ") + QStringLiteral(GLEBRANO_VERSION));
    // GLEBRANO_VERSION has four dot-separated parts.
    QCOMPARE(QStringLiteral(GLEBRANO_VERSION).split(QLatin1Char('.')).size(), 4);
    // The program's own icon, not the system's default, on its windows.
    const QImage icone = QIcon(QStringLiteral(":/glebrano/glebrano.svg")).pixmap(32).toImage();
    QVERIFY(!icone.isNull());
    QCOMPARE(principal.windowIcon().pixmap(32).toImage(), icone);
    QDialog dialogo;
    // A plain QDialog shows the same icon, so it is set for the whole application, not just the
    // main window.
    QCOMPARE(dialogo.windowIcon().pixmap(32).toImage(), icone);

    principal.show();
    const auto botao = [&](const char* nome) {
        return principal.findChild<QToolButton*>(QString::fromLatin1(nome));
    };
    // Two buttons are hidden and the bank remittance button is shown once the window is visible.
    QVERIFY(botao("sSpeedButton3")->isHidden());
    QVERIFY(botao("sSpeedButton2")->isHidden());
    QVERIFY(!botao("btRemessaBancario")->isHidden());
    QCOMPARE(botao("btRelTransferencia")->text(), QStringLiteral("Relatório de Pagamento"));

    RegistraTela(QStringLiteral("TFrmTesteUnico"), [](QWidget*) { return new QWidget; });
    // sSpeedButton11 ends in the "not configured" message, with the title "glebrano".
    botao("sSpeedButton11")->click();
    QTRY_COMPARE(respostas.Textos().size(), 1);
    QCOMPARE(respostas.UltimoTexto(),
             QStringLiteral("Formulário não configurado para este sistema, contate o suporte!"));
    QCOMPARE(respostas.Titulos().last(), QStringLiteral("glebrano"));
}

void TstPrincipal::skin()
{
    TFechaMensagens respostas;
    TFrmPrincipal semArquivo;
    // With no configuration, Inicializa fails, yet the skin defaults are already set: "Clear Sky
    // (CS)" in a Skins folder next to the executable.
    QVERIFY(!semArquivo.Inicializa());
    QCOMPARE(semArquivo.SkinName(), QStringLiteral("Clear Sky (CS)"));
    QCOMPARE(semArquivo.SkinDirectory(), ArquivoAoLado(QStringLiteral("Skins")));

    // Lowercase section and key names are read; an empty SkinName keeps the default name while the
    // directory is taken from the file.
    Escreve(ArquivoAoLado(QStringLiteral("Glebrano.ini")),
            "[configuracoes]\nskindirectory=/opt/skins\nSkinName=\n");
    TFrmPrincipal comArquivo;
    QVERIFY(!comArquivo.Inicializa());
    QCOMPARE(comArquivo.SkinName(), QStringLiteral("Clear Sky (CS)"));
    QCOMPARE(comArquivo.SkinDirectory(), QStringLiteral("/opt/skins"));
}

// The skin shipped with the program: it parses, and a field that cannot be
// typed in looks different from one that can.
void TstPrincipal::skinPadraoCalmoELegivel()
{
    // Any Qt warning mentioning a style sheet fails the test, so a skin that does not parse is
    // caught.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Ss]tyle ?[Ss]heet")));
    // The skin is read from the source tree, where the program ships it.
    const QString pasta = QStringLiteral(GLEBRANO_SOURCE_DIR "/app/Skins");
    QVERIFY(QFile::exists(pasta + QStringLiteral("/Clear Sky (CS).qss")));
    Escreve(ArquivoAoLado(QStringLiteral("Glebrano.ini")),
            "[CONFIGURACOES]\nSkinDirectory=" + pasta.toUtf8() + "\n");
    TFechaMensagens respostas;
    TFrmPrincipal principal;
    principal.Inicializa();
    QVERIFY(!qApp->styleSheet().isEmpty());

    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* editavel = new QLineEdit(&janela);
    auto* somenteLeitura = new QLineEdit(&janela);
    somenteLeitura->setReadOnly(true);
    auto* desabilitado = new QLineEdit(&janela);
    desabilitado->setEnabled(false);
    for (QLineEdit* edit : {editavel, somenteLeitura, desabilitado}) {
        edit->setMinimumSize(200, 30);
        // With no focus, no field takes on the focused look, and the colours compared are those of
        // each state alone.
        edit->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit);
    }
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    const auto fundo = [](QLineEdit* edit) {
        // Samples a pixel 12 px from the right edge at mid-height, inside the field and away from
        // text drawn at the left.
        return edit->grab().toImage().pixelColor(edit->width() - 12, edit->height() / 2);
    };
    QCOMPARE(fundo(editavel), QColor(Qt::white));
    QVERIFY(fundo(somenteLeitura) != fundo(editavel));
    QVERIFY(fundo(desabilitado) != fundo(editavel));
    // The style sheet is cleared so the skin does not affect the slots after this one.
    qApp->setStyleSheet(QString());
}

void TstPrincipal::abreFormularioPorNome()
{
    TFrmPrincipal principal;
    RegistraTela(QStringLiteral("TFrmTesteUnico"), [](QWidget*) { return new TFrmTesteUnico; });
    RegistraTela(QStringLiteral("TFrmTesteNovo"), [](QWidget*) { return new TFrmTesteNovo; });
    // The name is matched without case and without the leading T; the second call returns the
    // window already open.
    QWidget* primeira = AbreFormularioPorNome(QStringLiteral("FRMTESTEUNICO"), true);
    QWidget* segunda = AbreFormularioPorNome(QStringLiteral("frmtesteunico"), true);
    QCOMPARE(segunda, primeira);

    principal.AbreTelaFilha(QStringLiteral("TFrmTesteNovo"));
    principal.AbreTelaFilha(QStringLiteral("TFrmTesteNovo"));
    int novas = 0;
    for (QMdiSubWindow* janela : principal.AreaMDI()->subWindowList())
        novas += janela->widget()->inherits("TFrmTesteNovo");
    // Both AbreTelaFilha calls added a window, so two TFrmTesteNovo windows are open.
    QCOMPARE(novas, 2);
    delete primeira;
    // A name with no registered screen throws EZfErro.
    QVERIFY_THROWS_EXCEPTION(EZfErro, AbreFormularioPorNome(QStringLiteral("NAOEXISTE"), true));
}

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
