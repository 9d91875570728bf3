/*
 * Checks the receivables panel's four computations (monthly due and received, overdue ranges,
 * monthly default and largest debtors) for two companies against figures the test derives itself
 * from an in-memory list of installments. initTestCase reads the server's date, MontaFixture
 * builds the list of lots and installments around it, and GravaFixture writes that list to
 * EMPRESA, USUARIO, CLIENTE, LOTE and TITULO. Every expected value comes from the same globals
 * g_hoje, g_lotes and g_parcelas through MesEsperado, FaixaEsperada, InadimplenciaEsperada and
 * DevedoresEsperados, so the fixture must exist before any test slot runs. Later slots hold the
 * PDF report, the command-line tool's PDF and the panel screen to those same figures, and check
 * that the summary table follows TITULO and that the open-on-entry choice belongs to each user.
 * init signs in user 1 of company 1 before every slot, since some slots switch users.
 */
#include "banking/ZfAvisoRetorno.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "forms/ZfRegistroTelas.h"
#include "reports/RelPainelGraficos.h"
#include "reports/UFrmPainel.h"
#include "reports/URelPainel.h"
#include "reports/ZfCatalogoRelatorios.h"
#include "reports/ZfPainelRecebiveis.h"
#include "reports/ZfPreferenciaPainel.h"
#include "tests/reports/LeitorPdf.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QChartView>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

// The receivables panel on a small fixture of two companies: each figure against a computation
// of the test's own over the fixture's installments (months with nothing due, payments late,
// cancelled and negotiated installments, the other company's rows), the figures in the PDF and
// in the command-line tool's PDF, and the screen.
class TstPainel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void recebidoEVencimentosPorMes_data();
    void recebidoEVencimentosPorMes();
    void atrasoPorFaixa_data();
    void atrasoPorFaixa();
    void inadimplenciaPorMes_data();
    void inadimplenciaPorMes();
    void maioresDevedores_data();
    void maioresDevedores();
    void resumoAcompanhaAsParcelas();
    void pdfTrazOsNumeros();
    void ferramentaGravaOMesmoPdf();
    void telaMostraEAbreOLote();
    void telaAtualizaAposRetorno();
    void abrirAoEntrarFicaNoUsuario();

private:
    // Holds the report's PDF and the tool's settings file; QTemporaryDir removes the folder when
    // the test object is destroyed.
    QTemporaryDir m_pasta;
};

namespace {

// Name of the test database, used both to prepare it and to write the command-line tool's settings
// that point at it.
const QString Banco = QStringLiteral("tst_painel");

// One installment as the test expects the panel to see it: Baixa stays invalid while unpaid, and
// Pago is written to the database only when the situation is a paid one or the amount is positive.
struct TParcela
{
    int Empresa;
    int Lote;
    int Situacao; // 1 open, 2 paid, 3 cancelled, 4 negotiated, 5 paid by hand
    QDate Vencimento;
    QDate Baixa;
    double Valor;
    double Pago;
};

// A lot with its contract and client; when written, Id also serves as the client id, the lot
// number and the base of the block number (10 + Id).
struct TLote
{
    int Id;
    int Empresa;
    QString Contrato;
    QString Cliente;
};

// The server's today, read once in initTestCase; every fixture date and every expected figure is
// counted from it.
QDate g_hoje;
std::vector<TLote> g_lotes;
std::vector<TParcela> g_parcelas;

// Starts from day 1 so addMonths never has to clamp a day: with today on the 31st, Mes(-1) is the
// 1st of the previous month and Mes(0).addDays(-1) the last day of that month.
QDate Mes(int deslocamento)
{
    return QDate(g_hoje.year(), g_hoje.month(), 1).addMonths(deslocamento);
}

// Situations 1 and 4 still owe, so they feed the amounts due, the overdue ranges, the default
// figures and the debtors.
bool Aberta(int situacao)
{
    return situacao == 1 || situacao == 4;
}

// Situations 2 and 5 carry a payment and are the only ones counted as received.
bool Paga(int situacao)
{
    return situacao == 2 || situacao == 5;
}

// An invalid date never matches, so the empty Baixa of an unpaid installment never falls in any
// month.
bool MesmoMes(const QDate& a, const QDate& b)
{
    return a.isValid() && b.isValid() && a.year() == b.year() && a.month() == b.month();
}

// Money is compared as whole cents so that sums added in different orders agree: 1150.37 * 100 can
// come out a hair below 115037, and qRound64 still yields 115037.
qint64 Centavos(double valor)
{
    return qRound64(valor * 100);
}

// The lots and installments of the fixture, dated around the server's today: both companies
// with overdue, paid (on time, late, by hand), cancelled, negotiated and future installments,
// and months with nothing due; twelve more lots of company 1 with one overdue installment
// each, so that more than ten contracts owe.
void MontaFixture()
{
    const QDate h = g_hoje;
    // Client ids follow lot ids, so lot 3 and its client both belong to company 2.
    g_lotes = {{1, 1, QStringLiteral("A-001"), QStringLiteral("Ana Souza")},
               {2, 1, QStringLiteral("B-002"), QStringLiteral("Bruno Lima")},
               {3, 2, QStringLiteral("X-900"), QStringLiteral("Xavier Outra")}};
    g_parcelas = {
        // Paid on time, paid late (counted in the month it was paid), paid by hand.
        {1, 1, 2, Mes(-11).addDays(4), Mes(-11).addDays(4), 1000, 1000},
        {1, 1, 2, Mes(-10).addDays(9), Mes(-8).addDays(2), 1100, 1150.37},
        {1, 2, 5, Mes(-1).addDays(2), Mes(-1).addDays(20), 400, 400},
        // Due on a month's last day, paid the next day: late at the end of that month.
        {1, 2, 2, Mes(-2).addDays(-1), Mes(-2), 350, 352.5},
        // Cancelled: counts nowhere, not even with a payment date.
        {1, 1, 3, Mes(-3).addDays(1), QDate(), 9999, 0},
        {1, 2, 3, Mes(-4).addDays(5), Mes(-4).addDays(6), 8888, 8888},
        // Open and overdue in every range, a negotiated one open too; due today is not late.
        {1, 1, 1, h.addDays(-5), QDate(), 500, 0},
        {1, 1, 1, h.addDays(-45), QDate(), 600, 0},
        {1, 2, 1, h.addDays(-75), QDate(), 650, 0},
        {1, 2, 1, h.addDays(-100), QDate(), 900, 0},
        {1, 2, 1, h.addDays(-200), QDate(), 800, 0},
        {1, 2, 4, h.addDays(-10), QDate(), 300, 0},
        {1, 1, 1, h, QDate(), 123.45, 0},
        {1, 1, 2, h, h, 210, 210},
        // To come.
        {1, 1, 1, Mes(2).addDays(4), QDate(), 700, 0},
        {1, 2, 1, Mes(12).addDays(3), QDate(), 710, 0},
        {1, 2, 1, Mes(13).addDays(3), QDate(), 720, 0},
        // The other company.
        {2, 3, 1, h.addDays(-20), QDate(), 5000, 0},
        {2, 3, 2, Mes(-1).addDays(3), Mes(0), 5100, 5100},
        {2, 3, 1, Mes(1).addDays(3), QDate(), 5200, 0},
    };
    // Adds lots 11 to 22 with contracts D-001 to D-012, lot 10 + i owing 100 * i overdue by 3 + i
    // days; together with lots 1 and 2, company 1 then has 14 debtors, more than the ten the
    // ranking keeps.
    for (int i = 1; i <= 12; ++i) {
        g_lotes.push_back({10 + i, 1, QStringLiteral("D-%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("Diego Costa %1").arg(i)});
        g_parcelas.push_back({1, 10 + i, 1, h.addDays(-3 - i), QDate(), 100.0 * i, 0});
    }
}

// Binds the values by position, in the order of the statement's placeholders.
void Executa(const QString& sql, const QVariantList& valores)
{
    QSqlQuery comando = fuPreparaComando(sql);
    for (const QVariant& valor : valores)
        comando.addBindValue(valor);
    fuExecutaPreparada(comando);
}

void GravaFixture()
{
    ExecutaSQL(QStringLiteral("INSERT INTO EMPRESA (ID, NOME) VALUES (1, 'Loteadora Painel'), "
                              "(2, 'Outra Loteadora')"));
    // User 1, the one init signs in, belongs to company 1 and user 2 to company 2; the preference
    // slot switches between them.
    ExecutaSQL(QStringLiteral("INSERT INTO USUARIO (ID, LOGIN, NOME, ID_EMPRESA) VALUES "
                              "(1, 'GERENTE', 'Gerente', 1), (2, 'OUTRO', 'Outro', 2)"));
    for (const TLote& lote : g_lotes) {
        // The document number pads the id to four digits after a fixed prefix, which gives each
        // client a different number.
        Executa(QStringLiteral("INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
                               "VALUES (?, 'F', ?, ?, ?)"),
                {lote.Id, QStringLiteral("9000000%1").arg(lote.Id, 4, 10, QLatin1Char('0')),
                 lote.Cliente, lote.Empresa});
        // The block is 10 + Id and the lot number is Id; DevedoresEsperados repeats this rule when
        // it fills Quadra and Lote.
        Executa(QStringLiteral("INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, "
                               "ID_CLIENTE, QUANTIDADE_PARCELAS, ID_EMPRESA) "
                               "VALUES (?, ?, ?, ?, 2, ?, 24, ?)"),
                {lote.Id, 10 + lote.Id, lote.Id, lote.Contrato, lote.Id, lote.Empresa});
    }
    // Installment numbers run on across all lots, so no two rows share a number.
    int parcela = 0;
    // An invalid payment date and an unpaid amount are bound as typed NULLs; the cancelled
    // installment that has a payment keeps its date and amount, so the panel has to leave it out
    // by its situation alone.
    for (const TParcela& p : g_parcelas)
        Executa(QStringLiteral("INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, "
                               "ID_TITULO_SITUACAO, DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, "
                               "VALOR_PAGO, ID_EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {p.Lote, ++parcela, p.Lote, p.Situacao, p.Vencimento.startOfDay(),
                 p.Baixa.isValid() ? QVariant(p.Baixa.startOfDay())
                                   : QVariant(QMetaType(QMetaType::QDateTime)),
                 p.Valor,
                 Paga(p.Situacao) || p.Pago > 0 ? QVariant(p.Pago)
                                                : QVariant(QMetaType(QMetaType::Double)),
                 p.Empresa});
}

// The test's own figures, from the fixture's list.

TPainelMes MesEsperado(int empresa, int deslocamento)
{
    // Every month after the current one is future, and for a future month only the amount due is
    // expected.
    TPainelMes mes{Mes(deslocamento), 0, 0, deslocamento > 0};
    for (const TParcela& p : g_parcelas) {
        if (p.Empresa != empresa)
            continue;
        // Amounts due are counted by due month and amounts received by payment month: the 1100 due
        // in month -10 adds to that month's due, while its 1150.37, paid in month -8, adds to
        // month -8's received.
        if ((Aberta(p.Situacao) || Paga(p.Situacao)) && MesmoMes(p.Vencimento, mes.Mes))
            mes.ValorVencimento += p.Valor;
        // Received stays at zero for future months even if a payment date falls in one of them.
        if (!mes.Futuro && Paga(p.Situacao) && MesmoMes(p.Baixa, mes.Mes))
            mes.ValorRecebido += p.Pago;
    }
    return mes;
}

TPainelFaixaAtraso FaixaEsperada(int empresa, int de, int ate)
{
    TPainelFaixaAtraso faixa{de, ate, 0, 0};
    for (const TParcela& p : g_parcelas) {
        // Days late, counted from the due date to today: due today gives 0, due five days ago
        // gives 5.
        const qint64 dias = p.Vencimento.daysTo(g_hoje);
        // An ate of 0 leaves the range without an upper end, as with the last one, so the
        // installment 200 days late falls only there.
        if (p.Empresa == empresa && Aberta(p.Situacao) && dias >= de && (ate == 0 || dias <= ate)) {
            ++faixa.Quantidade;
            faixa.Valor += p.Valor;
        }
    }
    return faixa;
}

TPainelInadimplencia InadimplenciaEsperada(int empresa, int deslocamento)
{
    TPainelInadimplencia mes{Mes(deslocamento), 0, 0};
    // Late when still unpaid as the month ended; the current month ends with today.
    const QDate fim = std::min(Mes(deslocamento + 1), g_hoje.addDays(1));
    for (const TParcela& p : g_parcelas) {
        // Only installments due in the month and before today count here, so the 210 due and paid
        // today appears in neither figure.
        if (p.Empresa != empresa || !MesmoMes(p.Vencimento, mes.Mes) || p.Vencimento >= g_hoje ||
            !(Aberta(p.Situacao) || Paga(p.Situacao)))
            continue;
        mes.ValorVencido += p.Valor;
        // A payment made on or after the month's end counts as late: the 350 due on the last day
        // of month -3 and paid on the 1st of month -2 has a Baixa equal to fim, so it is late in
        // month -3.
        if (Aberta(p.Situacao) || p.Baixa >= fim)
            mes.ValorEmAtraso += p.Valor;
    }
    return mes;
}

std::vector<TPainelDevedor> DevedoresEsperados(int empresa)
{
    std::map<int, TPainelDevedor> porLote;
    std::map<int, QDate> primeiro;
    for (const TParcela& p : g_parcelas) {
        // A debtor is a lot with open installments already past due; cancelled, paid, due-today
        // and future installments are left out.
        if (p.Empresa != empresa || !Aberta(p.Situacao) || p.Vencimento >= g_hoje)
            continue;
        TPainelDevedor& d = porLote[p.Lote];
        d.IdLote = p.Lote;
        ++d.Parcelas;
        d.Valor += p.Valor;
        // Keeps each lot's oldest due date, from which DiasAtraso is counted.
        if (!primeiro.count(p.Lote) || p.Vencimento < primeiro[p.Lote])
            primeiro[p.Lote] = p.Vencimento;
    }
    std::vector<TPainelDevedor> devedores;
    for (auto& [id, d] : porLote) {
        // Every installment's lot is in g_lotes, so the lookup finds it.
        const auto lote = std::find_if(g_lotes.begin(), g_lotes.end(),
                                       [id = id](const TLote& l) { return l.Id == id; });
        d.Contrato = lote->Contrato;
        d.Quadra = 10 + id;
        d.Lote = id;
        d.Cliente = lote->Cliente;
        // Lot 2's 800, due 200 days ago, is its oldest, so its DiasAtraso is 200.
        d.DiasAtraso = static_cast<int>(primeiro[id].daysTo(g_hoje));
        devedores.push_back(d);
    }
    // The largest amount comes first and ties go to the older debt: lots 1 and 21 both owe 1100,
    // and lot 1, 45 days late, comes before lot 21, 14 days late.
    std::sort(devedores.begin(), devedores.end(), [](const auto& a, const auto& b) {
        return a.Valor != b.Valor ? a.Valor > b.Valor : a.DiasAtraso > b.DiasAtraso;
    });
    // Keeps the top ten, as the panel lists them; for company 1 the first is lot 2, which owes 650
    // + 900 + 800 + 300 = 2650.
    if (devedores.size() > 10)
        devedores.resize(10);
    return devedores;
}

void ComparaMeses(const std::vector<TPainelMes>& lidos, int empresa)
{
    // Index i holds offset i - 11: eleven past months, the current month at index 11 and twelve
    // months to come.
    QCOMPARE(lidos.size(), std::size_t(24));
    for (int i = 0; i < 24; ++i) {
        const TPainelMes esperado = MesEsperado(empresa, i - 11);
        const TPainelMes& lido = lidos[std::size_t(i)];
        QCOMPARE(lido.Mes, esperado.Mes);
        QCOMPARE(lido.Futuro, esperado.Futuro);
        QCOMPARE(Centavos(lido.ValorVencimento), Centavos(esperado.ValorVencimento));
        QCOMPARE(Centavos(lido.ValorRecebido), Centavos(esperado.ValorRecebido));
    }
}

void ComparaDevedores(const std::vector<TPainelDevedor>& lidos, int empresa)
{
    const std::vector<TPainelDevedor> esperados = DevedoresEsperados(empresa);
    // Both length and order are checked, since the ranking's order is part of the result.
    QCOMPARE(lidos.size(), esperados.size());
    for (std::size_t i = 0; i < lidos.size(); ++i) {
        QCOMPARE(lidos[i].Contrato, esperados[i].Contrato);
        QCOMPARE(lidos[i].IdLote, esperados[i].IdLote);
        QCOMPARE(lidos[i].Quadra, esperados[i].Quadra);
        QCOMPARE(lidos[i].Lote, esperados[i].Lote);
        QCOMPARE(lidos[i].Cliente, esperados[i].Cliente);
        QCOMPARE(lidos[i].Parcelas, esperados[i].Parcelas);
        QCOMPARE(Centavos(lidos[i].Valor), Centavos(esperados[i].Valor));
        QCOMPARE(lidos[i].DiasAtraso, esperados[i].DiasAtraso);
    }
}

// Every figure of company 1 as the panel's tables print it.
QStringList TextosDosNumeros()
{
    QStringList textos;
    for (int i = -11; i <= 12; ++i) {
        const TPainelMes mes = MesEsperado(1, i);
        // A future month prints only its amount due, so its zero received figure is not looked
        // for.
        textos << fuMesAbreviado(mes.Mes) << fuTextoDinheiro(mes.ValorVencimento);
        if (!mes.Futuro)
            textos << fuTextoDinheiro(mes.ValorRecebido);
    }
    // Each range is looked for by its label and its amount.
    for (const TPainelFaixaAtraso& f : FaixasDeAtraso()) {
        const TPainelFaixaAtraso faixa = FaixaEsperada(1, f.DiasDe, f.DiasAte);
        textos << faixa.Rotulo() << fuTextoDinheiro(faixa.Valor);
    }
    // The default table covers the eleven past months and the current one, each with due, late and
    // percentage.
    for (int i = -11; i <= 0; ++i) {
        const TPainelInadimplencia mes = InadimplenciaEsperada(1, i);
        textos << fuTextoDinheiro(mes.ValorVencido) << fuTextoDinheiro(mes.ValorEmAtraso)
               << fuTextoPercentual(mes.Percentual());
    }
    for (const TPainelDevedor& d : DevedoresEsperados(1))
        textos << d.Contrato << d.Cliente << fuTextoDinheiro(d.Valor);
    return textos;
}

void ConfereTextoDoPdf(const QString& arquivo)
{
    const QString texto = TextoDoPdf(arquivo);
    // If the title is missing the whole text becomes the failure message; otherwise the number
    // that is missing does.
    QVERIFY2(texto.contains(QStringLiteral("Painel de Recebíveis")), qPrintable(texto));
    for (const QString& numero : TextosDosNumeros())
        QVERIFY2(texto.contains(numero), qPrintable(numero));
    // Company 2's contract, client and amounts must not show, nor the values of the cancelled
    // installments.
    for (const char* deOutra :
         {"X-900", "Xavier", "5.000,00", "5.100,00", "5.200,00", "9.999,00", "8.888,00"})
        QVERIFY2(!texto.contains(QString::fromLatin1(deOutra)), deOutra);
}

// The lot screen as the panel reaches it: by name, then "AbreLote".
class TFrmLoteTeste : public QWidget
{
    Q_OBJECT

public:
    // Records the lot id the panel asks for; the field is static so the test can read it after the
    // screen that the factory built.
    Q_INVOKABLE void AbreLote(int id) { Aberto = id; }
    static inline int Aberto = 0;
};

} // namespace

void TstPainel::initTestCase()
{
    QVERIFY(m_pasta.isValid());
    InstalaFramework();
    InstalaInterfaceQuery();
    // The database is prepared before the reports are registered and before any date is read from
    // the server.
    TestDatabase::Prepara(Banco);
    RegistraRelatorios();
    // Read before MontaFixture, which dates every installment from this value.
    g_hoje = fuDataServidor();
    MontaFixture();
    GravaFixture();
}

void TstPainel::init()
{
    // Some slots sign in another user; each slot starts again as user 1 of company 1.
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
}

void TstPainel::recebidoEVencimentosPorMes_data()
{
    QTest::addColumn<int>("empresa");
    QTest::newRow("empresa 1") << 1;
    // Company 2 has rows of its own, so a leak of company 1's installments into its figures, or
    // the reverse, changes the expected numbers.
    QTest::newRow("outra empresa") << 2;
}

void TstPainel::recebidoEVencimentosPorMes()
{
    QFETCH(int, empresa);
    // The months are read around the same today the fixture was built from.
    const std::vector<TPainelMes> meses = fuRecebimentosEVencimentos(empresa, g_hoje);
    ComparaMeses(meses, empresa);
    if (empresa != 1)
        return;
    // Months with nothing due are there, at zero; the late payment is in the month it was paid;
    // a cancelled installment counts nowhere.
    QCOMPARE(meses[size_t(11 - 6)].ValorVencimento, 0.0);
    QCOMPARE(meses[size_t(11 - 6)].ValorRecebido, 0.0);
    // Index 11 - 8 is month -8, where the late payment of 1150.37 was made.
    QCOMPARE(Centavos(meses[size_t(11 - 8)].ValorRecebido), Centavos(1150.37));
    // Month -10 has that installment's 1100 due but nothing received.
    QCOMPARE(meses[size_t(11 - 10)].ValorRecebido, 0.0);
    QCOMPARE(Centavos(meses[size_t(11 - 10)].ValorVencimento), Centavos(1100));
    // Index 23 is twelve months ahead, holding the 710; the 720 due a month later falls outside
    // the window.
    QCOMPARE(Centavos(meses[size_t(11 + 12)].ValorVencimento), Centavos(710));
}

void TstPainel::atrasoPorFaixa_data()
{
    // The same two companies as the monthly test.
    recebidoEVencimentosPorMes_data();
}

void TstPainel::atrasoPorFaixa()
{
    QFETCH(int, empresa);
    const std::vector<TPainelFaixaAtraso> faixas = fuAtrasoPorFaixa(empresa, g_hoje);
    const std::vector<TPainelFaixaAtraso> limites = FaixasDeAtraso();
    // Five ranges are expected, the last without an upper bound.
    QCOMPARE(faixas.size(), std::size_t(5));
    QCOMPARE(limites[4].Rotulo(), QStringLiteral("acima de 180 dias"));
    for (std::size_t i = 0; i < faixas.size(); ++i) {
        const TPainelFaixaAtraso esperada =
            FaixaEsperada(empresa, limites[i].DiasDe, limites[i].DiasAte);
        QCOMPARE(faixas[i].Rotulo(), esperada.Rotulo());
        QCOMPARE(faixas[i].Quantidade, esperada.Quantidade);
        QCOMPARE(Centavos(faixas[i].Valor), Centavos(esperada.Valor));
    }
}

void TstPainel::inadimplenciaPorMes_data()
{
    recebidoEVencimentosPorMes_data();
}

void TstPainel::inadimplenciaPorMes()
{
    QFETCH(int, empresa);
    const std::vector<TPainelInadimplencia> meses = fuInadimplenciaPorMes(empresa, g_hoje);
    // Twelve months: the eleven past ones and the current one.
    QCOMPARE(meses.size(), std::size_t(12));
    int semVencimento = 0;
    for (int i = 0; i < 12; ++i) {
        const TPainelInadimplencia esperado = InadimplenciaEsperada(empresa, i - 11);
        const TPainelInadimplencia& lido = meses[std::size_t(i)];
        QCOMPARE(lido.Mes, esperado.Mes);
        QCOMPARE(Centavos(lido.ValorVencido), Centavos(esperado.ValorVencido));
        QCOMPARE(Centavos(lido.ValorEmAtraso), Centavos(esperado.ValorEmAtraso));
        QCOMPARE(lido.Percentual().has_value(), esperado.Percentual().has_value());
        if (esperado.Percentual())
            QCOMPARE(qRound(*lido.Percentual() * 10), qRound(*esperado.Percentual() * 10));
        semVencimento += !lido.Percentual();
    }
    // At least one month must have nothing due, and its percentage must be empty.
    QVERIFY(semVencimento > 0);
}

void TstPainel::maioresDevedores_data()
{
    recebidoEVencimentosPorMes_data();
}

void TstPainel::maioresDevedores()
{
    QFETCH(int, empresa);
    const std::vector<TPainelDevedor> devedores = fuMaioresDevedores(empresa, g_hoje);
    ComparaDevedores(devedores, empresa);
    if (empresa == 1) {
        // Company 1 has 14 debtors, cut to ten.
        QCOMPARE(devedores.size(), std::size_t(10));
        QCOMPARE(devedores.front().Contrato, QStringLiteral("B-002"));
        QCOMPARE(devedores.front().DiasAtraso, 200);
    }
}

// The summary the months and ranges read holds, after any change of installments, what TITULO
// itself adds up to.
void TstPainel::resumoAcompanhaAsParcelas()
{
    // GROUP_CONCAT cuts its result at the session's length; the limit is raised so the whole table
    // fits in one string.
    ExecutaSQL(QStringLiteral("SET SESSION group_concat_max_len = 1000000"));
    // Reads the summary table as one line per row in a fixed order, skipping rows whose count and
    // both sums are zero.
    const auto resumo = [] {
        return fuGetFieldSelectRaise(
                   QStringLiteral(
                       "SELECT GROUP_CONCAT(L ORDER BY L SEPARATOR '\n') FROM ("
                       "SELECT CONCAT_WS('|', ID_EMPRESA, DATA_VENCIMENTO, DATA_BAIXA, "
                       "ID_TITULO_SITUACAO, QUANTIDADE, ROUND(VALOR_TITULO, 2), "
                       "ROUND(VALOR_PAGO, 2)) AS L FROM TITULO_RESUMO "
                       "WHERE QUANTIDADE <> 0 OR VALOR_TITULO <> 0 OR VALOR_PAGO <> 0) R"))
            .toString();
    };
    // Groups TITULO by the summary's keys; a NULL company, situation, sum or payment date becomes
    // a fixed value, so such rows still give a line to compare.
    const auto parcelas = [] {
        return fuGetFieldSelectRaise(
                   QStringLiteral(
                       "SELECT GROUP_CONCAT(L ORDER BY L SEPARATOR '\n') FROM ("
                       "SELECT CONCAT_WS('|', COALESCE(ID_EMPRESA, 0), DATE(DATA_VENCIMENTO), "
                       "COALESCE(DATE(DATA_BAIXA), '1000-01-01'), "
                       "COALESCE(ID_TITULO_SITUACAO, 0), COUNT(*), "
                       "ROUND(COALESCE(SUM(VALOR_TITULO), 0), 2), "
                       "ROUND(COALESCE(SUM(VALOR_PAGO), 0), 2)) AS L FROM TITULO "
                       "GROUP BY ID_EMPRESA, DATE(DATA_VENCIMENTO), DATE(DATA_BAIXA), "
                       "ID_TITULO_SITUACAO) T"))
            .toString();
    };
    const QString antes = parcelas();
    // Before any change the summary already matches TITULO.
    QCOMPARE(resumo(), antes);
    // The changes run inside a transaction, so the rollback at the end gives later slots the
    // fixture back.
    DMPrincipal->StartTransaction();
    // Each statement changes a different column the summary groups by or adds up, and the insert
    // includes a row whose situation, value and company are NULL.
    for (const char* mudanca :
         {// Paid, paid again with another amount, reopened, moved, re-valued, another
          // company's, cancelled, deleted, added, a boleto mark alone.
          "UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = NOW(), VALOR_PAGO = 499.99 "
          "WHERE ID_LOTE = 1 AND VALOR_TITULO = 500",
          "UPDATE TITULO SET VALOR_PAGO = 505.01 WHERE ID_LOTE = 1 AND VALOR_TITULO = 500",
          "UPDATE TITULO SET ID_TITULO_SITUACAO = 1, DATA_BAIXA = NULL, VALOR_PAGO = NULL "
          "WHERE ID_LOTE = 2 AND VALOR_TITULO = 350",
          "UPDATE TITULO SET DATA_VENCIMENTO = DATA_VENCIMENTO + INTERVAL 40 DAY "
          "WHERE ID_LOTE = 12",
          "UPDATE TITULO SET VALOR_TITULO = VALOR_TITULO * 1.0731 WHERE ID_LOTE = 2",
          "UPDATE TITULO SET ID_EMPRESA = 2 WHERE ID_LOTE = 13",
          "UPDATE TITULO SET ID_TITULO_SITUACAO = 3 WHERE ID_LOTE = 14",
          "DELETE FROM TITULO WHERE ID_LOTE = 15",
          "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_TITULO_SITUACAO, DATA_VENCIMENTO, "
          "VALOR_TITULO, ID_EMPRESA) VALUES (16, 99, 1, NOW() - INTERVAL 1 DAY, 0.1, 1), "
          "(16, 100, NULL, NOW(), NULL, NULL)",
          "UPDATE TITULO SET NOSSO_NUMERO_BANCO = '14000000000000001', BOLETO_EMITIDO = '1' "
          "WHERE ID_LOTE = 17"})
        ExecutaSQL(QString::fromLatin1(mudanca));
    const QString depois = parcelas();
    // A change that moved no group would leave the next comparison proving nothing.
    QVERIFY(depois != antes);
    QCOMPARE(resumo(), depois);
    DMPrincipal->Rollback();
    // After the rollback the summary is back to its earlier state too.
    QCOMPARE(resumo(), antes);
}

void TstPainel::pdfTrazOsNumeros()
{
    // The report is created by class name from the catalogue that RegistraRelatorios filled.
    std::unique_ptr<TZfRelatorio> relatorio = CriaRelatorio(QStringLiteral("TRelPainel"));
    relatorio->Prepara();
    const QString arquivo = m_pasta.filePath(QStringLiteral("painel.pdf"));
    relatorio->GravaPDF(arquivo);
    ConfereTextoDoPdf(arquivo);
    const auto* painel = qobject_cast<TRelPainel*>(relatorio.get());
    QVERIFY(painel);
    // The report keeps the computed panel, which is checked like the function's result.
    ComparaMeses(painel->Painel().Meses, 1);
    // The report's rows are the ten largest debtors.
    QCOMPARE(relatorio->Query()->RecordCount(), 10);
}

void TstPainel::ferramentaGravaOMesmoPdf()
{
    const QString ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    // A settings file that points the tool at the test database.
    TestDatabase::GravaConfiguracao(ini, TestDatabase::Conexao(Banco));
    const QString pdf = m_pasta.filePath(QStringLiteral("painel-ferramenta.pdf"));
    QProcess ferramenta;
    // Runs as GERENTE, user 1 of company 1, so the tool's PDF must carry the same company-1
    // figures.
    ferramenta.start(QStringLiteral(GLEBRANO_RELATORIO_EXE),
                     {QStringLiteral("--config"), ini, QStringLiteral("--usuario"),
                      QStringLiteral("GERENTE"), QStringLiteral("TRelPainel"),
                      QStringLiteral("--saida"), pdf});
    // Waits up to two minutes; on a non-zero exit the tool's stderr becomes the failure message.
    QVERIFY(ferramenta.waitForFinished(120000));
    QVERIFY2(ferramenta.exitCode() == 0, ferramenta.readAllStandardError().constData());
    ConfereTextoDoPdf(pdf);
}

void TstPainel::telaMostraEAbreOLote()
{
    std::unique_ptr<QWidget> lotes;
    // The panel opens screens by name; this factory hands it the test screen and keeps ownership
    // in lotes.
    RegistraTela(QStringLiteral("TFrmLote"), [&lotes](QWidget*) {
        lotes = std::make_unique<TFrmLoteTeste>();
        return lotes.get();
    });
    TFrmPainel tela;
    ComparaMeses(tela.Painel().Meses, 1);
    ComparaDevedores(tela.Painel().MaioresDevedores, 1);
    // Ten rows with lot 2 first; its column 5 shows 2650, the sum of its four overdue
    // installments.
    QCOMPARE(tela.gdDevedores->rowCount(), 10);
    QCOMPARE(tela.gdDevedores->item(0, 0)->text(), QStringLiteral("B-002"));
    QCOMPARE(tela.gdDevedores->item(0, 5)->text(), fuTextoDinheiro(2650));
    // The monthly chart must carry more than one series.
    QVERIFY(tela.gfRecebimentos->chart()->series().size() >= 2);

    // Reset, since the static keeps the last id it received.
    TFrmLoteTeste::Aberto = 0;
    tela.AbreLoteDaLinha(0);
    // Row 0 is contract B-002, which is lot 2.
    QCOMPARE(TFrmLoteTeste::Aberto, 2);

    // For a look at the panel.
    tela.show();
    // The window must be exposed before grab can render it.
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/painel.png"));
}

void TstPainel::telaAtualizaAposRetorno()
{
    TFrmPainel tela;
    // Index 11 is the current month.
    const TPainelMes antes = tela.Painel().Meses[11];
    // A payment of today recorded by a return run elsewhere in the program.
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = CURDATE(), "
                              "VALOR_PAGO = 500 WHERE ID_LOTE = 1 AND VALOR_TITULO = 500"));
    // The notice sent after a return is recorded; the screen has to reload when it arrives.
    Q_EMIT AvisoRetorno().RetornoGravado();
    // QTRY polls, since the reload may happen after the emit returns.
    QTRY_COMPARE(Centavos(tela.Painel().Meses[11].ValorRecebido),
                 Centavos(antes.ValorRecebido + 500));
    // Undoes the payment so that later slots see the fixture, then checks that Atualizar reloads
    // on demand.
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 1, DATA_BAIXA = NULL, "
                              "VALOR_PAGO = NULL WHERE ID_LOTE = 1 AND VALOR_TITULO = 500"));
    tela.btAtualizar->click();
    QCOMPARE(Centavos(tela.Painel().Meses[11].ValorRecebido), Centavos(antes.ValorRecebido));
}

void TstPainel::abrirAoEntrarFicaNoUsuario()
{
    // The choice starts off for user 1.
    QVERIFY(!fuAbrePainelAoEntrar());
    {
        // The screen is destroyed at the end of the block, after the click has stored the choice.
        TFrmPainel tela;
        QVERIFY(!tela.ckAbrirAoEntrar->isChecked());
        tela.ckAbrirAoEntrar->click();
    }
    QVERIFY(fuAbrePainelAoEntrar());
    TFrmPainel outra;
    QVERIFY(outra.ckAbrirAoEntrar->isChecked());
    // Another user keeps the choice of theirs.
    UsuarioLogado.Id = 2;
    QVERIFY(!fuAbrePainelAoEntrar());
    UsuarioLogado.Id = 1;
    // Unticking stores the choice as off again, as it was when the slot began.
    outra.ckAbrirAoEntrar->click();
    QVERIFY(!fuAbrePainelAoEntrar());
}

QTEST_MAIN(TstPainel)
#include "tst_painel.moc"
