/*
 * Drives the client and lot screens of the sales module through Qt Test on a prepared demo
 * database, and checks both what the dialogs show and what ends up in the tables. Each test builds
 * a list screen and registers a QuandoAbrir handler for the modal dialog it expects. It then
 * triggers the action that opens that dialog. The handler types, clicks and copies values into
 * locals, and the checks run after the dialog has closed. TFechaMensagens collects the texts of
 * the message boxes raised meanwhile and answers them with a chosen button. Slots run in
 * declaration order against one shared database, so later tests see rows written by earlier ones;
 * most tests count only their own contract or block.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfDBComboBox.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfDBNumero.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfEditNumerico.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFocaControle.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "forms/ZfModalResult.h"
#include "forms/ZfRegistroTelas.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmAplicarValores.h"
#include "sales/UFrmBaixarParcelas.h"
#include "sales/UFrmCliente.h"
#include "sales/UFrmClienteEdit.h"
#include "sales/UFrmGerarParcelas.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "sales/UFrmLoteParcelaEdit.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

// The client and lot screens as the office uses them, on the demo database:
// include, alter, the installment plan in the lot dialog, saving in one
// transaction and opening the client from the lot.
class TstTelasVendas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void incluiCliente_data();
    void incluiCliente();
    void tipoPessoaLimpaDocumentoQueNaoECPF();
    void entradaRecusadaNaoGrava_data();
    void entradaRecusadaNaoGrava();
    void campoObrigatorioRecebeOFoco();
    void mascarasECep();
    void loteComPlanoDeParcelas();
    void falhaAoGravarNaoDeixaNadaNoBanco();
    void cancelaInclusaoDaTelaLimpa();
    void abreClienteDoLote();
    void abreLotePeloId_data();
    void abreLotePeloId();
    void clienteEscolhidoNaBuscaAteGravar();
    void excluiPlanoDoLote();
    void contratoApagadoGravaNulo();
    void clienteComHistoricoNaoEExcluido();
    void duploCliqueNaGradeVaziaPedeParcela();
    void marcacaoDasParcelas();
    // Before the test that inserts a lot behind the lot generator's back.
    void loteForaDoValorPedeConfirmacao_data();
    void loteForaDoValorPedeConfirmacao();
    void gerarParcelasPropoeValor_data();
    void gerarParcelasPropoeValor();
    void buscaSoDaEmpresa();
    void localizaRapidoEFiltroDeCliente();
    void gradesMostramDocumentoEColunas();
    void valorDoLoteCabeNaColuna();
    void buscaDeLotesNaoLeOsClientes();

private:
    // Reads the single value a one-row query returns as an int, so COUNT(*), ID and ID_EMPRESA
    // selects can be compared directly with QCOMPARE.
    int Conta(const QString& sql) { return fuGetFieldSelectRaise(sql).toInt(); }
};

namespace {

// Looks up a field by an ASCII literal name; the name goes through fromLatin1, so only plain
// column names belong here.
TZfField& Campo(TZfQuery* query, const char* nome)
{
    return query->FieldByName(QString::fromLatin1(nome));
}

// Chooses the person type as the user does, then types the rest.
void PreencheCliente(TFrmClienteEdit* d, const QString& tipo, const QString& documento,
                     const QString& nome, const QString& email)
{
    TZfQuery* q = d->FormQuery;
    // "J" maps to combo item 1; every other type maps to item 0.
    const int item = tipo == QLatin1String("J") ? 1 : 0;
    d->cbTipoPessoa->setCurrentIndex(item);
    // setCurrentIndex does not emit activated, which Qt sends only for user picks. Emitting it by
    // hand runs the dialog's reaction to the chosen person type, such as the labels checked in
    // tipoPessoaLimpaDocumentoQueNaoECPF, before the fields are filled.
    Q_EMIT d->cbTipoPessoa->activated(item);
    // Puts the query in edit mode when it is not already, so the SetValue calls below land in the
    // record being edited.
    q->EditaSeNecessario();
    // An empty argument becomes a null QVariant rather than an empty string, so the required-field
    // checks see the field as unfilled; the "sem nome" and "sem email" rows rely on this.
    Campo(q, "CPF_CNPJ").SetValue(documento.isEmpty() ? QVariant() : QVariant(documento));
    Campo(q, "NOME").SetValue(nome.isEmpty() ? QVariant() : QVariant(nome));
    Campo(q, "EMAIL").SetValue(email.isEmpty() ? QVariant() : QVariant(email));
}

// Types the lot header of a new lot in its dialog.
void PreencheLote(TFrmLoteEdit* d, const QString& contrato, int quadra, int lote)
{
    TZfQuery* q = d->FormQuery;
    // Edit mode first, as in PreencheCliente; the header values go straight into the query fields
    // without passing through the edit controls.
    q->EditaSeNecessario();
    Campo(q, "CONTRATO").SetValue(contrato);
    Campo(q, "QUADRA").SetValue(quadra);
    Campo(q, "LOTE").SetValue(lote);
    // Every lot typed here gets SITUACAO_LOTE 2; contratoApagadoGravaNulo overwrites it with 1
    // afterwards.
    Campo(q, "SITUACAO_LOTE").SetValue(2);
}

// Picks the lot's client in the record search as the clerk does: types the
// start of the name and confirms.
void EscolheClienteNaBusca(TFrmLoteEdit* d, const QString& inicioDoNome)
{
    // Registered before the click below, because the search dialog opens modally from that click.
    // Inside it, the start of the name is typed into the search edit and OK confirms the choice.
    QuandoAbrir<TZfLocalizaRegistro>([inicioDoNome](TZfLocalizaRegistro* busca) {
        QTest::keyClicks(busca->EdBusca(), inicioDoNome);
        busca->BtOk()->click();
    });
    d->btAlterarCliente->click();
}

void GeraPlano(TFrmLoteEdit* d, const QDate& primeira, int quantidade, const QString& valor)
{
    // The value is typed as text in the Brazilian format, e.g. "850,00". The generated plan lands
    // in DmLote->QuTitulo, which callers read right after this returns.
    QuandoAbrir<TFrmGerarParcelas>([=](TFrmGerarParcelas* g) {
        g->edPrimeiraParcela->SetData(primeira);
        g->edQuantidadeParcelas->setValue(quantidade);
        g->edValorParcela->setText(valor);
        g->btGerarParcelas->click();
    });
    d->btGerarParcelas->click();
}

} // namespace

void TstTelasVendas::initTestCase()
{
    InstalaFramework();
    InstalaInterfaceQuery();
    TestDatabase::Prepara(QStringLiteral("tst_telas_vendas"), true);
    // Screens filter rows by the logged user's company and stamp new rows with it, so the tests
    // run as company 1; rows with ID_EMPRESA 2 stand for another company.
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    // Another company's client, which the screens of company 1 never show.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, EMAIL, ID_EMPRESA) "
        "VALUES (900, 'F', '39053344705', 'Cliente Outra Empresa', 'x@example.com', 2)"));
    // Registers the sales screens by name; CriaTela("FRMCLIENTE") in the opener below depends on
    // this registration.
    RegistraTelasVendas();
    // What the main window does for "Ver Dados Cliente".
    DefineAbridorCliente([](int id) {
        QWidget* tela = CriaTela(QStringLiteral("FRMCLIENTE"), nullptr);
        // The slot is called by name through the meta-object system, so AbreCliente must stay
        // invokable with a single int argument.
        QMetaObject::invokeMethod(tela, "AbreCliente", Q_ARG(int, id));
    });
}

void TstTelasVendas::incluiCliente_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pessoa física") << "F"
                                   << "52998224725"
                                   << "Ana Pereira"
                                   << "ana@example.com"
                                   << "";
    QTest::newRow("pessoa jurídica") << "J"
                                     << "11222333000181"
                                     << "Loteadora Exemplo Ltda"
                                     << "contato@example.com"
                                     << "";
    // The expected text is compared verbatim with the message box, so it must match the dialog's
    // wording character for character.
    QTest::newRow("CPF de outro cliente") << "F"
                                          << "02611742901"
                                          << "Repetido"
                                          << "r@example.com"
                                          << "CPF/CNPJ já cadastro!";
    // Client 900, inserted in initTestCase for company 2, holds this CPF. The duplicate check
    // spans companies even though company 1's screens never list that client.
    QTest::newRow("CPF de cliente de outra empresa") << "F"
                                                     << "39053344705"
                                                     << "Repetido"
                                                     << "r@example.com"
                                                     << "CPF/CNPJ já cadastro!";
    // Both rows share one CPF; neither is saved, so the second is never refused as a duplicate of
    // the first.
    QTest::newRow("sem nome") << "F"
                              << "15350946056"
                              << ""
                              << "s@example.com"
                              << "É necessário preencher o campo \"Nome\"";
    QTest::newRow("sem email") << "F"
                               << "15350946056"
                               << "Sem Email"
                               << ""
                               << "É necessário preencher o campo \"Email\"";
}

void TstTelasVendas::incluiCliente()
{
    QFETCH(QString, tipo);
    QFETCH(QString, documento);
    QFETCH(QString, nome);
    QFETCH(QString, email);
    QFETCH(QString, mensagem);
    // Counted before the screen opens, so the check after the dialog closes sees only this row's
    // insert.
    const int antes = Conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE"));
    TFrmCliente tela;
    TFechaMensagens mensagens;
    bool ficouAberto = false;
    // A successful save closes the dialog, so isVisible right after the click on Salvar tells
    // whether the save was refused.
    QuandoAbrir<TFrmClienteEdit>([&](TFrmClienteEdit* d) {
        PreencheCliente(d, tipo, documento, nome, email);
        d->btSalvar->click();
        ficouAberto = d->isVisible();
        // A refused save leaves the dialog open. It is cancelled here, otherwise the modal call
        // inside trigger() below would keep waiting.
        if (ficouAberto)
            d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    if (mensagem.isEmpty()) {
        // The collected message texts go into the failure output, so an unexpected refusal shows
        // its reason.
        QVERIFY2(!ficouAberto, qPrintable(mensagens.Textos().join(u'|')));
        QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")), antes + 1);
        // The new client gets the logged user's company, 1; nothing typed in the dialog sets it.
        QCOMPARE(Conta(QStringLiteral("SELECT ID_EMPRESA FROM CLIENTE WHERE CPF_CNPJ = '%1'")
                           .arg(documento)),
                 1);
        // After a save the list screen is in search state; after a refused inclusion is cancelled
        // it goes back to its empty state.
        QCOMPARE(tela.StatusForm(), sfPesquisando);
    } else {
        QVERIFY(ficouAberto);
        QVERIFY2(mensagens.Textos().contains(mensagem), qPrintable(mensagens.Textos().join(u'|')));
        QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")), antes);
        QCOMPARE(tela.StatusForm(), sfLimpo);
    }
}

void TstTelasVendas::entradaRecusadaNaoGrava_data()
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("saiComTab");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    const QString cpf = QStringLiteral("CPF inválido");
    const QString data = QStringLiteral("Data inválida!");
    const QString numero = QStringLiteral("Número inválido!");
    // The CPF differs from incluiCliente's valid physical-person row only in its last digit, so
    // only the control's own validation refuses it.
    QTest::newRow("CPF, F5 no campo") << "cliente"
                                      << "EdCPFCGC"
                                      << "52998224726" << false << "Cliente Recusado" << cpf;
    QTest::newRow("CPF, Tab e clique em Salvar")
        << "cliente"
        << "EdCPFCGC"
        << "52998224726" << true << "Cliente Recusado" << cpf;
    // Two problems: the document is refused first, the empty name never stacks a box on it.
    QTest::newRow("CPF inválido e nome vazio") << "cliente"
                                               << "EdCPFCGC"
                                               << "52998224726" << false << "" << cpf;
    // Date rows target edDataCompra: "3101" stops short of a full date, and "31022025" names a day
    // that February does not have.
    QTest::newRow("data incompleta, F5") << "lote"
                                         << "edDataCompra"
                                         << "3101" << false << "" << data;
    QTest::newRow("data impossível, Tab e clique") << "lote"
                                                   << "edDataCompra"
                                                   << "31022025" << true << "" << data;
    // A lone "-" or "," cannot parse as a number; each exit path gets one of them.
    QTest::newRow("não é número, F5") << "lote"
                                      << "edValorCompra"
                                      << "-" << false << "" << numero;
    QTest::newRow("não é número, Tab e clique") << "lote"
                                                << "edValorEntrada"
                                                << "," << true << "" << numero;
}

// A value the control's own check refuses is never saved: F5 with the focus
// still in the control, or Tab (the message is dismissed) and a click on
// "Salvar". The control's message comes first, then "Falha ao sair do
// Controle Ativo!", one box at a time; the dialog stays open with what was
// typed and the focus in the control; the database is untouched.
void TstTelasVendas::entradaRecusadaNaoGrava()
{
    QFETCH(QString, tela);
    QFETCH(QString, controle);
    QFETCH(QString, digitado);
    QFETCH(bool, saiComTab);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    // The tela column selects which dialog is driven, and the row count is chosen to match; lots
    // are counted only in block 90, the block PreencheLote gets in this test.
    const bool cliente = tela == QLatin1String("cliente");
    const QString contagem = cliente
                                 ? QStringLiteral("SELECT COUNT(*) FROM CLIENTE")
                                 : QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE QUADRA = 90");
    const int antes = Conta(contagem);
    TFechaMensagens mensagens;
    bool ficouAberto = false;
    bool focoNoControle = false;
    QString textoNoControle;
    // Runs inside the open dialog: focuses the control, types the refused value and tries to save
    // by one of the two paths. It records visibility, focus and text for checks made after the
    // dialog closes. A failed QVERIFY in here only returns from the lambda.
    const auto tentaSalvar = [&](TZfFormEdit* d) {
        auto* alvo = d->findChild<QWidget*>(controle);
        QVERIFY(alvo);
        // Composite controls forward focus to an inner editor; when a proxy is set, it is the
        // widget that actually takes the keys and the focus.
        QWidget* edicao = alvo->focusProxy() ? alvo->focusProxy() : alvo;
        FocaControle(alvo);
        // Focus changes arrive through the event loop, so the check retries until the editor owns
        // the focus.
        QTRY_VERIFY(edicao->hasFocus());
        auto* linha = qobject_cast<QLineEdit*>(edicao);
        // The cast expects every listed control to edit through a QLineEdit. home(false) puts the
        // cursor at the start without selecting, so typing into a masked field fills it from its
        // first position.
        linha->home(false);
        QTest::keyClicks(linha, digitado);
        // The control the dialog gives the focus to when it is active again
        // (a window manager activates it as soon as a message box closes).
        const auto focado = [&] {
            return d->focusWidget() == edicao;
        };
        // Tab path: leaving the control raises its message at once, and TFechaMensagens dismisses
        // it. The test waits until the focus is back in the editor before clicking Salvar.
        if (saiComTab) {
            QTest::keyClick(linha, Qt::Key_Tab);
            QTRY_COMPARE(mensagens.Textos(), QStringList{mensagem});
            QTRY_VERIFY(focado());
            // A real mouse click rather than click(), so the button takes the focus as a user's
            // click does and the dialog must leave the refused control again.
            QTest::mouseClick(d->btSalvar, Qt::LeftButton);
        } else {
            // F5 path: the save is asked for while the refused text is still in the focused
            // control.
            QTest::keyClick(linha, Qt::Key_F5);
        }
        ficouAberto = d->isVisible();
        // qWaitFor keeps the event loop running until its timeout, so a focus that returns only
        // after the message box closes still counts.
        focoNoControle = QTest::qWaitFor(focado);
        textoNoControle = linha->text();
    };
    // Cancelling without the question of unsaved changes; the dialog closes whatever happened
    // before.
    const auto desiste = [](TZfFormEdit* d) {
        d->AcCancelarExecute();
        if (d->isVisible()) {
            // FCanClose set by hand lets done() close a dialog that its own cancel left open.
            d->FCanClose = true;
            d->done(mrCancel);
        }
    };
    if (cliente) {
        TFrmCliente clientes;
        QuandoAbrir<TFrmClienteEdit>([&](TFrmClienteEdit* d) {
            PreencheCliente(d, QStringLiteral("F"), QString(), nome,
                            QStringLiteral("recusado@example.com"));
            tentaSalvar(d);
            desiste(d);
        });
        clientes.AcIncluir->trigger();
    } else {
        TFrmLote lotes;
        QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
            PreencheLote(d, QStringLiteral("T-900"), 90, 1);
            // Client 3 is set directly, so the lot lacks nothing but a valid value in the control
            // under test.
            d->DefineCliente(3);
            tentaSalvar(d);
            desiste(d);
        });
        lotes.AcIncluir->trigger();
    }
    QVERIFY(ficouAberto);
    QVERIFY(focoNoControle);
    // Masked controls may reformat what was typed, so only the last typed character is looked for
    // in the text that stays.
    QVERIFY2(textoNoControle.contains(digitado.right(1)), qPrintable(textoNoControle));
    QVERIFY2(mensagens.Textos().size() >= 2, qPrintable(mensagens.Textos().join(u'|')));
    QCOMPARE(mensagens.Textos().first(), mensagem);
    QCOMPARE(mensagens.Textos().last(), QStringLiteral("Falha ao sair do Controle Ativo!"));
    for (const QString& texto : mensagens.Textos())
        QVERIFY2(texto == mensagem || texto == mensagens.Textos().last(), qPrintable(texto));
    // A maximum of 1 means no box was ever opened on top of another still open.
    QCOMPARE(mensagens.MaximoAbertas(), 1);
    QCOMPARE(Conta(contagem), antes);
}

void TstTelasVendas::tipoPessoaLimpaDocumentoQueNaoECPF()
{
    TFrmCliente tela;
    QString rotuloJ;
    QString rotuloNomeJ;
    QVariant documentoAoVoltar;
    QuandoAbrir<TFrmClienteEdit>([&](TFrmClienteEdit* d) {
        PreencheCliente(d, QStringLiteral("J"), QStringLiteral("11222333000181"),
                        QStringLiteral("X"), QStringLiteral("x@example.com"));
        rotuloJ = d->lbCPFCNPJ->text();
        rotuloNomeJ = d->lbNome->text();
        // Switches back to physical person with a 14-digit CNPJ in the field; the document is read
        // right after the switch, and the test expects it null.
        d->cbTipoPessoa->setCurrentIndex(0);
        Q_EMIT d->cbTipoPessoa->activated(0);
        documentoAoVoltar = d->FormQuery->FieldByName(QStringLiteral("CPF_CNPJ")).Value();
        d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    QCOMPARE(rotuloJ, QStringLiteral("CNPJ:"));
    QCOMPARE(rotuloNomeJ, QStringLiteral("Razao Social"));
    QVERIFY(documentoAoVoltar.isNull());
}

// The data layer's own required check (here the e-mail) names the field and
// puts the focus in it, as the form's check does.
void TstTelasVendas::campoObrigatorioRecebeOFoco()
{
    const int antes = Conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE"));
    TFrmCliente clientes;
    TFechaMensagens mensagens;
    bool focoNoEmail = false;
    QuandoAbrir<TFrmClienteEdit>([&](TFrmClienteEdit* d) {
        PreencheCliente(d, QStringLiteral("F"), QStringLiteral("71428793860"),
                        QStringLiteral("Cliente Sem Email"), QString());
        // The focus starts in the name control, so finding it in the e-mail control afterwards
        // shows that the check moved it.
        FocaControle(d->edNome);
        d->btSalvar->click();
        QWidget* email = d->edEmail->focusProxy() ? d->edEmail->focusProxy() : d->edEmail;
        focoNoEmail = QTest::qWaitFor([&] { return d->focusWidget() == email; });
        // Closed by force, because the refused save leaves the dialog open with unsaved changes.
        d->FCanClose = true;
        d->done(mrCancel);
    });
    clientes.AcIncluir->trigger();
    // Exactly one box: unlike the control-level refusals in entradaRecusadaNaoGrava, no "Falha ao
    // sair do Controle Ativo!" follows.
    QCOMPARE(mensagens.Textos(),
             QStringList{QStringLiteral("É necessário preencher o campo \"Email\"")});
    QVERIFY(focoNoEmail);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")), antes);
}

void TstTelasVendas::mascarasECep()
{
    TFrmCliente tela;
    QVariant cep;
    QVariant celular;
    QString endereco;
    QString cidade;
    QuandoAbrir<TFrmClienteEdit>([&](TFrmClienteEdit* d) {
        d->edCelular->setFocus();
        // The cursor goes to the start so the digits fill the mask from its first slot.
        d->edCelular->home(false);
        QTest::keyClicks(d->edCelular, QStringLiteral("34991234567"));
        d->edCEP->setFocus();
        d->edCEP->home(false);
        QTest::keyClicks(d->edCEP, QStringLiteral("38400027"));
        // keyClicks alone does not finish editing; emitting editingFinished runs the CEP handling
        // that fills ENDERECO and CIDADE.
        Q_EMIT d->edCEP->editingFinished();
        cep = d->FormQuery->FieldByName(QStringLiteral("CEP")).Value();
        celular = d->FormQuery->FieldByName(QStringLiteral("CELULAR")).Value();
        endereco = d->FormQuery->FieldByName(QStringLiteral("ENDERECO")).AsString();
        cidade = d->FormQuery->FieldByName(QStringLiteral("CIDADE")).AsString();
        d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    // The fields hold bare digits; the mask punctuation shown in the controls is not stored.
    QCOMPARE(cep.toString(), QStringLiteral("38400027"));
    QCOMPARE(celular.toString(), QStringLiteral("34991234567"));
    QCOMPARE(endereco, QStringLiteral("Rua Goiás"));
    QVERIFY(!cidade.isEmpty());
}

void TstTelasVendas::loteComPlanoDeParcelas()
{
    TFrmLote tela;
    TFechaMensagens mensagens;
    // Checked after the dialog closed: a failed check inside would leave it open.
    QString nomeCliente;
    bool escolhaHabilitada = true;
    QList<QDate> vencimentos;
    QList<double> valores;
    bool parcelaAberta = false;
    int situacaoDepois = 0;
    QString totalNaTela;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        PreencheLote(d, QStringLiteral("T-100"), 70, 1);
        // On a new lot the client change button stays enabled after DefineCliente;
        // clienteEscolhidoNaBuscaAteGravar shows it disabled once the lot is saved.
        d->DefineCliente(3);
        nomeCliente = d->edCliente->text();
        escolhaHabilitada = d->btAlterarCliente->isEnabled();
        // Twelve installments of 850,00 from 31/01/2025. The due dates read next show the day
        // staying at 28 after February instead of returning to 31, so the twelfth falls on
        // 28/12/2025.
        GeraPlano(d, QDate(2025, 1, 31), 12, QStringLiteral("850,00"));
        TZfQuery* titulo = DmLote->QuTitulo;
        for (titulo->First(); !titulo->Eof(); titulo->Next())
            vencimentos << Campo(titulo, "DATA_VENCIMENTO").AsDateTime().date();

        // Ticks installments 5 and 6 in the selection column and re-values them.
        d->GridParcelasMouseUp(4, 0);
        d->GridParcelasMouseUp(5, 0);
        // Applying 500,00 changes installments 5 and 6. The expected list shows that only the
        // three rows ticked next share the payment that follows.
        QuandoAbrir<TFrmAplicarValores>([](TFrmAplicarValores* a) {
            a->edValorParcela->setText(QStringLiteral("500,00"));
            a->btAplicar->click();
        });
        d->btAplicarValores->click();

        // Ticks the first three and settles them.
        for (int linha : {0, 1, 2})
            d->GridParcelasMouseUp(linha, 0);
        // 100,00 paid across the three ticked installments is split as 33,34 + 33,33 + 33,33, with
        // the leftover cent on the first; each settled installment's VALOR_TITULO then holds its
        // share.
        QuandoAbrir<TFrmBaixarParcelas>([](TFrmBaixarParcelas* b) {
            b->edValorPago->setText(QStringLiteral("100,00"));
            b->btBaixarParcelas->click();
        });
        d->btBaixarParcelas->click();
        for (titulo->First(); !titulo->Eof(); titulo->Next())
            valores << Campo(titulo, "VALOR_TITULO").AsFloat();

        // "PAGO" without a payment date is refused and the dialog stays open.
        titulo->SetRecNo(8);
        // The installment dialog opens on the current record, the eighth. PAGO with a paid value
        // but no payment date is refused, and after the cancel the installment's situation is
        // still 1.
        QuandoAbrir<TFrmLoteParcelaEdit>([&](TFrmLoteParcelaEdit* p) {
            p->cbSituacao->setCurrentText(QStringLiteral("PAGO"));
            p->edValorPago->setText(QStringLiteral("850,00"));
            p->btSalvar->click();
            parcelaAberta = p->isVisible();
            p->AcCancelarExecute();
        });
        d->GridParcelasDblClick();
        situacaoDepois = Campo(titulo, "ID_TITULO_SITUACAO").AsInteger();
        totalNaTela = d->edTotalParcelas->text();
        // Saving writes the lot, its installments and the audit rows of the plan changes together.
        // A dialog still open is cancelled so that trigger() returns.
        d->btSalvar->click();
        if (d->isVisible())
            d->btCancelar->click();
    });
    tela.AcIncluir->trigger();
    QCOMPARE(nomeCliente, QStringLiteral("Carlos Moreira Souza"));
    QVERIFY(escolhaHabilitada);
    QCOMPARE(vencimentos.size(), 12);
    QCOMPARE(vencimentos.at(0), QDate(2025, 1, 31));
    QCOMPARE(vencimentos.at(1), QDate(2025, 2, 28));
    QCOMPARE(vencimentos.at(11), QDate(2025, 12, 28));
    // The total is 100,00 + 850 + 2 × 500 + 6 × 850 = 7.050,00, the figure shown in the dialog
    // both before saving and after reopening.
    const QList<double> esperados{33.34, 33.33, 33.33, 850, 500, 500, 850, 850, 850, 850, 850, 850};
    QCOMPARE(valores, esperados);
    QVERIFY(parcelaAberta);
    QCOMPARE(situacaoDepois, 1);
    QCOMPARE(totalNaTela, QStringLiteral("7.050,00"));
    QVERIFY2(mensagens.Textos().contains(QStringLiteral("Informe a data de pagamento")),
             qPrintable(mensagens.Textos().join(u'|')));
    // The refused PAGO raises the only message; generating, re-valuing, settling and saving raise
    // none.
    QCOMPARE(mensagens.Textos().size(), 1);
    QCOMPARE(tela.StatusForm(), sfPesquisando);

    const int id = Conta(QStringLiteral("SELECT ID FROM LOTE WHERE CONTRATO = 'T-100'"));
    QVERIFY(id > 0);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id)), 12);
    QCOMPARE(Conta(QStringLiteral("SELECT ID_EMPRESA FROM LOTE WHERE ID = %1").arg(id)), 1);
    QCOMPARE(
        fuGetFieldSelectRaise(QStringLiteral("SELECT VALOR_PAGO FROM LOTE WHERE ID = %1").arg(id))
            .toDouble(),
        100.0);
    // Each change of the plan left its audit row with the save, on the lot.
    const auto auditadas = [this, id](const QString& operacao) {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = %1 AND "
                                    "OPERACAO = %2")
                         .arg(id)
                         .arg(fuQuotedStr(operacao)));
    };
    // One audit row for generating, one per re-valued installment (2) and one per settled
    // installment (3), all tied to the lot.
    QCOMPARE(auditadas(OperacaoAuditoria::GeracaoParcelas), 1);
    QCOMPARE(auditadas(OperacaoAuditoria::AlterarValores), 2);
    QCOMPARE(auditadas(OperacaoAuditoria::BaixarParcelas), 3);
    // The first settled share, 33,34, appears in its audit row's new value.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = %1 AND "
                                  "OPERACAO = %2 AND VALOR_NOVO LIKE '%pago 33,34 em%'")
                       .arg(id)
                       .arg(fuQuotedStr(OperacaoAuditoria::BaixarParcelas))),
             1);

    // Reopened, the lot shows its totals.
    tela.AcLimpar->trigger();
    // Searching by contract T-100 finds the single saved lot, and AcAlterar opens it again from
    // the database.
    tela.FcContrato->SetItens({QStringLiteral("T-100")});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    QString total;
    QString pago;
    QString ultima;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        total = d->edTotalParcelas->text();
        pago = d->edValorPago->text();
        ultima = d->edUltimaParcela->text();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    QCOMPARE(total, QStringLiteral("7.050,00"));
    QCOMPARE(pago, QStringLiteral("100,00"));
    QCOMPARE(ultima, QStringLiteral("28/12/2025"));
}

void TstTelasVendas::falhaAoGravarNaoDeixaNadaNoBanco()
{
    TFrmLote tela;
    TFechaMensagens mensagens;
    bool ficouAberto = false;
    int parcelasNaTela = 0;
    QString contratoNaTela;
    int lotesDuranteAFalha = -1;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        PreencheLote(d, QStringLiteral("T-200"), 71, 1);
        d->DefineCliente(4);
        GeraPlano(d, QDate(2025, 3, 10), 6, QStringLiteral("300,00"));
        // The fourth installment breaks a constraint of the database (no such
        // situation): the lot and the first three rows are written before it.
        TZfQuery* titulo = DmLote->QuTitulo;
        // Records count from 1 here, so record 4 is the fourth installment.
        titulo->SetRecNo(4);
        titulo->Edit();
        Campo(titulo, "ID_TITULO_SITUACAO").SetValue(99);
        titulo->Post();
        // The save fails on the fourth installment. The dialog stays open with its six rows and
        // the typed contract, ready for a corrected retry.
        d->btSalvar->click();
        ficouAberto = d->isVisible();
        parcelasNaTela = titulo->RecordCount();
        contratoNaTela = d->edContrato->text();
        // Three counts summed: the lot, the installments of 300,00 and the generation audit row. A
        // sum of 0 means the rollback also removed the lot and the three installments written
        // before the failure.
        lotesDuranteAFalha =
            Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE CONTRATO = 'T-200'")) +
            Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE VALOR_TITULO = 300")) +
            Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE VALOR_NOVO LIKE "
                                 "'%valor 300,00; primeiro vencimento 10/03/2025%'"));
        // Corrected, the same data saves.
        titulo->SetRecNo(4);
        titulo->Edit();
        // Situation 1 is the one a freshly generated installment has, as loteComPlanoDeParcelas
        // checks.
        Campo(titulo, "ID_TITULO_SITUACAO").SetValue(1);
        titulo->Post();
        d->btSalvar->click();
        if (d->isVisible())
            d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    QVERIFY(ficouAberto);
    QCOMPARE(parcelasNaTela, 6);
    QCOMPARE(contratoNaTela, QStringLiteral("T-200"));
    QCOMPARE(lotesDuranteAFalha, 0);
    QVERIFY(!mensagens.Textos().isEmpty());
    const int id = Conta(QStringLiteral("SELECT ID FROM LOTE WHERE CONTRATO = 'T-200'"));
    QVERIFY(id > 0);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id)), 6);
    // The failed save's audit row went with its rollback; the good one wrote it once.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = %1").arg(id)), 1);
}

void TstTelasVendas::cancelaInclusaoDaTelaLimpa()
{
    TFrmLote tela;
    // A fresh list screen starts empty; cancelling an inclusion must bring it back there and to
    // the filters tab.
    QCOMPARE(tela.StatusForm(), sfLimpo);
    QuandoAbrir<TFrmLoteEdit>([](TFrmLoteEdit* d) {
        PreencheLote(d, QStringLiteral("T-300"), 72, 1);
        d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    QCOMPARE(tela.StatusForm(), sfLimpo);
    QCOMPARE(tela.PageFormMain->currentWidget(), tela.TsFiltros);
    // T-300 must not exist yet. clienteEscolhidoNaBuscaAteGravar is declared later, so it runs
    // later, and it saves a lot with this contract.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE CONTRATO = 'T-300'")), 0);
}

// A wrong pick is undone by picking again, as often as wanted until the lot
// is saved; a client deleted meanwhile leaves the lot without one. A lot saved
// with its client changes hands only by a transfer.
void TstTelasVendas::clienteEscolhidoNaBuscaAteGravar()
{
    ExecutaSQL(
        QStringLiteral("INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, EMAIL, ID_EMPRESA) "
                       "VALUES (950, 'F', '11144477735', 'Zuleica Apagada', 'z@example.com', 1)"));
    TFrmLote tela;
    TFechaMensagens mensagens;
    QStringList nomes;
    QVariant clienteAntesDeGravar;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        PreencheLote(d, QStringLiteral("T-300"), 73, 1);
        EscolheClienteNaBusca(d, QStringLiteral("Carlos"));
        nomes << d->edCliente->text();
        // Deleted while the dialog is open. Picking that client afterwards leaves edCliente empty
        // and ID_CLIENTE null, and no message appears.
        ExecutaSQL(QStringLiteral("DELETE FROM CLIENTE WHERE ID = 950"));
        EscolheClienteNaBusca(d, QStringLiteral("Zuleica"));
        nomes << d->edCliente->text();
        clienteAntesDeGravar = Campo(d->FormQuery, "ID_CLIENTE").Value();
        // A third pick replaces the empty one; the lot is saved with client 4.
        EscolheClienteNaBusca(d, QStringLiteral("Gabriel"));
        nomes << d->edCliente->text();
        d->btSalvar->click();
        if (d->isVisible())
            d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    QCOMPARE(nomes, QStringList({QStringLiteral("Carlos Moreira Souza"), QString(),
                                 QStringLiteral("Gabriel Lima Nascimento")}));
    QVERIFY(clienteAntesDeGravar.isNull());
    QCOMPARE(mensagens.Textos(), QStringList());
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE FROM LOTE WHERE CONTRATO = 'T-300'")), 4);

    bool escolhaHabilitada = true;
    bool transferenciaHabilitada = false;
    // Reopened after the save: picking another client is disabled, and the transfer button is
    // enabled.
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        escolhaHabilitada = d->btAlterarCliente->isEnabled();
        transferenciaHabilitada = d->btTransferencia->isEnabled();
        d->btCancelar->click();
    });
    tela.FcContrato->SetItens({QStringLiteral("T-300")});
    tela.AcPesquisar->trigger();
    tela.AcAlterar->trigger();
    QVERIFY(!escolhaHabilitada);
    QVERIFY(transferenciaHabilitada);
}

void TstTelasVendas::abreClienteDoLote()
{
    TFrmLote tela;
    // Demo contract 2024001 belongs to client 8.
    tela.FcContrato->SetItens({QStringLiteral("2024001")});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    int clienteAberto = 0;
    QString tituloCliente;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmClienteEdit>([&](TFrmClienteEdit* c) {
            clienteAberto = c->FormQuery->FieldByName(QStringLiteral("ID")).AsInteger();
            tituloCliente = c->windowTitle();
            c->btCancelar->click();
        });
        // The click goes through the opener set in initTestCase, which creates FRMCLIENTE and
        // calls AbreCliente. Its edit dialog opens within this handler, so the nested QuandoAbrir
        // is registered before the click.
        d->btVerCliente->click();
        // A screenshot of the dialog with the demo lot, for a look at it.
        d->PageLote->setCurrentIndex(0);
        // The image goes to the temporary directory; nothing checks it.
        d->grab().save(QDir::temp().filePath(QStringLiteral("glebrano_lote_edit.png")));
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    QCOMPARE(clienteAberto, 8);
    QCOMPARE(tituloCliente, QStringLiteral("Clientes"));
}

void TstTelasVendas::abreLotePeloId_data()
{
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<bool>("abre");
    QTest::newRow("lote da empresa") << "2024001" << 1 << true;
    QTest::newRow("lote de outra empresa") << "OUTRA-LOTE" << 2 << false;
}

// What the receivables panel's double click does: the lot searched by its key and its dialog
// opened; a lot of another company is not found.
void TstTelasVendas::abreLotePeloId()
{
    QFETCH(QString, contrato);
    QFETCH(int, empresa);
    QFETCH(bool, abre);
    // INSERT IGNORE keeps a repeated insert from failing; the row is deleted again right after
    // AbreLote.
    if (empresa != 1)
        ExecutaSQL(
            QStringLiteral("INSERT IGNORE INTO LOTE (QUADRA, LOTE, CONTRATO, "
                           "SITUACAO_LOTE, ID_EMPRESA) VALUES (98, 98, 'OUTRA-LOTE', 1, 2)"));
    const int id =
        Conta(QStringLiteral("SELECT ID FROM LOTE WHERE CONTRATO = ") + fuQuotedStr(contrato));
    TFechaMensagens mensagens;
    TFrmLote tela;
    QString aberto;
    if (abre)
        QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
            aberto = d->FormQuery->FieldByName(QStringLiteral("CONTRATO")).AsString();
            d->btCancelar->click();
        });
    // For another company's ID no dialog opens and a single message appears; that is why no
    // handler is registered for that row.
    tela.AbreLote(id);
    ExecutaSQL(QStringLiteral("DELETE FROM LOTE WHERE CONTRATO = 'OUTRA-LOTE'"));
    QCOMPARE(aberto, abre ? contrato : QString());
    QCOMPARE(mensagens.Textos().size(), abre ? 0 : 1);
}

void TstTelasVendas::excluiPlanoDoLote()
{
    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("2025004")});
    tela.AcPesquisar->trigger();
    const int id = Campo(tela.FormQuery, "ID").AsInteger();
    QVERIFY(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id)) > 0);
    const int antes =
        Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id));
    int depoisDoNao = -1;
    int depoisDeExcluir = -1;
    QString totalNaTela;
    // Starts out answering No; DefineBotao switches the answer to Yes before the second click.
    TFechaMensagens respostas(QMessageBox::No);
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        // The question comes first; its default answer keeps the plan.
        d->btExcluirParcelas->click();
        depoisDoNao =
            Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id));
        respostas.DefineBotao(QMessageBox::Yes);
        d->btExcluirParcelas->click();
        // The installments are already gone from the database right after the confirmed click,
        // before any save.
        depoisDeExcluir =
            Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id));
        totalNaTela = d->edTotalParcelas->text();
        // Cancelling the dialog afterwards leaves the stored totals right.
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    QCOMPARE(respostas.Textos().value(0), QStringLiteral("Excluir todas as parcelas do lote?"));
    QCOMPARE(depoisDoNao, antes);
    QCOMPARE(depoisDeExcluir, 0);
    QCOMPARE(totalNaTela, QStringLiteral("0,00"));
    // VALOR_ATUAL is 0 even though the dialog was cancelled, so deleting the plan updates the
    // stored totals by itself.
    QCOMPARE(
        fuGetFieldSelectRaise(QStringLiteral("SELECT VALOR_ATUAL FROM LOTE WHERE ID = %1").arg(id))
            .toDouble(),
        0.0);
}

void TstTelasVendas::contratoApagadoGravaNulo()
{
    TFrmLote tela;
    TFechaMensagens mensagens;
    // Two lots, 1 and 2, in block 72 both lose their contract; the second save shows that another
    // lot without a contract is accepted too.
    for (int lote = 1; lote <= 2; ++lote) {
        QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
            PreencheLote(d, QStringLiteral("APAGADO"), 72, lote);
            Campo(d->FormQuery, "SITUACAO_LOTE").SetValue(1);
            // Typed, then erased.
            Campo(d->FormQuery, "CONTRATO").SetValue(QString());
            // The erased contract must be stored as NULL; the count below looks only for NULLs.
            d->btSalvar->click();
            if (d->isVisible())
                d->AcCancelarExecute();
        });
        tela.AcIncluir->trigger();
    }
    QVERIFY2(mensagens.Textos().isEmpty(), qPrintable(mensagens.Textos().join(QLatin1Char('|'))));
    QCOMPARE(
        Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE QUADRA = 72 AND CONTRATO IS NULL")),
        2);
}

void TstTelasVendas::clienteComHistoricoNaoEExcluido()
{
    TFrmCliente tela;
    // The delete question is answered Yes, so the history check is all that keeps client 8.
    TFechaMensagens mensagens(QMessageBox::Yes);
    tela.FcNome->SetItens({QStringLiteral("Cláudia Santos Lima")});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    tela.AcExcluir->trigger();
    QVERIFY2(mensagens.Textos().contains(
                 QStringLiteral("O cliente não pode ser excluído: possui 2 lotes e 172 parcelas.")),
             qPrintable(mensagens.Textos().join(QLatin1Char('|'))));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE ID = 8")), 1);
}

void TstTelasVendas::duploCliqueNaGradeVaziaPedeParcela()
{
    TFrmLote tela;
    TFechaMensagens mensagens;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        QWidget* area = d->GridParcelas->viewport();
        // A double click on the middle of the empty grid's viewport, where no row exists.
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
        d->btCancelar->click();
    });
    tela.AcIncluir->trigger();
    QVERIFY2(mensagens.Textos().contains(QStringLiteral("Selecione uma parcela!")),
             qPrintable(mensagens.Textos().join(QLatin1Char('|'))));
}

void TstTelasVendas::marcacaoDasParcelas()
{
    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("2024005")});
    tela.AcPesquisar->trigger();
    TFechaMensagens mensagens;
    QList<int> marcadas;
    int linhaDepois = 0;
    int todas = 0;
    int nenhuma = -1;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        TZfQuery* titulo = DmLote->QuTitulo;
        // Record 5 is made current before the popup actions are triggered, each found by its
        // object name.
        titulo->SetRecNo(5);
        d->PopupParcelas->findChild<QAction*>(QStringLiteral("S2"))->trigger();
        linhaDepois = titulo->RecNo();
        const TZfField& selecao = Campo(titulo, "SELECAO");
        // ValorNaLinha reads SELECAO by 0-based grid row; linha + 1 turns that into a record
        // number comparable with SetRecNo. A tick is the text "1".
        for (int linha = 0; linha < titulo->RecordCount(); ++linha)
            if (selecao.ValorNaLinha(linha).toString() == QLatin1String("1"))
                marcadas << linha + 1;
        d->PopupParcelas->findChild<QAction*>(QStringLiteral("S1"))->trigger();
        todas = 0;
        for (int linha = 0; linha < titulo->RecordCount(); ++linha)
            todas += selecao.ValorNaLinha(linha).toString() == QLatin1String("1");
        d->PopupParcelas->findChild<QAction*>(QStringLiteral("D1"))->trigger();
        nenhuma = 0;
        for (int linha = 0; linha < titulo->RecordCount(); ++linha)
            nenhuma += selecao.ValorNaLinha(linha).toString() == QLatin1String("1");
        // Without installments a double click asks for one.
        mensagens.DefineBotao(QMessageBox::Yes);
        d->btExcluirParcelas->click();
        // Emitted with an invalid index after the plan is deleted, so the grid has no installment
        // to open.
        Q_EMIT d->GridParcelas->doubleClicked(QModelIndex());
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    // Demo lot 2024005 has 100 installments. The checks expect S2 to tick the twelve rows from
    // record 5 to 16 without moving the record, S1 to tick all 100 and D1 to clear them.
    QCOMPARE(marcadas.size(), 12);
    QCOMPARE(marcadas.first(), 5);
    QCOMPARE(marcadas.last(), 16);
    QCOMPARE(linhaDepois, 5);
    QCOMPARE(todas, 100);
    QCOMPARE(nenhuma, 0);
    QVERIFY2(mensagens.Textos().contains(QStringLiteral("Selecione uma parcela!")),
             qPrintable(mensagens.Textos().join(u'|')));
}

void TstTelasVendas::buscaSoDaEmpresa()
{
    // A company 2 lot inserted directly; the unfiltered search must return exactly company 1's
    // lots and must not locate this contract.
    ExecutaSQL(
        QStringLiteral("INSERT INTO LOTE (QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_EMPRESA) "
                       "VALUES (99, 99, 'OUTRA', 1, 2)"));
    TFrmLote tela;
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(),
             Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE ID_EMPRESA = 1")));
    QVERIFY(!tela.FormQuery->Locate(QStringLiteral("CONTRATO"), QStringLiteral("OUTRA")));
    TFrmCliente clientes;
    clientes.AcPesquisar->trigger();
    // Client 900 from initTestCase is likewise absent from the client search.
    QVERIFY(!clientes.FormQuery->Locate(QStringLiteral("CPF_CNPJ"), QStringLiteral("39053344705")));
}

void TstTelasVendas::localizaRapidoEFiltroDeCliente()
{
    TFrmLote tela;
    // The name filter matches lots whose client name contains the text; the count is checked
    // against the same LIKE join, and each row is checked on its own.
    tela.FcNome->SetItens({QStringLiteral("Souza")});
    tela.AcPesquisar->trigger();
    QVERIFY(tela.TotalRegistros() > 0);
    QCOMPARE(
        tela.TotalRegistros(),
        Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE L JOIN CLIENTE C ON C.ID = L.ID_CLIENTE "
                             "WHERE L.ID_EMPRESA = 1 AND C.NOME LIKE '%Souza%'")));
    for (int linha = 1; linha <= tela.TotalRegistros(); ++linha) {
        tela.FormQuery->SetRecNo(linha);
        QVERIFY(Campo(tela.FormQuery, "NOME").AsString().contains(QStringLiteral("Souza")));
    }

    // The quick locate moves among the rows found by a partial, case-sensitive match.
    tela.AcLimpar->trigger();
    tela.AcPesquisar->trigger();
    // Typing in a quick-locate edit moves the current record among the found rows. The contract
    // and name edits combine, so after "C" the record still starts with 2026.
    tela.edLocContrato->setText(QStringLiteral("2026"));
    QVERIFY(Campo(tela.FormQuery, "CONTRATO").AsString().startsWith(QStringLiteral("2026")));
    tela.edLocNome->setText(QStringLiteral("C"));
    QVERIFY(Campo(tela.FormQuery, "CONTRATO").AsString().startsWith(QStringLiteral("2026")));
    QVERIFY(Campo(tela.FormQuery, "NOME").AsString().startsWith(QStringLiteral("C")));
    const int antes = tela.FormQuery->RecNo();
    // A text that matches nothing leaves the record where it was.
    tela.edLocNome->setText(QStringLiteral("c"));
    QCOMPARE(tela.FormQuery->RecNo(), antes);
    // Clearing the locate returns to the first record and empties the edits.
    tela.btLimpaLocalizacao->click();
    QCOMPARE(tela.FormQuery->RecNo(), 1);
    QVERIFY(tela.edLocContrato->text().isEmpty());
}

// Every grid shows CPF and CNPJ with their punctuation, and each screen opens
// wide enough for its grid's columns.
void TstTelasVendas::gradesMostramDocumentoEColunas()
{
    // Finds a column by its header text; returns -1 when no header matches.
    const auto colunaDoTitulo = [](const QAbstractItemModel& modelo, const QString& titulo) {
        for (int c = 0; c < modelo.columnCount(); ++c)
            if (modelo.headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    };
    const auto confere = [&](TZfForm& tela) {
        // Shown and exposed first, so header sections and viewport have their laid-out sizes.
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.AcPesquisar->trigger();
        QVERIFY(tela.TotalRegistros() > 0);
        const QAbstractItemModel& modelo = *tela.GridZfForm->model();
        const int coluna = colunaDoTitulo(modelo, QStringLiteral("CPF/CNPJ"));
        QVERIFY(coluna >= 0);
        int formatados = 0;
        for (int linha = 0; linha < modelo.rowCount(); ++linha) {
            const QString texto = modelo.index(linha, coluna).data().toString();
            // Formatting an already formatted document must return it unchanged, and a formatted
            // CPF or CNPJ contains a '-'.
            QCOMPARE(texto, fuFormataCPFCNPJ(texto));
            QVERIFY2(texto.isEmpty() || texto.contains(u'-'), qPrintable(texto));
            formatados += texto.isEmpty() ? 0 : 1;
        }
        // At least one row must carry a document, otherwise the loop above would pass without
        // checking anything.
        QVERIFY(formatados > 0);
        const QHeaderView* cabecalho = tela.GridZfForm->horizontalHeader();
        const int ultima = modelo.columnCount() - 1;
        // The last column's right edge, measured in viewport coordinates, must fall within the
        // viewport width; the failure message prints both sides.
        QVERIFY2(cabecalho->sectionViewportPosition(ultima) + cabecalho->sectionSize(ultima) <=
                     tela.GridZfForm->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(cabecalho->sectionViewportPosition(ultima))
                                .arg(cabecalho->sectionSize(ultima))
                                .arg(tela.GridZfForm->viewport()->width())));
    };
    TFrmLote lotes;
    confere(lotes);
    TFrmCliente clientes;
    confere(clientes);
}

// "Valor Compra" takes no more digits than its DOUBLE column keeps to the cent.
void TstTelasVendas::valorDoLoteCabeNaColuna()
{
    TFrmLote tela;
    QString digitado;
    QVariant gravado;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        d->edValorCompra->setFocus();
        // Nineteen characters are typed and thirteen integer digits are kept, so "000" is dropped
        // and ",00" follows. Thirteen integer digits plus two decimals make 15 significant digits,
        // the count a double keeps exact.
        QTest::keyClicks(d->edValorCompra, QStringLiteral("1001202760133000,00"));
        digitado = d->edValorCompra->text();
        gravado = d->FormQuery->FieldByName(QStringLiteral("VALOR_ORIGINAL")).Value();
        d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    QCOMPARE(digitado, QStringLiteral("1001202760133,00"));
    QCOMPARE(gravado.toDouble(), 1001202760133.0);
}

// The lot search brings each lot's client name and document in its own statement: the
// company's client list is not read for them.
void TstTelasVendas::buscaDeLotesNaoLeOsClientes()
{
    TFrmLote tela;
    tela.AcPesquisar->trigger();
    // QuLkCliente stays inactive after a lot search; the checks below show that name and document
    // come with the lot rows themselves.
    QVERIFY(!DmLote->QuLkCliente->Active());
    int comCliente = 0;
    for (tela.FormQuery->First(); !tela.FormQuery->Eof(); tela.FormQuery->Next()) {
        const QVariant cliente = Campo(tela.FormQuery, "ID_CLIENTE").Value();
        // A lot without a client must bring a null NOME as well.
        if (cliente.isNull()) {
            QVERIFY(Campo(tela.FormQuery, "NOME").IsNull());
            continue;
        }
        ++comCliente;
        const QString onde = QStringLiteral(" FROM CLIENTE WHERE ID = %1").arg(cliente.toInt());
        QCOMPARE(Campo(tela.FormQuery, "NOME").AsString(),
                 fuGetFieldSelectRaise(QStringLiteral("SELECT NOME") + onde).toString());
        QCOMPARE(Campo(tela.FormQuery, "CPF_CNPJ").Value().toString(),
                 fuGetFieldSelectRaise(QStringLiteral("SELECT CPF_CNPJ") + onde).toString());
    }
    QVERIFY(comCliente > 0);
}

void TstTelasVendas::gerarParcelasPropoeValor_data()
{
    QTest::addColumn<double>("preco");
    QTest::addColumn<double>("entrada");
    QTest::addColumn<int>("planejadas");
    QTest::addColumn<QString>("valorPlanejadas");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QString>("proposto");
    // (100.000 - 10.000 - 0) / 12 = 7.500,00.
    QTest::newRow("plano novo") << 100000.0 << 10000.0 << 0 << QString() << 12 << "7500,00";
    QTest::newRow("completa o plano")
        << 100000.0 << 10000.0 << 3 << QStringLiteral("5000,00") << 12 << "8333,33";
    // No price means nothing to propose, so the value stays empty.
    QTest::newRow("sem preço") << 0.0 << 0.0 << 0 << QString() << 12 << "";
    // The down payment equals the price, so nothing is left and nothing is proposed.
    QTest::newRow("preço já coberto") << 20000.0 << 20000.0 << 0 << QString() << 10 << "";
}

// "Gerar Parcelas" proposes the value that completes the price: (price - down payment - what
// is planned) over the installments the plan lacks; the clerk may type another, which then
// stays.
void TstTelasVendas::gerarParcelasPropoeValor()
{
    QFETCH(double, preco);
    QFETCH(double, entrada);
    QFETCH(int, planejadas);
    QFETCH(QString, valorPlanejadas);
    QFETCH(int, quantidade);
    QFETCH(QString, proposto);
    TFrmLote tela;
    QString naAbertura;
    QString textoProposto;
    QString digitadoFica;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        PreencheLote(d, QStringLiteral("P-1"), 75, 1);
        d->DefineCliente(3);
        if (preco > 0)
            Campo(d->FormQuery, "VALOR_ORIGINAL").SetValue(preco);
        Campo(d->FormQuery, "VALOR_ENTRADA").SetValue(entrada);
        // An existing plan is generated first with the row's count and value, so the proposal has
        // installments to discount.
        if (planejadas > 0)
            GeraPlano(d, QDate(2026, 1, 10), planejadas, valorPlanejadas);
        QuandoAbrir<TFrmGerarParcelas>([&](TFrmGerarParcelas* g) {
            // Read before the quantity is set; with no plan the field opens empty.
            naAbertura = g->edValorParcela->text();
            g->edQuantidadeParcelas->setValue(quantidade);
            textoProposto = g->edValorParcela->text();
            // The proposal is replaced by a typed value, and changing the quantity again must not
            // overwrite it.
            g->edValorParcela->clear();
            QTest::keyClicks(g->edValorParcela, QStringLiteral("321"));
            g->edQuantidadeParcelas->setValue(quantidade + 1);
            digitadoFica = g->edValorParcela->text();
            // reject() closes the generator without creating installments, and the lot dialog is
            // then cancelled, so nothing of P-1 is saved.
            g->reject();
        });
        d->btGerarParcelas->click();
        d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    // Opened with the quantity the lot already had.
    if (planejadas == 0)
        QCOMPARE(naAbertura, QString());
    QCOMPARE(textoProposto, proposto);
    QVERIFY2(digitadoFica.startsWith(QStringLiteral("321")), qPrintable(digitadoFica));
}

void TstTelasVendas::loteForaDoValorPedeConfirmacao_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<QVariant>("preco");
    QTest::addColumn<QString>("valorParcela");
    QTest::addColumn<QMessageBox::StandardButton>("resposta");
    QTest::addColumn<QString>("figuras");
    QTest::addColumn<bool>("gravado");
    QTest::newRow("entrada e parcelas dão o preço")
        << 1 << QVariant(10000.0) << "3000,00" << QMessageBox::No << QString() << true;
    // 3 × 2.500,00 = 7.500,00; with 1.000,00 down that is 8.500,00, 1.500,00 short; answering No
    // leaves the lot unsaved.
    QTest::newRow("falta, não grava")
        << 2 << QVariant(10000.0) << "2500,00" << QMessageBox::No
        << "Valor Compra: R$ 10.000,00\nValor da Entrada: R$ 1.000,00\nTotal Parcelas: R$ "
           "7.500,00\nEntrada + parcelas: R$ 8.500,00 (faltam R$ 1.500,00)"
        << false;
    // 3 × 3.500,01 = 10.500,03; with 1.000,00 down that is 11.500,03, 1.500,03 over; answering Yes
    // saves it anyway.
    QTest::newRow("sobra, grava assim mesmo")
        << 3 << QVariant(10000.0) << "3500,01" << QMessageBox::Yes
        << "Valor Compra: R$ 10.000,00\nValor da Entrada: R$ 1.000,00\nTotal Parcelas: R$ "
           "10.500,03\nEntrada + parcelas: R$ 11.500,03 (sobram R$ 1.500,03)"
        << true;
    // A null price skips the comparison, so no question appears.
    QTest::newRow("sem preço") << 4 << QVariant() << "2500,00" << QMessageBox::No << QString()
                               << true;
}

// A lot whose down payment plus installments is not its price is saved only after a warning
// naming the three figures; "Não" keeps the dialog open with what was typed.
void TstTelasVendas::loteForaDoValorPedeConfirmacao()
{
    QFETCH(int, lote);
    QFETCH(QVariant, preco);
    QFETCH(QString, valorParcela);
    QFETCH(QMessageBox::StandardButton, resposta);
    QFETCH(QString, figuras);
    QFETCH(bool, gravado);
    // Contracts V-1 to V-4, with the row's lot number, keep each row's lot apart for the final
    // count.
    const QString contrato = QStringLiteral("V-%1").arg(lote);
    TFrmLote tela;
    TFechaMensagens mensagens(resposta);
    bool abertoDepois = false;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        PreencheLote(d, contrato, 76, lote);
        d->DefineCliente(3);
        Campo(d->FormQuery, "VALOR_ORIGINAL").SetValue(preco);
        Campo(d->FormQuery, "VALOR_ENTRADA").SetValue(1000.0);
        GeraPlano(d, QDate(2026, 2, 10), 3, valorParcela);
        d->btSalvar->click();
        abertoDepois = d->isVisible();
        if (abertoDepois)
            d->AcCancelarExecute();
    });
    tela.AcIncluir->trigger();
    // The size is checked first so a mismatch prints every text; then the full message with its
    // figures in Brazilian number format is compared.
    QVERIFY2(mensagens.Textos().size() == (figuras.isEmpty() ? 0 : 1),
             qPrintable(mensagens.Textos().join(u'|')));
    QCOMPARE(mensagens.Textos(),
             figuras.isEmpty()
                 ? QStringList()
                 : QStringList{QStringLiteral("A entrada mais as parcelas não somam o valor da "
                                              "compra do lote:\n\n%1\n\nSalvar o lote assim "
                                              "mesmo?")
                                   .arg(figuras)});
    // The dialog stays open exactly when the lot is not written.
    QCOMPARE(abertoDepois, !gravado);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE CONTRATO = '%1'").arg(contrato)),
             gravado ? 1 : 0);
}

// QTEST_MAIN builds the application and runs the slots in declaration order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstTelasVendas)
#include "tst_telas_vendas.moc"
