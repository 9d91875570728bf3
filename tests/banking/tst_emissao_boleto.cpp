// Boleto issuance on the real database: the numbers drawn, the rows written
// and the values of normal and negotiation boletos.
#include "banking/ZfCobUtils.h"
#include "banking/ZfEmissaoBoleto.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "tests/banking/BancoTeste.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace BancoTeste;

// Each test runs on the database that init prepares. It issues boletos through EmiteBoletos or
// calls the helpers directly, then reads the rows back with Valor, Conta and Boleto. The first
// nosso número drawn for company 1 is 000000000000010, because its counter starts at 0000000009.
class TstEmissaoBoleto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proximoSequencial_data();
    void proximoSequencial();
    void mensagemDaParcelaAtrasada();
    void meuNumeroDoContrato();
    void reaproveitaBoletoEmAberto();
    void contadorSempreCom15Digitos();
    void parcelaAtrasadaCobraMultaEJuros();
    void parcelaQueVenceHoje();
    void negociacao_data();
    void negociacao();
    void contadorNoMaximoNaoGravaNada();
    void falhaNoMeioNaoDeixaNada();
    void conflitoDeGravacaoRepeteOBoleto();
    void cadaEmpresaUsaSuaConfiguracao();
    void semConfiguracaoNemParcela();
    void soParcelaEmAbertoRecebeBoleto_data();
    void soParcelaEmAbertoRecebeBoleto();
    void semEnderecoDoPagadorNaoEmite_data();
    void semEnderecoDoPagadorNaoEmite();

private:
    // The column is pasted into the SQL as it stands, so it may be an expression such as
    // DATE(DATA_VENCIMENTO) or a CONCAT_WS of several columns. A NULL column comes back as a null
    // QVariant, as the DATA_JUROS check relies on.
    QVariant Boleto(int idBoleto, const QString& coluna)
    {
        return Valor(
            QStringLiteral("SELECT %1 FROM BOLETO WHERE ID_BOLETO = %2").arg(coluna).arg(idBoleto));
    }
};

// Qt calls init before every test function, so each test starts from what Prepara builds under
// this database name. The BOLETO counts that start at zero depend on this.
void TstEmissaoBoleto::init()
{
    Prepara(QStringLiteral("glebrano_emissao"));
}

// The columns are the stored counter, the configured maximum (empty for none), the expected
// 15-digit result, and a fragment the error message must contain (empty when the row expects
// success).
void TstEmissaoBoleto::proximoSequencial_data()
{
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QString>("maximo");
    QTest::addColumn<QString>("proximo");
    QTest::addColumn<QString>("erro");
    // Every draw is 15 digits wide, the width the return files carry, whatever the stored width.
    QTest::newRow("sempre 15 dígitos") << "0000000009"
                                       << ""
                                       << "000000000000010"
                                       << "";
    // The counter needs no leading zeros: 41 plus one is 42, padded on the left to 15 digits.
    QTest::newRow("sem zeros") << "41"
                               << ""
                               << "000000000000042"
                               << "";
    // Gaining a digit is fine: 999 becomes 1000, still padded to 15.
    QTest::newRow("999 cresce") << "999"
                                << ""
                                << "000000000001000"
                                << "";
    // Fifteen nines plus one would need 16 digits, so the draw must fail instead of widening.
    QTest::newRow("fim das 15 posições") << "999999999999999"
                                         << ""
                                         << ""
                                         << "fim das suas 15 posições";
    // The maximum is inclusive and compared as a number, not as text. A counter already at 99 with
    // maximum "99" has no next value, even though the two are stored at different widths.
    QTest::newRow("máximo") << "0000000099"
                            << "99"
                            << ""
                            << "SEQUENCIAL_NOSSO_NUMERO_MAX = 99";
    // With the counter one below the maximum, the maximum itself, 99, is still handed out.
    QTest::newRow("abaixo do máximo") << "0000000098"
                                      << "0000000099"
                                      << "000000000000099"
                                      << "";
    // An empty counter is rejected with the same message as a non-numeric one rather than being
    // read as zero.
    QTest::newRow("vazio") << ""
                           << ""
                           << ""
                           << "não é um número";
    QTest::newRow("texto") << "12A"
                           << ""
                           << ""
                           << "não é um número";
}

// A row passes in one of two ways. Either the expected string comes back and no error was
// expected, or EZfErro is thrown with a message containing the expected fragment. QVERIFY2 prints
// the actual message on mismatch.
void TstEmissaoBoleto::proximoSequencial()
{
    QFETCH(QString, atual);
    QFETCH(QString, maximo);
    QFETCH(QString, proximo);
    QFETCH(QString, erro);
    try {
        QCOMPARE(fuProximoSequencial(atual, maximo), proximo);
        // This line is reached only when nothing was thrown, so a row that expects an error fails
        // here if the draw succeeded.
        QVERIFY(erro.isEmpty());
    } catch (const EZfErro& e) {
        QVERIFY2(!erro.isEmpty() && e.Mensagem().contains(erro), qPrintable(e.Mensagem()));
    }
}

// Installment 3 due 15 March 2022. The first line names the installment and the month in
// upper-case Portuguese. A carriage return follows, then the delay text, then block and lot.
void TstEmissaoBoleto::mensagemDaParcelaAtrasada()
{
    QCOMPARE(fuMensagemBoleto(3, QDate(2022, 3, 15), QStringLiteral("DIAS ATRASO 1 "),
                              QStringLiteral("5"), QStringLiteral("12")),
             QStringLiteral("REF A PARCELA 3 MARÇO 2022\rDIAS ATRASO 1 QD 5 LT 12"));
}

// The contract number is followed by the installment's last three digits, zero-padded: 7 gives
// 007, and 1234 keeps only 234.
void TstEmissaoBoleto::meuNumeroDoContrato()
{
    QCOMPARE(fuMeuNumeroBanco(QStringLiteral("1020"), 7), QStringLiteral("1020007"));
    QCOMPARE(fuMeuNumeroBanco(QStringLiteral("1020"), 1234), QStringLiteral("1020234"));
    // The boleto issued for installment 7 must store the same value the helper gives for contract
    // 1020.
    const int parcela = NovaParcela(1, 7, QStringLiteral("CURDATE() + INTERVAL 10 DAY"), 100);
    const auto emitidos = EmiteBoletos({parcela}, TModoEmissao::Normal).Emitidos;
    QCOMPARE(Boleto(emitidos[0].IdBoleto, QStringLiteral("MEU_NUMERO_BANCO")).toString(),
             QStringLiteral("1020007"));
}

// The test first issues a boleto for the first installment, then asks for both installments. The
// still-open boleto must come back for the first one instead of a second boleto being drawn.
void TstEmissaoBoleto::reaproveitaBoletoEmAberto()
{
    const int primeira = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 500);
    const int segunda = NovaParcela(1, 2, QStringLiteral("CURDATE() + INTERVAL 35 DAY"), 500);
    const auto antes = EmiteBoletos({primeira}, TModoEmissao::Normal).Emitidos;
    QCOMPARE(antes.size(), std::size_t(1));
    QVERIFY(antes[0].Novo);

    const auto emitidos = EmiteBoletos({primeira, segunda}, TModoEmissao::Normal).Emitidos;
    QCOMPARE(emitidos.size(), std::size_t(2));
    // Novo is false for the reused boleto, and its ID and nosso número are those of the first
    // issue.
    QVERIFY(!emitidos[0].Novo);
    QCOMPARE(emitidos[0].IdBoleto, antes[0].IdBoleto);
    QCOMPARE(emitidos[0].NossoNumero, antes[0].NossoNumero);
    QVERIFY(emitidos[1].Novo);
    // Two BOLETO rows and two associations in all show that the second call created nothing more
    // for the first installment.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 2);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_ASSOCIACAO")), 2);

    // Both are rendered, one document each, named by block, lot and installment.
    QTemporaryDir pasta;
    const auto arquivos =
        GerarPDFBoletos({emitidos[0].IdBoleto, emitidos[1].IdBoleto}, pasta.path());
    // Files come back in the order of the IDs given. Their names use block 5 and lot 12 of the
    // seeded contract.
    QCOMPARE(arquivos.size(), std::size_t(2));
    QCOMPARE(QFileInfo(arquivos[0]).fileName(),
             QStringLiteral("boleto_quadra_5_lote_12_parcela_1.pdf"));
    QCOMPARE(QFileInfo(arquivos[1]).fileName(),
             QStringLiteral("boleto_quadra_5_lote_12_parcela_2.pdf"));
    // A size above 1000 bytes checks only that each file holds a rendered document rather than an
    // empty write.
    for (const QString& arquivo : arquivos)
        QVERIFY(QFileInfo(arquivo).size() > 1000);
}

// The first draw is 10. It must be written back 15 digits wide to BANCO_CONFIGURACAO, even though
// the counter was stored 10 wide, and it must appear identically on the BOLETO and on the
// installment.
void TstEmissaoBoleto::contadorSempreCom15Digitos()
{
    const int parcela = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 500);
    const auto emitidos = EmiteBoletos({parcela}, TModoEmissao::Normal).Emitidos;
    QCOMPARE(emitidos[0].NossoNumero, QStringLiteral("000000000000010"));
    QCOMPARE(
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString(),
        QStringLiteral("000000000000010"));
    QCOMPARE(Boleto(emitidos[0].IdBoleto, QStringLiteral("NOSSO_NUMERO_BANCO")).toString(),
             QStringLiteral("000000000000010"));
    QCOMPARE(
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM TITULO WHERE ID = %1").arg(parcela))
            .toString(),
        QStringLiteral("000000000000010"));
}

// Installment 3 is due yesterday with value 1000 and 10 as the last argument. For a late
// installment the charges are folded into the value. The fine is 2% = 20 and one day at 0.033% is
// 0.33, so the value is 1000 + 20 + 0.33 - 10 = 1010.33.
void TstEmissaoBoleto::parcelaAtrasadaCobraMultaEJuros()
{
    const QDate hoje = fuDataServidor();
    const int parcela = NovaParcela(1, 3, QStringLiteral("CURDATE() - INTERVAL 1 DAY"), 1000, 10);
    const auto emitidos = EmiteBoletos({parcela}, TModoEmissao::Normal).Emitidos;
    const int id = emitidos[0].IdBoleto;
    const double multa = 1000 * 2.0 / 100;
    const double jurosDia = 1000 * 0.033 / 100;
    // The boleto falls due tomorrow and lasts 10 days. The charges are already in the value, so
    // its own fine percentage, daily interest and interest date stay zero or NULL.
    QCOMPARE(Boleto(id, QStringLiteral("DATE(DATA_VENCIMENTO)")).toDate(), hoje.addDays(1));
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_TITULO")).toDouble(), 1000 + multa + jurosDia - 10);
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_TOTAL")).toDouble(), 1000 + multa + jurosDia - 10);
    QCOMPARE(Boleto(id, QStringLiteral("DIAS_VALIDADE")).toInt(), 10);
    QCOMPARE(Boleto(id, QStringLiteral("PERCENTUAL_MULTA")).toDouble(), 0.0);
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_MORA_JUROS")).toDouble(), 0.0);
    QVERIFY(Boleto(id, QStringLiteral("DATA_JUROS")).isNull());
    // The message still quotes the installment's original due date, yesterday, not the new one.
    const QDate vencimento = hoje.addDays(-1);
    QCOMPARE(Boleto(id, QStringLiteral("MENSAGEM")).toString(),
             fuMensagemBoleto(3, vencimento, QStringLiteral("DIAS ATRASO 1 "), QStringLiteral("5"),
                              QStringLiteral("12")));
    // The installment records the 20.33 charged in VALOR_JUROS.
    QCOMPARE(Valor(QStringLiteral("SELECT VALOR_JUROS FROM TITULO WHERE ID = %1").arg(parcela))
                 .toDouble(),
             multa + jurosDia);
    // The fixed columns of a new boleto.
    QCOMPARE(Boleto(id, QStringLiteral("CONCAT_WS('|', ID_BANCO, ID_EMPRESA, ID_CLIENTE, "
                                       "ID_BOLETO_SITUACAO, ENVIADO_BANCO, BOLETO_EMITIDO, "
                                       "USUARIO_CADASTRO, CARTEIRA, NOME_SACADO, CPF_CNPJ, UF, "
                                       "CEP, VALOR_ABATIMENTO)"))
                 .toString(),
             QStringLiteral("104|1|1|1|0|1|1|RG|Maria da Silva|52998224725|MG|38400100|0"));
    // DATA_EMISSAO is compared by day only.
    QCOMPARE(Boleto(id, QStringLiteral("DATE(DATA_EMISSAO)")).toDate(), hoje);
}

// An installment due today is not yet late. The date is kept and the charges go to the bank as
// rules instead: a 2% fine and 0.33 a day from today. The value is 1000 - 25 = 975 with 30 days of
// validity, and nothing is added to the installment's VALOR_JUROS.
void TstEmissaoBoleto::parcelaQueVenceHoje()
{
    const QDate hoje = fuDataServidor();
    const int parcela = NovaParcela(1, 4, QStringLiteral("CURDATE()"), 1000, 25);
    const int id = EmiteBoletos({parcela}, TModoEmissao::Normal).Emitidos[0].IdBoleto;
    QCOMPARE(Boleto(id, QStringLiteral("DATE(DATA_VENCIMENTO)")).toDate(), hoje);
    QCOMPARE(Boleto(id, QStringLiteral("DATE(DATA_JUROS)")).toDate(), hoje);
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_MORA_JUROS")).toDouble(), 1000 * 0.033 / 100);
    QCOMPARE(Boleto(id, QStringLiteral("PERCENTUAL_MULTA")).toDouble(), 2.0);
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_TITULO")).toDouble(), 975.0);
    QCOMPARE(Boleto(id, QStringLiteral("DIAS_VALIDADE")).toInt(), 30);
    QCOMPARE(Valor(QStringLiteral("SELECT VALOR_JUROS FROM TITULO WHERE ID = %1").arg(parcela))
                 .toDouble(),
             0.0);
}

// Two negotiation cases, one due in 20 days and one 40 days late. They differ only in fine,
// interest date and validity.
void TstEmissaoBoleto::negociacao_data()
{
    QTest::addColumn<QString>("vencimento");
    QTest::addColumn<double>("multa");
    QTest::addColumn<bool>("comDataJuros");
    QTest::addColumn<int>("validade");
    QTest::newRow("a vencer") << "CURDATE() + INTERVAL 20 DAY" << 2.0 << true << 30;
    QTest::newRow("atrasada") << "CURDATE() - INTERVAL 40 DAY" << 0.0 << false << 10;
}

// Both negotiation boletos fall due tomorrow at the plain 800 with no daily interest. The 50
// passed as the last argument is not deducted, unlike the normal issue where 1000 - 25 gave 975.
// The installment not yet due keeps a 2% fine from tomorrow and 30 days; the late one gets no fine
// and 10 days.
void TstEmissaoBoleto::negociacao()
{
    QFETCH(QString, vencimento);
    QFETCH(double, multa);
    QFETCH(bool, comDataJuros);
    QFETCH(int, validade);
    const QDate amanha = fuDataServidor().addDays(1);
    const int parcela = NovaParcela(1, 5, vencimento, 800, 50);
    const int id = EmiteBoletos({parcela}, TModoEmissao::Negociacao).Emitidos[0].IdBoleto;
    QCOMPARE(Boleto(id, QStringLiteral("DATE(DATA_VENCIMENTO)")).toDate(), amanha);
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_TITULO")).toDouble(), 800.0);
    QCOMPARE(Boleto(id, QStringLiteral("VALOR_MORA_JUROS")).toDouble(), 0.0);
    QCOMPARE(Boleto(id, QStringLiteral("PERCENTUAL_MULTA")).toDouble(), multa);
    QCOMPARE(Boleto(id, QStringLiteral("DATE(DATA_JUROS)")).toDate(),
             comDataJuros ? amanha : QDate());
    QCOMPARE(Boleto(id, QStringLiteral("DIAS_VALIDADE")).toInt(), validade);
    // The message is checked only for the negotiation marker with block and lot.
    QVERIFY(Boleto(id, QStringLiteral("MENSAGEM"))
                .toString()
                .contains(QStringLiteral("NEGOCIAÇÃO QD 5 LT 12")));
    QCOMPARE(Valor(QStringLiteral("SELECT VALOR_JUROS FROM TITULO WHERE ID = %1").arg(parcela))
                 .toDouble(),
             0.0);
}

// With the counter and maximum both at 50, the draw fails. No row is written, the installment gets
// no nosso número, and the counter stays 0000000050.
void TstEmissaoBoleto::contadorNoMaximoNaoGravaNada()
{
    ExecutaSQL(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET SEQUENCIAL_NOSSO_NUMERO = '0000000050', "
                       "SEQUENCIAL_NOSSO_NUMERO_MAX = '50' WHERE ID = 1"));
    const int parcela = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 500);
    QVERIFY_THROWS_EXCEPTION(EZfErro, EmiteBoletos({parcela}, TModoEmissao::Normal));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 0);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_ASSOCIACAO")), 0);
    QVERIFY(
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM TITULO WHERE ID = %1").arg(parcela))
            .isNull());
    QCOMPARE(
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString(),
        QStringLiteral("0000000050"));
    // EmTransacao must be false after the exception, so a failed issue cannot leave a transaction
    // open for later work.
    QVERIFY(!DMPrincipal->EmTransacao());
}

// A trigger makes only the second installment's association insert fail. The expected state shows
// each boleto is committed on its own: the first survives whole, while the second's BOLETO row and
// its drawn number 11 are undone, leaving the counter at 10.
void TstEmissaoBoleto::falhaNoMeioNaoDeixaNada()
{
    const int primeira = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 500);
    const int segunda = NovaParcela(1, 2, QStringLiteral("CURDATE() + INTERVAL 35 DAY"), 500);
    // The association of the second boleto fails after its BOLETO row and its number.
    ExecutaSQL(
        QStringLiteral("CREATE TRIGGER FALHA_ASSOCIACAO BEFORE INSERT ON BOLETO_ASSOCIACAO "
                       "FOR EACH ROW BEGIN IF NEW.ID_TITULO = %1 THEN SIGNAL SQLSTATE '45000' "
                       "SET MESSAGE_TEXT = 'falha forçada'; END IF; END")
            .arg(segunda));
    // QFAIL fails the test if EmiteBoletos returns normally. The caught message must carry the
    // trigger's text.
    try {
        EmiteBoletos({primeira, segunda}, TModoEmissao::Normal);
        QFAIL("a falha não parou a emissão");
    } catch (const EZfErro& e) {
        QVERIFY2(e.Mensagem().contains(QStringLiteral("falha forçada")), qPrintable(e.Mensagem()));
    }
    // The first boleto stays whole; of the second nothing stays.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_ASSOCIACAO")), 1);
    QCOMPARE(
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString(),
        QStringLiteral("000000000000010"));
    QVERIFY(
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM TITULO WHERE ID = %1").arg(segunda))
            .isNull());
    QVERIFY(!DMPrincipal->EmTransacao());
}

void TstEmissaoBoleto::conflitoDeGravacaoRepeteOBoleto()
{
    const int primeira = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 500);
    const int segunda = NovaParcela(1, 2, QStringLiteral("CURDATE() + INTERVAL 35 DAY"), 500);
    // The server refuses the second boleto's association once as a write
    // conflict (error 1213), after its number was drawn and its row written.
    ExecutaSQL(QStringLiteral("SET @conflito_emissao = NULL"));
    // The user variable belongs to this connection's session, and the trigger sees it, as the
    // read-back below shows. Clearing it first makes the trigger fire exactly once, and reading it
    // afterwards proves the conflict really happened.
    ExecutaSQL(
        QStringLiteral("CREATE TRIGGER CONFLITO_ASSOCIACAO BEFORE INSERT ON BOLETO_ASSOCIACAO "
                       "FOR EACH ROW BEGIN IF NEW.ID_TITULO = %1 AND @conflito_emissao IS NULL "
                       "THEN SET @conflito_emissao = 1; SIGNAL SQLSTATE '40001' SET "
                       "MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found'; END IF; END")
            .arg(segunda));
    // The first try for the second installment draws 11, writes its row, then hits the simulated
    // deadlock. The whole boleto is undone and redone, so it gets 11 again and the counter ends at
    // 11, not 12.
    const auto emitidos = EmiteBoletos({primeira, segunda}, TModoEmissao::Normal).Emitidos;
    QCOMPARE(Valor(QStringLiteral("SELECT @conflito_emissao")).toInt(), 1);

    // The second boleto was issued whole on the second try, with the next number.
    QCOMPARE(emitidos.size(), std::size_t(2));
    QCOMPARE(emitidos[0].NossoNumero, QStringLiteral("000000000000010"));
    QCOMPARE(emitidos[1].NossoNumero, QStringLiteral("000000000000011"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 2);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_ASSOCIACAO")), 2);
    QCOMPARE(
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString(),
        QStringLiteral("000000000000011"));
    QCOMPARE(
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM TITULO WHERE ID = %1").arg(segunda))
            .toString(),
        QStringLiteral("000000000000011"));
    QVERIFY(!DMPrincipal->EmTransacao());
}

// After EntraComo(2, 2), issuance uses the other configuration, whose first draw is
// 500000000000001. Company 1's counter stays 0000000009.
void TstEmissaoBoleto::cadaEmpresaUsaSuaConfiguracao()
{
    EntraComo(2, 2);
    const int parcela = NovaParcela(2, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 300);
    QCOMPARE(EmiteBoletos({parcela}, TModoEmissao::Normal).Emitidos[0].NossoNumero,
             QStringLiteral("500000000000001"));
    QCOMPARE(
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString(),
        QStringLiteral("0000000009"));
    // Another company's installment is not issued: for this company it does not exist.
    const int alheia = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 300);
    // A refused installment comes back in Recusadas instead of being thrown. One outside the
    // current company is reported as deleted, and the single BOLETO row stays the only one.
    const TEmissao emissao = EmiteBoletos({alheia}, TModoEmissao::Normal);
    QVERIFY(emissao.Emitidos.empty());
    QCOMPARE(emissao.Recusadas.size(), std::size_t(1));
    QCOMPARE(emissao.Recusadas[0].Motivo, QStringLiteral("foi excluída"));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 1);
}

// An empty list is rejected before the bank configuration is consulted. With ID_BANCO cleared, a
// real installment fails with the configuration message. Neither attempt writes a BOLETO row.
void TstEmissaoBoleto::semConfiguracaoNemParcela()
{
    const int parcela = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 5 DAY"), 500);
    try {
        EmiteBoletos({}, TModoEmissao::Normal);
        QFAIL("emitiu sem parcelas");
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(), QStringLiteral("Nenhuma parcela selecionada!"));
    }
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET ID_BANCO = NULL WHERE ID = 1"));
    try {
        EmiteBoletos({parcela}, TModoEmissao::Normal);
        QFAIL("emitiu sem configuração");
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(),
                 QStringLiteral("É necessário configurar o Banco para geração do boleto!"));
    }
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 0);
}

// "Marcar Todos" + "Gerar Boleto" over a lot with paid, cancelled or deleted
// installments: only the open one gets a boleto; the others are named and
// nothing of theirs changes (no boleto, no fine or interest, no nosso número),
// even when a boleto of theirs was left open.
void TstEmissaoBoleto::soParcelaEmAbertoRecebeBoleto_data()
{
    // The columns are the SET clause applied to the closed installment (empty means the row is
    // deleted), and whether a boleto is issued for it first. Then come the installment number
    // Recusadas must report (0 once the row is gone) and the expected reason.
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("comBoletoAberto");
    QTest::addColumn<int>("parcela");
    QTest::addColumn<QString>("motivo");
    const QString paga = QStringLiteral(
        "ID_TITULO_SITUACAO = 2, DATA_BAIXA = CURDATE() - INTERVAL 2 DAY, VALOR_PAGO = 500");
    QTest::newRow("paga") << paga << false << 5 << "já está paga";
    QTest::newRow("paga com o boleto ainda aberto") << paga << true << 5 << "já está paga";
    QTest::newRow("paga manualmente")
        << "ID_TITULO_SITUACAO = 5, DATA_BAIXA = CURDATE(), VALOR_PAGO = 500" << false << 5
        << "já está paga";
    QTest::newRow("cancelada") << "ID_TITULO_SITUACAO = 3, DATA_CANCELAMENTO = CURDATE()" << true
                               << 5 << "está cancelada";
    // A deleted installment has no number left, so parcela is 0 and the checks that read its row
    // are skipped.
    QTest::newRow("excluída") << "" << false << 0 << "foi excluída";
}

void TstEmissaoBoleto::soParcelaEmAbertoRecebeBoleto()
{
    QFETCH(QString, estado);
    QFETCH(bool, comBoletoAberto);
    QFETCH(int, parcela);
    QFETCH(QString, motivo);
    // Both overdue: a new boleto would charge fine and interest.
    const int fechada = NovaParcela(1, 5, QStringLiteral("CURDATE() - INTERVAL 10 DAY"), 500);
    // Installment 6 stays open and must get the only boleto; installment 5 is the one closed
    // below.
    const int aberta = NovaParcela(1, 6, QStringLiteral("CURDATE() - INTERVAL 10 DAY"), 500);
    // This boleto is issued while installment 5 is still open, so the open boleto exists before
    // its state changes.
    if (comBoletoAberto)
        EmiteBoletos({fechada}, TModoEmissao::Normal);
    if (estado.isEmpty())
        ExecutaSQL(QStringLiteral("DELETE FROM TITULO WHERE ID = %1").arg(fechada));
    else
        ExecutaSQL(QStringLiteral("UPDATE TITULO SET %1 WHERE ID = %2").arg(estado).arg(fechada));
    // A snapshot of status, charges, nosso número, payment and settlement date, compared after the
    // issue to show the refused installment was untouched.
    const QString linha = QStringLiteral("SELECT CONCAT_WS('|', ID_TITULO_SITUACAO, VALOR_JUROS, "
                                         "NOSSO_NUMERO_BANCO, VALOR_PAGO, DATA_BAIXA) FROM TITULO "
                                         "WHERE ID = %1")
                              .arg(fechada);
    // Skipped for the deleted row, which has nothing to read.
    const QVariant antes = parcela ? Valor(linha) : QVariant();
    const int boletos = Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO"));

    const TEmissao emissao = EmiteBoletos({fechada, aberta}, TModoEmissao::Normal);
    // Exactly one new boleto, for installment 6, and one refusal naming installment 5 and its
    // reason.
    QCOMPARE(emissao.Emitidos.size(), std::size_t(1));
    QCOMPARE(emissao.Emitidos[0].IdTitulo, aberta);
    QVERIFY(emissao.Emitidos[0].Novo);
    QCOMPARE(emissao.Recusadas.size(), std::size_t(1));
    QCOMPARE(emissao.Recusadas[0].IdTitulo, fechada);
    QCOMPARE(emissao.Recusadas[0].Parcela, parcela);
    QCOMPARE(emissao.Recusadas[0].Motivo, motivo);
    if (parcela)
        QCOMPARE(emissao.Recusadas[0].Texto(), QStringLiteral("Parcela 5 %1.").arg(motivo));

    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), boletos + 1);
    // An association exists only where a boleto was issued before the state change and the row
    // remains. The refusal must leave it in place.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_ASSOCIACAO WHERE ID_TITULO = %1")
                       .arg(fechada)),
             comBoletoAberto && parcela ? 1 : 0);
    if (parcela)
        QCOMPARE(Valor(linha), antes);
    QVERIFY(!DMPrincipal->EmTransacao());
}

void TstEmissaoBoleto::semEnderecoDoPagadorNaoEmite_data()
{
    // The columns are the SET clause on client 1, and the missing items the refusal must list,
    // joined with commas and "e".
    QTest::addColumn<QString>("cadastro");
    QTest::addColumn<QString>("faltas");
    QTest::newRow("sem rua") << "ENDERECO = NULL"
                             << "rua";
    QTest::newRow("rua em branco e sem CEP") << "ENDERECO = '  ', CEP = NULL"
                                             << "rua e CEP";
    // A CEP of all zeros, or one with fewer than eight digits, counts as missing like a NULL one.
    QTest::newRow("CEP de zeros") << "CEP = '00000000'"
                                  << "CEP";
    QTest::newRow("CEP incompleto") << "CEP = '38400'"
                                    << "CEP";
    QTest::newRow("sem cidade nem UF") << "CIDADE = '', CODIGO_CEP_UF = NULL"
                                       << "cidade e UF";
    QTest::newRow("nada") << "ENDERECO = NULL, CIDADE = NULL, CODIGO_CEP_UF = NULL, CEP = NULL"
                          << "rua, cidade, UF e CEP";
    // Control row: with a complete address, the same installment is issued.
    QTest::newRow("completo") << "CEP = '38400100'"
                              << "";
}

// The payer's street, city, UF and CEP go into every registered boleto: without them the
// installment is refused, named with the client and what is missing, and nothing is drawn or
// written; the other installments get theirs.
void TstEmissaoBoleto::semEnderecoDoPagadorNaoEmite()
{
    QFETCH(QString, cadastro);
    QFETCH(QString, faltas);
    // Client 1 is the payer of the installment created here, as the refusal text naming Maria da
    // Silva shows.
    ExecutaSQL(QStringLiteral("UPDATE CLIENTE SET %1 WHERE ID = 1").arg(cadastro));
    const int parcela = NovaParcela(1, 4, QStringLiteral("CURDATE() + INTERVAL 10 DAY"), 300);
    const QString contador =
        QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1");
    // The counter is read before and compared after, to show no number was drawn for the refused
    // installment.
    const QVariant antes = Valor(contador);

    const TEmissao emissao = EmiteBoletos({parcela}, TModoEmissao::Normal);
    // The control row ends here; the rest checks the refusal.
    if (faltas.isEmpty()) {
        QCOMPARE(emissao.Emitidos.size(), std::size_t(1));
        QVERIFY(emissao.Recusadas.empty());
        return;
    }
    QVERIFY(emissao.Emitidos.empty());
    QCOMPARE(emissao.Recusadas.size(), std::size_t(1));
    QCOMPARE(emissao.Recusadas[0].Texto(),
             QStringLiteral("Parcela 4 fica sem boleto: o cadastro do cliente Maria da Silva não "
                            "tem %1, que o banco exige no boleto registrado.")
                 .arg(faltas));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 0);
    QCOMPARE(Valor(contador), antes);
    QVERIFY(
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM TITULO WHERE ID = %1").arg(parcela))
            .isNull());
}

QTEST_MAIN(TstEmissaoBoleto)
#include "tst_emissao_boleto.moc"
