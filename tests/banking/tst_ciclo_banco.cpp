// The boleto's life at the bank on the real database: registrations and
// instructions sent in one remittance, read back at Caixa's positions, and
// the bank's answers (return files built at the manuals' positions) moving
// the bank state: entry confirmed or rejected, write-off requested by a
// transfer and confirmed, due-date change confirmed.
#include "banking/UDmRemessaBancaria.h"
#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfEmissaoBoleto.h"
#include "banking/ZfProgressoRetorno.h"
#include "banking/ZfRetornoBaixa.h"
#include "banking/ZfRetornoLeitura.h"
#include "base/ZfException.h"
#include "collection/CobBanco.h"
#include "collection/CobBoleto.h"
#include "collection/CobCaixaRetorno.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "sales/UFrmTransferenciaLote.h"
#include "tests/banking/BancoTeste.h"
#include "tests/banking/RetornoFixture.h"
#include "tests/collection/CobRetornoFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <array>
#include <map>

using BancoTeste::EntraComo;
using BancoTeste::NovaParcela;

namespace {

// A progress sink whose four overrides all do nothing, so Retorno can hand GravaRetornos a
// progress object without any screen feedback.
class TProgressoMudo : public TProgressoRetorno
{
public:
    void Inicia(int) override {}
    void Geral(const QString&) override {}
    void Titulos(const QString&, int) override {}
    void Titulo() override {}
};

// Reads the single result of a query as an integer, either a count or an id or code read from one
// row.
int Numero(const QString& sql)
{
    return BancoTeste::Conta(sql);
}

// Reads the single result of a query as text, used for instruction type and situation letters and
// for stored reasons.
QString Texto(const QString& sql)
{
    return BancoTeste::Valor(sql).toString();
}

// COALESCE turns a null ESTADO_BANCO into 0, so a boleto that has never gone out in a remittance
// compares equal to 0, both right after emission and after being cancelled unsent.
int Estado(int boleto)
{
    return Numero(
        QStringLiteral("SELECT COALESCE(ESTADO_BANCO, 0) FROM BOLETO WHERE ID_BOLETO = %1")
            .arg(boleto));
}

// Normalises the stored nosso número through fuNossoNumero15, so it matches the 15-character field
// LeRemessa cuts from a remittance and can be placed in return events and used as a map key.
std::string NossoDe(int boleto)
{
    return fuNossoNumero15(Texto(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM BOLETO WHERE "
                                                "ID_BOLETO = %1")
                                     .arg(boleto)))
        .toStdString();
}

// One title of a remittance as Caixa reads it: segment P of CNAB 240 (C004 at
// 16-17, nosso número at 43-57, due date at 78-85, value at 86-100) or the
// CNAB 400 detail (NE017 at 109-110, nosso número at 59-73, due date at
// 121-126, value at 127-139).
struct TTituloLido
{
    // Two-digit movement code; it is the key that TipoDoMovimento parses.
    std::string Movimento;
    std::string NossoNumero;
    // Eight digits in CNAB 240 (ddMMyyyy) and six in CNAB 400 (ddMMyy), which is why the due-date
    // test formats the expected date by layout.
    std::string Vencimento;
    // Digits with two implied decimals, 15 wide in CNAB 240 and 13 in CNAB 400; for example 250.00
    // reads as 000000000025000.
    std::string Valor;
    // Left empty for CNAB 400 records, which carry no such field here.
    std::string Emissao; // CNAB 240 P 61-62 (C009)
};

// Returns an empty vector if the file cannot be opened, so callers fail on the size comparison
// instead of reading a missing title. Only CNAB 240 segment P records (type 3 at 8, segment P at
// 14) and CNAB 400 detail records (type 1 at 1) are kept; headers, trailers and other segments are
// skipped. Positions are 1-based, as in the manuals.
std::vector<TTituloLido> LeRemessa(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    std::vector<TTituloLido> titulos;
    std::size_t numero = 0;
    // The line is taken by value so the trailing '\r' of a CRLF file can be chopped; otherwise a
    // 240-character record would measure 241 and be skipped. The empty piece after the final
    // newline matches neither length and is ignored.
    for (QByteArray linha : arquivo.readAll().split('\n')) {
        // Line numbers start at 1 and are passed to TCobRegistroRetorno with each record.
        ++numero;
        if (linha.endsWith('\r'))
            linha.chop(1);
        const std::string texto = linha.toStdString();
        const TCobRegistroRetorno r(texto, numero);
        if (r.Tamanho() == 240 && r.Texto(8, 1) == "3" && r.Texto(14, 1) == "P")
            titulos.push_back(
                {r.Texto(16, 2), r.Texto(43, 15), r.Texto(78, 8), r.Texto(86, 15), r.Texto(61, 2)});
        else if (r.Tamanho() == 400 && r.Texto(1, 1) == "1")
            titulos.push_back({r.Texto(109, 2), r.Texto(59, 15), r.Texto(121, 6), r.Texto(127, 13),
                               std::string()});
    }
    return titulos;
}

// The engine's reading of a remittance movement code of the layout.
TCobTipoOcorrencia TipoDoMovimento(const std::string& codigo, TCobLayoutRemessa layout)
{
    // Builds an empty Caixa boleto with the given layout only to reach the bank class's mapping
    // from movement code to remittance type. std::stoi throws on a non-numeric code, so an empty
    // Movimento must not reach this.
    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LayoutRemessa = layout;
    return boleto.Banco().BancoClass().CodOcorrenciaToTipoRemessa(std::stoi(codigo));
}

// A CNAB 240 event with the reason at T 214-215 (C047 A).
std::vector<std::string> Evento240ComMotivo(const std::string& codigo, const std::string& nosso,
                                            const std::string& motivo)
{
    // The reason is padded with eight zeros so only the first reason slot of the field carries a
    // code, as in "46" followed by "00000000". The U segment repeats the movement code and carries
    // a fixed date at 138.
    return {SegmentoT({{16, codigo}, {42, nosso}, {214, motivo + "00000000"}}),
            SegmentoU({{16, codigo}, {138, "12032026"}})};
}

// A CNAB 400 return of the company's account; each detail: code at 109,
// nosso número at 59, reason at 80-82 (NE032).
std::string Arquivo400(const std::vector<std::array<std::string, 3>>& eventos)
{
    // Each detail starts from a fresh copy of the company's beneficiary fields and then adds the
    // nosso número, code and reason; the header and trailer wrap the details. Reasons are given in
    // three digits, as in "082", to fill 80-82.
    std::vector<std::string> registros{Header400DaEmpresa()};
    for (const auto& [codigo, nosso, motivo] : eventos) {
        std::vector<TCampo> campos = Beneficiario400DaEmpresa;
        campos.insert(campos.end(), {{59, nosso}, {109, codigo}, {80, motivo}});
        registros.push_back(Detalhe400(campos));
    }
    registros.push_back(Trailer400());
    return Arquivo(registros);
}

} // namespace

// Each slot starts on the database that init prepares, so boletos, instructions and return file
// numbers from one test never affect another.
class TstCicloBanco : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registers the framework, the query interface and the sales screens once, before any slot;
    // the transfer test needs the lot dialogs registered to open them.
    void initTestCase();
    void init();
    void registroConfirmadoERejeitado_data();
    void registroConfirmadoERejeitado();
    void rejeitadoReenviado();
    void baixaPelaTransferenciaEnviadaEConfirmada();
    void alteracaoDeVencimentoEnviadaEConfirmada_data();
    void alteracaoDeVencimentoEnviadaEConfirmada();
    void valorAlteradoNoCnab400PedeBaixa();
    void canceladoSemEnvioNaoGeraInstrucao();
    void parcelaPagaPorOutroMeioPedeBaixa();
    void remessaComRegistrosEInstrucoes_data();
    void remessaComRegistrosEInstrucoes();

private:
    // Boletos of new installments of lot 1, due in 20 days.
    std::vector<int> Emite(const QList<double>& valores);
    TRemessaGerada Remessa();
    TResumoArquivoRetorno Retorno(const std::string& bytes);
    void Layout(const QString& tipo);
    // A new folder for each test, holding both the remittances (through CAMINHO_REMESSA) and the
    // return files written by Retorno. Resetting the pointer in init deletes the previous folder.
    std::unique_ptr<QTemporaryDir> m_pasta;
    // Numbers the return files RET1.RET, RET2.RET and so on, so several returns in one test never
    // overwrite each other.
    int m_retornos = 0;
};

void TstCicloBanco::initTestCase()
{
    InstalaFramework();
    InstalaInterfaceQuery();
    RegistraTelasVendas();
}

// Prepares the database for this test and then points the remittance path at the new folder; this
// must run after Prepara, which sets up BANCO_CONFIGURACAO.
void TstCicloBanco::init()
{
    BancoTeste::Prepara(QStringLiteral("tst_ciclo_banco"));
    m_pasta = std::make_unique<QTemporaryDir>();
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(m_pasta->path())));
}

// Changes the configured layout; the data-driven tests call it before Emite so that both emission
// and remittance use the row's layout.
void TstCicloBanco::Layout(const QString& tipo)
{
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(tipo)));
}

// Numbering starts from the current TITULO count, so new installments continue it: with 5 titles
// present, Emite({100, 200}) creates numbers 6 and 7. The boleto ids come back in the order
// EmiteBoletos reports them, and the tests index them in the order of valores.
std::vector<int> TstCicloBanco::Emite(const QList<double>& valores)
{
    std::vector<int> parcelas;
    int numero = Numero(QStringLiteral("SELECT COUNT(*) FROM TITULO"));
    for (const double valor : valores)
        parcelas.push_back(
            NovaParcela(1, ++numero, QStringLiteral("CURDATE() + INTERVAL 20 DAY"), valor));
    std::vector<int> boletos;
    for (const TBoletoEmitido& emitido : EmiteBoletos(parcelas, TModoEmissao::Normal).Emitidos)
        boletos.push_back(emitido.IdBoleto);
    return boletos;
}

// Opens the pending boletos and instructions and generates one file from them. With nothing
// pending it throws EZfErro, as canceladoSemEnvioNaoGeraInstrucao expects.
TRemessaGerada TstCicloBanco::Remessa()
{
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    return dm.GerarArquivoRemessa(*dm.QuBoleto);
}

// Writes the bytes to a new file in the test folder, reads it and records it inside one bank
// transaction. If the file cannot be written, or GravaRetornos yields no summary, an empty summary
// is returned and the state checks that follow fail.
TResumoArquivoRetorno TstCicloBanco::Retorno(const std::string& bytes)
{
    const QString caminho =
        QDir(m_pasta->path()).filePath(QStringLiteral("RET%1.RET").arg(++m_retornos));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return {};
    arquivo.write(bytes.data(), qint64(bytes.size()));
    arquivo.close();
    const TArquivoRetornoLido lido = LeArquivoRetorno(
        caminho, QStringLiteral("CNAB240"), QStringLiteral("J"), QStringLiteral("47182935000108"));
    TProgressoMudo progresso;
    std::vector<TResumoArquivoRetorno> resumos;
    ExecutaTransacaoBanco([&] {
        resumos = GravaRetornos({lido}, TParametrosRetorno{"104", 2, 1, 1}, progresso);
    });
    return resumos.empty() ? TResumoArquivoRetorno{} : resumos.front();
}

// Each row pairs a layout with the manual's description of the rejection reason the test sends;
// that text must appear both in the refusal message and in the stored MOTIVOS.
void TstCicloBanco::registroConfirmadoERejeitado_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("CNAB 240: 02 confirmada, 03 rejeitada")
        << "CNAB240"
        << "46 Tipo/Número de Inscrição do Pagador Inválidos";
    QTest::newRow("CNAB 400: 01 confirmada, 99 rejeitada") << "CNAB400"
                                                           << "82 CNPJ/CPF do Pagador Inválido";
}

// Traces one remittance of two boletos (state 0, then Enviado for both), followed by one return in
// which the bank confirms the first (02 or 01) and rejects the second (03 with 46, or 99 with
// 082). Only the bank state moves: the rejected boleto gets exactly two history rows, one for the
// sending and one for the refusal.
void TstCicloBanco::registroConfirmadoERejeitado()
{
    QFETCH(QString, layout);
    QFETCH(QString, motivo);
    Layout(layout);
    const std::vector<int> boletos = Emite({100, 200});
    QCOMPARE(Estado(boletos[0]), 0);
    const TRemessaGerada remessa = Remessa();
    QCOMPARE(remessa.Boletos, 2);
    QCOMPARE(Estado(boletos[0]), EstadoBanco::Enviado);
    QCOMPARE(Estado(boletos[1]), EstadoBanco::Enviado);

    const std::string confirmado = NossoDe(boletos[0]), rejeitado = NossoDe(boletos[1]);
    // The rejection reason is 46 in CNAB 240 and 082 in CNAB 400, matching the data row's
    // description.
    const TResumoArquivoRetorno resumo =
        layout == QLatin1String("CNAB240")
            ? Retorno(Arquivo240({Evento240ComMotivo("02", confirmado, "00"),
                                  Evento240ComMotivo("03", rejeitado, "46")}))
            : Retorno(Arquivo400({{{"01", confirmado, "000"}, {"99", rejeitado, "082"}}}));
    QCOMPARE(Estado(boletos[0]), EstadoBanco::Registrado);
    QCOMPARE(Estado(boletos[1]), EstadoBanco::Rejeitado);
    // The clerk reads the refusal with the manual's description of the reason.
    QCOMPARE(resumo.RecusasDoBanco.size(), 1);
    QVERIFY2(resumo.RecusasDoBanco[0].contains(motivo), qPrintable(resumo.RecusasDoBanco[0]));
    QVERIFY(resumo.RecusasDoBanco[0].contains(QString::fromStdString(rejeitado)));
    // History: sent, then the bank's answer with its reasons.
    QCOMPARE(Numero(QStringLiteral("SELECT COUNT(*) FROM BOLETO_EVENTO_BANCO WHERE ID_BOLETO = %1")
                        .arg(boletos[1])),
             2);
    QCOMPARE(Texto(QStringLiteral("SELECT MOTIVOS FROM BOLETO_EVENTO_BANCO WHERE ID_BOLETO = %1 "
                                  "AND ESTADO_BANCO = 3")
                       .arg(boletos[1])),
             motivo);
    // The situation is the office's: both stay open.
    QCOMPARE(Numero(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO_SITUACAO = 1")), 2);
}

// After a rejection the registration can be queued again with ReenviaRegistro. The second
// remittance is checked for the client's corrected name in upper case, showing that the record is
// rebuilt from current client data. Once the boleto is confirmed, a resend throws.
void TstCicloBanco::rejeitadoReenviado()
{
    const std::vector<int> boletos = Emite({100});
    Remessa();
    Retorno(Arquivo240({Evento240ComMotivo("03", NossoDe(boletos[0]), "46")}));
    QCOMPARE(Estado(boletos[0]), EstadoBanco::Rejeitado);
    // The clerk fixes the client's document and sends the registration again.
    ExecutaSQL(QStringLiteral("UPDATE CLIENTE SET NOME = 'Maria da Silva Corrigida' WHERE ID = 1"));
    ExecutaTransacaoBanco([&] { ReenviaRegistro(boletos[0]); });
    const TRemessaGerada segunda = Remessa();
    QCOMPARE(segunda.Boletos, 1);
    QCOMPARE(Estado(boletos[0]), EstadoBanco::Enviado);
    QFile arquivo(segunda.Arquivo);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QVERIFY(arquivo.readAll().contains("MARIA DA SILVA CORRIGIDA"));
    // A registered boleto is not sent again.
    Retorno(Arquivo240({Evento240ComMotivo("02", NossoDe(boletos[0]), "00")}));
    // ReenviaRegistro refuses a boleto in the Registrado state, which the preceding 02 return has
    // just produced.
    QVERIFY_THROWS_EXCEPTION(EZfErro, ExecutaTransacaoBanco([&] { ReenviaRegistro(boletos[0]); }));
}

void TstCicloBanco::baixaPelaTransferenciaEnviadaEConfirmada()
{
    // Client 3 is the transfer's target; it must exist before the dialog assigns it.
    ExecutaSQL(QStringLiteral("INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) "
                              "VALUES (3, 'F', '39053344705', 'Roberto Novo Dono', 1)"));
    const std::vector<int> boletos = Emite({100});
    Remessa();
    const std::string nosso = NossoDe(boletos[0]);
    Retorno(Arquivo240({Evento240ComMotivo("02", nosso, "00")}));
    QCOMPARE(Estado(boletos[0]), EstadoBanco::Registrado);
    // Emitted after the first remittance, so this boleto is never sent and its state stays null.
    const int naoEnviado = Emite({150})[0];

    // The lot passes to another client in its dialog, as the clerk does it.
    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("1020")});
    tela.AcPesquisar->trigger();
    // Answers Yes to every message box and records its text, so the count below shows what was
    // asked.
    TFechaMensagens mensagens(QMessageBox::Yes);
    // The handlers are registered before AcAlterar opens the modal edit dialog. Inside it the
    // transfer handler is registered before btTransferencia opens the transfer dialog, which sets
    // client 3 and transfers; the edit dialog is then cancelled.
    QuandoAbrir<TFrmLoteEdit>([&](TFrmLoteEdit* d) {
        QuandoAbrir<TFrmTransferenciaLote>([&](TFrmTransferenciaLote* t) {
            DmLote->QuTransferencia->FieldByName(QStringLiteral("ID_CLIENTE")).SetValue(3);
            t->btTransferir->click();
        });
        d->btTransferencia->click();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    // Only the transfer's own confirmation was asked.
    QCOMPARE(mensagens.Textos().size(), 1);
    QVERIFY2(mensagens.Textos()[0].startsWith(QStringLiteral("Confirma a transferência do lote?")),
             qPrintable(mensagens.Textos()[0]));

    // The registered boleto waits for its write-off; the one never sent is only cancelled.
    QCOMPARE(Estado(boletos[0]), EstadoBanco::BaixaSolicitada);
    QCOMPARE(Numero(QStringLiteral("SELECT ID_BOLETO_SITUACAO FROM BOLETO WHERE ID_BOLETO = %1")
                        .arg(naoEnviado)),
             3);
    QCOMPARE(Estado(naoEnviado), 0);
    // Only the registered boleto generates an instruction; the unsent one is cancelled locally.
    QCOMPARE(Numero(QStringLiteral("SELECT COUNT(*) FROM BOLETO_INSTRUCAO")), 1);

    // A remittance with no registrations but one write-off instruction still produces a file; the
    // instruction moves to situation E when sent and to C once the bank's 09 arrives.
    const TRemessaGerada remessa = Remessa();
    QCOMPARE(remessa.Boletos, 0);
    QCOMPARE(remessa.Instrucoes, 1);
    const std::vector<TTituloLido> lidos = LeRemessa(remessa.Arquivo);
    QCOMPARE(int(lidos.size()), 1);
    QCOMPARE(lidos[0].Movimento, std::string("02"));
    QCOMPARE(lidos[0].NossoNumero, nosso);
    QCOMPARE(Texto(QStringLiteral("SELECT SITUACAO FROM BOLETO_INSTRUCAO")), QStringLiteral("E"));

    // CNAB 240 09 "Baixa" (C044) confirms it.
    Retorno(Arquivo240({Evento240("09", nosso, "1020001", Valor15(0))}));
    QCOMPARE(Estado(boletos[0]), EstadoBanco::Baixado);
    QCOMPARE(Texto(QStringLiteral("SELECT SITUACAO FROM BOLETO_INSTRUCAO")), QStringLiteral("C"));
}

// In CNAB 240 the due-date change is sent as 06 and confirmed by 14; in CNAB 400 the same code,
// 05, serves both ways.
void TstCicloBanco::alteracaoDeVencimentoEnviadaEConfirmada_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("movimento");
    QTest::addColumn<QString>("confirmacao");
    QTest::newRow("CNAB 240: 06, confirmada por 14") << "CNAB240"
                                                     << "06"
                                                     << "14";
    QTest::newRow("CNAB 400: 05, confirmada por 05") << "CNAB400"
                                                     << "05"
                                                     << "05";
}

void TstCicloBanco::alteracaoDeVencimentoEnviadaEConfirmada()
{
    QFETCH(QString, layout);
    QFETCH(QString, movimento);
    QFETCH(QString, confirmacao);
    Layout(layout);
    const int boleto = Emite({300})[0];
    Remessa();
    const std::string nosso = NossoDe(boleto);
    const bool cnab240 = layout == QLatin1String("CNAB240");
    if (cnab240)
        Retorno(Arquivo240({Evento240ComMotivo("02", nosso, "00")}));
    else
        Retorno(Arquivo400({{{"01", nosso, "000"}}}));
    QCOMPARE(Estado(boleto), EstadoBanco::Registrado);

    // The installment's due date moves 10 days while the bank holds its boleto.
    const int parcela = Numero(
        QStringLiteral("SELECT ID_TITULO FROM BOLETO_ASSOCIACAO WHERE ID_BOLETO = %1").arg(boleto));
    // The snapshot from fuParcelasNoBanco is taken before the UPDATE, so EnfileiraAlteracoes can
    // compare old and new values and queue exactly one instruction. Taken afterwards, it would see
    // no change.
    ExecutaTransacaoBanco([&] {
        const std::vector<TParcelaNoBanco> antes = fuParcelasNoBanco({parcela});
        ExecutaSQL(QStringLiteral("UPDATE TITULO SET DATA_VENCIMENTO = DATA_VENCIMENTO + INTERVAL "
                                  "10 DAY WHERE ID = %1")
                       .arg(parcela));
        QCOMPARE(EnfileiraAlteracoes(antes), 1);
    });
    // The new due date is read back from the database rather than computed, so the comparisons do
    // not depend on the date the test runs.
    const QDate novo =
        BancoTeste::Valor(
            QStringLiteral("SELECT DATA_VENCIMENTO FROM TITULO WHERE ID = %1").arg(parcela))
            .toDate();

    const TRemessaGerada remessa = Remessa();
    QCOMPARE(remessa.Instrucoes, 1);
    const std::vector<TTituloLido> lidos = LeRemessa(remessa.Arquivo);
    QCOMPARE(int(lidos.size()), 1);
    QCOMPARE(QString::fromStdString(lidos[0].Movimento), movimento);
    QCOMPARE(lidos[0].NossoNumero, nosso);
    QCOMPARE(QString::fromStdString(lidos[0].Vencimento),
             novo.toString(cnab240 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")));
    QCOMPARE(TipoDoMovimento(lidos[0].Movimento, cnab240 ? c240 : c400),
             toRemessaAlterarVencimento);

    // After the confirmation, the boleto's own due date takes the installment's new one, the
    // instruction is closed (C) and the boleto stays Registrado.
    if (cnab240)
        Retorno(Arquivo240({Evento240ComMotivo(confirmacao.toStdString(), nosso, "00")}));
    else
        Retorno(Arquivo400({{{confirmacao.toStdString(), nosso, "000"}}}));
    QCOMPARE(Texto(QStringLiteral("SELECT SITUACAO FROM BOLETO_INSTRUCAO")), QStringLiteral("C"));
    QCOMPARE(BancoTeste::Valor(QStringLiteral("SELECT DATA_VENCIMENTO FROM BOLETO WHERE "
                                              "ID_BOLETO = %1")
                                   .arg(boleto))
                 .toDate(),
             novo);
    QCOMPARE(Estado(boleto), EstadoBanco::Registrado);
}

// CNAB 400 has no value change (NE017): the boleto is written off, a new one follows.
void TstCicloBanco::valorAlteradoNoCnab400PedeBaixa()
{
    // Here the boleto is sent but not confirmed. Raising the value from 300 to 350 queues a
    // write-off (TIPO B) instead of a value change, and the boleto moves to BaixaSolicitada.
    Layout(QStringLiteral("CNAB400"));
    const int boleto = Emite({300})[0];
    Remessa();
    const int parcela = Numero(
        QStringLiteral("SELECT ID_TITULO FROM BOLETO_ASSOCIACAO WHERE ID_BOLETO = %1").arg(boleto));
    ExecutaTransacaoBanco([&] {
        const std::vector<TParcelaNoBanco> antes = fuParcelasNoBanco({parcela});
        ExecutaSQL(
            QStringLiteral("UPDATE TITULO SET VALOR_TITULO = 350 WHERE ID = %1").arg(parcela));
        QCOMPARE(EnfileiraAlteracoes(antes), 1);
    });
    QCOMPARE(Estado(boleto), EstadoBanco::BaixaSolicitada);
    QCOMPARE(Texto(QStringLiteral("SELECT TIPO FROM BOLETO_INSTRUCAO")), QStringLiteral("B"));
    // The installment takes a new boleto at once, with a new nosso número.
    const TEmissao nova = EmiteBoletos({parcela}, TModoEmissao::Normal);
    QCOMPARE(int(nova.Emitidos.size()), 1);
    QVERIFY(nova.Emitidos[0].Novo);
    QVERIFY(nova.Emitidos[0].NossoNumero != QString::fromStdString(NossoDe(boleto)));
}

// A boleto cancelled before any remittance generates no write-off request, because the bank never
// had it.
void TstCicloBanco::canceladoSemEnvioNaoGeraInstrucao()
{
    const std::vector<int> boletos = Emite({100});
    TCancelamentoBoletos feito;
    ExecutaTransacaoBanco(
        [&] { feito = CancelaBoletos({boletos[0]}, QStringLiteral("cancelado pelo usuário")); });
    QCOMPARE(feito.Cancelados, 1);
    QCOMPARE(feito.BaixasPedidas, 0);
    QCOMPARE(Numero(QStringLiteral("SELECT COUNT(*) FROM BOLETO_INSTRUCAO")), 0);
    QCOMPARE(Estado(boletos[0]), 0);
    // Nothing to send: neither the registration nor an instruction.
    QVERIFY_THROWS_EXCEPTION(EZfErro, Remessa());
}

// The installment is closed and its boletos cancelled in one transaction; since the boleto was
// already sent, cancelling requests a write-off (TIPO B) instead of dropping it.
void TstCicloBanco::parcelaPagaPorOutroMeioPedeBaixa()
{
    const int boleto = Emite({100})[0];
    Remessa();
    const int parcela = Numero(
        QStringLiteral("SELECT ID_TITULO FROM BOLETO_ASSOCIACAO WHERE ID_BOLETO = %1").arg(boleto));
    ExecutaTransacaoBanco([&] {
        ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = "
                                  "CURDATE(), VALOR_PAGO = 100 WHERE ID = %1")
                       .arg(parcela));
        CancelaBoletosDeParcelasFechadas({parcela});
    });
    QCOMPARE(Estado(boleto), EstadoBanco::BaixaSolicitada);
    QCOMPARE(
        Texto(QStringLiteral("SELECT TIPO FROM BOLETO_INSTRUCAO WHERE ID_BOLETO = %1").arg(boleto)),
        QStringLiteral("B"));
}

// Both layouts use 01 for entry and 02 for write-off, so each row checks both the code and the
// engine's reading of it.
void TstCicloBanco::remessaComRegistrosEInstrucoes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("baixa");
    QTest::newRow("CNAB 240 (C004)") << "CNAB240"
                                     << "01"
                                     << "02";
    QTest::newRow("CNAB 400 (NE017)") << "CNAB400"
                                      << "01"
                                      << "02";
}

// Builds one remittance mixing kinds: a new boleto to register, a write-off for a sent boleto that
// was cancelled and, in CNAB 240 only, a value change from 200 to 250 for the other sent one.
// pedidos counts the instructions: 1 in CNAB 400 and 2 in CNAB 240.
void TstCicloBanco::remessaComRegistrosEInstrucoes()
{
    QFETCH(QString, layout);
    QFETCH(QString, entrada);
    QFETCH(QString, baixa);
    Layout(layout);
    const bool cnab240 = layout == QLatin1String("CNAB240");
    const std::vector<int> antigos = Emite({100, 200});
    Remessa();
    ExecutaTransacaoBanco(
        [&] { CancelaBoletos({antigos[0]}, QStringLiteral("cancelado pelo usuário")); });
    int pedidos = 1;
    if (cnab240) {
        // The value change of C004 (47), with the bank reissuing or not at P 61 (C009).
        const int parcela =
            Numero(QStringLiteral("SELECT ID_TITULO FROM BOLETO_ASSOCIACAO WHERE ID_BOLETO = %1")
                       .arg(antigos[1]));
        ExecutaTransacaoBanco([&] {
            const std::vector<TParcelaNoBanco> antes = fuParcelasNoBanco({parcela});
            ExecutaSQL(
                QStringLiteral("UPDATE TITULO SET VALOR_TITULO = 250 WHERE ID = %1").arg(parcela));
            EnfileiraAlteracoes(antes);
        });
        ++pedidos;
    }
    const std::vector<int> novos = Emite({300});

    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    QCOMPARE(dm.QuBoleto->RecordCount(), 1);
    QCOMPARE(dm.QuInstrucao->RecordCount(), pedidos);
    const TRemessaGerada remessa = dm.GerarArquivoRemessa(*dm.QuBoleto);
    QCOMPARE(remessa.Boletos, 1);
    QCOMPARE(remessa.Instrucoes, pedidos);

    // Keyed by nosso número, so its size of 1 + pedidos shows that each title appears once. A
    // missing key yields an empty entry, whose movement comparison fails before TipoDoMovimento
    // would parse it.
    std::map<std::string, TTituloLido> porNosso;
    for (const TTituloLido& t : LeRemessa(remessa.Arquivo))
        porNosso[t.NossoNumero] = t;
    QCOMPARE(int(porNosso.size()), 1 + pedidos);
    const TCobLayoutRemessa l = cnab240 ? c240 : c400;
    const TTituloLido& registro = porNosso[NossoDe(novos[0])];
    QCOMPARE(QString::fromStdString(registro.Movimento), entrada);
    QCOMPARE(TipoDoMovimento(registro.Movimento, l), toRemessaRegistrar);
    const TTituloLido& pedido = porNosso[NossoDe(antigos[0])];
    QCOMPARE(QString::fromStdString(pedido.Movimento), baixa);
    QCOMPARE(TipoDoMovimento(pedido.Movimento, l), toRemessaBaixar);
    if (cnab240) {
        const TTituloLido& valor = porNosso[NossoDe(antigos[1])];
        QCOMPARE(valor.Movimento, std::string("47"));
        QCOMPARE(TipoDoMovimento(valor.Movimento, l), toRemessaAlterarValorTitulo);
        // 250.00 is written as 25000 in 15 digits with two implied decimals.
        QCOMPARE(valor.Valor, std::string("000000000025000"));
        QVERIFY2(valor.Emissao == "41" || valor.Emissao == "50", valor.Emissao.c_str());
    }
    // The states agree with the file: registration sent, instructions sent.
    QCOMPARE(Estado(novos[0]), EstadoBanco::Enviado);
    QCOMPARE(Numero(QStringLiteral("SELECT COUNT(*) FROM BOLETO_INSTRUCAO WHERE SITUACAO = 'E' "
                                   "AND ARQUIVO_REMESSA = '11'")),
             pedidos);
    // Reopening after generation shows nothing pending, so a second remittance would resend
    // neither the registration nor the instructions.
    dm.AbreBoletos();
    QVERIFY(dm.QuBoleto->IsEmpty());
    QVERIFY(dm.QuInstrucao->IsEmpty());
}

// QTEST_MAIN supplies main, which runs initTestCase once and then each slot with init before it;
// the moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstCicloBanco)
#include "tst_ciclo_banco.moc"
