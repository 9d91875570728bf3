/*
 * Qt Test suite that drives the lot screen and its edit dialog on a prepared database to check the
 * owner transfer. It checks the messages shown, the transfer button, the history grid and what
 * ends up in LOTE, LOTE_TRANSFERENCIA, BOLETO, TITULO and AUDITORIA. initTestCase prepares the
 * database once, and init restores lot 3 and its boletos before each test. Each test reaches its
 * dialogs through NoLote and nested QuandoAbrir handlers. A handler for a modal dialog must be
 * registered before the click that opens it, because the code that checks and closes that dialog
 * runs inside the handler.
 */
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfDBDateEdit.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "sales/UFrmTransferenciaLote.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

// The owner transfer of a lot from its edit dialog, on the demo database:
// lot 3 (block 1, lot 3, contract 2026003) belongs to client 12, Maria Gomes
// Oliveira, and gets boletos of every situation for the test.
class TstTransferencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void botaoSoComClienteAoAbrir();
    void fecharSemTransferirNaoGravaNada();
    void mensagensMantemODialogo();
    void naoConfirmadaNaoTransfere();
    void duasTransferenciasCancelamBoletos();
    void falhaNoMeioNaoGravaNada();

private:
    // Opens lot 3 in its edit dialog and runs the action inside it.
    void NoLote(const QString& contrato, const std::function<void(TFrmLoteEdit*)>& acao);
    // Reads the first field of the query's result as an int. It serves both for counts and for
    // client ids.
    int Conta(const QString& sql) { return fuGetFieldSelectRaise(sql).toInt(); }
};

namespace {

// Contract that the lot screen's filter uses to find lot 3.
const QString Lote3 = QStringLiteral("2026003");

// The question before a transfer, naming the lot and both owners.
QString Pergunta(const QString& atual, const QString& novo)
{
    // Must match the shown question character for character, because tests compare it with
    // QCOMPARE. The lot part is fixed, so it fits only lot 3.
    return QStringLiteral("Confirma a transferência do lote?\n\nLote: Quadra 1, lote 3 (contrato "
                          "2026003)\nCliente atual: %1\nNovo cliente: %2")
        .arg(atual, novo);
}

// Picks the client in the record search as the clerk does: types the start
// of the name and confirms.
void EscolheCliente(TFrmTransferenciaLote* dialogo, const QString& inicioDoNome)
{
    // Registered before the click, since the click opens the search and only this handler types
    // into it and confirms it.
    QuandoAbrir<TZfLocalizaRegistro>([inicioDoNome](TZfLocalizaRegistro* busca) {
        // The prefix must leave the wanted client as the one OK confirms. For example, "Ant" ends
        // as Antônio Silva Souza, whom the database checks below see as client 9, and "Lucas" ends
        // as client 10.
        QTest::keyClicks(busca->EdBusca(), inicioDoNome);
        busca->BtOk()->click();
    });
    dialogo->btAlterarCliente->click();
}

// Types the date as the clerk does; no digits empties the date.
void DigitaData(TZfDBDateEdit* data, const QString& digitos)
{
    // Clearing and emitting Editado makes the field treat the date as changed even when no digits
    // follow, which is how an empty date is produced.
    data->Editor()->clear();
    Q_EMIT data->Editado();
    // Digits fill the mask from its start, so "02032026" becomes 02/03/2026, stored as 2026-03-02
    // in the checks below.
    data->Editor()->setCursorPosition(0);
    QTest::keyClicks(data->Editor(), digitos);
}

// One string per grid row with the model's display text of every column joined by '|', for example
// "02/03/2026|Maria Gomes Oliveira|Antônio Silva Souza". An empty grid gives an empty list.
QStringList TextosDaGrade(QTableView* grade)
{
    QStringList linhas;
    const QAbstractItemModel* modelo = grade->model();
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        QStringList colunas;
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
            colunas << modelo->index(linha, coluna).data().toString();
        linhas << colunas.join(QLatin1Char('|'));
    }
    return linhas;
}

} // namespace

void TstTransferencia::initTestCase()
{
    // Both installers run before the database is prepared and before any screen is created.
    InstalaFramework();
    InstalaInterfaceQuery();
    TestDatabase::Prepara(QStringLiteral("tst_transferencia"), true);
    // User 1 is what the USUARIO_CADASTRO = 1 check expects on the transfer rows.
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    // Lot 80/1 with contract SEMCLI is inserted without ID_CLIENTE, so its edit dialog opens with
    // no client. It exists only for botaoSoComClienteAoAbrir.
    ExecutaSQL(
        QStringLiteral("INSERT INTO LOTE (QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_EMPRESA) "
                       "VALUES (80, 1, 'SEMCLI', 1, 1)"));
    RegistraTelasVendas();
}

// Runs before every test, so no test depends on what an earlier one transferred or cancelled.
// AUDITORIA is not cleared, which is why falhaNoMeioNaoGravaNada compares with the count it reads
// first.
void TstTransferencia::init()
{
    // Lot 3 with client 12, no history and four boletos on its first
    // installments: two open, one paid, one cancelled.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET ID_CLIENTE = 12 WHERE ID = 3"));
    ExecutaSQL(QStringLiteral("DELETE FROM LOTE_TRANSFERENCIA"));
    ExecutaSQL(QStringLiteral("DELETE FROM BOLETO"));
    // The situation lags one installment behind the loop, since it is updated after each insert.
    int situacao = 1;
    for (int parcela : {1, 2, 3, 4}) {
        ExecutaSQL(QStringLiteral("INSERT INTO BOLETO (ID_BOLETO, ID_EMPRESA, ID_CLIENTE, "
                                  "ID_BOLETO_SITUACAO, VALOR_TITULO) VALUES (%1, 1, 12, %2, 100)")
                       .arg(parcela)
                       .arg(situacao));
        // Links each boleto to lot 3's installment of the same number. The open-boleto view is
        // queried by block and lot, so it can only find the boletos through these links.
        ExecutaSQL(QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) SELECT %1, "
                                  "ID FROM TITULO WHERE ID_LOTE = 3 AND PARCELA = %1")
                       .arg(parcela));
        situacao = parcela; // 1, 1, 2, 3
    }
    // Only the two boletos in situation 1 count as open. A broken fixture fails here, before any
    // dialog opens.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM VI_BOLETOS_EM_ABERTO WHERE QUADRA = 1 "
                                  "AND LOTE = 3")),
             2);
}

void TstTransferencia::NoLote(const QString& contrato,
                              const std::function<void(TFrmLoteEdit*)>& acao)
{
    // The contract filter plus a search must leave exactly one row, so that Alterar edits that
    // lot.
    TFrmLote tela;
    tela.FcContrato->SetItens({contrato});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    // Stays false if the edit dialog never opened, so a test whose action never ran fails at the
    // QVERIFY below instead of passing on its default values.
    bool abriu = false;
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        abriu = true;
        acao(d);
        // What the action left unsaved is dropped without the question of unsaved changes.
        if (d->isVisible())
            d->AcCancelarExecute();
    });
    // Alterar opens the edit dialog modally, and the handler above runs while it is shown.
    tela.AcAlterar->trigger();
    QVERIFY(abriu);
}

void TstTransferencia::botaoSoComClienteAoAbrir()
{
    // Both start as true, so they can only pass if the action actually read a disabled button.
    bool semCliente = true;
    bool depoisDeEscolher = true;
    NoLote(QStringLiteral("SEMCLI"), [&](TFrmLoteEdit* d) {
        semCliente = d->btTransferencia->isEnabled();
        // A client chosen in the dialog does not enable it: the lot had none when it opened.
        d->DefineCliente(3);
        depoisDeEscolher = d->btTransferencia->isEnabled();
    });
    QVERIFY(!semCliente);
    QVERIFY(!depoisDeEscolher);
    bool comCliente = false;
    NoLote(Lote3, [&](TFrmLoteEdit* d) { comCliente = d->btTransferencia->isEnabled(); });
    QVERIFY(comCliente);
}

void TstTransferencia::fecharSemTransferirNaoGravaNada()
{
    // -1 marks a count that was never read.
    int historicoNoDialogo = -1;
    int historicoDepois = -1;
    QString clienteAtual;
    QDate data;
    NoLote(Lote3, [&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            clienteAtual = t->edClienteAtual->text();
            data = t->edDataTransferencia->Data();
            EscolheCliente(t, QStringLiteral("Ana"));
            // While the transfer dialog is still open, the chosen owner already shows as one
            // history row in the data module.
            historicoNoDialogo = DmLote->QuTransferencia->RecordCount();
            t->reject();
        });
        d->btTransferencia->click();
        // Read after the click returns, that is, after the transfer dialog was rejected, so the
        // pending row must have been dropped.
        historicoDepois = DmLote->QuTransferencia->RecordCount();
    });
    QCOMPARE(clienteAtual, QStringLiteral("Maria Gomes Oliveira"));
    // The date is prefilled with the server's date, not the local clock.
    QCOMPARE(data, fuDataServidor());
    QCOMPARE(historicoNoDialogo, 1);
    QCOMPARE(historicoDepois, 0);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA")), 0);
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE FROM LOTE WHERE ID = 3")), 12);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO_SITUACAO = 1")), 2);
}

void TstTransferencia::mensagensMantemODialogo()
{
    // Collects the texts of the message boxes shown while it lives.
    TFechaMensagens mensagens;
    QStringList abertoDepois;
    NoLote(Lote3, [&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            // The first click has no new client chosen.
            t->btTransferir->click();
            abertoDepois << (t->isVisible() ? "aberto" : "fechado");
            EscolheCliente(t, QStringLiteral("Ana"));
            // A client is chosen, but the date is emptied, so the second click fails on the date
            // instead.
            DigitaData(t->edDataTransferencia, QString());
            t->btTransferir->click();
            abertoDepois << (t->isVisible() ? "aberto" : "fechado");
            t->reject();
        });
        d->btTransferencia->click();
    });
    QCOMPARE(mensagens.Textos(), (QStringList{QStringLiteral("Informe o cliente que deseja "
                                                             "transferir!"),
                                              QStringLiteral("Informe a data de transferência!")}));
    QCOMPARE(abertoDepois, (QStringList{"aberto", "aberto"}));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA")), 0);
}

// "Não" to the question keeps the dialog open and writes nothing; the clerk may pick another
// owner or close it.
void TstTransferencia::naoConfirmadaNaoTransfere()
{
    // Answers the confirmation with No.
    TFechaMensagens mensagens(QMessageBox::No);
    bool abertoDepois = false;
    NoLote(Lote3, [&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            EscolheCliente(t, QStringLiteral("Ant"));
            t->btTransferir->click();
            abertoDepois = t->isVisible();
            t->reject();
        });
        d->btTransferencia->click();
    });
    QCOMPARE(mensagens.Textos(), QStringList{Pergunta(QStringLiteral("Maria Gomes Oliveira"),
                                                      QStringLiteral("Antônio Silva Souza"))});
    // The question is the only message shown, and its title is checked too.
    QCOMPARE(mensagens.Mensagens().first().titulo, QStringLiteral("Confirma?"));
    QVERIFY(abertoDepois);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA")), 0);
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE FROM LOTE WHERE ID = 3")), 12);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO_SITUACAO = 1")), 2);
}

void TstTransferencia::duasTransferenciasCancelamBoletos()
{
    // Answers both confirmations with Yes.
    TFechaMensagens mensagens(QMessageBox::Yes);
    QStringList historico;
    QString clienteNaTela;
    NoLote(Lote3, [&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            EscolheCliente(t, QStringLiteral("Ant"));
            DigitaData(t->edDataTransferencia, QStringLiteral("02032026"));
            // Saves an image of the filled dialog to the temp folder. No check reads it.
            t->grab().save(QDir::temp().filePath(QStringLiteral("glebrano_transferencia.png")));
            t->btTransferir->click();
        });
        d->btTransferencia->click();
        // The second transfer starts from the first one's new owner.
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            EscolheCliente(t, QStringLiteral("Lucas"));
            DigitaData(t->edDataTransferencia, QStringLiteral("05042026"));
            t->btTransferir->click();
        });
        d->btTransferencia->click();
        clienteNaTela = d->edCliente->text();
        historico = TextosDaGrade(d->GridTransferencias);
        d->PageLote->setCurrentIndex(1);
        d->grab().save(QDir::temp().filePath(QStringLiteral("glebrano_lote_historico.png")));
        // Saved through the dialog's own button instead of being left to NoLote's cancel.
        d->btSalvar->click();
    });
    QCOMPARE(mensagens.Textos(), (QStringList{Pergunta(QStringLiteral("Maria Gomes Oliveira"),
                                                       QStringLiteral("Antônio Silva Souza")),
                                              Pergunta(QStringLiteral("Antônio Silva Souza"),
                                                       QStringLiteral("Lucas Ribeiro Oliveira"))}));
    QCOMPARE(clienteNaTela, QStringLiteral("Lucas Ribeiro Oliveira"));
    QCOMPARE(historico, (QStringList{
                            "02/03/2026|Maria Gomes Oliveira|Antônio Silva Souza",
                            "05/04/2026|Antônio Silva Souza|Lucas Ribeiro Oliveira",
                        }));
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE FROM LOTE WHERE ID = 3")), 10);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA WHERE ID_LOTE = 3")), 2);
    // Both transfers go through client 9, Antônio: he is the first transfer's new owner and the
    // second one's previous owner.
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE_ANTERIOR FROM LOTE_TRANSFERENCIA WHERE "
                                  "DATA_TRANSFERENCIA = '2026-04-05'")),
             9);
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE FROM LOTE_TRANSFERENCIA WHERE "
                                  "DATA_TRANSFERENCIA = '2026-03-02'")),
             9);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA WHERE "
                                  "USUARIO_CADASTRO = 1 AND DATE(DATA_CADASTRO) = CURDATE()")),
             2);
    // The open boletos are cancelled; paid and cancelled ones stay as they were.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM VI_BOLETOS_EM_ABERTO WHERE QUADRA = 1 "
                                  "AND LOTE = 3")),
             0);
    // Boletos 1 and 2 were open and become situation 3, the same as the fixture's cancelled boleto
    // 4. The paid boleto 3 keeps situation 2.
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT GROUP_CONCAT(ID_BOLETO_SITUACAO ORDER "
                                                  "BY ID_BOLETO) FROM BOLETO"))
                 .toString(),
             QStringLiteral("3,3,2,3"));
    // The installments keep their client.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = 3 AND "
                                  "ID_CLIENTE <> 12")),
             0);
    // Each transfer left its audit row on the lot, the new owner after the old one.
    QCOMPARE(fuGetFieldSelectRaise(
                 QStringLiteral("SELECT GROUP_CONCAT(CONCAT(VALOR_ANTERIOR, ' > ', "
                                "SUBSTRING_INDEX(VALOR_NOVO, ' em ', 1)) ORDER BY ID SEPARATOR "
                                "'|') FROM AUDITORIA WHERE ID_LOTE = 3 AND OPERACAO = "
                                "'Transferência de cliente'"))
                 .toString(),
             QStringLiteral("Cliente 12 > Cliente 9|Cliente 9 > Cliente 10"));
}

void TstTransferencia::falhaNoMeioNaoGravaNada()
{
    // The server refuses the boleto cancellation, after the history row and
    // the lot were written in the same transaction.
    const QString auditadas = QStringLiteral(
        "SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = 'Transferência de cliente'");
    const int auditadasAntes = Conta(auditadas);
    // Every update on BOLETO now fails with SQLSTATE 45000 and the text 'boleto travado'. No date
    // is typed, so the transfer uses the prefilled one.
    ExecutaSQL(QStringLiteral("CREATE TRIGGER TST_RECUSA_BOLETO BEFORE UPDATE ON BOLETO FOR EACH "
                              "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boleto travado'"));
    TFechaMensagens mensagens(QMessageBox::Yes);
    int historicoNaTela = -1;
    int clienteNaTela = 0;
    bool transferenciaHabilitada = false;
    NoLote(Lote3, [&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            EscolheCliente(t, QStringLiteral("Ant"));
            t->btTransferir->click();
        });
        d->btTransferencia->click();
        // After the failure, the data module must have lost the pending history row and kept
        // client 12. The transfer button must stay usable.
        historicoNaTela = DmLote->QuTransferencia->RecordCount();
        clienteNaTela = DmLote->QuLote->FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger();
        transferenciaHabilitada = d->btTransferencia->isEnabled();
    });
    // Dropped before any check, because a failing QCOMPARE returns from the test and would leave
    // the trigger in place for later tests.
    ExecutaSQL(QStringLiteral("DROP TRIGGER TST_RECUSA_BOLETO"));
    // The two messages are the question and then the server's error.
    QCOMPARE(mensagens.Mensagens().size(), 2);
    QVERIFY2(mensagens.Textos().last().contains(QStringLiteral("boleto travado")),
             qPrintable(mensagens.Textos().last()));
    QCOMPARE(historicoNaTela, 0);
    QCOMPARE(clienteNaTela, 12);
    QVERIFY(transferenciaHabilitada);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA")), 0);
    QCOMPARE(Conta(QStringLiteral("SELECT ID_CLIENTE FROM LOTE WHERE ID = 3")), 12);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO_SITUACAO = 1")), 2);
    QCOMPARE(Conta(auditadas), auditadasAntes);
}

// QTest runs the private slots in declaration order: initTestCase once, then init before each
// test. All tests share one database.
QTEST_MAIN(TstTransferencia)
#include "tst_transferencia.moc"
