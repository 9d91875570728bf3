/*
 * Tests the bank-return run of TDmRetornoBancario for bank code 104 against a prepared test
 * database. Each test writes return files byte for byte into a temporary folder and calls
 * ProcessarRetorno. It then checks the per-file summaries, the TITULO, BOLETO, TITULO_RETORNO and
 * RETORNO_ARQUIVO rows, and where each file ended up. initTestCase builds the database once and
 * snapshots TITULO and BOLETO. init gives every test a fresh folder, company 1 as the logged
 * company and a newly loaded data module. cleanup rolls back, empties the return tables and copies
 * the snapshots back.
 */
#include "banking/UDmRetornoBancario.h"
#include "banking/ZfProgressoRetorno.h"
#include "banking/ZfRetornoArquivos.h"
#include "banking/ZfRetornoLeitura.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "tests/banking/EstadoRetorno.h"
#include "tests/banking/RetornoFixture.h"
#include "tests/collection/CobRetornoFixture.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The return run on the real database with Caixa return files built record
// by record: matching, settlement, company isolation, files processed twice
// and a failure half-way.
class TstRetorno : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every slot. It must end with the TITULO and BOLETO snapshots, because
    // cleanup restores from them after each test.
    void initTestCase();
    // Runs before each test. It must set the configuration before building the data module, so the
    // module reads this test's folder and layout.
    void init();
    // Runs after each test, even a failed one. It puts back every table the run writes, so the
    // next test starts from the snapshot.
    void cleanup();
    void separaContratoParcela_data();
    void separaContratoParcela();
    void nomeEmProcessados_data();
    void nomeEmProcessados();
    void listaArquivos();
    void casosDoRetorno240();
    void valoresDoPagamento_data();
    void valoresDoPagamento();
    void pagamentoGravadoAntesDaTarifaNaoVoltaEmOutroArquivo();
    void mesmoArquivoDuasVezesNaoMudaNada();
    void mesmoPagamentoEmOutroArquivoNaoAplicaDeNovo();
    void mesmoNomeComConteudoNovoSoAcrescenta();
    void segundoPagamentoDaParcelaFicaParaABaixaManual_data();
    void segundoPagamentoDaParcelaFicaParaABaixaManual();
    void nossoNumeroComparadoComoNumero();
    void arquivoDeOutraContaRecusado_data();
    void arquivoDeOutraContaRecusado();
    void falhaNoSegundoArquivoDeixaTudoComoEstava();
    void conflitoDeGravacaoRepeteORetornoInteiro();
    void parcelaDeOutraEmpresaIntocada();
    void cnab400LiquidaPelaOcorrencia();
    void ocorrenciasDoManual240();
    void ocorrenciasDoManual400();
    void configuracaoExigida();
    void preCriticaDoBancoNoResumo();
    void pagamentoComValorIlegivelRecusaOArquivo();

private:
    // Writes the bytes unchanged into the file nome inside the current test folder. Opening in
    // write-only mode truncates, so a second write of the same name replaces the first content.
    void Escreve(const QString& nome, const std::string& bytes);
    // Runs the return for bank 104 over the named files and returns one summary per file. The
    // progress reports are thrown away.
    std::vector<TResumoArquivoRetorno> Processa(const QStringList& nomes);
    // Same run, but the caller keeps the progress sink, so a test can count how often the run
    // started.
    std::vector<TResumoArquivoRetorno> Processa(const QStringList& nomes,
                                                TProgressoRetorno& progresso);

    // The current test's return folder. It is replaced in init, which deletes the previous folder
    // and its files, and its path is written into CAMINHO_RETORNO.
    std::unique_ptr<QTemporaryDir> m_pasta;
    // The data module under test. Tests that change BANCO_CONFIGURACAO call CarregaBanco again on
    // it, so the new layout is the one used.
    std::unique_ptr<TDmRetornoBancario> m_dm;
};

namespace {

// Name of the test database that TestDatabase::Prepara sets up in initTestCase.
const QString Banco = QStringLiteral("tst_retorno");

// Progress sink that ignores title progress. It keeps only the number of starts and the general
// task texts; the conflict test reads Inicios.
class TProgressoMudo : public TProgressoRetorno
{
public:
    // Counted on each call. A run repeated after a write conflict is expected to call it again, so
    // the conflict test expects exactly 2.
    void Inicia(int) override { ++Inicios; }
    void Geral(const QString& tarefa) override { Gerais << tarefa; }
    void Titulos(const QString&, int) override {}
    void Titulo() override {}
    int Inicios = 0;
    QStringList Gerais;
};

// A CNAB 400 detail of the company's account: occurrence, nosso número, seu número, the
// amount paid (R$ 509,20) and, when given, the settlement channel at 189.
std::string Detalhe400DaConta(const std::string& codigo, const std::string& nosso,
                              const std::string& seu, const std::string& canal = {})
{
    // Starts from the company's beneficiary fields, so the detail passes the account check. The
    // per-event fields are then appended at their layout columns.
    std::vector<TCampo> campos = Beneficiario400DaEmpresa;
    // Seu número is padded with spaces to 25 characters. The paid amount at column 254 is 13
    // digits in cents: 0000000050920 is 509,20.
    campos.insert(campos.end(), {{32, seu + std::string(25 - seu.size(), ' ')},
                                 {59, nosso},
                                 {109, codigo},
                                 {254, "0000000050920"}});
    // The channel field is added only when the caller gives one; cnab400LiquidaPelaOcorrencia
    // builds its details without it.
    if (!canal.empty())
        campos.push_back({189, canal});
    return Detalhe400(campos);
}

} // namespace

void TstRetorno::initTestCase()
{
    // Builds the database for the whole class; every test shares it.
    TestDatabase::Prepara(Banco, true);
    // Adds company 2. The isolation and wrong-account tests use it: nothing of company 2 may be
    // matched or changed by a run for company 1.
    DMPrincipal->Executa(QStringLiteral("INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME) "
                                        "VALUES (2, 'J', '11222333000181', 'Outra Loteadora')"));
    // Runs before the snapshots, so whatever it creates in TITULO and BOLETO is part of the state
    // that cleanup restores after each test.
    CriaCarteira();
    // Full copy of every installment. cleanup copies back the situation, write-off date and paid,
    // interest and discount amounts by ID.
    DMPrincipal->Executa(
        QStringLiteral("CREATE TABLE ESTADO_INICIAL_TITULO AS SELECT * FROM TITULO"));
    // Only the boleto situation is kept, because that is the only BOLETO column cleanup restores.
    DMPrincipal->Executa(QStringLiteral(
        "CREATE TABLE ESTADO_INICIAL_BOLETO AS SELECT ID_BOLETO, ID_BOLETO_SITUACAO FROM BOLETO"));
}

void TstRetorno::init()
{
    // Resets the whole logged-user value before setting the ids, so nothing a previous test left
    // in it carries over.
    UsuarioLogado = TUsuarioLogado();
    UsuarioLogado.Id = 1;
    // Company 1 owns the account the generated files identify. The stored events and file records
    // are expected to carry this company id.
    UsuarioLogado.IdEmpresa = 1;
    // A new empty folder for each test. Files left by the previous test disappear with its
    // QTemporaryDir.
    m_pasta = std::make_unique<QTemporaryDir>();
    // Has no WHERE clause, so every configuration row points at the new folder. The layout also
    // goes back to CNAB240 with extension ret, undoing tests that switched layouts.
    DMPrincipal->Executa(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_RETORNO = ") +
                         fuQuotedStr(m_pasta->path()) +
                         QStringLiteral(", TIPO_LAYOUT = 'CNAB240', EXTENSAO_RETORNO = 'ret'"));
    // Built after the UPDATE so that CarregaBanco reads this test's folder and layout.
    m_dm = std::make_unique<TDmRetornoBancario>();
    m_dm->CarregaBanco(QStringLiteral("104"));
}

void TstRetorno::cleanup()
{
    // The module is released first, so nothing of it outlives the test.
    m_dm.reset();
    // A failing run or assertion can leave a transaction open. Rolling it back first keeps the
    // restoring statements below from running inside it.
    if (DMPrincipal->EmTransacao())
        DMPrincipal->Rollback();
    // Events and file records are deleted outright; the snapshot holds no rows for either table.
    DMPrincipal->Executa(QStringLiteral("DELETE FROM TITULO_RETORNO"));
    DMPrincipal->Executa(QStringLiteral("DELETE FROM RETORNO_ARQUIVO"));
    // Undoes every settlement: situation, write-off date and the three amounts come back from the
    // snapshot, joined by ID.
    DMPrincipal->Executa(
        QStringLiteral("UPDATE TITULO T JOIN ESTADO_INICIAL_TITULO I ON I.ID = T.ID SET "
                       "T.ID_TITULO_SITUACAO = I.ID_TITULO_SITUACAO, T.DATA_BAIXA = I.DATA_BAIXA, "
                       "T.VALOR_PAGO = I.VALOR_PAGO, T.VALOR_JUROS = I.VALOR_JUROS, "
                       "T.VALOR_DESCONTO = I.VALOR_DESCONTO"));
    // Undoes boleto write-offs and settlements by restoring each boleto's situation.
    DMPrincipal->Executa(
        QStringLiteral("UPDATE BOLETO B JOIN ESTADO_INICIAL_BOLETO I ON I.ID_BOLETO = B.ID_BOLETO "
                       "SET B.ID_BOLETO_SITUACAO = I.ID_BOLETO_SITUACAO"));
    // The failure and conflict tests create this trigger. IF EXISTS makes the drop harmless for
    // the others, and dropping it keeps it from firing in later tests.
    DMPrincipal->Executa(QStringLiteral("DROP TRIGGER IF EXISTS FALHA_RETORNO"));
}

void TstRetorno::Escreve(const QString& nome, const std::string& bytes)
{
    // The name is resolved inside the current test folder, not the working directory.
    QFile arquivo(QDir(m_pasta->path()).filePath(nome));
    // On failure QVERIFY records it and returns from this helper; the calling test goes on.
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    // Written as raw bytes, because the layouts are fixed-width and any text conversion would
    // shift columns.
    arquivo.write(bytes.data(), qint64(bytes.size()));
}

std::vector<TResumoArquivoRetorno> TstRetorno::Processa(const QStringList& nomes)
{
    TProgressoMudo progresso;
    // The file names are relative to the configured return folder. The tests index the returned
    // summaries in the order the names were given.
    return m_dm->ProcessarRetorno(QStringLiteral("104"), nomes, progresso);
}

std::vector<TResumoArquivoRetorno> TstRetorno::Processa(const QStringList& nomes,
                                                        TProgressoRetorno& progresso)
{
    return m_dm->ProcessarRetorno(QStringLiteral("104"), nomes, progresso);
}

void TstRetorno::separaContratoParcela_data()
{
    // Own numbers of 10 or 11 characters split into contract and a three-character installment;
    // other lengths give nothing.
    QTest::addColumn<QString>("meuNumero");
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<QString>("parcela");
    // Ten characters: the first seven are the contract 0001234 and the last three the installment
    // 007.
    QTest::newRow("10") << QStringLiteral("0001234007") << QStringLiteral("0001234")
                        << QStringLiteral("007");
    // Eleven characters: contract 12345678, installment 012.
    QTest::newRow("11") << QStringLiteral("12345678012") << QStringLiteral("12345678")
                        << QStringLiteral("012");
    // Nine characters, like the empty row, gives null contract and installment.
    QTest::newRow("9") << QStringLiteral("123456789") << QString() << QString();
    QTest::newRow("vazio") << QString() << QString() << QString();
}

void TstRetorno::separaContratoParcela()
{
    QFETCH(QString, meuNumero);
    QFETCH(QString, contrato);
    QFETCH(QString, parcela);
    QString c, p;
    // Results come back through the two reference arguments.
    SeparaContratoParcela(meuNumero, c, p);
    QCOMPARE(c, contrato);
    QCOMPARE(p, parcela);
}

void TstRetorno::nomeEmProcessados_data()
{
    // Each row gives the incoming name, the names already taken in Processados and the new name
    // expected.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("ocupados");
    QTest::addColumn<QString>("esperado");
    // On a clash, the new name is the base in lower case plus an underscore and a stamp of day,
    // month, year, hour and second (hour 14, second 15; minute 30 is absent). The configured
    // extension ends it.
    QTest::newRow("horas e segundos")
        << QStringLiteral("RET01.RET") << QStringList{QStringLiteral("RET01.RET")}
        << QStringLiteral("ret01_05-03-2024-14-15.ret");
    // When the stamped name is taken too, a counter _2 goes before the extension.
    QTest::newRow("também ocupado")
        << QStringLiteral("RET01.RET")
        << QStringList{QStringLiteral("RET01.RET"), QStringLiteral("ret01_05-03-2024-14-15.ret")}
        << QStringLiteral("ret01_05-03-2024-14-15_2.ret");
    // Only the text before the first dot is kept, and the extension comes from the configuration.
    // With no name taken, the stamp is still added.
    QTest::newRow("extensão no meio")
        << QStringLiteral("A.ret.RET") << QStringList{} << QStringLiteral("a_05-03-2024-14-15.ret");
}

void TstRetorno::nomeEmProcessados()
{
    QFETCH(QString, nome);
    QFETCH(QStringList, ocupados);
    QFETCH(QString, esperado);
    // A fixed moment keeps the expected names reproducible.
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 30, 15));
    // The clash check uses the ocupados list instead of the disk, so the test needs no files.
    QCOMPARE(fuNomeEmProcessados(nome, QStringLiteral("ret"), momento, ocupados), esperado);
}

void TstRetorno::listaArquivos()
{
    // Three files: two with the extension in different case and one with another extension.
    Escreve(QStringLiteral("b.RET"), "x");
    Escreve(QStringLiteral("a.ret"), "x");
    Escreve(QStringLiteral("c.txt"), "x");
    // A folder whose name ends in the extension.
    QDir(m_pasta->path()).mkdir(QStringLiteral("pasta.ret"));
    // Extension matching ignores case, other extensions are left out and entries are sorted. The
    // folder is listed in brackets.
    QCOMPARE(m_dm->ListaArquivos(), (QStringList{QStringLiteral("a.ret"), QStringLiteral("b.RET"),
                                                 QStringLiteral("[pasta.ret]")}));
    // Listing creates the Processados subfolder when it is missing.
    QVERIFY(QDir(m_pasta->path()).exists(QStringLiteral("Processados")));
    try {
        // For a folder that does not exist, the free function throws EZfErro rather than returning
        // an empty list.
        fuListaArquivosRetorno(m_pasta->filePath(QStringLiteral("nao-existe")),
                               QStringLiteral("ret"));
        QFAIL("pasta inexistente aceita");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Diretório inválido!"));
    }
}

void TstRetorno::casosDoRetorno240()
{
    // Saved so the test can show the run leaves the process working directory as it was.
    const QString pastaAntes = QDir::currentPath();
    Escreve(QStringLiteral("RET01.RET"),
            Arquivo240({// by nosso número: installment 1 of 90/1 and its boleto
                        Evento240("06", "140000000000101", "9999", Valor15(50920)),
                        // own number of 10: contract 0001234, installment 007
                        Evento240("06", Nosso("5"), "0001234007", Valor15(50100)),
                        // own number of 11: contract 12345678, installment 012
                        Evento240("06", Nosso("6"), "12345678012", Valor15(50200)),
                        // matches nothing: kept for manual settlement
                        Evento240("06", Nosso("7"), "123456789", Valor15(50300)),
                        // a cancelled installment is not matched
                        Evento240("06", Nosso("8"), "0001234003", Valor15(50400)),
                        // registration confirmed: stored only
                        Evento240("02", "140000000000104", "0001234004", Valor15(0)),
                        // short stored nosso número: matched by contract, boleto untouched
                        Evento240("06", "140000000000102", "0001234002", Valor15(50500)),
                        // written off by the bank
                        Evento240("09", "140000000000104", "0001234004", Valor15(0))}));
    // One file gives one summary.
    const auto resumos = Processa({QStringLiteral("RET01.RET")});
    QCOMPARE(resumos.size(), std::size_t(1));
    const TResumoArquivoRetorno& r = resumos.front();
    // Traced from the eight events: six carry occurrence 06 and are payments. Four settle
    // (installments 1, 7, 12 and 2), the unmatched one and the one for 0001234003 are not located,
    // the 09 is the one boleto write-off, and the 02 is only stored.
    QCOMPARE(r.Eventos, 8);
    QCOMPARE(r.Pagamentos, 6);
    QCOMPARE(r.ParcelasBaixadas, 4);
    QCOMPARE(r.NaoLocalizados, 2);
    QCOMPARE(r.BoletosBaixados, 1);
    QCOMPARE(r.JaRegistrados, 0);
    // ValorPago sums all six payments, settled or not: 509,20 + 501,00 + 502,00 + 503,00 + 504,00
    // + 505,00 = 3.024,20. It is compared in cents to avoid floating-point noise.
    QCOMPARE(qRound(r.ValorPago * 100), 50920 + 50100 + 50200 + 50300 + 50400 + 50500);

    // The situation given to settled installments is read from the configuration, so the
    // expectations follow whatever the prepared database holds.
    const QString situacaoAutomatica =
        Valor(QStringLiteral("SELECT SITUACAO_BAIXA_AUTOMATICA FROM BANCO_CONFIGURACAO"))
            .toString();
    struct TEsperado
    {
        int lote, parcela;
        QString situacao, pago;
    };
    // Installments 3 and 4 keep situação 1 and no paid amount. The paid amounts read back as text
    // with trailing zeros dropped, so 509,20 appears as 509.2.
    const TEsperado esperados[] = {{9001, 1, situacaoAutomatica, QStringLiteral("509.2")},
                                   {9001, 7, situacaoAutomatica, QStringLiteral("501")},
                                   {9002, 12, situacaoAutomatica, QStringLiteral("502")},
                                   {9001, 3, QStringLiteral("1"), QString()},
                                   {9001, 4, QStringLiteral("1"), QString()},
                                   {9001, 2, situacaoAutomatica, QStringLiteral("505")}};
    for (const TEsperado& e : esperados) {
        // Parcela returns one column of lot and installment as text; a null column compares equal
        // to QString().
        QCOMPARE(Parcela(e.lote, e.parcela, "ID_TITULO_SITUACAO"), e.situacao);
        QCOMPARE(Parcela(e.lote, e.parcela, "VALOR_PAGO"), e.pago);
    }
    // The write-off date is the date carried by the payment event, not the day of the run.
    QCOMPARE(Parcela(9001, 1, "DATE(DATA_BAIXA)"), QStringLiteral("2026-03-12"));
    // 9101 goes to 2 with the payment on its nosso número. 9102 stays 1 although installment 2
    // settled by contract. 9103 goes to 4 through the bank's 09 write-off.
    QCOMPARE(SituacaoBoleto(9101), QStringLiteral("2"));
    QCOMPARE(SituacaoBoleto(9102), QStringLiteral("1"));
    QCOMPARE(SituacaoBoleto(9103), QStringLiteral("4"));

    // Every event is stored, matched or not, tagged with the company and the file name.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO WHERE ID_EMPRESA = 1 AND "
                                  "ARQUIVO_RETORNO = 'RET01.RET'")),
             8);
    // A matched event records quadra, lote, installment and contract from the installment found,
    // with IMPORTADO and LIQUIDACAO set to 1 and the occurrence as read.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS(',', QUADRA, LOTE, PARCELA, CONTRATO, "
                                  "IMPORTADO, LIQUIDACAO, OCORRENCIA) FROM TITULO_RETORNO "
                                  "WHERE MEU_NUMERO = '0001234007'"))
                 .toString(),
             QStringLiteral("90,1,7,0001234,1,1,06"));
    // An event matching nothing keeps quadra, installment and IMPORTADO null; these nulls are what
    // leave it for manual settlement.
    QCOMPARE(
        Valor(QStringLiteral("SELECT CONCAT_WS(',', COALESCE(QUADRA, '-'), COALESCE(PARCELA, '-'), "
                             "COALESCE(IMPORTADO, '-')) FROM TITULO_RETORNO "
                             "WHERE MEU_NUMERO = '123456789'"))
            .toString(),
        QStringLiteral("-,-,-"));
    // The 02 registration confirmation is neither imported nor marked as a settlement.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS(',', COALESCE(IMPORTADO, '-'), "
                                  "COALESCE(LIQUIDACAO, '-')) FROM TITULO_RETORNO "
                                  "WHERE OCORRENCIA = '02'"))
                 .toString(),
             QStringLiteral("-,-"));
    // One RETORNO_ARQUIVO row per file, carrying its counters, the logged user and the company.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM RETORNO_ARQUIVO WHERE ARQUIVO = "
                                  "'RET01.RET' AND EVENTOS = 8 AND PARCELAS_BAIXADAS = 4 AND "
                                  "USUARIO = 1 AND ID_EMPRESA = 1")),
             1);

    // The file moved into "Processados"; the working folder never changed.
    QVERIFY(!QFile::exists(m_pasta->filePath(QStringLiteral("RET01.RET"))));
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("Processados/RET01.RET"))));
    // Destino reports the full path the file was moved to.
    QCOMPARE(r.Destino, m_pasta->filePath(QStringLiteral("Processados/RET01.RET")));
    QCOMPARE(QDir::currentPath(), pastaAntes);
}

void TstRetorno::valoresDoPagamento_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("parcela"); // VALOR_PAGO|VALOR_JUROS|VALOR_DESCONTO
    QTest::addColumn<QString>("evento");  // VALOR_PAGO|VALOR_JUROS|VALOR_DESCONTO|tarifa|líquido
    // Builds a CNAB 240 file with one T and U segment pair for installment 1 of 90/1, face value
    // 1.500,00. Each row's extra fields are appended to these defaults at their layout columns.
    const auto arquivo240 = [](const std::vector<TCampo>& t, const std::vector<TCampo>& u) {
        std::vector<TCampo> segmentoT{
            {16, "06"}, {42, "140000000000101"}, {82, Valor15(150000)}, {106, T("0001234001", 25)}};
        std::vector<TCampo> segmentoU{{16, "06"}, {138, "12032026"}};
        segmentoT.insert(segmentoT.end(), t.begin(), t.end());
        segmentoU.insert(segmentoU.end(), u.begin(), u.end());
        const std::string bytes = Arquivo240({{SegmentoT(segmentoT), SegmentoU(segmentoU)}});
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    };
    // R$ 1.500,00 paid, R$ 2,50 of fee: the bank credits 1.497,50, the buyer paid 1.500,00.
    QTest::newRow("tarifa") << arquivo240({{199, Valor15(250)}}, {{18, Valor15(0)},
                                                                  {33, Valor15(0)},
                                                                  {78, Valor15(150000)},
                                                                  {93, Valor15(149750)}})
                            << QStringLiteral("1500|0|0") << QStringLiteral("1500|0|0|2.5|1497.5");
    // T column 199 holds the 2,50 fee. Interest of 12,34 at U column 18 raises the amount paid to
    // 1.512,34, and the bank credits 1.512,34 − 2,50 = 1.509,84.
    QTest::newRow("juros") << arquivo240({{199, Valor15(250)}}, {{18, Valor15(1234)},
                                                                 {33, Valor15(0)},
                                                                 {78, Valor15(151234)},
                                                                 {93, Valor15(150984)}})
                           << QStringLiteral("1512.34|12.34|0")
                           << QStringLiteral("1512.34|12.34|0|2.5|1509.84");
    // Discount 20,00 (column 33) and rebate 10,00 (column 48) add up to VALOR_DESCONTO 30: paid
    // 1.500,00 − 30,00 = 1.470,00, credited 1.470,00 − 1,80 = 1.468,20.
    QTest::newRow("desconto e abatimento")
        << arquivo240({{199, Valor15(180)}}, {{18, Valor15(0)},
                                              {33, Valor15(2000)},
                                              {48, Valor15(1000)},
                                              {78, Valor15(147000)},
                                              {93, Valor15(146820)}})
        << QStringLiteral("1470|0|30") << QStringLiteral("1470|0|30|1.8|1468.2");
    // CNAB 400: the amount paid, interest and fine apart, the fee; no amount credited.
    std::vector<TCampo> detalhe = Beneficiario400DaEmpresa;
    // Occurrence 21 with the paid amount 1.512,34 at column 254 and the fee 2,50 at column 176.
    // The two amounts at columns 267 and 280, 10,00 and 2,34, add up to the expected VALOR_JUROS
    // of 12,34.
    detalhe.insert(detalhe.end(), {{32, T("0001234001", 25)},
                                   {59, "140000000000101"},
                                   {109, "21"},
                                   {153, "0000000150000"},
                                   {176, "0000000000250"},
                                   {241, "0000000000000"},
                                   {254, "0000000151234"},
                                   {267, "0000000001000"},
                                   {280, "0000000000234"}});
    // Header and trailer carry the company's account, so only the detail varies.
    const std::string cnab400 = Arquivo({Header400DaEmpresa(), Detalhe400(detalhe), Trailer400()});
    // No credited amount is read in CNAB 400, so VALOR_LIQUIDO stays null and shows as the dash.
    QTest::newRow("CNAB 400") << QByteArray(cnab400.data(), qsizetype(cnab400.size()))
                              << QStringLiteral("1512.34|12.34|0")
                              << QStringLiteral("1512.34|12.34|0|2.5|-");
}

// What the buyer paid is what the installment records; the bank's fee and
// the amount credited stay on the event.
void TstRetorno::valoresDoPagamento()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, parcela);
    QFETCH(QString, evento);
    // Rows tagged CNAB 400 switch the layout and reload the bank; init sets CNAB 240 back for the
    // next row.
    if (QByteArray(QTest::currentDataTag()).startsWith("CNAB 400")) {
        DMPrincipal->Executa(
            QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB400'"));
        m_dm->CarregaBanco(QStringLiteral("104"));
    }
    Escreve(QStringLiteral("RET50.RET"), arquivo.toStdString());
    const auto resumos = Processa({QStringLiteral("RET50.RET")});
    // Every row settles installment 1 of lot 9001.
    QCOMPARE(resumos.front().ParcelasBaixadas, 1);
    // The installment gets the buyer's gross amount and interest, never the credited one.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS('|', VALOR_PAGO, VALOR_JUROS, VALOR_DESCONTO) "
                                  "FROM TITULO WHERE ID_LOTE = 9001 AND PARCELA = 1"))
                 .toString(),
             parcela);
    // The event keeps the gross amounts plus the fee and the credited amount.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS('|', VALOR_PAGO, VALOR_JUROS, VALOR_DESCONTO, "
                                  "VALOR_TARIFA, COALESCE(VALOR_LIQUIDO, '-')) FROM "
                                  "TITULO_RETORNO WHERE ARQUIVO_RETORNO = 'RET50.RET'"))
                 .toString(),
             evento);
    // The summary's ValorPago is the first field of the parcela column, in cents: 1512.34 becomes
    // 151234.
    QCOMPARE(qRound(resumos.front().ValorPago * 100),
             qRound(parcela.section(u'|', 0, 0).toDouble() * 100));
}

// A payment recorded before the fee was kept holds the net amount: the same
// payment in a later file is known all the same.
void TstRetorno::pagamentoGravadoAntesDaTarifaNaoVoltaEmOutroArquivo()
{
    // Simulates an event stored earlier whose VALOR_PAGO is the net 1.497,50, with no fee column,
    // and already imported.
    DMPrincipal->Executa(QStringLiteral(
        "INSERT INTO TITULO_RETORNO (ARQUIVO_RETORNO, OCORRENCIA, NOSSO_NUMERO_BANCO, MEU_NUMERO, "
        "DATA_BAIXA, VALOR_PAGO, ID_EMPRESA, LIQUIDACAO, IMPORTADO) VALUES ('ANTIGO.RET', '06', "
        "'140000000000101', '0001234001', '2026-03-12', 1497.5, 1, '1', '1')"));
    // Evento240 returns the event's lines; index 0 is where the fee is written and index 1 where
    // the credited amount is written.
    std::vector<std::string> pagamento =
        Evento240("06", "140000000000101", "0001234001", Valor15(150000));
    // String offset 198 is layout column 199, where the other tests put the fee of 2,50.
    pagamento[0].replace(198, 15, Valor15(250));
    // Offset 92 is column 93: credited 1.497,50, while the amount paid stays 1.500,00.
    pagamento[1].replace(92, 15, Valor15(149750));
    Escreve(QStringLiteral("RET51.RET"), Arquivo240({pagamento}));
    const auto resumos = Processa({QStringLiteral("RET51.RET")});
    // The stored event's VALOR_PAGO equals this event's credited amount. The payment is expected
    // to count as already registered and settle nothing, leaving the installment at situação 1.
    QCOMPARE(resumos.front().JaRegistrados, 1);
    QCOMPARE(resumos.front().ParcelasBaixadas, 0);
    QCOMPARE(Parcela(9001, 1, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
}

void TstRetorno::mesmoArquivoDuasVezesNaoMudaNada()
{
    // 'X' is neither 10 nor 11 characters, so no contract can be taken from it and the match rests
    // on the nosso número.
    const std::string bytes = Arquivo240({Evento240("06", "140000000000101", "X", Valor15(50000))});
    Escreve(QStringLiteral("RET02.RET"), bytes);
    Processa({QStringLiteral("RET02.RET")});
    // EstadoDoRetorno captures the state of the return tables for an equality check later.
    const QString depoisDoPrimeiro = EstadoDoRetorno();

    // The first run moved RET02.RET away, so the same bytes are written under the same name again.
    Escreve(QStringLiteral("RET02.RET"), bytes);
    const auto resumos = Processa({QStringLiteral("RET02.RET")});
    // The identical file is recognised as already processed, and none of its events are read.
    QVERIFY(resumos.front().JaProcessado);
    QCOMPARE(resumos.front().Eventos, 0);
    QCOMPARE(EstadoDoRetorno(), depoisDoPrimeiro);
    // Put away beside the first one, renamed.
    QCOMPARE(QDir(m_pasta->filePath(QStringLiteral("Processados"))).entryList(QDir::Files).size(),
             2);
}

void TstRetorno::mesmoPagamentoEmOutroArquivoNaoAplicaDeNovo()
{
    // A payment settling installment 1, used again unchanged below.
    const auto pagamento = Evento240("06", "140000000000101", "X", Valor15(50000));
    Escreve(QStringLiteral("RET03.RET"), Arquivo240({pagamento}));
    Processa({QStringLiteral("RET03.RET")});
    // The clerk reopens the installment by hand; the payment must not come back.
    DMPrincipal->Executa(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 1, "
                                        "DATA_BAIXA = NULL, VALOR_PAGO = NULL "
                                        "WHERE ID_LOTE = 9001 AND PARCELA = 1"));

    // The same payment renamed, and inside a later file with a new one.
    Escreve(QStringLiteral("outro-nome.ret"), Arquivo240({pagamento}));
    // RET04 holds the old payment plus a new one for installment 5.
    Escreve(QStringLiteral("RET04.RET"),
            Arquivo240({pagamento, Evento240("06", Nosso("9"), "0001234005", Valor15(50000))}));
    // Both files are processed in one run, and the summaries follow this order.
    const auto resumos = Processa({QStringLiteral("outro-nome.ret"), QStringLiteral("RET04.RET")});
    QCOMPARE(resumos.at(0).JaProcessado, true); // the same bytes as RET03.RET
    // Inside a new file, the old payment is recognised on its own and counted as already
    // registered, while the new one still settles installment 5.
    QCOMPARE(resumos.at(1).JaRegistrados, 1);
    QCOMPARE(resumos.at(1).ParcelasBaixadas, 1);
    QCOMPARE(Parcela(9001, 1, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    QVERIFY(Parcela(9001, 5, "ID_TITULO_SITUACAO") != QStringLiteral("1"));
    // A single event for that nosso número remains; neither the renamed file nor RET04 added a
    // copy.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO WHERE "
                                  "NOSSO_NUMERO_BANCO = '140000000000101'")),
             1);
}

void TstRetorno::mesmoNomeComConteudoNovoSoAcrescenta()
{
    // The first RET05 holds a payment that matched nothing: it waits for "Baixa Manual".
    const auto repetido = Evento240("06", "140000000000101", "X", Valor15(50000));
    // The final query finds this event as '000000000000013', the stored form of Nosso("13").
    const auto semParcela = Evento240("06", Nosso("13"), "123456789", Valor15(73100));
    // Three events: the payment for installment 1, the unmatched payment and a 02 with own number
    // A.
    Escreve(QStringLiteral("RET05.RET"),
            Arquivo240({repetido, semParcela, Evento240("02", Nosso("11"), "A", Valor15(0))}));
    Processa({QStringLiteral("RET05.RET")});
    // Conta returns the first column as an int. Here it fetches the repeated payment's ID, to show
    // later that the row stays the same.
    const int idRepetido = Conta(QStringLiteral(
        "SELECT ID FROM TITULO_RETORNO WHERE NOSSO_NUMERO_BANCO = '140000000000101'"));
    // The clerk reopens the installment: the repeated payment must not settle it again.
    DMPrincipal->Executa(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 1, "
                                        "DATA_BAIXA = NULL, VALOR_PAGO = NULL "
                                        "WHERE ID_LOTE = 9001 AND PARCELA = 1"));

    // The bank sends another RET05: its new events are added, nothing of the first goes.
    Escreve(QStringLiteral("RET05.RET"),
            Arquivo240({repetido, Evento240("02", Nosso("12"), "B", Valor15(0))}));
    // The second RET05 has new bytes, so it is a new file even though the name repeats.
    const auto resumos = Processa({QStringLiteral("RET05.RET")});
    QCOMPARE(resumos.front().JaProcessado, false);
    QCOMPARE(resumos.front().JaRegistrados, 1);
    // Only the 02 with own number B is new. The repeated payment is counted as already registered
    // and adds no event.
    QCOMPARE(resumos.front().Eventos, 1);
    // The three events of the first run plus B, sorted: nothing of the first file was removed.
    QCOMPARE(Valor(QStringLiteral("SELECT GROUP_CONCAT(MEU_NUMERO ORDER BY MEU_NUMERO) FROM "
                                  "TITULO_RETORNO WHERE ARQUIVO_RETORNO = 'RET05.RET'"))
                 .toString(),
             QStringLiteral("123456789,A,B,X"));
    // The repeated payment still has its original row.
    QCOMPARE(Conta(QStringLiteral(
                 "SELECT ID FROM TITULO_RETORNO WHERE NOSSO_NUMERO_BANCO = '140000000000101'")),
             idRepetido);
    QCOMPARE(Parcela(9001, 1, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    // The unmatched 731,00 payment from the first run keeps LIQUIDACAO 1 with no import and no
    // quadra, still waiting for manual settlement.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS(',', VALOR_PAGO, LIQUIDACAO, "
                                  "COALESCE(IMPORTADO, '-'), COALESCE(QUADRA, '-')) FROM "
                                  "TITULO_RETORNO WHERE NOSSO_NUMERO_BANCO = '000000000000013'"))
                 .toString(),
             QStringLiteral("731,1,-,-"));
}

void TstRetorno::segundoPagamentoDaParcelaFicaParaABaixaManual_data()
{
    // Whether both payments travel in one file or in two, and the second amount as text.
    QTest::addColumn<bool>("mesmoArquivo");
    QTest::addColumn<QString>("segundoValor");
    QTest::newRow("no mesmo arquivo") << true << QStringLiteral("501");
    QTest::newRow("em outro arquivo") << false << QStringLiteral("501");
    // The same amount on the same day twice in one file: two payments, not one read twice.
    QTest::newRow("iguais no mesmo arquivo") << true << QStringLiteral("500");
}

void TstRetorno::segundoPagamentoDaParcelaFicaParaABaixaManual()
{
    // Each row gives where the second payment travels and its amount.
    QFETCH(bool, mesmoArquivo);
    QFETCH(QString, segundoValor);
    const auto primeiro = Evento240("06", "140000000000101", "0001234001", Valor15(50000));
    // The second amount in cents: '501' becomes 50100, '500' becomes 50000.
    const auto segundo = Evento240("06", "140000000000101", "0001234001",
                                   Valor15(qRound(segundoValor.toDouble() * 100)));
    std::vector<TResumoArquivoRetorno> resumos;
    // One file with both payments, or one file per payment processed in a single run.
    if (mesmoArquivo) {
        Escreve(QStringLiteral("RET40.RET"), Arquivo240({primeiro, segundo}));
        resumos = Processa({QStringLiteral("RET40.RET")});
    } else {
        Escreve(QStringLiteral("RET40.RET"), Arquivo240({primeiro}));
        Escreve(QStringLiteral("RET41.RET"), Arquivo240({segundo}));
        resumos = Processa({QStringLiteral("RET40.RET"), QStringLiteral("RET41.RET")});
    }

    // The first payment settled the installment; the second is kept, settling nothing.
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("500"));
    // Both events are stored as settlements, though only the first changed the installment.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO WHERE LIQUIDACAO = '1'")),
             2);
    // The newest event, the second payment, has no import, no quadra and no lote.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT_WS(',', VALOR_PAGO, COALESCE(IMPORTADO, '-'), "
                                  "COALESCE(QUADRA, '-'), COALESCE(LOTE, '-')) FROM "
                                  "TITULO_RETORNO ORDER BY ID DESC LIMIT 1"))
                 .toString(),
             segundoValor + QStringLiteral(",-,-,-"));
    // In both cases the last summary belongs to the file holding the second payment.
    const TResumoArquivoRetorno& ultimo = resumos.back();
    QCOMPARE(ultimo.NaoLocalizados, 1);
    // The message gives the amount in Brazilian format: '501' reads 501,00.
    QCOMPARE(ultimo.PagosDeNovo,
             QStringList{QStringLiteral("Quadra 90 Lote 1 Parcela 1 já estava baixada: o "
                                        "pagamento de %1,00 em 12/03/2026 (nosso número "
                                        "140000000000101) ficou para a Baixa Manual.")
                             .arg(segundoValor)});
    // The summary ends with the total line followed by one line per extra note, so the total is
    // second to last here.
    const QStringList resumo = TDmRetornoBancario::ResumoDaExecucao(resumos);
    // Amount totals: 500,00 + 501,00 = 1.001,00, or 1.000,00 when both are 500. Only the first
    // payment counts among the settled 500,00.
    QCOMPARE(resumo.at(resumo.size() - 2),
             QStringLiteral("Total: %1 arquivos, 2 eventos, 2 pagamentos (%2), 1 parcelas "
                            "baixadas (500,00), 0 boletos baixados pelo banco, 1 não "
                            "localizados, 0 já registrados")
                 .arg(mesmoArquivo ? 1 : 2)
                 .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                          .toString(500 + segundoValor.toDouble(), 'f', 2)));
    QCOMPARE(resumo.last(),
             QStringLiteral("%1: ").arg(ultimo.Arquivo) + ultimo.PagosDeNovo.first());
}

void TstRetorno::nossoNumeroComparadoComoNumero()
{
    // Installment 2 of 90/1 and boleto 9102 hold "1400000102", from a counter of 10 digits.
    Escreve(QStringLiteral("RET42.RET"),
            Arquivo240({Evento240("06", "000001400000102", "SEM CONTRATO", Valor15(50500))}));
    // The event's 15-digit nosso número with leading zeros equals the stored 10-digit one only
    // when both are compared as numbers.
    const auto resumos = Processa({QStringLiteral("RET42.RET")});
    // The own number has no contract to use, so the settlement comes through the nosso número
    // alone.
    QCOMPARE(resumos.front().ParcelasBaixadas, 1);
    QCOMPARE(Parcela(9001, 2, "VALOR_PAGO"), QStringLiteral("505"));
    QCOMPARE(SituacaoBoleto(9102), QStringLiteral("2"));
}

void TstRetorno::arquivoDeOutraContaRecusado_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("doArquivo");
    // One payment shared by every row; only the file's header lines differ.
    const auto pagamento = Evento240("06", "140000000000101", "0001234001", Valor15(50000));
    // Assembles header and lot header with the payment lines and both trailers.
    const auto com = [&pagamento](const std::string& header, const std::string& lote) {
        const std::string bytes =
            Arquivo({header, lote, pagamento[0], pagamento[1], TrailerLote240(), Trailer240()});
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    };
    // The other company of the database: its CNPJ, agency 0284 and code 123456.
    QTest::newRow("outra empresa")
        << com(Header240(), Lote240())
        << QStringLiteral("agência 0284, código do beneficiário 123456, CNPJ "
                          "11.222.333/0001-81");
    // The company's own header with only the agency at column 53 changed. The message shows four
    // digits: 04321 becomes 4321.
    QTest::newRow("outra agência")
        << com(Header240DaEmpresa({{53, "04321"}}), Lote240DaEmpresa())
        << QStringLiteral("agência 4321, código do beneficiário 548721, CNPJ "
                          "47.182.935/0001-08");
    // The company's own header with only the beneficiary code at column 59 changed.
    QTest::newRow("outro código") << com(Header240DaEmpresa({{59, "548722"}}), Lote240DaEmpresa())
                                  << QStringLiteral(
                                         "agência 1234, código do beneficiário 548722, CNPJ "
                                         "47.182.935/0001-08");
    // A CNAB 400 detail of the company; the header's column 31 carries another beneficiary code.
    std::vector<TCampo> detalhe = Beneficiario400DaEmpresa;
    detalhe.push_back({59, "140000000000101"});
    const std::string cnab400 =
        Arquivo({Header400DaEmpresa({{31, "654321 "}}), Detalhe400(detalhe), Trailer400()});
    QTest::newRow("CNAB 400 de outro código")
        << QByteArray(cnab400.data(), qsizetype(cnab400.size()))
        << QStringLiteral("agência 1234, código do beneficiário 654321, CNPJ "
                          "47.182.935/0001-08");
}

void TstRetorno::arquivoDeOutraContaRecusado()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, doArquivo);
    // Rows tagged CNAB 400 switch the layout and reload the bank.
    if (QByteArray(QTest::currentDataTag()).startsWith("CNAB 400")) {
        DMPrincipal->Executa(
            QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB400'"));
        m_dm->CarregaBanco(QStringLiteral("104"));
    }
    // Snapshot to prove the refused run changed no return table.
    const QString antes = EstadoDoRetorno();
    Escreve(QStringLiteral("RET43.RET"), arquivo.toStdString());
    // A file of this account beside it is not stored either: the run stops before storing.
    Escreve(QStringLiteral("RET44.RET"),
            Arquivo240({Evento240("06", Nosso("44"), "0001234004", Valor15(50000))}));
    // RET44 comes first and belongs to the account, yet the run stops at RET43 and stores neither
    // file.
    try {
        Processa({QStringLiteral("RET44.RET"), QStringLiteral("RET43.RET")});
        QFAIL("o arquivo de outra conta foi processado");
    } catch (const EZfErro& erro) {
        // The message names the file, its account data and the configured account, and states that
        // the file stays in the folder.
        QCOMPARE(erro.Mensagem(),
                 QStringLiteral("O arquivo de retorno RET43.RET é de outra conta ou empresa: "
                                "%1. A configuração bancária desta empresa é: agência 1234, "
                                "código do beneficiário 548721, CNPJ 47.182.935/0001-08.\nO "
                                "arquivo não foi processado e continua na pasta de retorno.")
                     .arg(doArquivo));
    }
    QCOMPARE(EstadoDoRetorno(), antes);
    // Neither file was moved, and Processados stays empty.
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("RET43.RET"))));
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("RET44.RET"))));
    QVERIFY(QDir(m_pasta->filePath(QStringLiteral("Processados"))).isEmpty());
}

void TstRetorno::falhaNoSegundoArquivoDeixaTudoComoEstava()
{
    // Aborts the insert of the event with own number FALHA, the middle event of RET07. RET06 and
    // the first event of RET07 come before it in the run.
    DMPrincipal->Executa(QStringLiteral(
        "CREATE TRIGGER FALHA_RETORNO BEFORE INSERT ON TITULO_RETORNO FOR EACH ROW "
        "BEGIN IF NEW.MEU_NUMERO = 'FALHA' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
        "'falha forçada'; END IF; END"));
    const QString antes = EstadoDoRetorno();
    Escreve(QStringLiteral("RET06.RET"),
            Arquivo240({Evento240("06", "140000000000101", "0001234001", Valor15(50000))}));
    Escreve(QStringLiteral("RET07.RET"),
            Arquivo240({Evento240("06", Nosso("21"), "0001234005", Valor15(50000)),
                        Evento240("06", Nosso("22"), "FALHA", Valor15(50000)),
                        Evento240("06", Nosso("23"), "0001234006", Valor15(50000))}));
    try {
        // The database error surfaces as EZfErro carrying its text.
        Processa({QStringLiteral("RET06.RET"), QStringLiteral("RET07.RET")});
        QFAIL("a falha não chegou");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().contains(QStringLiteral("falha forçada")),
                 qPrintable(erro.Mensagem()));
    }
    // No transaction left open, and the return tables as before: the whole run, across both files,
    // was undone.
    QVERIFY(!DMPrincipal->EmTransacao());
    QCOMPARE(EstadoDoRetorno(), antes);
    // A failed run leaves both files in the return folder.
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("RET06.RET"))));
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("RET07.RET"))));
    QVERIFY(QDir(m_pasta->filePath(QStringLiteral("Processados"))).isEmpty());
}

void TstRetorno::conflitoDeGravacaoRepeteORetornoInteiro()
{
    // The settlement of the second file meets a write conflict once (error
    // 1213), after both files' events were recorded.
    DMPrincipal->Executa(QStringLiteral("SET @conflito_retorno = NULL"));
    // Fires once, because the session variable is set before signalling and the repeated run
    // passes. SQLSTATE 40001 with error 1213 is MySQL's deadlock error.
    DMPrincipal->Executa(
        QStringLiteral("CREATE TRIGGER FALHA_RETORNO BEFORE UPDATE ON TITULO FOR EACH ROW "
                       "BEGIN IF NEW.ID_LOTE = 9002 AND @conflito_retorno IS NULL THEN "
                       "SET @conflito_retorno = 1; SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, "
                       "MESSAGE_TEXT = 'Deadlock found'; END IF; END"));
    // RET10 settles installment 1 of lot 9001, which is not affected by the trigger.
    Escreve(QStringLiteral("RET10.RET"),
            Arquivo240({Evento240("06", "140000000000101", "0001234001", Valor15(50920))}));
    // RET11 settles installment 5 of lot 9002 by contract 12345678, which raises the conflict, and
    // holds one unmatched payment.
    Escreve(QStringLiteral("RET11.RET"),
            Arquivo240({Evento240("06", Nosso("41"), "12345678005", Valor15(50100)),
                        Evento240("06", Nosso("42"), "123456789", Valor15(50300))}));
    TProgressoMudo progresso;
    const auto resumos =
        Processa({QStringLiteral("RET10.RET"), QStringLiteral("RET11.RET")}, progresso);
    // The variable set to 1 shows the conflict did happen.
    QCOMPARE(Valor(QStringLiteral("SELECT @conflito_retorno")).toInt(), 1);
    // Two starts: the first attempt and the full repeat.
    QCOMPARE(progresso.Inicios, 2);

    // Everything once, as if the conflict had never happened.
    QCOMPARE(resumos.size(), std::size_t(2));
    QCOMPARE(resumos[0].ParcelasBaixadas, 1);
    QCOMPARE(resumos[1].ParcelasBaixadas, 1);
    QCOMPARE(resumos[1].NaoLocalizados, 1);
    // Three events and two file records, not six and four: the first attempt left nothing behind.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO_RETORNO")), 3);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM RETORNO_ARQUIVO")), 2);
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("509.2"));
    QCOMPARE(Parcela(9002, 5, "VALOR_PAGO"), QStringLiteral("501"));
    QCOMPARE(SituacaoBoleto(9101), QStringLiteral("2"));
    // The repeat committed; no transaction is left open.
    QVERIFY(!DMPrincipal->EmTransacao());
    // Moved only once the work was committed.
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("Processados/RET10.RET"))));
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("Processados/RET11.RET"))));
    QVERIFY(!QFile::exists(m_pasta->filePath(QStringLiteral("RET10.RET"))));
}

void TstRetorno::parcelaDeOutraEmpresaIntocada()
{
    // Snapshot of the return tables before the run.
    const QString antes = EstadoDoRetorno();
    // The other company's installment 1 of contract 0005555 has this nosso
    // número and its boleto too.
    Escreve(QStringLiteral("RET08.RET"),
            Arquivo240({Evento240("06", "140000000000901", "0005555001", Valor15(50000))}));
    // The event's nosso número and contract are those of company 2's installment.
    const auto resumos = Processa({QStringLiteral("RET08.RET")});
    // Company 2's installment is not a match for company 1, so the payment counts as not located.
    QCOMPARE(resumos.front().NaoLocalizados, 1);
    // Company 2's installment keeps situação 1 and its boleto keeps situation 1.
    QCOMPARE(Parcela(9003, 1, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    QCOMPARE(SituacaoBoleto(9109), QStringLiteral("1"));
    // The event itself is stored under the running company.
    QCOMPARE(Valor(QStringLiteral("SELECT ID_EMPRESA FROM TITULO_RETORNO")).toInt(), 1);
    Q_UNUSED(antes);
}

void TstRetorno::cnab400LiquidaPelaOcorrencia()
{
    // Switches this test to CNAB 400 and reloads the bank so the module reads it.
    DMPrincipal->Executa(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB400'"));
    m_dm->CarregaBanco(QStringLiteral("104"));
    // Details without the settlement channel.
    const auto detalhe = [](const std::string& codigo, const std::string& nosso,
                            const std::string& seu) {
        return Detalhe400DaConta(codigo, nosso, seu);
    };
    // 21 pays installment 1; 06 targets installment 4 by own number; 09 and 02 both carry
    // installment 4's nosso número.
    Escreve(QStringLiteral("RET09.RET"),
            Arquivo({Header400DaEmpresa(), detalhe("21", "140000000000101", "0001234001"),
                     detalhe("06", Nosso("31"), "0001234004"),
                     detalhe("09", "140000000000104", "0001234004"),
                     detalhe("02", "140000000000104", "0001234004"), Trailer400()}));
    const auto resumos = Processa({QStringLiteral("RET09.RET")});
    // Only 21 counts as a payment in CNAB 400; the 06 settles nothing, unlike in CNAB 240.
    QCOMPARE(resumos.front().Pagamentos, 1);
    QCOMPARE(resumos.front().ParcelasBaixadas, 1);
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("509.2"));
    // Installment 4 keeps situação 1.
    QCOMPARE(Parcela(9001, 4, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    QCOMPARE(SituacaoBoleto(9101), QStringLiteral("2"));
    // "02" is the confirmed manual write-off of CNAB 400.
    QCOMPARE(SituacaoBoleto(9103), QStringLiteral("4"));
    // Per-event liquidation flag in file order: only the 21 is marked.
    QCOMPARE(Valor(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(OCORRENCIA, ':', "
                                  "COALESCE(LIQUIDACAO, '-')) ORDER BY ID) FROM TITULO_RETORNO"))
                 .toString(),
             QStringLiteral("21:1,06:-,09:-,02:-"));
}

void TstRetorno::ocorrenciasDoManual240()
{
    // A 03 rejection with reason codes in the ten characters from offset 213. The stored text
    // below turns each two-character code into its description.
    auto recusa = Evento240("03", Nosso("51"), "0001234008", Valor15(0));
    recusa[0].replace(213, 10, "08A4      ");
    // The 17 and 46 each carry a payment amount; the 25 and the 98 carry zero amounts.
    Escreve(QStringLiteral("RET40.RET"),
            Arquivo240({// paid after the write-off: money received all the same
                        Evento240("17", "140000000000101", "0001234001", Valor15(50920)),
                        // paid on-line
                        Evento240("46", Nosso("52"), "0001234005", Valor15(50100)),
                        // protested and written off
                        Evento240("25", "140000000000104", "0001234004", Valor15(0)),
                        // a code the manual does not give
                        Evento240("98", Nosso("53"), "0001234006", Valor15(0)), recusa}));
    const auto resumos = Processa({QStringLiteral("RET40.RET")});
    // 17 and 46 are payments that settle; 25 writes off a boleto; 98 and the 03 change nothing.
    QCOMPARE(resumos.front().Pagamentos, 2);
    QCOMPARE(resumos.front().ParcelasBaixadas, 2);
    QCOMPARE(resumos.front().BoletosBaixados, 1);
    // The unknown code is named to the clerk in the run's summary.
    QCOMPARE(resumos.front().Desconhecidas.size(), 1);
    // The note starts with the code and the event's nosso número.
    QVERIFY2(resumos.front().Desconhecidas.front().startsWith(
                 QStringLiteral("ocorrência 98 desconhecida (nosso número %1")
                     .arg(QString::fromStdString(Nosso("53")))),
             qPrintable(resumos.front().Desconhecidas.front()));
    // The unknown-code note ends the run summary, prefixed with the file name.
    QVERIFY(TDmRetornoBancario::ResumoDaExecucao(resumos).last().startsWith(
        QStringLiteral("RET40.RET: ocorrência 98 desconhecida")));
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("509.2"));
    QCOMPARE(Parcela(9001, 5, "VALOR_PAGO"), QStringLiteral("501"));
    // The 98 event leaves installment 6 at situação 1.
    QCOMPARE(Parcela(9001, 6, "ID_TITULO_SITUACAO"), QStringLiteral("1"));
    QCOMPARE(SituacaoBoleto(9101), QStringLiteral("2"));
    QCOMPARE(SituacaoBoleto(9103), QStringLiteral("4"));
    // Per event, in file order: occurrence, liquidation, import and rejection text. Only the 03
    // gets REJEICAO, one description per code, with 08 shown as 8.
    QCOMPARE(Valor(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', OCORRENCIA, "
                                  "COALESCE(LIQUIDACAO, '-'), COALESCE(IMPORTADO, '-'), "
                                  "COALESCE(REJEICAO, '-')) ORDER BY ID SEPARATOR '|') "
                                  "FROM TITULO_RETORNO"))
                 .toString(),
             QStringLiteral("17:1:1:-|46:1:1:-|25:-:-:-|98:-:-:-|"
                            "03:-:-:8 Nosso Número Inválido; A4 Pagador DDA"));
}

void TstRetorno::ocorrenciasDoManual400()
{
    // Switches this test to CNAB 400 and reloads the bank.
    DMPrincipal->Executa(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB400'"));
    m_dm->CarregaBanco(QStringLiteral("104"));
    // Every detail carries channel 0060 at column 189.
    const auto detalhe = [](const std::string& codigo, const std::string& nosso,
                            const std::string& seu) {
        return Detalhe400DaConta(codigo, nosso, seu, "0060");
    };
    Escreve(QStringLiteral("RET41.RET"),
            Arquivo({Header400DaEmpresa(),
                     // paid on-line
                     detalhe("35", "140000000000101", "0001234001"),
                     // returned to the beneficiary: written off
                     detalhe("23", "140000000000104", "0001234004"),
                     // the bank's "Pagador DDA" in the occurrence field
                     detalhe("A4", Nosso("54"), "0001234006"), Trailer400()}));
    const auto resumos = Processa({QStringLiteral("RET41.RET")});
    // Only 35 settles. 23 writes off the boleto, and A4 in the occurrence field is stored but
    // touches nothing.
    QCOMPARE(resumos.front().ParcelasBaixadas, 1);
    QCOMPARE(Parcela(9001, 1, "VALOR_PAGO"), QStringLiteral("509.2"));
    QCOMPARE(SituacaoBoleto(9101), QStringLiteral("2"));
    QCOMPARE(SituacaoBoleto(9103), QStringLiteral("4"));
    // Per-event liquidation flag in file order: only the 35 is marked.
    QCOMPARE(Valor(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(OCORRENCIA, ':', "
                                  "COALESCE(LIQUIDACAO, '-')) ORDER BY ID) FROM TITULO_RETORNO"))
                 .toString(),
             QStringLiteral("35:1,23:-,A4:-"));
}

void TstRetorno::configuracaoExigida()
{
    // With automatic settlement situation 0, the run refuses to start, even with no files.
    DMPrincipal->Executa(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET SITUACAO_BAIXA_AUTOMATICA = 0"));
    // QVERIFY_THROWS_EXCEPTION checks only the type; the try below checks the message.
    QVERIFY_THROWS_EXCEPTION(EZfErro, Processa({}));
    try {
        Processa({});
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Banco não configurado para o retorno!"));
    }
    // A nonzero situation again, so only the layout check is left to refuse the run.
    DMPrincipal->Executa(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET SITUACAO_BAIXA_AUTOMATICA = 2"));
    // A layout name the module does not support.
    DMPrincipal->Executa(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB500'"));
    // The reload makes the module read the changed layout before the run.
    m_dm->CarregaBanco(QStringLiteral("104"));
    try {
        Processa({});
        QFAIL("layout aceito");
    } catch (const EZfErro& erro) {
        QCOMPARE(erro.Mensagem(), QStringLiteral("Tipo de Layout não suportado!"));
    }
}

void TstRetorno::preCriticaDoBancoNoResumo()
{
    // RET30 carries a record built by CriticaW with the bank's rejection text instead of events;
    // RET31 is an ordinary payment.
    Escreve(QStringLiteral("RET30.RET"),
            Arquivo({Header240DaEmpresa(), Lote240DaEmpresa(), CriticaW("CEDENTE NAO CADASTRADO"),
                     TrailerLote240(), Trailer240()}));
    Escreve(QStringLiteral("RET31.RET"),
            Arquivo240({Evento240("06", "140000000000101", "0001234001", Valor15(50000))}));
    // Both files are processed in one run.
    const auto resumos = Processa({QStringLiteral("RET30.RET"), QStringLiteral("RET31.RET")});
    QCOMPARE(resumos.size(), std::size_t(2));
    // A file the bank rejected has no events but does not stop the run: the next file still
    // settles.
    QCOMPARE(resumos[0].Eventos, 0);
    QCOMPARE(resumos[0].RejeicaoBanco,
             QStringLiteral("O banco rejeitou a remessa.\nLinha 3: CEDENTE NAO CADASTRADO"));
    QVERIFY(resumos[1].RejeicaoBanco.isEmpty());
    QCOMPARE(resumos[1].ParcelasBaixadas, 1);
    // RejeicoesDoBanco joins only the rejected files, each under its name and a colon.
    QCOMPARE(TDmRetornoBancario::RejeicoesDoBanco(resumos),
             QStringLiteral("RET30.RET:\nO banco rejeitou a remessa.\nLinha 3: CEDENTE NAO "
                            "CADASTRADO"));
    // Empty when no file was rejected.
    QVERIFY(TDmRetornoBancario::RejeicoesDoBanco({resumos[1]}).isEmpty());
}

void TstRetorno::pagamentoComValorIlegivelRecusaOArquivo()
{
    // Snapshot to prove the refused file changed nothing.
    const QString antes = EstadoDoRetorno();
    // The amount has the letter O among its digits, so it is not a number.
    Escreve(QStringLiteral("RET32.RET"),
            Arquivo240({Evento240("06", "140000000000101", "0001234001", "00000000005O000")}));
    try {
        Processa({QStringLiteral("RET32.RET")});
        QFAIL("o pagamento ilegível foi aceito");
    } catch (const EZfErro& erro) {
        // Evento240 puts the same text in the paid field (78–92) and the credited field (93–107),
        // so both are reported. The whole file is refused, not read as 0,00.
        QCOMPARE(erro.Mensagem(),
                 QStringLiteral("O arquivo de retorno RET32.RET não foi processado: há pagamentos "
                                "com campos que não são números.\nLinha 4, posições 78-92: "
                                "\"00000000005O000\" não é um valor; lido como 0,00.\nLinha 4, "
                                "posições 93-107: \"00000000005O000\" não é um valor; lido "
                                "como 0,00."));
    }
    // The return tables are unchanged and the file stays in the folder.
    QCOMPARE(EstadoDoRetorno(), antes);
    QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("RET32.RET"))));
}

// Runs the slots without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstRetorno)
#include "tst_retorno.moc"
