/*
 * Drives the bank-return screens against a test database in one fixed sequence, where each test
 * relies on what earlier ones left behind. initTestCase installs the framework, prepares the
 * database, points the bank configuration at a temporary folder and writes two CNAB240 return
 * files there. Later tests process files on the return screen, settle unmatched payments by hand,
 * move a payment to another installment, query totals and process a file that pays one installment
 * twice. Message boxes are answered by TFechaMensagens, whose recorded titles and texts the tests
 * compare. Screenshots are saved only when GLEBRANO_CAPTURAS names a folder.
 */
#include "banking/RegistraTelasRetorno.h"
#include "banking/UConRetornoBancario.h"
#include "banking/UFrmAlteracaoRetorno.h"
#include "banking/UFrmRetornoBancario.h"
#include "banking/UFrmTituloSemRetorno.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "forms/ZfRegistroTelas.h"
#include "tests/banking/RetornoFixture.h"
#include "tests/collection/CobRetornoFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The return screens as the office uses them: processing ticked files,
// settling unmatched payments by hand, pointing a payment to another
// installment and querying the payments with their total.
class TstTelasRetorno : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in declaration order, and each uses the files and database rows
    // left by the ones before it, so reordering them breaks the expected counts and messages.
    void initTestCase();
    // Runs before any file is processed, so TITULO_RETORNO holds no unmatched payment yet.
    void baixaManualSemPagamentosAbreVazia();
    void telaDeRetorno();
    void rejeicaoDoBancoNaTela();
    void baixaManual();
    void alteracaoDeRetorno();
    void consulta_data();
    void consulta();
    void pagamentoEmDobroNoResumo();
    void telasRegistradas();

private:
    // The return folder for the whole run. It is created in initTestCase after the database is
    // ready, and removed with its files when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_pasta;
};

namespace {

// Saves a picture of the screen for a person to look at when
// GLEBRANO_CAPTURAS names a folder.
void Captura(QWidget& tela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("GLEBRANO_CAPTURAS");
    if (pasta.isEmpty())
        return;
    // grab() on a hidden widget would not show the real layout, so the screen is shown and given
    // 50 ms to paint first.
    tela.show();
    QTest::qWait(50);
    QVERIFY(tela.grab().save(QDir(pasta).filePath(nome)));
}

// Types the block, lot and installment into a row of the grid, as the clerk does.
void Digita(TZfForm& tela, int linha, int quadra, int lote, int parcela)
{
    // Assumes the grid's last three columns are block, lot and installment, in that order. Values
    // go in through EditRole so the model treats them as typed by the user.
    QAbstractItemModel* modelo = tela.GridZfForm->model();
    const int colunas = modelo->columnCount();
    QVERIFY(modelo->setData(modelo->index(linha, colunas - 3), quadra, Qt::EditRole));
    QVERIFY(modelo->setData(modelo->index(linha, colunas - 2), lote, Qt::EditRole));
    QVERIFY(modelo->setData(modelo->index(linha, colunas - 1), parcela, Qt::EditRole));
}

// Saves a picture of the next message box, before TFechaMensagens answers
// it, when GLEBRANO_CAPTURAS names a folder.
class TCapturaMensagem
{
public:
    explicit TCapturaMensagem(const QString& nome)
    {
        const QString pasta = qEnvironmentVariable("GLEBRANO_CAPTURAS");
        if (pasta.isEmpty())
            return;
        // Polls every millisecond for a modal QMessageBox. The timer keeps firing inside the box's
        // own event loop, so the picture is taken while the box is open.
        QObject::connect(&m_timer, &QTimer::timeout, [this, pasta, nome] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caixa->grab().save(QDir(pasta).filePath(nome));
                // Stopping after the first box keeps later boxes from overwriting the picture. In
                // alteracaoDeRetorno, that first box is the question.
                m_timer.stop();
            }
        });
        m_timer.start(1);
    }

private:
    // Owned by the object, so polling ends when the object leaves scope even if no box ever
    // appeared.
    QTimer m_timer;
};

// Walks the screen's query from the first record and returns the grid row of the first match. The
// record number is reduced by one to give the row. Returns -1 when no record matches. It moves the
// query's current record as a side effect.
int Linha(TZfForm& tela, const QString& nosso)
{
    TZfQuery* q = tela.FormQuery;
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).AsString() == nosso)
            return q->RecNo() - 1;
    return -1;
}

} // namespace

void TstTelasRetorno::initTestCase()
{
    // Framework and query interface are installed before the database and screens are touched.
    InstalaFramework();
    InstalaInterfaceQuery();
    TestDatabase::Prepara(QStringLiteral("tst_telas_retorno"), true);
    // A second company is inserted, while the logged-in user belongs to company 1.
    DMPrincipal->Executa(QStringLiteral("INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME) "
                                        "VALUES (2, 'J', '11222333000181', 'Outra Loteadora')"));
    CriaCarteira();
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    // Registers the screens that telasRegistradas later looks up by name.
    RegistraTelasRetorno();
    m_pasta = std::make_unique<QTemporaryDir>();
    // The screens read the return folder from this configuration. The extension is 'ret' while the
    // files below end in .RET, and telaDeRetorno still expects both files listed.
    DMPrincipal->Executa(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_RETORNO = ") +
                         fuQuotedStr(m_pasta->path()) +
                         QStringLiteral(", TIPO_LAYOUT = 'CNAB240', EXTENSAO_RETORNO = 'ret'"));
    // The QFile closes when the lambda returns, so each file is complete before any screen lists
    // it.
    const auto escreve = [this](const QString& nome, const std::string& bytes) {
        QFile arquivo(QDir(m_pasta->path()).filePath(nome));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes.data(), qint64(bytes.size()));
    };
    // Amounts are in cents: 50000 + 50300 + 50400 = 150700, which the summary shows as 1.507,00
    // for the three "06" events. The "02" event counts as an event but not as a payment, giving 4
    // events.
    escreve(QStringLiteral("RET10.RET"),
            Arquivo240({Evento240("06", "140000000000101", "0001234001", Valor15(50000)),
                        Evento240("06", Nosso("7"), "123456789", Valor15(50300)),
                        Evento240("06", Nosso("8"), "0001234003", Valor15(50400)),
                        Evento240("02", Nosso("9"), "0001234009", Valor15(0))}));
    // A second file is kept unprocessed so later screens still have a file in the list.
    escreve(QStringLiteral("RET11.RET"),
            Arquivo240({Evento240("06", "140000000000104", "0001234004", Valor15(50000))}));
}

// Nothing waits for manual settlement yet: the screen opens all the same, empty.
void TstTelasRetorno::baixaManualSemPagamentosAbreVazia()
{
    // Created before the screen so any message raised while the screen opens is recorded; the test
    // expects none.
    TFechaMensagens mensagens;
    TFrmTituloSemRetorno tela;
    tela.resize(1000, 360);
    QVERIFY(mensagens.Textos().isEmpty());
    QCOMPARE(tela.TotalRegistros(), 0);
    QCOMPARE(tela.PageFormMain->currentWidget(), tela.TsDados);
    QStringList barra;
    // Reads every label of the status bar in child order: the record count first, then the
    // empty-result notice.
    for (const QLabel* rotulo : tela.StatusBarZfForm->findChildren<QLabel*>())
        barra << rotulo->text();
    QCOMPARE(barra, (QStringList{QStringLiteral("Total de Registros: 0"),
                                 QStringLiteral("Não foram encontrados registros.")}));
    Captura(tela, QStringLiteral("baixa-manual-vazia.png"));
    // "Baixar" on the empty list settles nothing and says so.
    tela.acBaixar->trigger();
    QCOMPARE(mensagens.UltimoTexto(), QStringLiteral("Não há pagamentos para baixar."));
}

void TstTelasRetorno::telaDeRetorno()
{
    TFrmRetornoBancario tela;
    tela.resize(640, 420);
    // The default bank and the read-only path both come from BANCO_CONFIGURACAO as set in
    // initTestCase.
    QCOMPARE(tela.cbBanco->currentText(), QStringLiteral("CAIXA ECONÔMICA FEDERAL - COBRANÇA"));
    QCOMPARE(tela.edCaminho->text(), m_pasta->path());
    QVERIFY(!tela.edCaminho->isEnabled());
    QCOMPARE(tela.ckArquivos->count(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(tela.ckArquivos->item(i)->checkState(), Qt::Checked);
    QCOMPARE(tela.ckArquivos->actions().at(1)->text(), QStringLiteral("Desmarcar Todos"));
    // Action 1 unchecks every file. Action 0 then checks them all again, and RET11 is unchecked by
    // hand, so only RET10 is processed.
    tela.ckArquivos->actions().at(1)->trigger();
    QCOMPARE(tela.ckArquivos->item(1)->checkState(), Qt::Unchecked);
    tela.ckArquivos->actions().at(0)->trigger();
    tela.ckArquivos->item(1)->setCheckState(Qt::Unchecked);
    Captura(tela, QStringLiteral("retorno-bancario.png"));

    TFechaMensagens respostas;
    QTest::mouseClick(tela.btProcessarRetorno, Qt::LeftButton);
    QCOMPARE(respostas.Titulos(), QStringList{QStringLiteral("Aviso")});
    // Traced from RET10: only 140000000000101 matches an installment (500,00). Nosso números 7 and
    // 8 are not located, so 1 installment is settled and 2 payments are not located.
    QCOMPARE(respostas.UltimoTexto(),
             QStringLiteral("Processado com sucesso!\n\n"
                            "RET10.RET: 4 eventos, 3 pagamentos (1.507,00), 1 parcelas baixadas "
                            "(500,00), 0 boletos baixados pelo banco, 2 não localizados, 0 já "
                            "registrados\n"
                            "Total: 1 arquivos, 4 eventos, 3 pagamentos (1.507,00), 1 parcelas "
                            "baixadas (500,00), 0 boletos baixados pelo banco, 2 não "
                            "localizados, 0 já registrados"));
    // Processed files leave the list, while the unchecked RET11 stays.
    QCOMPARE(tela.ckArquivos->count(), 1);
    QCOMPARE(tela.ckArquivos->item(0)->text(), QStringLiteral("RET11.RET"));
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("500"));
    // All four events are stored, including the two unmatched payments that baixaManual later
    // settles.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO")), 4);
}

// The bank's pre-critique of a remittance: the clerk reads the rejection and its reasons, not
// an empty success.
void TstTelasRetorno::rejeicaoDoBancoNaTela()
{
    {
        QFile arquivo(QDir(m_pasta->path()).filePath(QStringLiteral("RET12.RET")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        const std::string bytes =
            Arquivo({Header240DaEmpresa({{143, "5"}, {172, "REMESSA REJEITADA"}}),
                     Lote240DaEmpresa(), CriticaW("CEDENTE NAO CADASTRADO"),
                     CriticaW("CONVENIO INVALIDO"), TrailerLote240(), Trailer240()});
        arquivo.write(bytes.data(), qint64(bytes.size()));
    }
    TFrmRetornoBancario tela;
    tela.resize(640, 420);
    // The list holds RET11, left from telaDeRetorno, and the new RET12. Everything but RET12 is
    // unchecked.
    QCOMPARE(tela.ckArquivos->count(), 2);
    for (int i = 0; i < tela.ckArquivos->count(); ++i)
        if (tela.ckArquivos->item(i)->text() != QLatin1String("RET12.RET"))
            tela.ckArquivos->item(i)->setCheckState(Qt::Unchecked);
    // Taken before processing, to show that a rejected file stores no events.
    const int eventos = Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO"));

    // The picture of the message, taken before the helper below answers it.
    QTimer captura;
    const QString pasta = qEnvironmentVariable("GLEBRANO_CAPTURAS");
    // The lambda captures by reference, so the timer must outlive the click. It only starts when a
    // screenshot folder is set.
    QObject::connect(&captura, &QTimer::timeout, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caixa->grab().save(QDir(pasta).filePath(QStringLiteral("retorno-rejeitado.png")));
            captura.stop();
        }
    });
    if (!pasta.isEmpty())
        captura.start(1);
    TFechaMensagens respostas;
    QTest::mouseClick(tela.btProcessarRetorno, Qt::LeftButton);
    QCOMPARE(respostas.Titulos(), QStringList{QStringLiteral("Aviso")});
    QCOMPARE(respostas.UltimoTexto(),
             QStringLiteral("Processado, mas o banco rejeitou a remessa:\n\nRET12.RET:\n"
                            "O banco rejeitou a remessa: REMESSA REJEITADA.\n"
                            "Linha 3: CEDENTE NAO CADASTRADO\nLinha 4: CONVENIO INVALIDO\n\n"
                            "RET12.RET: 0 eventos, 0 pagamentos (0,00), 0 parcelas baixadas "
                            "(0,00), 0 boletos baixados pelo banco, 0 não localizados, 0 já "
                            "registrados\n"
                            "Total: 1 arquivos, 0 eventos, 0 pagamentos (0,00), 0 parcelas "
                            "baixadas (0,00), 0 boletos baixados pelo banco, 0 não "
                            "localizados, 0 já registrados"));
    // The count is unchanged, and RET12 still leaves the list even though the bank rejected it.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO")), eventos);
    QCOMPARE(tela.ckArquivos->count(), 1);
}

void TstTelasRetorno::baixaManual()
{
    TFrmTituloSemRetorno tela;
    tela.resize(1200, 360);
    // The two rows are the payments with nosso números 7 and 8 that RET10 could not match.
    QCOMPARE(tela.TotalRegistros(), 2);
    QCOMPARE(tela.acBaixar->text(), QStringLiteral("Baixar"));
    const int linha7 = Linha(tela, QString::fromStdString(Nosso("7")));
    const int linha8 = Linha(tela, QString::fromStdString(Nosso("8")));
    // Amounts and CPF/CNPJ as every grid shows them.
    const QAbstractItemModel* modelo = tela.GridZfForm->model();
    // 503,00 comes from Valor15(50300) for nosso número 7.
    QCOMPARE(modelo->index(linha7, 6).data().toString(), QStringLiteral("503,00"));
    QCOMPARE(modelo->index(linha7, 0).data().toString(), QStringLiteral("529.982.247-25"));

    TFechaMensagens respostas;
    // With no block, lot or installment typed on any row, the action refuses with guidance.
    tela.acBaixar->trigger();
    QCOMPARE(respostas.UltimoTexto(),
             QStringLiteral("Informe a quadra, o lote e a parcela de um pagamento, ou use "
                            "\"Localizar Parcela\", antes de baixar."));

    // Row 7 points to a valid installment while row 8 does not. The whole action must then fail,
    // leaving row 7 unsettled too.
    Digita(tela, linha7, 90, 2, 5);
    // The cancelled installment matches nothing: nothing at all is settled, and the row is named.
    Digita(tela, linha8, 90, 1, 3);
    respostas.Limpa();
    TCapturaMensagem captura(QStringLiteral("baixa-manual-nao-identificada.png"));
    tela.acBaixar->trigger();
    QCOMPARE(respostas.Textos(),
             QStringList{QStringLiteral(
                 "Nenhuma parcela foi baixada: a parcela destes pagamentos não foi identificada.\n"
                 "- pagamento de 504,00 em 12/03/2026 (nosso número 000000000000008): Quadra 90 "
                 "Lote 1 Parcela 3 não encontrada entre as parcelas por boleto não canceladas\n"
                 "Corrija a quadra, o lote e a parcela ou use \"Localizar Parcela\".")});
    // Installment 5 of lot 9002 still has situation 1, and neither event is marked imported:
    // settlement is all-or-nothing.
    QCOMPARE(Parcela(9002, 5, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO WHERE IMPORTADO = '1' AND "
                                  "NOSSO_NUMERO_BANCO IN ('000000000000007', '000000000000008')")),
             0);

    // The clerk finds the installment by the contract: the lot, then its installment 4.
    tela.GridZfForm->setCurrentIndex(modelo->index(linha8, 0));
    // The callback for the second lookup dialog is registered before the first dialog's OK is
    // clicked, because that click is what opens the second dialog.
    QuandoAbrir<TZfLocalizaRegistro>([](TZfLocalizaRegistro* lotes) {
        QTest::keyClicks(lotes->EdBusca(), QStringLiteral("0001234"));
        QuandoAbrir<TZfLocalizaRegistro>([](TZfLocalizaRegistro* parcelas) {
            QTest::keyClicks(parcelas->EdBusca(), QStringLiteral("4"));
            parcelas->BtOk()->click();
        });
        lotes->BtOk()->click();
    });
    tela.acLocalizarParcela->trigger();
    // The lookup filled the row's block and installment columns with 90 and 4.
    QCOMPARE(modelo->index(linha8, modelo->columnCount() - 3).data().toString(),
             QStringLiteral("90"));
    QCOMPARE(modelo->index(linha8, modelo->columnCount() - 1).data().toString(),
             QStringLiteral("4"));
    Captura(tela, QStringLiteral("baixa-manual-localizada.png"));

    respostas.Limpa();
    tela.acBaixar->trigger();
    QCOMPARE(respostas.Textos(), QStringList{QStringLiteral("Baixa realizada com sucesso!")});
    const QString manual =
        Valor(QStringLiteral("SELECT SITUACAO_BAIXA_MANUAL FROM BANCO_CONFIGURACAO")).toString();
    // Manually settled installments take the situation configured as SITUACAO_BAIXA_MANUAL, not a
    // fixed value.
    QCOMPARE(Parcela(9002, 5, "ID_TITULO_SITUACAO"), manual);
    QCOMPARE(Parcela(9002, 5, "VALOR_PAGO"), QStringLiteral("503"));
    QCOMPARE(Parcela(9001, 4, "ID_TITULO_SITUACAO"), manual);
    QCOMPARE(Parcela(9001, 4, "VALOR_PAGO"), QStringLiteral("504"));
    // Settling copies block, lot, installment, the imported flag, contract, CPF/CNPJ and payer
    // name onto the return event.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS(',', QUADRA, LOTE, PARCELA, IMPORTADO, "
                                  "CONTRATO, CPF_CNPJ, SACADO) FROM TITULO_RETORNO WHERE "
                                  "NOSSO_NUMERO_BANCO = '000000000000007'"))
                 .toString(),
             QStringLiteral("90,2,5,1,12345678,52998224725,Cliente do Retorno"));
    // Installment 3, typed earlier for row 8, was never settled because the lookup replaced it.
    QCOMPARE(Parcela(9001, 3, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    // Each payment settled left one audit row, on its installment.
    QCOMPARE(
        Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA A JOIN TITULO T ON T.ID = "
                             "A.ID_TITULO JOIN LOTE L ON L.ID = T.ID_LOTE AND L.ID = A.ID_LOTE "
                             "WHERE A.OPERACAO = 'Baixa manual' AND L.ID = 9002 "
                             "AND T.PARCELA = 5 AND A.VALOR_NOVO LIKE '%valor pago 503,00'")),
        1);
    // Exactly two rows, one per settled payment, show that the failed attempt left no audit trail.
    QCOMPARE(
        Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = 'Baixa manual'")), 2);

    // At the next search the settled events leave the list.
    try {
        // Pesquisar signals an empty result by throwing EZfErro, so reaching QFAIL means the
        // settled rows were still listed.
        tela.Pesquisar();
        QFAIL("os pagamentos baixados continuam na lista");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Não foram encontrados registros."));
    }
}

void TstTelasRetorno::alteracaoDeRetorno()
{
    TFrmAlteracaoRetorno tela;
    try {
        // A search without nosso número is refused with an exception.
        tela.Pesquisar();
        QFAIL("pesquisa sem nosso número");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("É necessário informa o nosso numero!"));
    }
    TZfFiltro::DefineTextoEditor(tela.FcNossoNumero->EditorInicial(),
                                 QStringLiteral("140000000000101"));
    tela.Pesquisar();
    QCOMPARE(tela.TotalRegistros(), 1);
    // Moves the payment that RET10 applied to installment 1 onto installment 6 of the same block
    // and lot.
    Digita(tela, 0, 90, 1, 6);
    const QString pergunta = QStringLiteral(
        "O pagamento de 500,00 em 12/03/2026 (nosso número 140000000000101) baixou a Quadra 90 "
        "Lote 1 Parcela 1.\nPassá-lo para a Quadra 90 Lote 1 Parcela 6?\nA Quadra 90 Lote 1 "
        "Parcela 1 volta a ficar como estava antes deste pagamento.");
    {
        // The clerk says no: nothing moves.
        TFechaMensagens respostas(QMessageBox::No);
        // With No, the question is followed by a notice that nothing was settled, and both
        // installments keep their values.
        tela.acBaixar->trigger();
        QCOMPARE(respostas.Textos(),
                 (QStringList{pergunta, QStringLiteral("Nenhuma parcela foi baixada.")}));
        QCOMPARE(respostas.Titulos().first(), QStringLiteral("Atenção!"));
        QCOMPARE(Parcela(9001, 6, "VALOR_PAGO"), QString());
        QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("500"));
    }
    TCapturaMensagem captura(QStringLiteral("alteracao-pergunta.png"));
    // Answering Yes now moves the payment. TCapturaMensagem is built just before, so it saves the
    // question box.
    TFechaMensagens respostas(QMessageBox::Yes);
    tela.acBaixar->trigger();
    QCOMPARE(respostas.Textos(),
             (QStringList{pergunta, QStringLiteral("Alteração realizada com sucesso!")}));
    const QString manual =
        Valor(QStringLiteral("SELECT SITUACAO_BAIXA_MANUAL FROM BANCO_CONFIGURACAO")).toString();
    QCOMPARE(Parcela(9001, 6, "ID_TITULO_SITUACAO"), manual);
    QCOMPARE(Parcela(9001, 6, "VALOR_PAGO"), QStringLiteral("500"));
    // One payment settles one installment: the first is open again, as before the payment.
    QCOMPARE(Parcela(9001, 1, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    // The old installment's paid value and settlement date are cleared, restoring it to its state
    // before the payment.
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QString());
    QCOMPARE(Parcela(9001, 1, "DATA_BAIXA"), QString());
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS(',', QUADRA, LOTE, PARCELA, IMPORTADO) FROM "
                                  "TITULO_RETORNO WHERE NOSSO_NUMERO_BANCO = '140000000000101'"))
                 .toString(),
             QStringLiteral("90,1,6,1"));
    // The move left its audit row, naming both installments; the refused one left none.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = "
                                  "'Alteração de retorno' AND VALOR_ANTERIOR LIKE "
                                  "'Quadra 90 Lote 1 Parcela 1 -> Quadra 90 Lote 1 Parcela 6;%'")),
             1);
    // One row overall means the refused attempt wrote no audit entry.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = "
                                  "'Alteração de retorno'")),
             1);

    // Asked again with the installment it settles: nothing to move, nothing asked.
    respostas.Limpa();
    // The row still says 90/1/6, which the payment already settles, so no question is shown.
    tela.acBaixar->trigger();
    QCOMPARE(respostas.Textos(), QStringList{QStringLiteral("Nenhuma parcela foi baixada.")});
    QCOMPARE(Parcela(9001, 1, "ID_TITULO_SITUACAO"), QStringLiteral("1"));

    // A payment stored before the installment was kept with it: the installment is found by
    // block, lot and installment and goes back to open.
    DMPrincipal->Executa(
        QStringLiteral("UPDATE TITULO_RETORNO SET ID_TITULO = NULL, SITUACAO_ANTERIOR = NULL, "
                       "DATA_BAIXA_ANTERIOR = NULL, VALOR_PAGO_ANTERIOR = NULL "
                       "WHERE NOSSO_NUMERO_BANCO = '140000000000101'"));
    Digita(tela, 0, 90, 1, 1);
    respostas.Limpa();
    tela.acBaixar->trigger();
    // Two messages, a question and its outcome. Installment 1 takes the 500 back and installment 6
    // is reopened.
    QCOMPARE(respostas.Textos().size(), 2);
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("500"));
    QCOMPARE(Parcela(9001, 6, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    QCOMPARE(Parcela(9001, 6, "VALOR_PAGO"), QString());
}

void TstTelasRetorno::consulta_data()
{
    // baixados is a check state: PartiallyChecked lists every payment, Checked only settled ones,
    // Unchecked only unsettled ones.
    QTest::addColumn<int>("baixados");
    QTest::addColumn<QString>("quadra");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("rodape");
    // The three RET10 payments: 500 settled automatically plus 503 and 504 settled by hand make
    // 1.507,00. RET13 is processed later, so it is not counted yet.
    QTest::newRow("todos") << int(Qt::PartiallyChecked) << QString() << 3
                           << QStringLiteral("Valor Pago: 1.507,00");
    // Every payment of the list was settled, automatically or by hand.
    QTest::newRow("baixados") << int(Qt::Checked) << QString() << 3
                              << QStringLiteral("Valor Pago: 1.507,00");
    // By now every payment is settled, so the unsettled filter finds none.
    QTest::newRow("não baixados") << int(Qt::Unchecked) << QString() << 0
                                  << QStringLiteral("Valor Pago: 0,00");
    // Block 77 matches nothing, giving zero rows and a zero total.
    QTest::newRow("nenhum") << int(Qt::PartiallyChecked) << QStringLiteral("77") << 0
                            << QStringLiteral("Valor Pago: 0,00");
}

void TstTelasRetorno::consulta()
{
    QFETCH(int, baixados);
    QFETCH(QString, quadra);
    QFETCH(int, linhas);
    QFETCH(QString, rodape);
    TConRetornoBancario tela;
    tela.resize(1100, 500);
    // The filter starts in the all-payments state.
    QCOMPARE(tela.ckBaixados->checkState(), Qt::PartiallyChecked);
    tela.ckBaixados->setCheckState(Qt::CheckState(baixados));
    if (!quadra.isEmpty())
        TZfFiltro::DefineTextoEditor(tela.FcQuadra->EditorInicial(), quadra);
    try {
        // An empty result throws, but the footer must still be updated afterwards.
        tela.Pesquisar();
    } catch (const EZfErro& erro) {
        // An empty result is announced; the footer still shows the total.
        if (linhas > 0)
            QFAIL(qPrintable(erro.Mensagem() + QStringLiteral("\n") + tela.FormQuery->SQL()));
        QCOMPARE(erro.Mensagem(), QStringLiteral("Não foram encontrados registros."));
    }
    if (linhas > 0)
        QCOMPARE(tela.TotalRegistros(), linhas);
    QCOMPARE(tela.lbTotalPago->text(), rodape);
    if (QByteArray(QTest::currentDataTag()) == "todos") {
        // What the payer paid, interest, discount, the bank's fee and the amount credited.
        const QAbstractItemModel* modelo = tela.GridZfForm->model();
        const int linha = Linha(tela, QStringLiteral("140000000000101"));
        QStringList titulos, valores;
        // Columns 9 to 13 hold paid value, interest, discount, bank fee and net amount. Net 500,00
        // equals paid 500,00 with all the others at zero.
        for (int coluna = 9; coluna <= 13; ++coluna) {
            titulos << modelo->headerData(coluna, Qt::Horizontal).toString();
            valores << modelo->index(linha, coluna).data().toString();
        }
        QCOMPARE(titulos, (QStringList{QStringLiteral("Valor Pago"), QStringLiteral("Juros"),
                                       QStringLiteral("Desconto"), QStringLiteral("Tarifa"),
                                       QStringLiteral("Valor Líquido")}));
        QCOMPARE(valores, (QStringList{QStringLiteral("500,00"), QStringLiteral("0,00"),
                                       QStringLiteral("0,00"), QStringLiteral("0,00"),
                                       QStringLiteral("500,00")}));
        Captura(tela, QStringLiteral("consulta-retorno.png"));
    }
    // Clearing the screen returns the settled filter to its all-payments default.
    tela.Limpar();
    QCOMPARE(tela.ckBaixados->checkState(), Qt::PartiallyChecked);
}

// One installment paid twice in a file: the clerk reads it at the end of the run.
void TstTelasRetorno::pagamentoEmDobroNoResumo()
{
    {
        QFile arquivo(QDir(m_pasta->path()).filePath(QStringLiteral("RET13.RET")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // Both events pay nosso número 6 with the same document, 502,00 and 503,00, totalling
        // 1.005,00.
        const std::string bytes =
            Arquivo240({Evento240("06", Nosso("6"), "12345678012", Valor15(50200)),
                        Evento240("06", Nosso("6"), "12345678012", Valor15(50300))});
        arquivo.write(bytes.data(), qint64(bytes.size()));
    }
    TFrmRetornoBancario tela;
    // At this point the list holds RET11 and RET13. Only RET13 is processed.
    for (int i = 0; i < tela.ckArquivos->count(); ++i)
        if (tela.ckArquivos->item(i)->text() != QLatin1String("RET13.RET"))
            tela.ckArquivos->item(i)->setCheckState(Qt::Unchecked);
    TCapturaMensagem captura(QStringLiteral("retorno-pago-duas-vezes.png"));
    TFechaMensagens respostas;
    QTest::mouseClick(tela.btProcessarRetorno, Qt::LeftButton);
    // The first event settles installment 12 of block 90, lot 2. The second finds it already
    // settled, counts as not located, and is reported on an extra line after the totals.
    QCOMPARE(respostas.UltimoTexto(),
             QStringLiteral("Processado com sucesso!\n\n"
                            "RET13.RET: 2 eventos, 2 pagamentos (1.005,00), 1 parcelas baixadas "
                            "(502,00), 0 boletos baixados pelo banco, 1 não localizados, 0 já "
                            "registrados\n"
                            "Total: 1 arquivos, 2 eventos, 2 pagamentos (1.005,00), 1 parcelas "
                            "baixadas (502,00), 0 boletos baixados pelo banco, 1 não "
                            "localizados, 0 já registrados\n"
                            "RET13.RET: Quadra 90 Lote 2 Parcela 12 já estava baixada: o "
                            "pagamento de 503,00 em 12/03/2026 (nosso número 000000000000006) "
                            "ficou para a Baixa Manual."));
    QCOMPARE(Parcela(9002, 12, "VALOR_PAGO"), QStringLiteral("502"));
    // The second payment waits in "Baixa Manual".
    TFrmTituloSemRetorno baixaManual;
    // The second payment now appears among the unmatched payments on a freshly opened
    // manual-settlement screen.
    QVERIFY(Linha(baixaManual, QString::fromStdString(Nosso("6"))) >= 0);
}

void TstTelasRetorno::telasRegistradas()
{
    // Each name must have been registered by RegistraTelasRetorno in initTestCase; a missing one
    // fails with its name.
    for (const char* nome :
         {"FrmRetornoBancario", "FrmTituloSemRetorno", "FrmAlteracaoRetorno", "ConRetornoBancario"})
        QVERIFY2(TelaRegistrada(QString::fromLatin1(nome)), nome);
}

// QTEST_MAIN creates the application object the widgets need and runs the slots in order. The moc
// include below supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TstTelasRetorno)
#include "tst_telas_retorno.moc"
