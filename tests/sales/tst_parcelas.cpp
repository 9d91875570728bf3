/*
 * Exercises the lot screen's installment operations on a prepared database through a TDmLote that
 * init creates fresh and cleanup drops for each test. Tests either open a stored lot with AbreLote
 * or start an unsaved one with NovoLote. They then call the installment functions directly or
 * drive the dialogs, and compare the cached QuTitulo and QuLote fields. Writes that must reach the
 * database are checked through Valor, which reads straight from it. Refusals arrive as EZfErro,
 * and their message is compared word for word.
 */
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfEditNumerico.h"
#include "forms/ZfFramework.h"
#include "forms/ZfModalResult.h"
#include "sales/ParcelasLote.h"
#include "sales/UDmLote.h"
#include "sales/UFrmBaixarParcelas.h"
#include "sales/UFrmGerarParcelas.h"
#include "sales/UFrmLoteParcelaEdit.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <memory>

// The installment operations of the lot screen on the real database: the
// plan in the lot's cache, the totals, the save checks of one installment
// and the writes that happen at once (plan deletion, boleto cancellation).
class TstParcelas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void proximoMes_data();
    void proximoMes();
    void dividePagamento_data();
    void dividePagamento();
    void geraDozeDe31DeJaneiroEGrava();
    void geraDeNovoSoCompletaOQueFalta();
    void checagensAntesDeMudarQualquerCoisa_data();
    void checagensAntesDeMudarQualquerCoisa();
    void alteraValorDasSelecionadas();
    void baixaAsMarcadasNaOrdemDaLista();
    void baixaRecusadaSemMarcaOuComParcelaFechada_data();
    void baixaRecusadaSemMarcaOuComParcelaFechada();
    void validaParcelaEditada_data();
    void validaParcelaEditada();
    void excluiPlanoNoBanco();
    void recusaDoBancoEmPortugues_data();
    void recusaDoBancoEmPortugues();
    void cancelaBoleto_data();
    void cancelaBoleto();
    void dialogoParcelaRecusaPagoSemData();
    void dialogoGeraParcelasFechaComOk();

private:
    void AbreLote(int id);
    void NovoLote();
    void Marca(const QList<int>& linhas);
    QVariant Valor(const QString& sql);

    // Owns the data module under test; because it is reset in cleanup, cached edits, ticks and
    // open queries of one test do not carry into the next.
    std::unique_ptr<TDmLote> m_dm;
};

namespace {

QDateTime Dia(int ano, int mes, int dia)
{
    return QDate(ano, mes, dia).startOfDay();
}

TZfField& Campo(TZfQuery* query, const char* nome)
{
    return query->FieldByName(QString::fromLatin1(nome));
}

} // namespace

void TstParcelas::initTestCase()
{
    InstalaFramework();
    TestDatabase::Prepara(QStringLiteral("tst_parcelas"), true);
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
}

void TstParcelas::init()
{
    // The client list and the installment and boleto situation tables are opened before any lot.
    m_dm = std::make_unique<TDmLote>();
    m_dm->AbreClientes();
    AbreQuery(*m_dm->QuTituloSituacao);
    AbreQuery(*m_dm->QuBoletoSituacao);
}

void TstParcelas::cleanup()
{
    m_dm.reset();
}

QVariant TstParcelas::Valor(const QString& sql)
{
    // Reads one value from the database itself rather than from the data module's cached queries,
    // so tests see what was actually written.
    return fuGetFieldSelectRaise(sql);
}

void TstParcelas::AbreLote(int id)
{
    TZfQuery* lote = m_dm->QuLote;
    lote->Close();
    // A WHERE clause is appended to the design SQL to load just this lot; the installments are
    // opened after it.
    lote->SetSQL(lote->SQLDesign() + QStringLiteral(" WHERE L.ID = ") + QString::number(id));
    lote->Open();
    m_dm->QuTitulo->Open();
    QCOMPARE(lote->RecordCount(), 1);
}

// A lot being included, as the record form leaves it before its dialog opens.
void TstParcelas::NovoLote()
{
    TZfQuery* lote = m_dm->QuLote;
    lote->Close();
    // A condition that is never true opens the lot query empty, ready for the new row.
    lote->SetSQL(lote->SQLDesign() + QStringLiteral(" WHERE 1=2"));
    lote->Open();
    m_dm->QuTitulo->Open();
    lote->Insert();
    // Saving the lot gives it a positive key in place of this ID, which
    // geraDozeDe31DeJaneiroEGrava checks.
    Campo(lote, "ID").SetValue(0);
    Campo(lote, "QUADRA").SetValue(90);
    Campo(lote, "LOTE").SetValue(1);
    Campo(lote, "CONTRATO").SetValue(QStringLiteral("T-9001"));
    Campo(lote, "SITUACAO_LOTE").SetValue(2);
    Campo(lote, "ID_CLIENTE").SetValue(3);
    Campo(lote, "ID_EMPRESA").SetValue(1);
    // The lot is posted and then put back into edit, the state in which the lot's dialogs work on
    // it.
    lote->Post();
    lote->Edit();
}

void TstParcelas::proximoMes_data()
{
    QTest::addColumn<QDateTime>("primeira");
    QTest::addColumn<QList<QDateTime>>("esperadas");
    // Each month is taken from the previous result and not from the first date. So once 31 January
    // falls to 28 February, every later installment stays on the 28th; in a leap year the same
    // start stays on the 29th.
    QTest::newRow("31 de janeiro")
        << Dia(2025, 1, 31)
        << QList<QDateTime>{Dia(2025, 2, 28), Dia(2025, 3, 28), Dia(2025, 4, 28), Dia(2025, 5, 28)};
    QTest::newRow("ano bissexto") << Dia(2024, 1, 31)
                                  << QList<QDateTime>{Dia(2024, 2, 29), Dia(2024, 3, 29)};
    QTest::newRow("dezembro vira o ano") << Dia(2025, 12, 15) << QList<QDateTime>{Dia(2026, 1, 15)};
    // The time of day passes through unchanged.
    QTest::newRow("hora mantida") << QDateTime(QDate(2025, 1, 10), QTime(14, 30))
                                  << QList<QDateTime>{QDateTime(QDate(2025, 2, 10), QTime(14, 30))};
}

void TstParcelas::proximoMes()
{
    QFETCH(QDateTime, primeira);
    QFETCH(QList<QDateTime>, esperadas);
    QDateTime data = primeira;
    for (const QDateTime& esperada : esperadas) {
        data = fuProximoMes(data);
        QCOMPARE(data, esperada);
    }
}

void TstParcelas::dividePagamento_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<double>("primeira");
    QTest::addColumn<double>("demais");
    // The expected pairs follow one rule: "Demais" is total/quantity rounded to cents, half to
    // even, and the first takes the remainder. For 100 in 3, 33.333 → 33.33 and the first is 100 −
    // 66.66 = 33.34. For 0.07 in 2, 0.035 → 0.04 and the first is 0.03. For 2 in 3, 0.667 → 0.67
    // and the first is 2 − 1.34 = 0.66.
    QTest::newRow("100 em 3") << 100.0 << 3 << 33.34 << 33.33;
    QTest::newRow("250 em 1") << 250.0 << 1 << 250.0 << 250.0;
    QTest::newRow("meio centavo vai ao par") << 0.05 << 2 << 0.03 << 0.02;
    QTest::newRow("meio centavo impar sobe") << 0.07 << 2 << 0.03 << 0.04;
    QTest::newRow("exato") << 1000.0 << 4 << 250.0 << 250.0;
    QTest::newRow("2 em 3") << 2.0 << 3 << 0.66 << 0.67;
}

void TstParcelas::dividePagamento()
{
    QFETCH(double, total);
    QFETCH(int, quantidade);
    QFETCH(double, primeira);
    QFETCH(double, demais);
    const TDivisaoPagamento divisao = fuDividePagamento(total, quantidade);
    QCOMPARE(divisao.Primeira, primeira);
    QCOMPARE(divisao.Demais, demais);
}

void TstParcelas::geraDozeDe31DeJaneiroEGrava()
{
    NovoLote();
    GeraParcelas(*m_dm, Dia(2025, 1, 31), 12, 850.0);

    TZfQuery* titulo = m_dm->QuTitulo;
    QCOMPARE(titulo->RecordCount(), 12);
    // The same clamping as in proximoMes: the first installment keeps the 31st and the rest fall
    // on the 28th.
    const QList<QDateTime> vencimentos{Dia(2025, 1, 31),  Dia(2025, 2, 28),  Dia(2025, 3, 28),
                                       Dia(2025, 4, 28),  Dia(2025, 5, 28),  Dia(2025, 6, 28),
                                       Dia(2025, 7, 28),  Dia(2025, 8, 28),  Dia(2025, 9, 28),
                                       Dia(2025, 10, 28), Dia(2025, 11, 28), Dia(2025, 12, 28)};
    for (int i = 0; i < 12; ++i) {
        titulo->SetRecNo(i + 1);
        QCOMPARE(Campo(titulo, "PARCELA").AsInteger(), i + 1);
        QCOMPARE(Campo(titulo, "DATA_VENCIMENTO").AsDateTime(), vencimentos.at(i));
        // New installments are open (situation 1), take the lot's client 3, and are marked as not
        // sent to the bank.
        QCOMPARE(Campo(titulo, "ID_TITULO_SITUACAO").AsInteger(), 1);
        QCOMPARE(Campo(titulo, "ID_CLIENTE").AsInteger(), 3);
        QCOMPARE(Campo(titulo, "ENVIADO_BANCO").AsString(), QStringLiteral("0"));
        QCOMPARE(Campo(titulo, "LK_TITULO_SITUACAO").AsString(), QStringLiteral("EM ABERTO"));
    }
    TZfQuery* lote = m_dm->QuLote;
    // The lot's totals follow the cached plan at once: 12 × 850 = 10200 due, nothing paid, and the
    // last due date is the twelfth installment's.
    QCOMPARE(Campo(lote, "VALOR_ATUAL").AsFloat(), 10200.0);
    QCOMPARE(Campo(lote, "VALOR_PAGO").AsFloat(), 0.0);
    QCOMPARE(Campo(lote, "DATA_ULTIMA_PARCELA").AsDateTime(), Dia(2025, 12, 28));

    // The lot and its plan are written together; the installments take the lot's key.
    {
        // The lot and its installments are applied in one transaction; ApplyUpdatesComDetalhes
        // returns the number of rows that failed, so 0 means all of them were written.
        TZfTransacao transacao;
        QCOMPARE(lote->ApplyUpdatesComDetalhes(), 0);
        transacao.Commit();
    }
    // After the database commit, CommitUpdates clears the cached change logs of both queries.
    lote->CommitUpdates();
    titulo->CommitUpdates();
    const int id = Campo(lote, "ID").AsInteger();
    QVERIFY(id > 0);
    // Counting in the database shows that the installments were written under the lot's new key.
    QCOMPARE(
        Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = %1").arg(id)).toInt(),
        12);
    QCOMPARE(
        Valor(QStringLiteral("SELECT SUM(VALOR_TITULO) FROM TITULO WHERE ID_LOTE = %1").arg(id))
            .toDouble(),
        10200.0);
    // The rows are removed so later tests find the shared database as before.
    ExecutaSQL(QStringLiteral("DELETE FROM TITULO WHERE ID_LOTE = %1").arg(id));
    ExecutaSQL(QStringLiteral("DELETE FROM LOTE WHERE ID = %1").arg(id));
}

void TstParcelas::geraDeNovoSoCompletaOQueFalta()
{
    NovoLote();
    GeraParcelas(*m_dm, Dia(2025, 1, 31), 3, 100.0);
    TZfQuery* titulo = m_dm->QuTitulo;
    // The first installment's value is changed by hand before the plan is generated again.
    titulo->First();
    titulo->Edit();
    Campo(titulo, "VALOR_TITULO").SetValue(123.0);
    titulo->Post();

    // Generating the same count again adds nothing, and the new value does not overwrite the
    // edited 123.
    GeraParcelas(*m_dm, Dia(2025, 1, 31), 3, 999.0);
    QCOMPARE(titulo->RecordCount(), 3);
    titulo->First();
    QCOMPARE(Campo(titulo, "VALOR_TITULO").AsFloat(), 123.0);

    // Numbers 4 to 6 are due from the first date typed on.
    GeraParcelas(*m_dm, Dia(2025, 6, 10), 6, 200.0);
    // With six requested, numbers 4 to 6 are added monthly from 10 June, ending on 10 August.
    QCOMPARE(titulo->RecordCount(), 6);
    titulo->SetRecNo(4);
    QCOMPARE(Campo(titulo, "PARCELA").AsInteger(), 4);
    QCOMPARE(Campo(titulo, "DATA_VENCIMENTO").AsDateTime(), Dia(2025, 6, 10));
    titulo->SetRecNo(6);
    QCOMPARE(Campo(titulo, "DATA_VENCIMENTO").AsDateTime(), Dia(2025, 8, 10));
    // The total is 123 for the edited first installment, 2 × 100 for the untouched second and
    // third, and 3 × 200 for the new ones: 923.
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_ATUAL").AsFloat(), 123.0 + 200.0 + 3 * 200.0);
}

void TstParcelas::checagensAntesDeMudarQualquerCoisa_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("mensagem");
    // Each row names the operation, which the if chain below picks, and the message it must be
    // refused with.
    QTest::newRow("sem primeira parcela") << "gera-data"
                                          << "Informe a primeira parcela";
    QTest::newRow("sem quantidade") << "gera-qtd"
                                    << "Informe a quantidade de parcelas";
    QTest::newRow("sem valor") << "gera-valor"
                               << "Informe o valor da parcela";
    QTest::newRow("alterar sem valor") << "aplica"
                                       << "Informe o valor da parcela";
    QTest::newRow("baixar sem valor") << "baixa-valor"
                                      << "Informe o valor pago";
    QTest::newRow("baixar sem data de pagamento") << "baixa-sem-data"
                                                  << "Informe a data de pagamento";
    // The future-date message carries the server date, so the expected text is built from it at
    // run time.
    QTest::newRow("baixar com data futura")
        << "baixa-futura"
        << QStringLiteral("A data de pagamento não pode ser futura: hoje é %1.")
               .arg(fuDataServidor().toString(QStringLiteral("dd/MM/yyyy")));
    // A valid amount and date, but the lot has no installments.
    QTest::newRow("baixar sem parcelas") << "baixa-vazio"
                                         << "Não existe parcelas para baixar";
}

void TstParcelas::checagensAntesDeMudarQualquerCoisa()
{
    QFETCH(QString, operacao);
    QFETCH(QString, mensagem);
    NovoLote();
    const QDateTime data = Dia(2025, 1, 31);
    try {
        if (operacao == QLatin1String("gera-data"))
            GeraParcelas(*m_dm, QDateTime(), 12, 100);
        else if (operacao == QLatin1String("gera-qtd"))
            GeraParcelas(*m_dm, data, 0, 100);
        else if (operacao == QLatin1String("gera-valor"))
            GeraParcelas(*m_dm, data, 12, 0);
        else if (operacao == QLatin1String("aplica"))
            AplicaValorSelecionadas(*m_dm, 0);
        else if (operacao == QLatin1String("baixa-valor"))
            BaixaParcelas(*m_dm, 0, data.date());
        else if (operacao == QLatin1String("baixa-sem-data"))
            BaixaParcelas(*m_dm, 100, QDate());
        else if (operacao == QLatin1String("baixa-futura"))
            BaixaParcelas(*m_dm, 100, fuDataServidor().addDays(1));
        else
            BaixaParcelas(*m_dm, 100, data.date());
        // Reached only if nothing was thrown; QFAIL ends the row.
        QFAIL("a operação deveria ter sido recusada");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), mensagem);
    }
    // The refusal comes before any change, so the new lot still has no installments.
    QCOMPARE(m_dm->QuTitulo->RecordCount(), 0);
}

void TstParcelas::alteraValorDasSelecionadas()
{
    // Lot 13 of the prepared database is expected to hold more than five installments.
    AbreLote(13);
    TZfQuery* titulo = m_dm->QuTitulo;
    QVERIFY(titulo->RecordCount() > 5);
    // Rows 2 and 3 are ticked through SELECAO, as Marca does.
    for (int linha : {2, 3}) {
        titulo->SetRecNo(linha);
        titulo->Edit();
        Campo(titulo, "SELECAO").SetValue(QStringLiteral("1"));
        titulo->Post();
    }
    titulo->SetRecNo(5);
    const double antes = Campo(m_dm->QuLote, "VALOR_ATUAL").AsFloat();
    titulo->SetRecNo(2);
    const double valor2 = Campo(titulo, "VALOR_TITULO").AsFloat();
    titulo->SetRecNo(3);
    const double valor3 = Campo(titulo, "VALOR_TITULO").AsFloat();
    titulo->SetRecNo(5);
    // Recomputes the lot totals from the cached plan, so the baseline matches what
    // AplicaValorSelecionadas will update.
    m_dm->AtualizaTotais();
    const double totalAntes = Campo(m_dm->QuLote, "VALOR_ATUAL").AsFloat();
    Q_UNUSED(antes);

    AplicaValorSelecionadas(*m_dm, 777.77);
    // The cursor ends on the row it was on before the call.
    QCOMPARE(titulo->RecNo(), 5);
    for (int linha : {2, 3}) {
        titulo->SetRecNo(linha);
        // Both ticked rows take the new value and lose their tick.
        QCOMPARE(Campo(titulo, "VALOR_TITULO").AsFloat(), 777.77);
        QCOMPARE(Campo(titulo, "SELECAO").AsString(), QStringLiteral("0"));
    }
    // Only the ticked rows move the total: it drops by their old values and rises by 2 × 777.77.
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_ATUAL").AsFloat(),
             totalAntes - valor2 - valor3 + 2 * 777.77);
}

// Ticks the installments at these rows (1 is the first), as the clerk does in the grid.
void TstParcelas::Marca(const QList<int>& linhas)
{
    // Each row is edited and posted on its own, so the query is left on the last row given.
    TZfQuery* titulo = m_dm->QuTitulo;
    for (int linha : linhas) {
        titulo->SetRecNo(linha);
        titulo->Edit();
        Campo(titulo, "SELECAO").SetValue(QStringLiteral("1"));
        titulo->Post();
    }
}

void TstParcelas::baixaAsMarcadasNaOrdemDaLista()
{
    NovoLote();
    GeraParcelas(*m_dm, Dia(2025, 1, 31), 12, 850.0);
    TZfQuery* titulo = m_dm->QuTitulo;
    // Ticked out of order: they are settled in the list's order, the first absorbing the cents.
    Marca({5, 2, 4});
    // The cursor is placed on row 7 to check that BaixaParcelas leaves it there.
    titulo->SetRecNo(7);
    // Paid in advance, before the first due date: the day the money came in is kept.
    BaixaParcelas(*m_dm, 100.0, QDate(2025, 1, 20));
    QCOMPARE(titulo->RecNo(), 7);
    // The situation given to settled installments is looked up by its description and not by a
    // fixed number.
    const int manual = Valor(QStringLiteral("SELECT ID FROM TITULO_SITUACAO "
                                            "WHERE DESCRICAO = 'PAGO MANUALMENTE'"))
                           .toInt();
    // The 100 is split over rows 2, 4 and 5 in list order: row 2 takes 33.34 and the others 33.33
    // each. Each settled value replaces the installment's own value, so the lot's due total
    // becomes 100 + 9 × 850.
    const QMap<int, double> baixadas{{2, 33.34}, {4, 33.33}, {5, 33.33}};
    for (int linha = 1; linha <= 12; ++linha) {
        titulo->SetRecNo(linha);
        const bool baixada = baixadas.contains(linha);
        QCOMPARE(Campo(titulo, "VALOR_TITULO").AsFloat(), baixada ? baixadas[linha] : 850.0);
        QCOMPARE(Campo(titulo, "VALOR_PAGO").AsFloat(), baixada ? baixadas[linha] : 0.0);
        QCOMPARE(Campo(titulo, "DATA_BAIXA").AsDateTime(),
                 baixada ? Dia(2025, 1, 20) : QDateTime());
        QCOMPARE(Campo(titulo, "ID_TITULO_SITUACAO").AsInteger(), baixada ? manual : 1);
        // Ticks are cleared on every row after settling.
        QVERIFY(Campo(titulo, "SELECAO").AsString() != QLatin1String("1"));
    }
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_PAGO").AsFloat(), 100.0);
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_ATUAL").AsFloat(), 100.0 + 9 * 850.0);
}

void TstParcelas::baixaRecusadaSemMarcaOuComParcelaFechada_data()
{
    QTest::addColumn<QList<int>>("marcadas");
    QTest::addColumn<QString>("mensagem");
    // With nothing ticked, the settlement is refused outright.
    QTest::newRow("nenhuma marcada")
        << QList<int>{} << QStringLiteral("Marque as parcelas que deseja baixar.");
    // Row 2 (open) and row 1 (paid) are ticked, and only the closed one is named.
    QTest::newRow("paga e em aberto")
        << QList<int>{2, 1}
        << QStringLiteral("Parcela(s) 1 já paga(s) ou cancelada(s): desmarque-as para baixar as "
                          "demais.");
    // Rows 3 (cancelled) and 5 (paid by hand) are named, in ascending order; the open row 4 is
    // not.
    QTest::newRow("cancelada e paga à mão")
        << QList<int>{3, 4, 5}
        << QStringLiteral("Parcela(s) 3, 5 já paga(s) ou cancelada(s): desmarque-as para baixar "
                          "as demais.");
}

void TstParcelas::baixaRecusadaSemMarcaOuComParcelaFechada()
{
    QFETCH(QList<int>, marcadas);
    QFETCH(QString, mensagem);
    NovoLote();
    GeraParcelas(*m_dm, Dia(2025, 1, 10), 6, 500.0);
    TZfQuery* titulo = m_dm->QuTitulo;
    // Paid, open, cancelled, open, paid by hand, open.
    const QList<int> situacoes{2, 1, 3, 1, 5, 1};
    // Situations are changed only in the cache; the two paid ones (2 and 5) also get a paid value
    // of 500.
    for (int i = 0; i < situacoes.size(); ++i) {
        titulo->SetRecNo(i + 1);
        titulo->Edit();
        Campo(titulo, "ID_TITULO_SITUACAO").SetValue(situacoes.at(i));
        if (situacoes.at(i) == 2 || situacoes.at(i) == 5)
            Campo(titulo, "VALOR_PAGO").SetValue(500.0);
        titulo->Post();
    }
    Marca(marcadas);
    try {
        // The amount and date are valid, so the refusal can only come from the ticks.
        BaixaParcelas(*m_dm, 100.0, QDate(2025, 1, 20));
        QFAIL("a baixa devia ser recusada");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), mensagem);
    }
    // Nothing changed, the ticks stay for the clerk to mend.
    for (int i = 0; i < situacoes.size(); ++i) {
        // Each row keeps its situation, its value of 500 and its tick exactly as set before the
        // call.
        titulo->SetRecNo(i + 1);
        QCOMPARE(Campo(titulo, "ID_TITULO_SITUACAO").AsInteger(), situacoes.at(i));
        QCOMPARE(Campo(titulo, "VALOR_TITULO").AsFloat(), 500.0);
        QCOMPARE(Campo(titulo, "SELECAO").AsString() == QLatin1String("1"),
                 marcadas.contains(i + 1));
    }
}

// Each row gives the situation description and the fields typed; an empty message means the
// installment is accepted.
void TstParcelas::validaParcelaEditada_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QDateTime>("baixa");
    QTest::addColumn<double>("pago");
    QTest::addColumn<QDateTime>("cancelamento");
    QTest::addColumn<QString>("mensagem");
    const QDateTime dia = Dia(2025, 3, 5);
    QTest::newRow("sem situação") << "" << dia << 10.0 << QDateTime()
                                  << "Informe a situação da parcela";
    QTest::newRow("pago sem data")
        << "PAGO" << QDateTime() << 10.0 << QDateTime() << "Informe a data de pagamento";
    QTest::newRow("pago sem valor")
        << "PAGO" << dia << 0.0 << QDateTime() << "Informe o valor do pagamento";
    QTest::newRow("pago completo") << "PAGO" << dia << 10.0 << QDateTime() << "";
    QTest::newRow("cancelado sem data")
        << "CANCELADO" << QDateTime() << 0.0 << QDateTime() << "Informe a data de cancelamento";
    // A cancelled installment needs only its cancellation date; no payment is asked for.
    QTest::newRow("cancelado com data") << "CANCELADO" << QDateTime() << 0.0 << dia << "";
    // Moving back to open is accepted and, as checked below, clears the payment date and amount.
    QTest::newRow("em aberto apaga pagamento") << "EM ABERTO" << dia << 10.0 << QDateTime() << "";
}

void TstParcelas::validaParcelaEditada()
{
    QFETCH(QString, situacao);
    QFETCH(QDateTime, baixa);
    QFETCH(double, pago);
    QFETCH(QDateTime, cancelamento);
    QFETCH(QString, mensagem);
    NovoLote();
    GeraParcelas(*m_dm, Dia(2025, 1, 31), 1, 100.0);
    TZfQuery* titulo = m_dm->QuTitulo;
    titulo->Edit();
    Campo(titulo, "DATA_BAIXA").SetValue(baixa.isValid() ? QVariant(baixa) : QVariant());
    Campo(titulo, "VALOR_PAGO").SetValue(pago);
    Campo(titulo, "DATA_CANCELAMENTO")
        .SetValue(cancelamento.isValid() ? QVariant(cancelamento) : QVariant());
    QString recusa;
    try {
        // ValidaParcela may clear fields but leaves the record in edit, whether it accepts or
        // refuses.
        ValidaParcela(*titulo, situacao);
    } catch (const EZfErro& erro) {
        recusa = erro.Mensagem();
    }
    QCOMPARE(recusa, mensagem);
    QCOMPARE(titulo->State(), dsEdit);
    if (situacao == QLatin1String("EM ABERTO")) {
        QVERIFY(Campo(titulo, "DATA_BAIXA").IsNull());
        QVERIFY(Campo(titulo, "VALOR_PAGO").IsNull());
    }
}

void TstParcelas::excluiPlanoNoBanco()
{
    // Lot 20 of the prepared database must already have installments; the count of all other
    // installments is kept to show they stay untouched.
    AbreLote(20);
    QVERIFY(Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = 20")).toInt() > 0);
    const int outros =
        Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE <> 20")).toInt();
    // Boletos of two installments of the lot (one open, one paid) and an open
    // one of another lot.
    const auto boleto = [this](int situacao, const QString& parcela) {
        // Inserts one boleto with the given situation and links it through the SELECT template,
        // whose %1 becomes the new boleto's ID; it returns that ID.
        ExecutaSQL(QStringLiteral("INSERT INTO BOLETO (ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO, "
                                  "NOSSO_NUMERO_BANCO, VALOR_TITULO) VALUES (1, 8, %1, "
                                  "'14000000000000099', 510)")
                       .arg(situacao));
        const int id = Valor(QStringLiteral("SELECT MAX(ID_BOLETO) FROM BOLETO")).toInt();
        ExecutaSQL(QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) %1")
                       .arg(parcela.arg(id)));
        return id;
    };
    // Three boletos: an open one on the lot's first installment, a paid one on its last, and an
    // open one on an installment of another lot.
    const int aberto =
        boleto(1, QStringLiteral("SELECT %1, MIN(ID) FROM TITULO WHERE ID_LOTE = 20"));
    const int pago = boleto(2, QStringLiteral("SELECT %1, MAX(ID) FROM TITULO WHERE ID_LOTE = 20"));
    const int outroLote =
        boleto(1, QStringLiteral("SELECT %1, MIN(ID) FROM TITULO WHERE ID_LOTE <> 20"));
    const auto situacao = [this](int id) {
        return Valor(QStringLiteral("SELECT ID_BOLETO_SITUACAO FROM BOLETO WHERE ID_BOLETO = %1")
                         .arg(id))
            .toInt();
    };
    // Takes a snapshot of the plan as ordered "id:value" pairs, to compare with the history
    // written on deletion.
    const QString plano =
        Valor(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', VALOR_TITULO) ORDER BY ID) "
                             "FROM TITULO WHERE ID_LOTE = 20"))
            .toString();
    // ExcluiParcelas writes to the database at once, without the lot being saved.
    ExcluiParcelas(*m_dm);
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = 20 AND "
                                  "OPERACAO = %1")
                       .arg(fuQuotedStr(OperacaoAuditoria::ExclusaoParcelas)))
                 .toInt(),
             1);
    // The deleted plan stays in the installments' history as it was.
    QCOMPARE(Valor(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID_TITULO, ':', VALOR_TITULO) "
                                  "ORDER BY ID_TITULO) FROM TITULO_HISTORICO "
                                  "WHERE ID_LOTE = 20 AND OPERACAO = 'E'"))
                 .toString(),
             plano);
    // Only the lot's open boleto is cancelled (3); the paid one stays at 2, and the other lot's
    // boleto stays at 1.
    QCOMPARE(situacao(aberto), 3);
    QCOMPARE(situacao(pago), 2);
    QCOMPARE(situacao(outroLote), 1);
    // The stored lot has its totals at once, also when its dialog is cancelled.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT(VALOR_ATUAL, '/', VALOR_PAGO, '/', "
                                  "COALESCE(DATA_ULTIMA_PARCELA, '-')) FROM LOTE WHERE ID = 20"))
                 .toString(),
             QStringLiteral("0/0/-"));
    // The cached plan is emptied as well and holds nothing pending.
    QCOMPARE(m_dm->QuTitulo->RecordCount(), 0);
    QVERIFY(!m_dm->QuTitulo->UpdatesPending());
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE = 20")).toInt(), 0);
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_LOTE <> 20")).toInt(),
             outros);
    // The lot in memory agrees with the stored one.
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_ATUAL").AsFloat(), 0.0);
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_PAGO").AsFloat(), 0.0);
    QVERIFY(Campo(m_dm->QuLote, "DATA_ULTIMA_PARCELA").IsNull());
}

void TstParcelas::recusaDoBancoEmPortugues_data()
{
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<int>("quadra");
    QTest::addColumn<QVariant>("cliente");
    QTest::addColumn<QString>("mensagem");
    // The prepared database is expected to already hold contract "2024001" and block 1 with lot 1,
    // and to have no client 987654; each row breaks one database rule.
    QTest::newRow("contrato repetido")
        << "2024001" << 98 << QVariant()
        << "Já existe outro registro com este valor em \"Número Contrato\".";
    QTest::newRow("quadra e lote repetidos") << "NOVO-1" << 1 << QVariant()
                                             << "Já existe outro registro com estes valores em "
                                                "\"Quadra\" e \"Lote\".";
    QTest::newRow("cliente inexistente")
        << "NOVO-2" << 98 << QVariant(987654) << "O valor de \"Cliente\" não existe em CLIENTE.";
}

void TstParcelas::recusaDoBancoEmPortugues()
{
    QFETCH(QString, contrato);
    QFETCH(int, quadra);
    QFETCH(QVariant, cliente);
    QFETCH(QString, mensagem);
    NovoLote();
    TZfQuery* lote = m_dm->QuLote;
    // A second lot is appended after the one that NovoLote posted.
    lote->Append();
    Campo(lote, "CONTRATO").SetValue(contrato);
    Campo(lote, "QUADRA").SetValue(quadra);
    Campo(lote, "LOTE").SetValue(1);
    Campo(lote, "SITUACAO_LOTE").SetValue(1);
    Campo(lote, "ID_CLIENTE").SetValue(cliente);
    Campo(lote, "ID_EMPRESA").SetValue(1);
    lote->Post();
    // The changes are applied inside a transaction that is rolled back, so nothing persists.
    // Exactly one row must fail, and RowError gives the refusal in Portuguese, naming the field
    // captions.
    DMPrincipal->StartTransaction();
    const int falhas = lote->ApplyUpdates();
    DMPrincipal->Rollback();
    QCOMPARE(falhas, 1);
    QCOMPARE(lote->RowError(), mensagem);
}

void TstParcelas::cancelaBoleto_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("situacaoFinal");
    QTest::addColumn<QString>("mensagem");
    // Only an open boleto (1) becomes cancelled (3). A paid one is refused and stays paid.
    // Cancelled (3) and bank-written-off (4) share the "already cancelled" refusal.
    QTest::newRow("em aberto") << 1 << 3 << "";
    QTest::newRow("pago") << 2 << 2 << "Não é possível cancelar um boleto Pago!";
    QTest::newRow("cancelado") << 3 << 3 << "Boleto já cancelado!";
    QTest::newRow("baixado pelo banco") << 4 << 4 << "Boleto já cancelado!";
}

void TstParcelas::cancelaBoleto()
{
    QFETCH(int, situacao);
    QFETCH(int, situacaoFinal);
    QFETCH(QString, mensagem);
    // Each row inserts its own boleto linked to installment 5; MAX then picks the boleto just
    // inserted.
    ExecutaSQL(QStringLiteral(
                   "INSERT INTO BOLETO (ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO, "
                   "NOSSO_NUMERO_BANCO, VALOR_TITULO) VALUES (1, 8, %1, '14000000000000017', 510)")
                   .arg(situacao));
    const int boleto = Valor(QStringLiteral("SELECT MAX(ID_BOLETO) FROM BOLETO")).toInt();
    ExecutaSQL(QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) VALUES (%1, 5)")
                   .arg(boleto));
    // The boleto list is opened for installment 5 and positioned on the new boleto before
    // cancelling.
    TZfQuery* boletos = m_dm->QuBoletoEmitidos;
    boletos->ParamByName(QStringLiteral("ID_TITULO")).SetValue(5);
    boletos->Open();
    QVERIFY(boletos->Locate(QStringLiteral("ID_BOLETO"), boleto));
    QString recusa;
    try {
        CancelaBoleto(*boletos);
    } catch (const EZfErro& erro) {
        recusa = erro.Mensagem();
    }
    QCOMPARE(recusa, mensagem);
    // After the call, refused or not, the stored situation and the cached row must agree. An audit
    // row is expected only when the situation went from 1 to 3.
    QCOMPARE(Valor(QStringLiteral("SELECT ID_BOLETO_SITUACAO FROM BOLETO WHERE ID_BOLETO = %1")
                       .arg(boleto))
                 .toInt(),
             situacaoFinal);
    QVERIFY(boletos->Locate(QStringLiteral("ID_BOLETO"), boleto));
    QCOMPARE(Campo(boletos, "ID_BOLETO_SITUACAO").AsInteger(), situacaoFinal);
    // Only a cancellation done leaves its audit row, with the boleto and the installment.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID_BOLETO = %1 AND "
                                  "ID_TITULO = 5 AND OPERACAO = %2")
                       .arg(boleto)
                       .arg(fuQuotedStr(OperacaoAuditoria::CancelamentoBoleto)))
                 .toInt(),
             situacaoFinal == 3 && situacao == 1 ? 1 : 0);
}

void TstParcelas::dialogoParcelaRecusaPagoSemData()
{
    NovoLote();
    GeraParcelas(*m_dm, Dia(2025, 1, 31), 2, 100.0);
    TZfQuery* titulo = m_dm->QuTitulo;
    titulo->First();
    titulo->Edit();
    // The dialog works on the installment that was already put into edit.
    TFrmLoteParcelaEdit dialogo(*m_dm);
    dialogo.show();
    // PAGO is chosen with a value but no payment date.
    dialogo.cbSituacao->setCurrentText(QStringLiteral("PAGO"));
    dialogo.edValorPago->setText(QStringLiteral("100,00"));
    TFechaMensagens respostas;
    dialogo.btSalvar->click();
    // QTRY_COMPARE lets the event loop run until the message box has been caught.
    QTRY_COMPARE(respostas.Textos().size(), 1);
    QCOMPARE(respostas.UltimoTexto(), QStringLiteral("Informe a data de pagamento"));
    // A refusal keeps the dialog open and the installment still in edit.
    QVERIFY(dialogo.isVisible());
    QCOMPARE(titulo->State(), dsEdit);

    // Once the date is typed, the save goes through: the installment is posted as paid and the
    // lot's paid total becomes 100.
    dialogo.edDataBaixa->SetData(QDate(2025, 2, 3));
    dialogo.btSalvar->click();
    QCOMPARE(dialogo.result(), int(mrOk));
    QCOMPARE(titulo->State(), dsBrowse);
    QCOMPARE(Campo(titulo, "ID_TITULO_SITUACAO").AsInteger(), 2);
    QCOMPARE(Campo(titulo, "DATA_BAIXA").AsDateTime(), Dia(2025, 2, 3));
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_PAGO").AsFloat(), 100.0);

    // Cancel drops only this dialog's changes: the installment stays in the plan.
    titulo->SetRecNo(2);
    titulo->Edit();
    TFrmLoteParcelaEdit outro(*m_dm);
    outro.show();
    outro.edValorTitulo->setText(QStringLiteral("5,00"));
    // Cancelling after the value was changed to 5 leaves the installment at 100 and the plan at
    // two rows.
    outro.btCancelar->click();
    QCOMPARE(outro.result(), int(mrCancel));
    QCOMPARE(titulo->RecordCount(), 2);
    QCOMPARE(Campo(titulo, "VALOR_TITULO").AsFloat(), 100.0);
}

void TstParcelas::dialogoGeraParcelasFechaComOk()
{
    NovoLote();
    TFrmGerarParcelas dialogo(*m_dm);
    dialogo.show();
    TFechaMensagens respostas;
    // No value has been typed yet, so the first click must be refused.
    dialogo.edPrimeiraParcela->SetData(QDate(2025, 1, 31));
    dialogo.edQuantidadeParcelas->setValue(12);
    dialogo.btGerarParcelas->click();
    QTRY_COMPARE(respostas.Textos().size(), 1);
    QCOMPARE(respostas.UltimoTexto(), QStringLiteral("Informe o valor da parcela"));
    // A result of 0 means the dialog has not been closed.
    QCOMPARE(dialogo.result(), 0);
    // What was typed is kept in the lot.
    QCOMPARE(Campo(m_dm->QuLote, "QUANTIDADE_PARCELAS").AsInteger(), 12);
    QCOMPARE(Campo(m_dm->QuLote, "DATA_PRIMEIRA_PARCELA").AsDateTime(), Dia(2025, 1, 31));

    // With the value typed, twelve installments are generated and the dialog is accepted.
    dialogo.edValorParcela->setText(QStringLiteral("850,00"));
    dialogo.btGerarParcelas->click();
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->QuTitulo->RecordCount(), 12);

    // The dialog counts the ticked installments; the payment date starts as today; a day
    // after it is refused and the dialog stays.
    Marca({1, 2, 3});
    TFrmBaixarParcelas baixa(*m_dm);
    baixa.show();
    baixa.grab().save(QDir::temp().filePath(QStringLiteral("glebrano_baixar_parcelas.png")));
    const QDate hoje = fuDataServidor();
    // The payment date starts at the server date, and the count shows the three ticks read-only.
    QCOMPARE(baixa.edDataPagamento->Data(), hoje);
    QCOMPARE(baixa.edQtdParcelas->value(), 3);
    QVERIFY(baixa.edQtdParcelas->isReadOnly());
    baixa.edValorPago->setText(QStringLiteral("100,00"));
    baixa.edDataPagamento->SetData(hoje.addDays(1));
    // Clears the captured texts so that the next count starts from zero.
    respostas.Limpa();
    baixa.btBaixarParcelas->click();
    QTRY_COMPARE(respostas.Textos().size(), 1);
    QVERIFY(respostas.UltimoTexto().startsWith(
        QStringLiteral("A data de pagamento não pode ser futura")));
    // After the refusal the dialog stays open and nothing has been paid.
    QCOMPARE(baixa.result(), 0);
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_PAGO").AsFloat(), 0.0);

    // With today's date the settlement goes through, and the first ticked installment is paid on
    // that day.
    baixa.edDataPagamento->SetData(hoje);
    baixa.btBaixarParcelas->click();
    QCOMPARE(baixa.result(), int(QDialog::Accepted));
    QCOMPARE(Campo(m_dm->QuLote, "VALOR_PAGO").AsFloat(), 100.0);
    m_dm->QuTitulo->First();
    QCOMPARE(Campo(m_dm->QuTitulo, "DATA_BAIXA").AsDateTime().date(), hoje);
}

QTEST_MAIN(TstParcelas)
#include "tst_parcelas.moc"
