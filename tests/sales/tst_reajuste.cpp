// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfCobUtils.h"
#include "banking/ZfFatorReajuste.h"
#include "banking/ZfReajuste.h"
#include "sales/UFrmReajusteParcelas.h"
#endif
#include "banking/ZfIndiceReajuste.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmIndiceReajuste.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

// The yearly readjustment by index on a small database of its own: the
// exact factor and the rounding, the index table and its CSV import, the
// preview, the application (installments with an open boleto left, paid and
// cancelled never changed), the twelve months from the contract and from
// the last readjustment, the index as previewed, a failing lot amid the
// batch, the undo, a missing month, the screens and glebrano-banco.
//
// Lot 1 (contract 'R-1', IGP-M, bought in July 2024) has installments due
// from June to December 2025: one paid, one due in the reference month, one
// with an open boleto, one cancelled and three that the readjustment of
// reference 07/2025 changes. Lot 2 (IPCA) meets a negative accumulation.
class TstReajuste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these slots in the order declared, calling init before each function and once
    // for each row of its _data function, so every test starts from the same lots, installments,
    // boletos and indexes that init writes.
    void initTestCase();
    void init();
    void fatorExato_data();
    void fatorExato();
    void valorArredondadoParaCima_data();
    void valorArredondadoParaCima();
    void previaDoLote();
    void aplicaUmaVezSo();
    void dozeMesesDoContrato_data();
    void dozeMesesDoContrato();
    void dozeMesesDoUltimoReajuste_data();
    void dozeMesesDoUltimoReajuste();
    void loteQueFalhaNaoParaOsOutros();
    void desfazUltimo();
    void naoDesfazComBoletoEmitidoDepois();
    void acumuladoNegativoSoComPermissao();
    void mesFaltandoParaAPrevia();
    void importacaoCSV_data();
    void importacaoCSV();
    void importacaoCSVValida();
    void telaDeReajuste();
    void telaRecusaIndiceMudado();
    void ferramentaDeReajuste();
    void historicoNoDialogoDoLote();

private:
    // Writes the bytes to a new numbered file in m_pasta and returns its path; throws EZfErro if
    // the file cannot be opened for writing.
    QString Csv(const QByteArray& conteudo);
    // Holds the CSV files and the glebrano.ini written during the run; QTemporaryDir removes the
    // folder and its files when the test object is destroyed.
    QTemporaryDir m_pasta;
};

namespace {

// Name of the database that TestDatabase prepares; the second connection in
// loteQueFalhaNaoParaOsOutros and the ini for glebrano-banco both point at it.
const QString Banco = QStringLiteral("tst_reajuste");
// Reference month 07/2025, whose factor accumulates 07/2024 to 06/2025, as the MES_INICIAL and
// MES_FINAL stored in aplicaUmaVezSo show.
const QDate Julho2025(2025, 7, 1);

// IGP-M from 07/2024 to 06/2025 (as typed in the test: an accumulation of
// 2,44 %); the exact product is 1,0244003505847..., 1,024400 at six decimals.
const char* const SerieIgpm[] = {"-0,7200", "-0,1400", "0,3700",  "0,5000", "0,5900", "0,7400",
                                 "0,0700",  "-0,5200", "-0,4700", "0,3100", "0,8900", "0,8100"};

// Casting to CHAR returns the value as the database writes it, so "ROUND(x, 2)" compares as text
// such as "1024.40" rather than as a floating-point number.
QString Decimal(const QString& sql)
{
    return fuGetFieldSelectRaise(QStringLiteral("SELECT CAST((%1) AS CHAR)").arg(sql)).toString();
}

// Reads the first column of the query as an int, for COUNT(*) queries.
int Conta(const QString& sql)
{
    return fuGetFieldSelectRaise(sql).toInt();
}

// Money as text with a decimal point and two places, e.g. "1024.40", which is the form every
// expected value in this file uses.
QString Dinheiro(TCobMoney valor)
{
    return QString::fromStdString(valor.ToText());
}

// Lists a lot's installment values rounded to cents and ordered by installment, e.g.
// "1000.00,1000.00" for lot 4, so a whole lot is checked in one comparison.
QString ValoresDoLote(int idLote)
{
    return Decimal(QStringLiteral("SELECT GROUP_CONCAT(ROUND(VALOR_TITULO, 2) ORDER BY PARCELA) "
                                  "FROM TITULO WHERE ID_LOTE = %1")
                       .arg(idLote));
}

// Lot 4 ('R-4', IGP-M, block 2, lot 8) bought on the date, with two open
// installments of 1000 due in August and September 2025.
void LoteComprado(const QVariant& compra, const QVariant& aniversario = QVariant())
{
    // A default-constructed QVariant passed as purchase date or anniversary leaves that column
    // empty; the "sem data de compra" row relies on this. VALOR_ATUAL 2000 is the sum of the two
    // installments, which is why a refused lot 4 still shows a total of 2000.00.
    fuExecutaBanco(
        QStringLiteral(
            "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, DATA_COMPRA, "
            "MES_ANIVERSARIO, VALOR_ORIGINAL, VALOR_ATUAL, INDICE_REAJUSTE, ID_EMPRESA) VALUES "
            "(4, 2, 8, 'R-4', 2, 2, :COMPRA, :ANIVERSARIO, 2000, 2000, 'IGP-M', 1)"),
        {{QStringLiteral(":COMPRA"), compra}, {QStringLiteral(":ANIVERSARIO"), aniversario}});
    // IDs 40 and 41 stay clear of the installment IDs 1 to 11 used by init and
    // dozeMesesDoUltimoReajuste.
    ExecutaSQL(
        QStringLiteral("INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                       "DATA_VENCIMENTO, VALOR_TITULO, ID_EMPRESA) VALUES "
                       "(40, 4, 1, 2, 1, '2025-08-20', 1000, 1),"
                       "(41, 4, 2, 2, 1, '2025-09-20', 1000, 1)"));
}

// Both indexes from 07/2025 to 06/2026, 0,5 % a month: readjustments up to 07/2026.
void IndicesAteJunho2026()
{
    // Twelve months, 07/2025 through 06/2026, for every index fuIndicesReajuste returns. This
    // completes the twelve months before each reference up to 07/2026, so those previews find no
    // missing month.
    for (QDate mes(2025, 7, 1); mes < QDate(2026, 7, 1); mes = mes.addMonths(1))
        for (const QString& indice : fuIndicesReajuste())
            GravaIndiceMensal(indice, mes, QStringLiteral("0,5000"));
}

// Legal citation that every "doze meses" refusal message ends with; the expected texts insert it
// through arg.
const QString Lei = QStringLiteral("Lei 10.192/2001, art. 2º, § 1º");

} // namespace

QString TstReajuste::Csv(const QByteArray& conteudo)
{
    // The static counter gives each call a new file name, so data rows never reuse a file and each
    // error message names its own path.
    static int numero = 0;
    const QString arquivo = m_pasta.filePath(QStringLiteral("indices%1.csv").arg(++numero));
    // QFile closes the file in its destructor when Csv returns, so the importer later reads every
    // written byte.
    QFile csv(arquivo);
    if (!csv.open(QIODevice::WriteOnly))
        throw EZfErro(QStringLiteral("não gravou ") + arquivo);
    csv.write(conteudo);
    return arquivo;
}

void TstReajuste::initTestCase()
{
    // Checked first because Csv and ferramentaDeReajuste write into this folder.
    QVERIFY(m_pasta.isValid());
    // The framework and the query interface are installed before TestDatabase prepares the
    // database and before any query runs.
    InstalaFramework();
    InstalaInterfaceQuery();
    TestDatabase::Prepara(Banco);
    for (const char* sql : {
             "INSERT INTO EMPRESA (ID, CPF_CNPJ, NOME, CIDADE) "
             "VALUES (1, '47182935000108', 'Gleba Verde Ltda', 'Uberlândia')",
             "INSERT INTO EMPRESA (ID, NOME) VALUES (2, 'Outra Loteadora')",
             "INSERT INTO USUARIO (ID, LOGIN, NOME, ID_EMPRESA) VALUES (1, 'CAIXA', 'Caixa', 1)",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (1, 'F', '52998224725', 'João Araújo da Silva', 1)",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
             "VALUES (2, 'F', '39053344705', 'Maria Souza', 1)",
         })
        ExecutaSQL(QString::fromUtf8(sql));
    // User 1 is the one REAJUSTE.USUARIO and USUARIO_DESFEITO record, as the "1" in aplicaUmaVezSo
    // and the "11" in desfazUltimo show.
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
    // Registered once, before any test builds TFrmReajusteParcelas, TFrmIndiceReajuste or
    // TFrmLote.
    RegistraTelasVendas();
}

void TstReajuste::init()
{
    // Child rows are deleted before their parents: readjustment installments before readjustments,
    // associations before boletos, installments before lots. AUDITORIA is not cleared, so
    // desfazUltimo counts audit rows as differences.
    for (const char* sql :
         {"DELETE FROM REAJUSTE_PARCELA", "DELETE FROM REAJUSTE", "DELETE FROM BOLETO_ASSOCIACAO",
          "DELETE FROM BOLETO", "DELETE FROM TITULO", "DELETE FROM LOTE",
          "DELETE FROM INDICE_REAJUSTE"})
        ExecutaSQL(QString::fromLatin1(sql));
    // Lot 1 (July anniversary by purchase) has VALOR_ATUAL 6067.89, the sum of all seven
    // installments below including the paid and the cancelled ones. Lot 3 was bought in March, so
    // it enters a July run only when anniversaries are not required.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, DATA_COMPRA, "
        "VALOR_ORIGINAL, VALOR_ATUAL, INDICE_REAJUSTE, ID_EMPRESA) VALUES "
        "(1, 2, 5, 'R-1', 2, 1, '2024-07-15', 10000, 6067.89, 'IGP-M', 1),"
        "(2, 2, 6, 'R-2', 2, 2, '2024-07-20', 10000, 2000, 'IPCA', 1),"
        "(3, 2, 7, 'R-3', 2, 1, '2024-03-20', 10000, 1000, 'IGP-M', 1)"));
    // Lot 1 installments: 1 is paid (situation 2), 2 is due in the reference month, 6 is in
    // situation 3, and 3, 4 and 7 are the ones readjusted. Values 333.33 and 1234.56 exercise
    // rounding.
    ExecutaSQL(
        QStringLiteral("INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                       "DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA) VALUES "
                       "(1, 1, 1, 1, 2, '2025-06-10', '2025-06-10', 1000, 1000, 1),"
                       "(2, 1, 2, 1, 1, '2025-07-10', NULL, 1000, NULL, 1),"
                       "(3, 1, 3, 1, 1, '2025-08-10', NULL, 1000, NULL, 1),"
                       "(4, 1, 4, 1, 1, '2025-09-10', NULL, 333.33, NULL, 1),"
                       "(5, 1, 5, 1, 1, '2025-10-10', NULL, 500, NULL, 1),"
                       "(6, 1, 6, 1, 3, '2025-11-10', NULL, 1000, NULL, 1),"
                       "(7, 1, 7, 1, 1, '2025-12-10', NULL, 1234.56, NULL, 1),"
                       "(8, 2, 1, 2, 1, '2025-08-20', NULL, 1000, NULL, 1),"
                       "(9, 2, 2, 2, 1, '2025-09-20', NULL, 1000, NULL, 1),"
                       "(10, 3, 1, 1, 1, '2025-08-20', NULL, 1000, NULL, 1)"));
    // The open boleto of installment 5 and a cancelled one of installment 3.
    ExecutaSQL(QStringLiteral("INSERT INTO BOLETO (ID_BOLETO, ID_EMPRESA, ID_CLIENTE, "
                              "ID_BOLETO_SITUACAO, VALOR_TITULO) VALUES (1, 1, 1, 1, 500),"
                              "(2, 1, 1, 3, 1000)"));
    // Installment 5 is kept out of the readjustment by its open boleto 1 (situation 1).
    // Installment 3 has only boleto 2 (situation 3) and is still readjusted.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) VALUES (1, 5), (2, 3)"));
    // Twelve months from 07/2024 for both indexes. IPCA at -0,1 % each month accumulates to
    // 0,999^12 = 0,988066, the negative case for lot 2.
    QDate mes(2024, 7, 1);
    for (const char* percentual : SerieIgpm) {
        GravaIndiceMensal(QStringLiteral("IGP-M"), mes, QString::fromLatin1(percentual));
        // IPCA falls by 0,1 % every month.
        GravaIndiceMensal(QStringLiteral("IPCA"), mes, QStringLiteral("-0,1000"));
        // addMonths keeps the first day, so each month is stored as the first of the month.
        mes = mes.addMonths(1);
    }
}

void TstReajuste::fatorExato_data()
{
    QTest::addColumn<QStringList>("percentuais");
    QTest::addColumn<QString>("fator");
    QStringList serie;
    for (const char* p : SerieIgpm)
        serie << QString::fromLatin1(p);
    // The twelve IGP-M months of init, whose exact product rounds to 1,024400.
    QTest::newRow("IGP-M de doze meses") << serie << QStringLiteral("1,024400");
    // An empty product is 1, shown with six decimals.
    QTest::newRow("sem meses") << QStringList{} << QStringLiteral("1,000000");
    // A single month just shifts the percentage: 0,4512 % becomes 1,004512.
    QTest::newRow("um mês") << QStringList{QStringLiteral("0,4512")} << QStringLiteral("1,004512");
    // 1,5 x 1,000003 = 1,5000045: half up gives ...005 (half to even would give ...004).
    QTest::newRow("meio para cima") << QStringList{QStringLiteral("50"), QStringLiteral("0,0003")}
                                    << QStringLiteral("1,500005");
    // 0,999^12 = 0,98806597..., rounded half up to 0,988066.
    QTest::newRow("acumulado negativo")
        << QStringList(12, QStringLiteral("-0,1000")) << QStringLiteral("0,988066");
    // 1,01^12 = 1,12682503..., rounded to 1,126825.
    QTest::newRow("doze meses de 1 %")
        << QStringList(12, QStringLiteral("1")) << QStringLiteral("1,126825");
}

void TstReajuste::fatorExato()
{
    QFETCH(QStringList, percentuais);
    QFETCH(QString, fator);
    // Each percentage text is parsed into an integer with fuPercentualDeTexto. A text it rejects
    // clears ok and fails the row, naming the text.
    std::vector<std::int64_t> valores;
    for (const QString& p : percentuais) {
        bool ok = false;
        valores.push_back(fuPercentualDeTexto(p, &ok));
        QVERIFY2(ok, qPrintable(p));
    }
    // The accumulated factor is formatted with a decimal comma and six places before comparing.
    QCOMPARE(fuTextoFator(fuFatorAcumulado(valores)), fator);
}

void TstReajuste::valorArredondadoParaCima_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("fator");
    QTest::addColumn<QString>("reajustado");
    // 1000,00 x 1,0244 = 1024,40 exactly.
    QTest::newRow("mil") << QStringLiteral("1000.00") << QStringLiteral("1,024400")
                         << QStringLiteral("1024.40");
    // 333,33 x 1,0244 = 341,463252, kept at 341,46.
    QTest::newRow("para baixo") << QStringLiteral("333.33") << QStringLiteral("1,024400")
                                << QStringLiteral("341.46");
    // 1234,56 x 1,0244 = 1264,683264, kept at 1264,68.
    QTest::newRow("para cima") << QStringLiteral("1234.56") << QStringLiteral("1,024400")
                               << QStringLiteral("1264.68");
    // 0,50 x 1,01 = 0,505: half up gives 0,51.
    QTest::newRow("meio centavo") << QStringLiteral("0.50") << QStringLiteral("1,010000")
                                  << QStringLiteral("0.51");
    // 1000,00 x 0,988066 = 988,066, which rounds to 988,07.
    QTest::newRow("fator menor que um")
        << QStringLiteral("1000.00") << QStringLiteral("0,988066") << QStringLiteral("988.07");
}

void TstReajuste::valorArredondadoParaCima()
{
    QFETCH(QString, valor);
    QFETCH(QString, fator);
    QFETCH(QString, reajustado);
    bool ok = false;
    // "1,024400" without its comma is the factor in millionths.
    const std::int64_t milionesimos = QString(fator).remove(QLatin1Char(',')).toLongLong(&ok);
    QVERIFY(ok);
    QCOMPARE(Dinheiro(fuValorReajustado(TCobMoney::FromText(valor.toStdString()), milionesimos)),
             reajustado);
}

void TstReajuste::previaDoLote()
{
    // Preview of lot 1 alone by IGP-M for 07/2025; nothing is written.
    const TPreviaReajusteLote previa = fuPreviaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    QCOMPARE(fuTextoFator(previa.Fator), QStringLiteral("1,024400"));
    QStringList parcelas;
    for (const TParcelaReajuste& p : previa.Parcelas)
        parcelas << QStringLiteral("%1:%2>%3")
                        .arg(p.Parcela)
                        .arg(Dinheiro(p.ValorAntes), Dinheiro(p.ValorDepois));
    // Only installments 3, 4 and 7 change. 1 is paid, 2 is due in the reference month, 5 has an
    // open boleto and 6 is in situation 3.
    QCOMPARE(parcelas,
             (QStringList{QStringLiteral("3:1000.00>1024.40"), QStringLiteral("4:333.33>341.46"),
                          QStringLiteral("7:1234.56>1264.68")}));
    // Installment 5 is not silently skipped: it is reported in its own list so the screen can show
    // it.
    QCOMPARE(previa.ComBoletoEmAberto.size(), std::size_t(1));
    QCOMPARE(previa.ComBoletoEmAberto.front().Parcela, 5);
    QCOMPARE(Dinheiro(previa.TotalAntes), QStringLiteral("6067.89"));
    // 6067,89 plus the increases 24,40 + 8,13 + 30,12 = 62,65 gives 6130,54.
    QCOMPARE(Dinheiro(previa.TotalDepois), QStringLiteral("6130.54"));
    QVERIFY(previa.Impedimento.isEmpty());

    // Only the contracts of the index with their anniversary in July, unless asked otherwise.
    TPedidoReajuste pedido{QStringLiteral("IGP-M"), Julho2025, QString(), true};
    QCOMPARE(fuLotesDoReajuste(pedido), std::vector<int>{1});
    pedido.SoAniversariantes = false;
    // Without the anniversary filter, lot 3 (bought in March) joins; lot 2 stays out because its
    // index is IPCA.
    QCOMPARE(fuLotesDoReajuste(pedido), (std::vector<int>{1, 3}));
    // The condition text narrows the lots further, here to contract R-3.
    pedido.Condicao = QStringLiteral("CONTRATO = 'R-3'");
    QCOMPARE(fuLotesDoReajuste(pedido), std::vector<int>{3});
}

void TstReajuste::aplicaUmaVezSo()
{
    // AplicaReajusteLote returns the preview it applied, so its installment count can be checked
    // against the three expected.
    const TPreviaReajusteLote aplicado = AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    QCOMPARE(aplicado.Parcelas.size(), std::size_t(3));
    QCOMPARE(Decimal(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(PARCELA, ':', ROUND(VALOR_TITULO, "
                                    "2)) ORDER BY PARCELA) FROM TITULO WHERE ID_LOTE = 1")),
             QStringLiteral("1:1000.00,2:1000.00,3:1024.40,4:341.46,5:500.00,6:1000.00,7:1264.68"));
    // The lot's current value moves by the same 62,65 as the preview total.
    QCOMPARE(Decimal(QStringLiteral("SELECT ROUND(VALOR_ATUAL, 2) FROM LOTE WHERE ID = 1")),
             QStringLiteral("6130.54"));
    // The REAJUSTE row keeps only the readjusted installments: 1000 + 333,33 + 1234,56 = 2567,89
    // before and 2630,54 after, with the factor stored with a decimal point.
    QCOMPARE(Decimal(QStringLiteral("SELECT CONCAT(INDICE, ' ', MES_REFERENCIA, ' ', MES_INICIAL, "
                                    "' ', MES_FINAL, ' ', FATOR, ' ', ROUND(VALOR_ANTES, 2), ' ', "
                                    "ROUND(VALOR_DEPOIS, 2), ' ', USUARIO) FROM REAJUSTE")),
             QStringLiteral("IGP-M 2025-07-01 2024-07-01 2025-06-01 1.024400 2567.89 2630.54 1"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE_PARCELA")), 3);

    // A second application of the same index and reference must throw. Only the start of the
    // message is fixed, since it ends with the date of the first application.
    try {
        AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
        QFAIL("o mesmo reajuste duas vezes");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().startsWith(
                     QStringLiteral("Já reajustado pelo IGP-M de referência 07/2025 em ")),
                 qPrintable(erro.Mensagem()));
    }
    // The refused second application left no second REAJUSTE row and did not change installment 3
    // again.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 1);
    QCOMPARE(Decimal(QStringLiteral("SELECT ROUND(VALOR_TITULO, 2) FROM TITULO WHERE ID = 3")),
             QStringLiteral("1024.40"));
}

void TstReajuste::dozeMesesDoContrato_data()
{
    // Purchase date and chosen anniversary month of lot 4; an empty QVariant leaves the column
    // empty. "fora" is the expected refusal, empty when the lot may be readjusted.
    QTest::addColumn<QVariant>("compra");
    QTest::addColumn<QVariant>("aniversario");
    QTest::addColumn<QString>("fora");
    // The anniversary is the purchase month: the lot falls in the preview of July.
    QTest::newRow("comprado no mês de referência")
        << QVariant(QDate(2025, 7, 3)) << QVariant()
        << QStringLiteral("Contrato de 03/07/2025: o primeiro reajuste só com referência a partir "
                          "de 07/2026 (doze meses do contrato, %1).")
               .arg(Lei);
    // The chosen anniversary (7) puts the lot in the July preview, but the twelve months still
    // count from the August 2024 purchase, so the first allowed reference is 08/2025.
    QTest::newRow("onze meses, aniversário escolhido")
        << QVariant(QDate(2024, 8, 5)) << QVariant(7)
        << QStringLiteral("Contrato de 05/08/2024: o primeiro reajuste só com referência a partir "
                          "de 08/2025 (doze meses do contrato, %1).")
               .arg(Lei);
    QTest::newRow("sem data de compra")
        << QVariant() << QVariant(7)
        << QStringLiteral("Lote sem data de compra: não há como contar os doze meses do contrato.");
    // Bought on 31/07/2024, the lot may be readjusted at reference 07/2025: the twelve months are
    // counted in whole months, not in days.
    QTest::newRow("doze meses") << QVariant(QDate(2024, 7, 31)) << QVariant() << QString();
}

void TstReajuste::dozeMesesDoContrato()
{
    QFETCH(QVariant, compra);
    QFETCH(QVariant, aniversario);
    QFETCH(QString, fora);
    LoteComprado(compra, aniversario);
    // Only lot 4 is selected, anniversaries required, as in the screen's default.
    const TPreviaReajuste previa = fuPreviaReajuste(
        {QStringLiteral("IGP-M"), Julho2025, QStringLiteral("CONTRATO = 'R-4'"), true});
    QCOMPARE(previa.Lotes.size(), std::size_t(1));
    QCOMPARE(previa.Lotes.front().Impedimento, fora);
    if (fora.isEmpty()) {
        // Both open installments, due August and September 2025, go from 1000 to 1024,40.
        QCOMPARE(AplicaReajuste(previa).Aplicados.size(), std::size_t(1));
        QCOMPARE(ValoresDoLote(4), QStringLiteral("1024.40,1024.40"));
        return;
    }
    // A refused lot is still listed, with no installments and its total left at 2000,00.
    QVERIFY(previa.Lotes.front().Parcelas.empty());
    QCOMPARE(Dinheiro(previa.Lotes.front().TotalDepois), QStringLiteral("2000.00"));
    // Asked for the lot alone, whatever the screen's boxes, it is still left out.
    try {
        // Applying the single lot directly repeats the same check and throws the same message as
        // the preview shows.
        AplicaReajusteLote(4, QStringLiteral("IGP-M"), Julho2025);
        QFAIL("lote reajustado antes de doze meses do contrato");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), fora);
    }
    // The refusal wrote nothing: values unchanged and no REAJUSTE row.
    QCOMPARE(ValoresDoLote(4), QStringLiteral("1000.00,1000.00"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 0);
}

void TstReajuste::dozeMesesDoUltimoReajuste_data()
{
    // Index of lot 1 at the second run, the reference asked, whether the July readjustment was
    // undone first, and whether the second one must be refused.
    QTest::addColumn<QString>("indice");
    QTest::addColumn<QDate>("referencia");
    QTest::addColumn<bool>("desfeito");
    QTest::addColumn<bool>("recusado");
    // Reference 06/2026 is eleven months after 07/2025, so the second readjustment is refused.
    QTest::newRow("onze meses depois")
        << QStringLiteral("IGP-M") << QDate(2026, 6, 1) << false << true;
    // The contract moved to IPCA: the readjustment by IGP-M still counts.
    QTest::newRow("outro índice seis meses depois")
        << QStringLiteral("IPCA") << QDate(2026, 1, 1) << false << true;
    // Reference 07/2026 completes twelve months after the last readjustment, so it is allowed.
    QTest::newRow("doze meses depois")
        << QStringLiteral("IGP-M") << QDate(2026, 7, 1) << false << false;
    // An undone readjustment does not count, so a January 2026 reference is allowed.
    QTest::newRow("o último foi desfeito")
        << QStringLiteral("IGP-M") << QDate(2026, 1, 1) << true << false;
}

void TstReajuste::dozeMesesDoUltimoReajuste()
{
    QFETCH(QString, indice);
    QFETCH(QDate, referencia);
    QFETCH(bool, desfeito);
    QFETCH(bool, recusado);
    // Supplies both indexes up to 06/2026 so every reference in the rows has its twelve months.
    IndicesAteJunho2026();
    // Installment 8, due 08/2026, gives lot 1 an installment due after every 2026 reference in the
    // rows.
    ExecutaSQL(QStringLiteral("INSERT INTO TITULO (ID, ID_LOTE, PARCELA, ID_CLIENTE, "
                              "ID_TITULO_SITUACAO, DATA_VENCIMENTO, VALOR_TITULO, ID_EMPRESA) "
                              "VALUES (11, 1, 8, 1, 1, '2026-08-10', 1000, 1)"));
    AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    if (desfeito)
        DesfazUltimoReajuste(1);
    // The index is changed after the first readjustment, so the IPCA row shows that the twelve
    // months count across indexes.
    fuExecutaBanco(QStringLiteral("UPDATE LOTE SET INDICE_REAJUSTE = :INDICE WHERE ID = 1"),
                   {{QStringLiteral(":INDICE"), indice}});
    // Captured to show that a refused application changes no value.
    const QString antes = ValoresDoLote(1);

    // Every lot of the index, not only those with their anniversary in the month.
    const TPreviaReajuste previa = fuPreviaReajuste({indice, referencia, QString(), false});
    QCOMPARE(previa.Lotes.front().Contrato, QStringLiteral("R-1"));
    // The refusal names the July IGP-M readjustment and the server date on which it was applied,
    // which is today's server date, because AplicaReajusteLote ran just above.
    const QString fora =
        recusado ? QStringLiteral("Já reajustado pelo IGP-M de referência 07/2025 em %1: o "
                                  "próximo reajuste só com referência a partir de 07/2026 (doze "
                                  "meses do último, %2).")
                       .arg(fuDataServidor().toString(QStringLiteral("dd/MM/yyyy")), Lei)
                 : QString();
    QCOMPARE(previa.Lotes.front().Impedimento, fora);
    if (recusado) {
        // Refused: values and the count of REAJUSTE rows for lot 1 are unchanged.
        QVERIFY_THROWS_EXCEPTION(EZfErro, AplicaReajusteLote(1, indice, referencia));
        QCOMPARE(ValoresDoLote(1), antes);
        QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE WHERE ID_LOTE = 1")), 1);
    } else {
        AplicaReajusteLote(1, indice, referencia);
        // Rows still in force (DESFEITO '0'): after an undo, only the new one; otherwise the July
        // one and the new one.
        QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE WHERE ID_LOTE = 1 AND "
                                      "DESFEITO = '0'")),
                 desfeito ? 1 : 2);
    }
}

void TstReajuste::loteQueFalhaNaoParaOsOutros()
{
    // Lot 4, bought in May 2024, is past its twelve months, so the batch has three eligible IGP-M
    // lots: 1, 3 and 4.
    LoteComprado(QDate(2024, 5, 10));
    // The preview is taken before the changes below. AplicaReajuste receives this preview, so each
    // lot has to be checked again when applied.
    const TPreviaReajuste previa =
        fuPreviaReajuste({QStringLiteral("IGP-M"), Julho2025, QString(), false});
    QCOMPARE(previa.Lotes.size(), std::size_t(3));
    for (const TPreviaReajusteLote& lote : previa.Lotes)
        QVERIFY2(lote.Impedimento.isEmpty(), qPrintable(lote.Impedimento));

    // After the preview lot 1 lost its buyer and another workstation holds lot 3.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET ID_CLIENTE = NULL WHERE ID = 1"));
    {
        // A second named connection stands for another workstation. It sits in its own block so
        // the QSqlDatabase and QSqlQuery objects are destroyed before removeDatabase, which Qt
        // expects of a connection being removed.
        QSqlDatabase outra =
            QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("outra_estacao"));
        ConfiguraConexao(outra, TestDatabase::Conexao(Banco));
        QVERIFY(outra.open());
        QSqlQuery bloqueio(outra);
        QVERIFY(bloqueio.exec(QStringLiteral("START TRANSACTION")));
        // SELECT ... FOR UPDATE inside an open transaction keeps lot 3 locked until the ROLLBACK
        // below.
        QVERIFY(bloqueio.exec(QStringLiteral("SELECT ID FROM LOTE WHERE ID = 3 FOR UPDATE")));
        // With a one-second InnoDB lock wait, the application gives up on lot 3 quickly instead of
        // waiting for the server's default timeout.
        ExecutaSQL(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        const TResultadoReajuste resultado = AplicaReajuste(previa);
        // The default is restored before any other test runs on this session.
        ExecutaSQL(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
        bloqueio.exec(QStringLiteral("ROLLBACK"));
        outra.close();

        // Only lot 4 was applied. Each of the other two failures was reported with its own
        // message, and neither stopped the batch.
        QCOMPARE(resultado.Aplicados.size(), std::size_t(1));
        QCOMPARE(resultado.Aplicados.front().Contrato, QStringLiteral("R-4"));
        QStringList recusados;
        for (const TReajusteRecusado& recusado : resultado.Recusados)
            recusados << recusado.Texto();
        QCOMPARE(recusados,
                 (QStringList{QStringLiteral("Quadra 2, lote 5 (contrato R-1): O lote não tem "
                                             "comprador."),
                              QStringLiteral("Quadra 2, lote 7 (contrato R-3): o lote está em uso "
                                             "em outra estação (registro bloqueado); aplique o "
                                             "reajuste de novo mais tarde.")}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    // Lot 4 was readjusted, while lots 1 and 3 kept every value and only one REAJUSTE row exists.
    QCOMPARE(ValoresDoLote(4), QStringLiteral("1024.40,1024.40"));
    QCOMPARE(ValoresDoLote(1), QStringLiteral("1000.00,1000.00,1000.00,333.33,500.00,1000.00,"
                                              "1234.56"));
    QCOMPARE(ValoresDoLote(3), QStringLiteral("1000.00"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 1);
}

void TstReajuste::desfazUltimo()
{
    // Counts lot 1 audit rows of an operation whose new value matches a LIKE pattern; "%" matches
    // any text.
    const auto auditadas = [](const char* operacao, const char* depois = "%") {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE ID_LOTE = 1 AND "
                                    "OPERACAO = '%1' AND VALOR_NOVO LIKE '%2'")
                         .arg(QString::fromUtf8(operacao), QString::fromUtf8(depois)));
    };
    // Audit text expected for the July readjustment of lot 1, with totals and the factor in
    // Brazilian format.
    const char* julho = "Total 6.130,54; IGP-M de referência 07/2025; fator 1,024400; 3 parcela(s)";
    // Taken before acting, since audit rows from earlier tests remain.
    const int reajustes = auditadas("Reajuste");
    const int deJulho = auditadas("Reajuste", julho);
    const int desfeitos = auditadas("Desfazer reajuste");
    AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    // Undoing restores each installment and VALOR_ATUAL to their values before the readjustment.
    DesfazUltimoReajuste(1);
    QCOMPARE(Decimal(QStringLiteral("SELECT GROUP_CONCAT(ROUND(VALOR_TITULO, 2) ORDER BY PARCELA) "
                                    "FROM TITULO WHERE ID_LOTE = 1")),
             QStringLiteral("1000.00,1000.00,1000.00,333.33,500.00,1000.00,1234.56"));
    QCOMPARE(Decimal(QStringLiteral("SELECT ROUND(VALOR_ATUAL, 2) FROM LOTE WHERE ID = 1")),
             QStringLiteral("6067.89"));
    // The REAJUSTE row is kept, marked undone (1) and with the undoing user (1), which gives "11".
    QCOMPARE(Decimal(QStringLiteral("SELECT CONCAT(DESFEITO, USUARIO_DESFEITO) FROM REAJUSTE")),
             QStringLiteral("11"));
    // With nothing left in force, a second undo is refused with a fixed message.
    try {
        DesfazUltimoReajuste(1);
        QFAIL("nada a desfazer");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("O lote não tem reajuste a desfazer."));
    }
    // Undone, the same readjustment may be made again.
    AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    // Only the new readjustment is in force; the undone row stays alongside it.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE WHERE DESFEITO = '0'")), 1);
    // Each readjustment and the undo left an audit row; the refused undo none.
    QCOMPARE(auditadas("Reajuste"), reajustes + 2);
    QCOMPARE(auditadas("Desfazer reajuste"), desfeitos + 1);
    // Both July readjustments wrote the same audit text.
    QCOMPARE(auditadas("Reajuste", julho), deJulho + 2);
}

void TstReajuste::naoDesfazComBoletoEmitidoDepois()
{
    // After the readjustment, installment 4 gets an open boleto for its new value and installment
    // 3 is paid.
    AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    ExecutaSQL(QStringLiteral("INSERT INTO BOLETO (ID_BOLETO, ID_EMPRESA, ID_CLIENTE, "
                              "ID_BOLETO_SITUACAO, VALOR_TITULO) VALUES (3, 1, 1, 1, 341.46)"));
    ExecutaSQL(
        QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_BOLETO, ID_TITULO) VALUES (3, 4)"));
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = "
                              "'2025-08-10', VALOR_PAGO = 1024.40 WHERE ID = 3"));
    // Undo is refused because installments 3 and 4 were paid or given a boleto after the
    // readjustment.
    try {
        DesfazUltimoReajuste(1);
        QFAIL("desfeito com parcela paga e boleto emitido depois");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(),
                 QStringLiteral("O reajuste pelo IGP-M de referência 07/2025 não pode ser "
                                "desfeito: as parcelas 3, 4 foram pagas, alteradas ou tiveram "
                                "boleto emitido depois dele."));
    }
    // The refusal is all-or-nothing: installment 7, which nothing touched, keeps its readjusted
    // 1264,68, and the readjustment remains in force.
    QCOMPARE(Decimal(QStringLiteral("SELECT ROUND(VALOR_TITULO, 2) FROM TITULO WHERE ID = 7")),
             QStringLiteral("1264.68"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE WHERE DESFEITO = '0'")), 1);
}

void TstReajuste::acumuladoNegativoSoComPermissao()
{
    // Lot 2 (IPCA) accumulates 0,988066 over the twelve months.
    const TPreviaReajusteLote semPermissao =
        fuPreviaReajusteLote(2, QStringLiteral("IPCA"), Julho2025);
    // FatorAcumulado keeps the real product, while Fator, the one that would be applied, stays
    // 1,000000 without permission.
    QCOMPARE(fuTextoFator(semPermissao.FatorAcumulado), QStringLiteral("0,988066"));
    QCOMPARE(fuTextoFator(semPermissao.Fator), QStringLiteral("1,000000"));
    QCOMPARE(semPermissao.Impedimento,
             QStringLiteral("Acumulado negativo (fator 0,988066): o contrato não permite reduzir "
                            "as parcelas."));
    // Application is refused and writes no REAJUSTE row.
    QVERIFY_THROWS_EXCEPTION(EZfErro, AplicaReajusteLote(2, QStringLiteral("IPCA"), Julho2025));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 0);

    // With REAJUSTE_NEGATIVO set, the reduction is allowed: 1000 x 0,988066 = 988,066, which
    // rounds to 988,07 for both installments.
    ExecutaSQL(QStringLiteral("UPDATE LOTE SET REAJUSTE_NEGATIVO = '1' WHERE ID = 2"));
    AplicaReajusteLote(2, QStringLiteral("IPCA"), Julho2025);
    QCOMPARE(Decimal(QStringLiteral("SELECT GROUP_CONCAT(ROUND(VALOR_TITULO, 2) ORDER BY PARCELA) "
                                    "FROM TITULO WHERE ID_LOTE = 2")),
             QStringLiteral("988.07,988.07"));
}

void TstReajuste::mesFaltandoParaAPrevia()
{
    // Removing March 2025 leaves the July 2025 reference one month short.
    ExcluiIndiceMensal(QStringLiteral("IGP-M"), QDate(2025, 3, 1));
    const QString esperado =
        QStringLiteral("Falta o IGP-M de 03/2025 para o reajuste de referência 07/2025. Cadastre "
                       "os índices dos doze meses anteriores.");
    // A missing month makes the whole preview throw, not just mark a lot, and direct application
    // throws as well.
    try {
        fuPreviaReajuste({QStringLiteral("IGP-M"), Julho2025, QString(), true});
        QFAIL("prévia sem um mês do índice");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), esperado);
    }
    QVERIFY_THROWS_EXCEPTION(EZfErro, AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 0);
}

void TstReajuste::importacaoCSV_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QStringList>("erros");
    QTest::newRow("linhas ruins")
        << QByteArray("mes;percentual\n07/2025;0,4000\n13/2025;0,1\n08/2025;abc\n\n09/2025\n"
                      "10/2025;0,12345\n")
        << QStringList{QStringLiteral("Linha 3: mês inválido \"13/2025\" (use MM/AAAA)."),
                       QStringLiteral("Linha 4: percentual inválido \"abc\"."),
                       QStringLiteral("Linha 6: esperado mês;percentual."),
                       QStringLiteral("Linha 7: percentual inválido \"0,12345\".")};
    // A month repeated later in the file is reported at its second line.
    QTest::newRow("mês repetido") << QByteArray("07/2025;0,4\n08/2025;0,5\n07/2025;0,6\n")
                                  << QStringList{QStringLiteral(
                                         "Linha 3: o mês 07/2025 aparece mais de uma vez.")};
    // Months must follow one another; the first gap is named with the line that skips it.
    QTest::newRow("meses com falha")
        << QByteArray("07/2025;0,4\n08/2025;0,5\n10/2025;0,6\n")
        << QStringList{QStringLiteral(
               "Os meses devem ser contínuos: falta 09/2025 (linha 3 traz 10/2025).")};
    // A header and blank lines alone leave no months to import.
    QTest::newRow("vazio") << QByteArray("mes;percentual\n\n")
                           << QStringList{QStringLiteral("O arquivo não tem meses.")};
}

void TstReajuste::importacaoCSV()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QStringList, erros);
    // The index table is counted before and after, to show that a file with any error imports
    // nothing.
    const int antes = Conta(QStringLiteral("SELECT COUNT(*) FROM INDICE_REAJUSTE"));
    const QString arquivo = Csv(conteudo);
    try {
        ImportaIndicesCSV(QStringLiteral("IGP-M"), arquivo);
        QFAIL("arquivo com erros importado");
    } catch (const EZfErro& erro) {
        // All errors of the file come in one message, after the file path, one per line.
        QCOMPARE(erro.Mensagem(), QStringLiteral("Nenhum índice foi importado de %1:\n%2")
                                      .arg(arquivo, erros.join(QLatin1Char('\n'))));
    }
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM INDICE_REAJUSTE")), antes);
}

void TstReajuste::importacaoCSVValida()
{
    // A header, a decimal point or comma, a sign and a percent sign; June 2025 is replaced.
    const QString arquivo = Csv(
        QByteArray("\xEF\xBB\xBFM\xC3\xAAs;Varia\xC3\xA7\xC3\xA3o\n2025-06;0.9\n07/2025;-0,0512\n"
                   "08/2025; 1,25 %\r\n"));
    // Captures the message boxes the screen opens, so their texts can be compared.
    TFechaMensagens mensagens;
    TFrmIndiceReajuste tela;
    tela.ImportaArquivo(arquivo);
    // July and August are new and June is replaced, which makes two new months and one changed
    // month.
    QCOMPARE(mensagens.UltimoTexto(),
             QStringLiteral("IGP-M importado de 06/2025 a 08/2025: 2 mês(es) novo(s), 1 "
                            "alterado(s)."));
    QCOMPARE(Decimal(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(DATE_FORMAT(MES, '%m/%Y'), '=', "
                                    "PERCENTUAL) ORDER BY MES) FROM INDICE_REAJUSTE WHERE INDICE = "
                                    "'IGP-M' AND MES >= '2025-06-01'")),
             QStringLiteral("06/2025=0.9000,07/2025=-0.0512,08/2025=1.2500"));
    // Fourteen IGP-M months are listed: the twelve from init plus July and August 2025; June was
    // replaced, not added.
    QCOMPARE(tela.QuIndice->RecordCount(), 14);
    // The current row of the screen's query holds the last imported month, shown with four
    // decimals and a comma.
    QCOMPARE(tela.QuIndice->FieldByName(QStringLiteral("PERCENTUAL")).AsString(),
             QStringLiteral("1,2500"));

    // A month typed and saved; the same month saved again replaces it.
    tela.edMes->setText(QStringLiteral("09/2025"));
    tela.edPercentual->setText(QStringLiteral("0,3"));
    tela.btGravar->click();
    tela.edPercentual->setText(QStringLiteral("0,35"));
    tela.btGravar->click();
    QCOMPARE(Decimal(QStringLiteral("SELECT PERCENTUAL FROM INDICE_REAJUSTE WHERE INDICE = "
                                    "'IGP-M' AND MES = '2025-09-01'")),
             QStringLiteral("0.3500"));
    QCOMPARE(tela.QuIndice->RecordCount(), 15);
}

void TstReajuste::telaDeReajuste()
{
    // Bought in the reference month: shown, left out.
    LoteComprado(QDate(2025, 7, 3));
    // Answers Yes to the confirmation that Aplicar asks, and records every message text.
    TFechaMensagens mensagens(QMessageBox::Yes);
    TFrmReajusteParcelas tela;
    tela.cbIndice->setCurrentText(QStringLiteral("IGP-M"));
    tela.edMesReferencia->setText(QStringLiteral("07/2025"));
    // Anniversaries not required, so lots 1, 3 and 4 appear: three top-level items.
    tela.ckAniversariantes->setChecked(false);
    tela.resize(1280, 720);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QTest::mouseClick(tela.btVisualizar, Qt::LeftButton);
    // Top-level items are lots. Column 2 is the total before, column 3 the total after and column
    // 4 the status.
    QCOMPARE(tela.tvPrevia->topLevelItemCount(), 3);
    QTreeWidgetItem* lote = tela.tvPrevia->topLevelItem(0);
    QVERIFY2(lote->text(0).startsWith(QStringLiteral("Quadra 2, Lote 5 - Contrato R-1")),
             qPrintable(lote->text(0)));
    QCOMPARE(lote->text(2), QStringLiteral("6.067,89"));
    QCOMPARE(lote->text(3), QStringLiteral("6.130,54"));
    // Lot 1 has four children: installments 3, 4 and 7, and installment 5 with its open boleto,
    // which comes last.
    QCOMPARE(lote->childCount(), 4);
    QCOMPARE(lote->child(1)->text(3), QStringLiteral("341,46"));
    QVERIFY(lote->child(3)->text(4).startsWith(QStringLiteral("Boleto em aberto")));
    QTreeWidgetItem* deFora = tela.tvPrevia->topLevelItem(2);
    // The lot left out keeps its total of 2.000,00 and has one child holding the reason.
    QCOMPARE(deFora->text(4), QStringLiteral("Fora do reajuste"));
    QCOMPARE(deFora->childCount(), 1);
    QCOMPARE(deFora->child(0)->text(0),
             QStringLiteral("Contrato de 03/07/2025: o primeiro reajuste só com referência a "
                            "partir de 07/2026 (doze meses do contrato, %1).")
                 .arg(Lei));
    QCOMPARE(deFora->text(3), QStringLiteral("2.000,00"));
    // The summary counts the lots to be readjusted and the lots left out.
    QCOMPARE(tela.lbResumo->text(), QStringLiteral("IGP-M de 07/2025, fator 1,024400 (07/2024 a "
                                                   "06/2025) - 3 lote(s): 2 a reajustar, 1 fora "
                                                   "do reajuste."));
    QVERIFY(tela.btAplicar->isEnabled());
    // The screenshot goes to the folder that GLEBRANO_CAPTURAS names at build time.
    tela.grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/reajuste_previa.png"));

    QTest::mouseClick(tela.btAplicar, Qt::LeftButton);
    // The first text is the confirmation and the second the result. Only the two eligible lots are
    // listed, with their installment counts and totals.
    QCOMPARE(mensagens.Textos(),
             (QStringList{QStringLiteral("Reajustar as parcelas de 2 lote(s) pelo IGP-M de "
                                         "referência 07/2025?\n\nFator a aplicar: 1,024400 (IGP-M "
                                         "acumulado de 07/2024 a 06/2025)."),
                          QStringLiteral("2 lote(s) reajustado(s).\n"
                                         "Quadra 2, lote 5 (contrato R-1): 3 parcela(s), fator "
                                         "1,024400, total de 6.067,89 para 6.130,54.\n"
                                         "Quadra 2, lote 7 (contrato R-3): 1 parcela(s), fator "
                                         "1,024400, total de 1.000,00 para 1.024,40.")}));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 2);
    QCOMPARE(ValoresDoLote(4), QStringLiteral("1000.00,1000.00"));
    // After applying, the preview is cleared, so a stale preview cannot be applied twice.
    QCOMPARE(tela.tvPrevia->topLevelItemCount(), 0);

    // Seen again, both lots say they were readjusted; nothing to apply.
    QTest::mouseClick(tela.btVisualizar, Qt::LeftButton);
    // Seen again, lot 1's first child says it was already readjusted, and with nothing to apply
    // Aplicar stays disabled.
    QVERIFY(tela.tvPrevia->topLevelItem(0)->child(0)->text(0).startsWith(
        QStringLiteral("Já reajustado pelo IGP-M de referência 07/2025 em ")));
    QVERIFY(!tela.btAplicar->isEnabled());
}

void TstReajuste::telaRecusaIndiceMudado()
{
    TFechaMensagens mensagens(QMessageBox::Yes);
    TFrmReajusteParcelas tela;
    tela.cbIndice->setCurrentText(QStringLiteral("IGP-M"));
    tela.edMesReferencia->setText(QStringLiteral("07/2025"));
    tela.show();
    QTest::mouseClick(tela.btVisualizar, Qt::LeftButton);
    QVERIFY(tela.btAplicar->isEnabled());
    // Another workstation corrects March after the preview.
    GravaIndiceMensal(QStringLiteral("IGP-M"), QDate(2025, 3, 1), QStringLiteral("0,6"));
    // The screen detects the change and refuses, quoting the old and new percentages. It writes
    // nothing, clears the preview and disables Aplicar.
    QTest::mouseClick(tela.btAplicar, Qt::LeftButton);
    QCOMPARE(mensagens.UltimoTexto(),
             QStringLiteral("O IGP-M mudou desde a visualização (03/2025 de -0,4700 % para 0,6000 "
                            "%). Visualize o reajuste de novo antes de aplicá-lo."));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 0);
    QCOMPARE(ValoresDoLote(1), QStringLiteral("1000.00,1000.00,1000.00,333.33,500.00,1000.00,"
                                              "1234.56"));
    QCOMPARE(tela.tvPrevia->topLevelItemCount(), 0);
    QVERIFY(!tela.btAplicar->isEnabled());

    // Seen again, the confirmation shows the new factor and it is the one applied.
    mensagens.Limpa();
    QTest::mouseClick(tela.btVisualizar, Qt::LeftButton);
    // The factor shown by the new preview differs from the original 1,024400.
    const QString fator = fuTextoFator(tela.Previa().FatorAcumulado);
    QVERIFY(fator != QStringLiteral("1,024400"));
    QTest::mouseClick(tela.btAplicar, Qt::LeftButton);
    QVERIFY2(mensagens.Textos().value(0).contains(QStringLiteral("Fator a aplicar: ") + fator),
             qPrintable(mensagens.Textos().join(QLatin1Char('|'))));
    // The database stores the factor with a decimal point; REPLACE makes it comparable with the
    // screen's comma form.
    QCOMPARE(Decimal(QStringLiteral("SELECT REPLACE(FATOR, '.', ',') FROM REAJUSTE")), fator);
}

void TstReajuste::ferramentaDeReajuste()
{
    // Lot 4 bought in 07/2025 appears in the tool's output as left out.
    LoteComprado(QDate(2025, 7, 3));
    const QString ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    // The ini points the command-line tool at the test database.
    TestDatabase::GravaConfiguracao(ini, TestDatabase::Conexao(Banco));
    struct TSaida
    {
        int Status = -1;
        QStringList Linhas;
    };
    // Runs glebrano-banco with the "reajuste" command as user CAIXA and splits its standard output
    // into non-empty lines. It waits at most sixty seconds.
    const auto roda = [&](const QStringList& argumentos) {
        QProcess ferramenta;
        ferramenta.start(QStringLiteral(GLEBRANO_BANCO),
                         QStringList{QStringLiteral("--config"), ini, QStringLiteral("--usuario"),
                                     QStringLiteral("CAIXA"), QStringLiteral("reajuste")} +
                             argumentos);
        ferramenta.waitForFinished(60000);
        return TSaida{ferramenta.exitCode(), QString::fromUtf8(ferramenta.readAllStandardOutput())
                                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
    };
    const QString comprado = QStringLiteral("R-4\tContrato de 03/07/2025: o primeiro reajuste só "
                                            "com referência a partir de 07/2026 (doze meses do "
                                            "contrato, %1).")
                                 .arg(Lei);
    // Tab-separated output. An eligible lot gives contract, factor, installment count, total
    // before and total after; a lot left out gives contract and reason. Lot 3 is absent because by
    // default only July anniversaries count.
    const QStringList previa{QStringLiteral("R-1\t1,024400\t3\t6.067,89\t6.130,54"), comprado};
    // "IGPM" is accepted for IGP-M, as the factor and the messages show.
    const QStringList pedido{QStringLiteral("--indice"), QStringLiteral("IGPM"),
                             QStringLiteral("--referencia"), QStringLiteral("07/2025")};
    // Without --aplicar the tool only previews: status 0 and no REAJUSTE row.
    TSaida saida = roda(pedido);
    QCOMPARE(saida.Status, 0);
    QCOMPARE(saida.Linhas, previa);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE")), 0);

    // With --aplicar, it prints the same lines and writes only lot 1's readjustment.
    saida = roda(pedido + QStringList{QStringLiteral("--aplicar")});
    QCOMPARE(saida.Status, 0);
    QCOMPARE(saida.Linhas, previa);
    QCOMPARE(Decimal(QStringLiteral("SELECT GROUP_CONCAT(ID_LOTE) FROM REAJUSTE")),
             QStringLiteral("1"));
    QCOMPARE(ValoresDoLote(1), QStringLiteral("1000.00,1000.00,1024.40,341.46,500.00,1000.00,"
                                              "1264.68"));

    // A third run reports lot 1 as already readjusted.
    saida = roda(pedido);
    QCOMPARE(saida.Linhas.size(), 2);
    QVERIFY2(saida.Linhas[0].startsWith(
                 QStringLiteral("R-1\tJá reajustado pelo IGP-M de referência 07/2025 em ")),
             qPrintable(saida.Linhas[0]));
    // With INPC, the tool ends with status 2 and writes nothing to standard output.
    saida = roda({QStringLiteral("--indice"), QStringLiteral("INPC"),
                  QStringLiteral("--referencia"), QStringLiteral("07/2025")});
    QCOMPARE(saida.Status, 2);
    QVERIFY(saida.Linhas.isEmpty());
}

void TstReajuste::historicoNoDialogoDoLote()
{
    // The lot already has one readjustment when its dialog opens.
    AplicaReajusteLote(1, QStringLiteral("IGP-M"), Julho2025);
    TFechaMensagens mensagens(QMessageBox::Yes);
    TFrmLote tela;
    // Filters the lot list by contract R-1, so the search finds exactly one record.
    tela.FcContrato->SetItens({QStringLiteral("R-1")});
    tela.AcPesquisar->trigger();
    QCOMPARE(tela.TotalRegistros(), 1);
    int historico = -1;
    int parcelasDoReajuste = -1;
    QString fator;
    int depoisDeDesfazer = -1;
    QString valorParcela3;
    // Runs when a modal window opens. Any window other than the lot dialog is closed. Values are
    // captured by reference and checked after AcAlterar returns.
    ExecutaQuandoModal([&](QWidget* janela) {
        auto* d = qobject_cast<TFrmLoteEdit*>(janela);
        if (!d) {
            janela->close();
            return;
        }
        // Page 2 of the dialog holds the readjustment history that the screenshot records.
        d->PageLote->setCurrentIndex(2);
        d->grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/lote_reajustes.png"));
        historico = DmLote->QuReajuste->RecordCount();
        parcelasDoReajuste = DmLote->QuReajusteParcela->RecordCount();
        // Column 4 of the history grid shows the factor in Brazilian format.
        fator = d->GridReajustes->model()->index(0, 4).data().toString();
        // Undoing from the dialog keeps the history row (still one) and puts installment 3 back to
        // 1.000,00.
        d->btDesfazerReajuste->click();
        depoisDeDesfazer = DmLote->QuReajuste->RecordCount();
        DmLote->QuTitulo->Locate(QStringLiteral("PARCELA"), 3);
        valorParcela3 = DmLote->QuTitulo->FieldByName(QStringLiteral("VALOR_TITULO")).DisplayText();
        // Cancel closes the dialog, yet the undo stays in the database, as the DESFEITO count
        // below shows.
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    QCOMPARE(historico, 1);
    QCOMPARE(parcelasDoReajuste, 3);
    QCOMPARE(fator, QStringLiteral("1,024400"));
    QCOMPARE(depoisDeDesfazer, 1);
    QCOMPARE(valorParcela3, QStringLiteral("1.000,00"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM REAJUSTE WHERE DESFEITO = '1'")), 1);
}

// Creates the application that the screens need and runs every slot of TstReajuste.
QTEST_MAIN(TstReajuste)
#include "tst_reajuste.moc"
