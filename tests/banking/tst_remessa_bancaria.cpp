// Remittance generation on the real database and in its screen, and boleto
// issuance from the lot dialog as the clerk does it.
#include "banking/RegistraTelasBanco.h"
#include "banking/UDmRemessaBancaria.h"
#include "banking/UFrmRemessaBancaria.h"
#include "banking/ZfAbrePdf.h"
#include "banking/ZfEmissaoBoleto.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "sales/ParcelasLote.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "tests/banking/BancoTeste.h"
#include "tests/reports/LeitorPdf.h"
#include "tests/support/ProxyQueda.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace BancoTeste;

// Qt Test fixture whose private slots are the test functions. initTestCase runs once, and init and
// cleanup wrap every test, so each test starts with the database Prepara sets up, an absent
// remittance folder that configuration 1 points to, and a PDF opener that only reports success.
// Slots ending in _data feed rows to the test of the same name, which reads them with QFETCH.
class TstRemessaBancaria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void contadorNoveParaDez();
    void layoutPelaConfiguracao_data();
    void layoutPelaConfiguracao();
    void soBoletosAbertosNaoEnviadosDaEmpresa();
    void falhaAntesDoCommitNaoDeixaArquivo();
    void quedaNaConfirmacao_data();
    void quedaNaConfirmacao();
    void remessaNuncaSubstituiArquivo_data();
    void remessaNuncaSubstituiArquivo();
    void validadeLongaFicaForaDaRemessa_data();
    void validadeLongaFicaForaDaRemessa();
    void textoDoBancoSemAcentos_data();
    void textoDoBancoSemAcentos();
    void semValidadeFicaForaDaRemessa();
    void semEnderecoDoPagadorFicaForaDaRemessa_data();
    void semEnderecoDoPagadorFicaForaDaRemessa();
    void telaTotalizaEGeraUmaVez();
    void telaSemBoletosAbreVazia();
    void loteGeraBoletoENegociacao();
    void telaListaOsBoletosDeixadosDeFora();
    void loteRecusaParcelaPaga();
    void loteInformaOsBoletosGerados_data();
    void loteInformaOsBoletosGerados();

private:
    // Issues boletos for new installments of lot 1 with the given values.
    std::vector<int> Emite(const QList<double>& valores);
    // Names of the files now in the remittance folder, sorted by name. Hidden files are listed
    // too, so a leftover starting with a dot would show. While the folder does not exist the list
    // is empty, which the failure tests rely on, since init deletes the folder.
    QStringList ArquivosRemessa() const
    {
        return QDir(m_pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The titles of a remittance file: segments P (CNAB 240) or details (CNAB 400).
    static int TitulosDoArquivo(const QString& arquivo);
    // Polls the given timer every 5 ms until a message box is the active modal widget, saves its
    // picture to the path in the environment variable and stops. With the variable unset it
    // connects nothing and leaves the timer idle. The lambda holds the timer by reference, so the
    // caller's timer must live until the box has appeared.
    void CapturaAviso(QTimer& captura);
    // Absolute path of this test's remittance folder, set and emptied in init and written into
    // configuration 1.
    QString m_pasta;
};

// With GLEBRANO_CAPTURA_AVISO set, a picture of the next message box, for a look at it.
void TstRemessaBancaria::CapturaAviso(QTimer& captura)
{
    const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA_AVISO");
    if (imagem.isEmpty())
        return;
    // Ticks before a box is shown do nothing; the first box found is grabbed once, and stopping
    // the timer keeps later ticks from grabbing the same box again.
    connect(&captura, &QTimer::timeout, this, [&captura, imagem] {
        if (auto* aviso = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            aviso->grab().save(imagem);
            captura.stop();
        }
    });
    captura.start(5);
}

// Returns -1 when the file cannot be opened. Records are split on '\n', so a 240-byte CNAB 240
// record keeps its '\r' and measures 241. Such a record counts when byte 7 (record type) is '3'
// and byte 13 (segment) is 'P'. A line of any other length is judged as CNAB 400 and counts when
// it starts with '1', so the empty piece after the last '\n' counts nothing.
int TstRemessaBancaria::TitulosDoArquivo(const QString& arquivo)
{
    QFile remessa(arquivo);
    if (!remessa.open(QIODevice::ReadOnly))
        return -1;
    int titulos = 0;
    for (const QByteArray& linha : remessa.readAll().split('\n')) {
        const bool cnab240 = linha.size() == 241;
        if ((cnab240 && linha.mid(7, 1) == "3" && linha.mid(13, 1) == "P") ||
            (!cnab240 && linha.startsWith('1')))
            ++titulos;
    }
    return titulos;
}

// Runs once before all tests: installs the framework and the query interface and registers the
// sales and banking screens before any screen is built.
void TstRemessaBancaria::initTestCase()
{
    InstalaFramework();
    InstalaInterfaceQuery();
    RegistraTelasVendas();
    RegistraTelasBanco();
}

void TstRemessaBancaria::init()
{
    // Prepara, from BancoTeste, sets up the database for each test. The tests take as given that
    // configuration 1's SEQUENCIAL_ARQUIVO is then 9, so a test's first remittance is number 10.
    Prepara(QStringLiteral("glebrano_remessa"));
    m_pasta = QDir::current().absoluteFilePath(QStringLiteral("remessa-teste"));
    // Removes what an earlier test wrote, so each test sees only its own files; the folder stays
    // absent until something writes into it.
    QDir(m_pasta).removeRecursively();
    // The path is quoted with fuQuotedStr, and generated files land where ArquivosRemessa looks.
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(m_pasta)));
    // The stub opener reports success without opening anything, so issuing boletos starts no
    // viewer. Tests that must see the opened files install their own.
    DefineAbridorPdf([](const QString&) { return true; });
}

void TstRemessaBancaria::cleanup()
{
    // Gives DefineAbridorPdf an empty function after every test. Several tests install openers
    // that capture their own locals by reference, and none of those openers may outlive its test.
    DefineAbridorPdf({});
}

// Numbers the new installments after the current count of TITULO rows: with 3 titles and values
// {100, 200} they become installments 4 and 5 of lot 1, each due 20 days after the server's
// current date. The boleto ids come back in the order EmiteBoletos lists them in Emitidos.
std::vector<int> TstRemessaBancaria::Emite(const QList<double>& valores)
{
    std::vector<int> parcelas;
    int numero = Conta(QStringLiteral("SELECT COUNT(*) FROM TITULO"));
    for (const double valor : valores)
        parcelas.push_back(
            NovaParcela(1, ++numero, QStringLiteral("CURDATE() + INTERVAL 20 DAY"), valor));
    std::vector<int> boletos;
    for (const TBoletoEmitido& emitido : EmiteBoletos(parcelas, TModoEmissao::Normal).Emitidos)
        boletos.push_back(emitido.IdBoleto);
    return boletos;
}

// Two boletos go into one file whose number follows the stored counter. The counter goes from 9 to
// 10 and is saved as 10, and both boletos are marked sent with ARQUIVO_REMESSA '10'.
void TstRemessaBancaria::contadorNoveParaDez()
{
    Emite({100, 200});
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    QCOMPARE(dm.QuBoleto->RecordCount(), 2);
    const QString arquivo = dm.GerarArquivoRemessa(*dm.QuBoleto).Arquivo;
    // The name is the prefix E, then the server's day padded to two digits, then the number padded
    // to five: on day 7 it reads E0700010.rem.
    const QString nome = QStringLiteral("E%1%2.rem")
                             .arg(fuDataServidor().day(), 2, 10, QLatin1Char('0'))
                             .arg(QStringLiteral("00010"));
    QCOMPARE(QFileInfo(arquivo).fileName(), nome);
    QCOMPARE(ArquivosRemessa(), QStringList{nome});
    QCOMPARE(
        Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1")),
        10);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1' AND "
                                  "ARQUIVO_REMESSA = '10'")),
             2);
    // CNAB 240: header, lot header, two segments P and Q and R per boleto, lot and file trailers.
    QFile remessa(arquivo);
    QVERIFY(remessa.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = remessa.readAll().split('\n');
    // More than four pieces: two file and lot header lines, the boletos' segments, the trailers
    // and the empty piece after the last '\n'.
    QVERIFY(linhas.size() > 4);
    // 241 bytes: the 240-byte record plus the '\r' left by splitting on '\n'.
    QCOMPARE(linhas[0].size(), 241);
    QCOMPARE(linhas[0].mid(0, 3), QByteArray("104"));
    // Bytes 157 to 162 of the file header hold the file number in six digits.
    QCOMPARE(linhas[0].mid(157, 6), QByteArray("000010"));
    // Nothing left to send.
    dm.AbreBoletos();
    // Marked boletos drop out of the list, so a second run finds nothing to send.
    QVERIFY(dm.QuBoleto->IsEmpty());
}

// tipo is written to TIPO_LAYOUT. tamanho is the expected record length, or 0 when generation must
// refuse the type. Lower-case cnab400 is accepted, while CNAB 240 written with a space is not.
void TstRemessaBancaria::layoutPelaConfiguracao_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::newRow("cnab400 em minúsculas") << "cnab400" << 400;
    QTest::newRow("CNAB240") << "CNAB240" << 240;
    QTest::newRow("CNAB 240 com espaço") << "CNAB 240" << 0;
}

void TstRemessaBancaria::layoutPelaConfiguracao()
{
    QFETCH(QString, tipo);
    QFETCH(int, tamanho);
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(tipo)));
    Emite({150});
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    // A refused layout leaves no file and keeps the counter at 9, so the failed attempt uses up no
    // remittance number.
    if (tamanho == 0) {
        try {
            dm.GerarArquivoRemessa(*dm.QuBoleto);
            QFAIL("gerou com layout inválido");
        } catch (const EZfErro& e) {
            QCOMPARE(e.Mensagem(), QStringLiteral("Tipo de Layout não suportado"));
        }
        QVERIFY(ArquivosRemessa().isEmpty());
        QCOMPARE(
            Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1")),
            9);
        return;
    }
    QFile remessa(dm.GerarArquivoRemessa(*dm.QuBoleto).Arquivo);
    QVERIFY(remessa.open(QIODevice::ReadOnly));
    const QByteArray primeira = remessa.readLine();
    // readLine keeps the two end-of-line bytes, so a CNAB 400 header measures 402 and a CNAB 240
    // header 242.
    QCOMPARE(primeira.size(), tamanho + 2);
    // The header of each layout: CNAB 400 "01REMESSA", CNAB 240 the bank code and file type 1.
    if (tamanho == 400)
        QCOMPARE(primeira.left(9), QByteArray("01REMESSA"));
    else
        QCOMPARE(primeira.left(8) + primeira.mid(142, 1), QByteArray("104000001"));
}

void TstRemessaBancaria::soBoletosAbertosNaoEnviadosDaEmpresa()
{
    // Of four boletos, the first is set to situation 3, the second to situation 2 and the third is
    // marked sent, so only the fourth is listed.
    const std::vector<int> boletos = Emite({100, 200, 300, 400});
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3 WHERE ID_BOLETO = %1")
                   .arg(boletos[0]));
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 2 WHERE ID_BOLETO = %1")
                   .arg(boletos[1]));
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ENVIADO_BANCO = '1' WHERE ID_BOLETO = %1")
                   .arg(boletos[2]));
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    QCOMPARE(dm.QuBoleto->RecordCount(), 1);
    QCOMPARE(dm.QuBoleto->FieldByName(QStringLiteral("ID_BOLETO")).AsInteger(), boletos[3]);
    // Under EntraComo(2, 2) the list is empty even though the fourth boleto is still open and
    // unsent; the query keeps to the company logged in.
    EntraComo(2, 2);
    dm.AbreBoletos();
    QVERIFY(dm.QuBoleto->IsEmpty());
    // A list gone stale (sent by another station meanwhile) is refused whole.
    EntraComo(1, 1);
    dm.AbreBoletos();
    // Marks the listed boleto sent after AbreBoletos has read it, as another station would.
    // Generation must then throw, write nothing and keep the counter at 9.
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ENVIADO_BANCO = '1' WHERE ID_BOLETO = %1")
                   .arg(boletos[3]));
    QVERIFY_THROWS_EXCEPTION(EZfErro, dm.GerarArquivoRemessa(*dm.QuBoleto));
    QVERIFY(ArquivosRemessa().isEmpty());
    QCOMPARE(
        Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1")), 9);
}

void TstRemessaBancaria::falhaAntesDoCommitNaoDeixaArquivo()
{
    Emite({100, 200});
    // From here on, every UPDATE of BOLETO fails with the server message 'falha forçada', so the
    // marking step of generation fails.
    ExecutaSQL(QStringLiteral("CREATE TRIGGER FALHA_ENVIO BEFORE UPDATE ON BOLETO FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha forçada'"));
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    try {
        dm.GerarArquivoRemessa(*dm.QuBoleto);
        QFAIL("a falha não parou a remessa");
    } catch (const EZfErro& e) {
        // The EZfErro must carry the server's text, so the clerk sees why the remittance stopped.
        QVERIFY2(e.Mensagem().contains(QStringLiteral("falha forçada")), qPrintable(e.Mensagem()));
    }
    // No file in the folder, the counter still 9 and no boleto marked: the failed marking undid
    // the whole remittance.
    QCOMPARE(ArquivosRemessa(), QStringList());
    QCOMPARE(
        Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1")), 9);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1'")), 0);
    // The error path must also end the transaction it began, not only throw.
    QVERIFY(!DMPrincipal->EmTransacao());
}

// The connection falls at the COMMIT of the marks: the file reaches the bank's
// folder exactly when the server kept the marks, and stays under its temporary
// name, with the clerk told, while the server cannot say.
void TstRemessaBancaria::quedaNaConfirmacao_data()
{
    // commitChega says whether the COMMIT reaches the server before the proxy cuts. servidorLonge
    // says whether the server stays out of reach afterwards, so the client cannot check. marcados
    // says whether both boletos end marked with remittance 10. mensagem is the start of the
    // expected error, empty when generation must succeed.
    QTest::addColumn<bool>("commitChega");
    QTest::addColumn<bool>("servidorLonge");
    QTest::addColumn<bool>("marcados");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("gravada, resposta perdida") << true << false << true << QString();
    QTest::newRow("não gravada") << false << false << false
                                 << "A conexão com o banco de dados caiu antes de a remessa ser "
                                    "confirmada: nenhum boleto foi marcado como enviado";
    QTest::newRow("servidor fora do alcance")
        << true << true << true
        << "A conexão com o banco de dados caiu enquanto a remessa 10 era confirmada";
}

// Puts TProxyQueda between the client and the server and reconnects the main connection through
// it. The list is opened before the proxy is armed, so only the confirmation of the marks meets
// the drop. Afterwards the direct connection is restored, so the counts read what the server
// really kept.
void TstRemessaBancaria::quedaNaConfirmacao()
{
    QFETCH(bool, commitChega);
    QFETCH(bool, servidorLonge);
    QFETCH(bool, marcados);
    QFETCH(QString, mensagem);
    Emite({100, 200});
    const TConexao direta = ::Conexao;
    TProxyQueda proxy(direta.ServerName);
    TConexao pelaRede = direta;
    pelaRede.ServerName = proxy.Caminho();
    DMPrincipal->Conecta(pelaRede);
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    proxy.Arma(commitChega ? TProxyQueda::TQueda::DepoisDoCommit
                           : TProxyQueda::TQueda::AntesDoCommit,
               servidorLonge);
    QString erro;
    QString arquivo;
    try {
        arquivo = dm.GerarArquivoRemessa(*dm.QuBoleto).Arquivo;
    } catch (const EZfErro& e) {
        erro = e.Mensagem();
    }
    // If the proxy never cut the connection, the row tested nothing; this must hold before any
    // outcome is judged.
    QVERIFY(proxy.Derrubou());
    DMPrincipal->Conecta(direta);
    const QString nome = QStringLiteral("E%1%2.rem")
                             .arg(fuDataServidor().day(), 2, 10, QLatin1Char('0'))
                             .arg(QStringLiteral("00010"));
    // An empty expected message matches any error here. The first row is pinned by the name checks
    // below, which fail if the call threw and left arquivo empty.
    QVERIFY2(erro.startsWith(mensagem), qPrintable(erro));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1' AND "
                                  "ARQUIVO_REMESSA = '10'")),
             marcados ? 2 : 0);
    // Commit kept and confirmed: the file sits under its final name. Server out of reach: the file
    // stays as the name plus .parcial, and the error gives its full path. Commit lost: nothing is
    // marked and no file remains, not even the temporary one.
    if (mensagem.isEmpty()) {
        QCOMPARE(QFileInfo(arquivo).fileName(), nome);
        QCOMPARE(ArquivosRemessa(), QStringList{nome});
    } else if (servidorLonge) {
        const QString parcial = nome + QStringLiteral(".parcial");
        QCOMPARE(ArquivosRemessa(), QStringList{parcial});
        QVERIFY2(erro.contains(QDir(m_pasta).filePath(parcial)), qPrintable(erro));
    } else {
        QCOMPARE(ArquivosRemessa(), QStringList());
    }
}

// A remittance never takes the place of a file in its folder: another
// company's sharing the folder (each company names its files with its own
// prefix, and one prefix shared in one folder is refused), a file left from an
// earlier day with the same name, or the temporary file of a remittance whose
// confirmation was left in doubt.
void TstRemessaBancaria::remessaNuncaSubstituiArquivo_data()
{
    // prefixoDaOutra goes to configuration 2, which is made to share the folder. erro is a piece
    // of the expected message, empty when both remittances must be written.
    QTest::addColumn<QString>("prefixoDaOutra");
    // A file left in the folder under this remittance's name followed by this (null: none).
    QTest::addColumn<QString>("deixado");
    QTest::addColumn<QString>("erro");
    QTest::newRow("duas empresas, cada uma com seu prefixo") << "SERRA" << QString() << "";
    QTest::newRow("duas empresas, o mesmo prefixo")
        << "" << QString()
        << "é usada também pela configuração bancária 1, com o mesmo prefixo de arquivo \"E\"";
    // QString() leaves deixado null, so the first two rows plant no file. The literal "" is empty
    // but not null, so this row plants a file under exactly this remittance's name.
    QTest::newRow("arquivo de outro dia com o mesmo nome")
        << ""
        << ""
        << "Já existe na pasta de remessa o arquivo";
    QTest::newRow("remessa interrompida") << ""
                                          << ".parcial"
                                          << "Ficou na pasta de remessa o arquivo";
}

// Either plants a leftover file and expects refusal with nothing touched, or writes the first
// company's remittance and then has the second company send into the same folder.
void TstRemessaBancaria::remessaNuncaSubstituiArquivo()
{
    QFETCH(QString, prefixoDaOutra);
    QFETCH(QString, deixado);
    QFETCH(QString, erro);
    // nome holds everything but the prefix, e.g. 0700010.rem on day 7, because the two companies'
    // files differ only in their prefix.
    const QString nome = QStringLiteral("%1%2.rem")
                             .arg(fuDataServidor().day(), 2, 10, QLatin1Char('0'))
                             .arg(QStringLiteral("00010"));
    const auto conteudo = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Emite({100});
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    // The leftover is E, then nome, then the row's suffix. Generation must throw and leave that
    // one file with its bytes, the counter at 9 and every boleto unmarked.
    if (!deixado.isNull()) {
        QVERIFY(QDir().mkpath(m_pasta));
        const QString anterior = QDir(m_pasta).filePath(QStringLiteral("E") + nome + deixado);
        QFile arquivo(anterior);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("remessa anterior");
        arquivo.close();
        try {
            dm.GerarArquivoRemessa(*dm.QuBoleto);
            QFAIL("a remessa tomou o nome de um arquivo da pasta");
        } catch (const EZfErro& e) {
            QVERIFY2(e.Mensagem().contains(erro), qPrintable(e.Mensagem()));
        }
        QCOMPARE(ArquivosRemessa(), QStringList{QFileInfo(anterior).fileName()});
        QCOMPARE(conteudo(anterior), QByteArray("remessa anterior"));
        QCOMPARE(
            Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1")),
            9);
        QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1'")), 0);
        return;
    }
    // With no leftover, the first company writes its file normally under prefix E.
    const QString primeiro = dm.GerarArquivoRemessa(*dm.QuBoleto).Arquivo;
    QCOMPARE(QFileInfo(primeiro).fileName(), QStringLiteral("E") + nome);
    const QByteArray daPrimeira = conteudo(primeiro);

    // The other company sends its boletos into the same folder with the same file number.
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1, "
                              "PREFIXO_ARQUIVO = %2, SEQUENCIAL_ARQUIVO = 9 WHERE ID = 2")
                   .arg(fuQuotedStr(m_pasta), fuQuotedStr(prefixoDaOutra)));
    // Configuration 2 now shares the folder with its counter also at 9, so its next file is number
    // 10 as well, and only the prefix tells the two names apart.
    EntraComo(2, 2);
    // First installment of lot 2, issued under the second login.
    const int parcela = NovaParcela(2, 1, QStringLiteral("CURDATE() + INTERVAL 20 DAY"), 300);
    QCOMPARE(EmiteBoletos({parcela}, TModoEmissao::Normal).Emitidos.size(), std::size_t(1));
    dm.AbreBoletos();
    if (erro.isEmpty()) {
        const QString segundo = dm.GerarArquivoRemessa(*dm.QuBoleto).Arquivo;
        QCOMPARE(QFileInfo(segundo).fileName(), prefixoDaOutra + nome);
        QCOMPARE(ArquivosRemessa(),
                 (QStringList{QStringLiteral("E") + nome, prefixoDaOutra + nome}));
        // The second file carries only the second company's single title.
        QCOMPARE(TitulosDoArquivo(segundo), 1);
    } else {
        try {
            dm.GerarArquivoRemessa(*dm.QuBoleto);
            QFAIL("duas empresas com o mesmo prefixo na mesma pasta");
        } catch (const EZfErro& e) {
            QVERIFY2(e.Mensagem().contains(erro), qPrintable(e.Mensagem()));
        }
        // The refusal comes before anything is written or numbered: the folder still holds only
        // the first file, and configuration 2 keeps 9.
        QCOMPARE(ArquivosRemessa(), QStringList{QStringLiteral("E") + nome});
        QCOMPARE(
            Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 2")),
            9);
    }
    // In every row that reaches here, the first company's file keeps its bytes.
    QCOMPARE(conteudo(primeiro), daPrimeira);
}

// A boleto whose validity the layout cannot carry (CNAB 400: 99 days, NE025;
// CNAB 240: 999, C029) stays out of the file, listed with its reason, and the
// others go; cancelled and issued again after the configuration is mended, it
// goes in the next remittance.
void TstRemessaBancaria::validadeLongaFicaForaDaRemessa_data()
{
    // dias is the validity in force when the first boleto is issued, and fora says whether that
    // boleto must stay out. Each layout is tried one day past its limit and exactly at it.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("dias");
    QTest::addColumn<bool>("fora");
    QTest::newRow("CNAB 400, 120 dias") << "CNAB400" << 120 << true;
    QTest::newRow("CNAB 400, 99 dias") << "CNAB400" << 99 << false;
    QTest::newRow("CNAB 240, 1000 dias") << "CNAB240" << 1000 << true;
    QTest::newRow("CNAB 240, 999 dias") << "CNAB240" << 999 << false;
}

void TstRemessaBancaria::validadeLongaFicaForaDaRemessa()
{
    QFETCH(QString, layout);
    QFETCH(int, dias);
    QFETCH(bool, fora);
    // Sets layout and validity together. Each boleto takes the validity in force when it is
    // issued, so the first gets the row's days and the second 30, which both layouts carry.
    const auto configura = [&](int validade) {
        ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = %1, "
                                  "DIAS_VALIDADE = %2 WHERE ID = 1")
                       .arg(fuQuotedStr(layout))
                       .arg(validade));
    };
    configura(dias);
    const int longo = Emite({100}).front();
    configura(30);
    const int curto = Emite({200}).front();
    // The long boleto's installment id, kept so the boleto can be cancelled and issued again at
    // the end.
    const QString parcelaLonga =
        Valor(QStringLiteral("SELECT ID_TITULO FROM BOLETO_ASSOCIACAO WHERE ID_BOLETO = %1")
                  .arg(longo))
            .toString();

    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    const TRemessaGerada gerada = dm.GerarArquivoRemessa(*dm.QuBoleto);
    // Boletos counts only those written to the file.
    QCOMPARE(gerada.Boletos, fora ? 1 : 2);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1' AND "
                                  "ARQUIVO_REMESSA = '10'")),
             fora ? 1 : 2);
    QCOMPARE(
        Conta(QStringLiteral("SELECT ENVIADO_BANCO FROM BOLETO WHERE ID_BOLETO = %1").arg(curto)),
        1);
    // Within the limit, both boletos go and nothing is reported.
    if (!fora) {
        QVERIFY(gerada.ForaDaRemessa.empty());
        QVERIFY(gerada.AvisoForaDaRemessa().isEmpty());
        return;
    }
    QCOMPARE(gerada.ForaDaRemessa.size(), std::size_t(1));
    QCOMPARE(gerada.ForaDaRemessa[0].IdBoleto, longo);
    const QString texto = gerada.ForaDaRemessa[0].Texto;
    // The report names the boleto by nosso número, quadra, lote and parcela, then the days of
    // validity it would carry.
    QVERIFY2(texto.startsWith(QStringLiteral("Nosso número 000000000000010 (quadra 5, lote 12, "
                                             "parcela 1): vale %1 dias após o vencimento")
                                  .arg(dias)),
             qPrintable(texto));
    QVERIFY2(gerada.AvisoForaDaRemessa().contains(QStringLiteral("\"Cancelar Boleto\"")),
             qPrintable(gerada.AvisoForaDaRemessa()));
    // COALESCE turns a null mark into 0, so the left-out boleto counts as unmarked either way.
    QCOMPARE(Conta(QStringLiteral("SELECT COALESCE(ENVIADO_BANCO, 0) FROM BOLETO WHERE "
                                  "ID_BOLETO = %1")
                       .arg(longo)),
             0);
    // It stays on the list; the file holds only the other one.
    dm.AbreBoletos();
    QCOMPARE(dm.QuBoleto->RecordCount(), 1);
    QCOMPARE(TitulosDoArquivo(gerada.Arquivo), 1);

    // Alone on the list, it is refused with the same notice and nothing is drawn.
    try {
        dm.GerarArquivoRemessa(*dm.QuBoleto);
        QFAIL("gerou remessa sem boleto que caiba no layout");
    } catch (const EZfErro& e) {
        QCOMPARE(e.Mensagem(), gerada.AvisoForaDaRemessa());
    }
    // The refused run keeps the counter at 10 and takes no new number.
    QCOMPARE(
        Conta(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM BANCO_CONFIGURACAO WHERE ID = 1")),
        10);

    // The clerk's mend: cancel it on the installment and issue it again.
    TDmLote lote;
    // Opens the lot's issued-boleto query for the long boleto's installment and moves to that
    // boleto, so that CancelaBoleto acts on it.
    lote.QuBoletoEmitidos->ParamByName(QStringLiteral("ID_TITULO")).SetValue(parcelaLonga);
    AbreQuery(*lote.QuBoletoEmitidos);
    QVERIFY(lote.QuBoletoEmitidos->Locate(QStringLiteral("ID_BOLETO"), longo));
    CancelaBoleto(*lote.QuBoletoEmitidos);
    // Issued again under the 30-day configuration, it must be a new boleto, not the cancelled one
    // returned.
    const TEmissao novo = EmiteBoletos({parcelaLonga.toInt()}, TModoEmissao::Normal);
    QCOMPARE(novo.Emitidos.size(), std::size_t(1));
    QVERIFY(novo.Emitidos[0].Novo);
    dm.AbreBoletos();
    QCOMPARE(dm.QuBoleto->RecordCount(), 1);
    // The new boleto fits the layout, goes alone and is marked sent. The folder then holds this
    // file and the earlier one.
    const TRemessaGerada seguinte = dm.GerarArquivoRemessa(*dm.QuBoleto);
    QCOMPARE(seguinte.Boletos, 1);
    QVERIFY(seguinte.ForaDaRemessa.empty());
    QCOMPARE(Conta(QStringLiteral("SELECT ENVIADO_BANCO FROM BOLETO WHERE ID_BOLETO = %1")
                       .arg(novo.Emitidos[0].IdBoleto)),
             1);
    QCOMPARE(ArquivosRemessa().size(), 2);
}

void TstRemessaBancaria::textoDoBancoSemAcentos_data()
{
    QTest::addColumn<QString>("tipo");
    // In CNAB 240, the file header, lot header and segment P come first, so index 3 is segment Q;
    // in CNAB 400, index 1 is the first detail after the header.
    QTest::addColumn<int>("linha"); // the payer's record
    QTest::addColumn<int>("nome");  // 0-based positions of the name and the city
    QTest::addColumn<int>("cidade");
    QTest::newRow("CNAB240") << "CNAB240" << 3 << 33 << 136;
    QTest::newRow("CNAB400") << "CNAB400" << 1 << 234 << 334;
}

// The payer of the boleto is "Maria da Silva", of Uberlândia: the file carries capitals
// without accents, the database keeps the name as typed.
void TstRemessaBancaria::textoDoBancoSemAcentos()
{
    QFETCH(QString, tipo);
    QFETCH(int, linha);
    QFETCH(int, nome);
    QFETCH(int, cidade);
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(tipo)));
    const int boleto = Emite({100}).front();
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    QFile remessa(dm.GerarArquivoRemessa(*dm.QuBoleto).Arquivo);
    QVERIFY(remessa.open(QIODevice::ReadOnly));
    const QList<QByteArray> registros = remessa.readAll().split('\n');
    // Fifteen bytes cover the 14-letter name and one padding blank, so any extra letter after it
    // would fail. The same holds for the 10-letter city in 11 bytes.
    QCOMPARE(registros.at(linha).mid(nome, 15), QByteArray("MARIA DA SILVA "));
    QCOMPARE(registros.at(linha).mid(cidade, 11), QByteArray("UBERLANDIA "));
    // The accents are dropped only in the file, not in the database.
    QCOMPARE(Valor(QStringLiteral("SELECT CONCAT(NOME_SACADO, '/', CIDADE) FROM BOLETO WHERE "
                                  "ID_BOLETO = %1")
                       .arg(boleto))
                 .toString(),
             QStringLiteral("Maria da Silva/Uberlândia"));
}

// A boleto without validity would be written off by the bank on its due date (C029): it stays
// out of the file and in the list, named with its mend; the others go.
void TstRemessaBancaria::semValidadeFicaForaDaRemessa()
{
    const std::vector<int> boletos = Emite({100, 200});
    // The first boleto's validity is set to zero straight in BOLETO after it was issued.
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET DIAS_VALIDADE = 0 WHERE ID_BOLETO = %1")
                   .arg(boletos.front()));
    const QString semValidade =
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM BOLETO WHERE ID_BOLETO = %1")
                  .arg(boletos.front()))
            .toString();
    TFrmRemessaBancaria tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // The picture of the message, taken before the helper below answers it.
    const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA");
    // Polls every 1 ms, and only when the variable is set.
    QTimer captura;
    QObject::connect(&captura, &QTimer::timeout, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caixa->grab().save(imagem);
            captura.stop();
        }
    });
    if (!imagem.isEmpty())
        captura.start(1);
    TFechaMensagens mensagens;
    tela.AcGerarRemessa->trigger();
    // A single box carries both the success and the list of what stayed out.
    QCOMPARE(mensagens.Textos().size(), 1);
    const QString texto = mensagens.Textos().front();
    QVERIFY2(texto.startsWith(QStringLiteral("Arquivo gerado com sucesso!\n\nFicaram fora da "
                                             "remessa, e continuam na lista sem envio, 1 "
                                             "boleto(s):\nNosso número ") +
                              semValidade + QStringLiteral(" (quadra ")),
             qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("não tem prazo de validade depois do vencimento: sem "
                                           "ele o banco baixaria o boleto no próprio dia do "
                                           "vencimento")),
             qPrintable(texto));
    if (!imagem.isEmpty())
        tela.grab().save(imagem + QStringLiteral("-tela.png"));
    // The unsent boleto stays in the grid.
    QCOMPARE(tela.GridZfForm->model()->rowCount(), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1'")), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO = %1 AND "
                                  "(ENVIADO_BANCO = '0' OR ENVIADO_BANCO IS NULL)")
                       .arg(boletos.front())),
             1);
    // The only file in the folder is the first entry of the list.
    QFile remessa(QDir(m_pasta).filePath(ArquivosRemessa().value(0)));
    QVERIFY(remessa.open(QIODevice::ReadOnly));
    QStringList nossosNumeros; // P 43-57 of each boleto in the file
    for (const QByteArray& registro : remessa.readAll().split('\n'))
        if (registro.mid(13, 1) == "P")
            nossosNumeros << QString::fromLatin1(registro.mid(42, 15));
    QCOMPARE(nossosNumeros.size(), 1);
    // The one nosso número in the file is the other boleto's; the stored one is padded to 15
    // digits for the comparison.
    QVERIFY(nossosNumeros.front() != semValidade.rightJustified(15, QLatin1Char('0')));

    // Alone in the list: nothing is written, nothing marked, and the reason is given.
    mensagens.Limpa();
    // With only the unsent boleto listed, the message opens with the left-out list rather than
    // with success, and no second file appears.
    tela.AcGerarRemessa->trigger();
    QVERIFY2(mensagens.UltimoTexto().startsWith(QStringLiteral("Ficaram fora da remessa")),
             qPrintable(mensagens.UltimoTexto()));
    QCOMPARE(ArquivosRemessa().size(), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ENVIADO_BANCO = '1'")), 1);
}

void TstRemessaBancaria::semEnderecoDoPagadorFicaForaDaRemessa_data()
{
    // boleto is a SET fragment applied to the first boleto, and faltas is how the message names
    // what it lacks. A CEP of zeros and a city of one blank count as missing, like NULL.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("boleto");
    QTest::addColumn<QString>("faltas");
    QTest::newRow("CNAB 240, sem rua e CEP") << "CNAB240"
                                             << "LOGRADOURO = NULL, CEP = '00000000'"
                                             << "rua e CEP";
    QTest::newRow("CNAB 400, sem cidade") << "CNAB400"
                                          << "CIDADE = ' '"
                                          << "cidade";
    QTest::newRow("CNAB 240, sem UF") << "CNAB240"
                                      << "UF = NULL"
                                      << "UF";
}

// A boleto issued before the address was required, without the payer's street, city, UF or CEP,
// stays out of the remittance (the file would carry a blank street and CEP 00000000) and is
// named with what it lacks; the others are sent.
void TstRemessaBancaria::semEnderecoDoPagadorFicaForaDaRemessa()
{
    QFETCH(QString, layout);
    QFETCH(QString, boleto);
    QFETCH(QString, faltas);
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(layout)));
    const std::vector<int> boletos = Emite({100, 200});
    // The fragment is placed verbatim into the UPDATE.
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET %1 WHERE ID_BOLETO = %2")
                   .arg(boleto)
                   .arg(boletos.front()));
    const QString nossoNumero =
        Valor(QStringLiteral("SELECT NOSSO_NUMERO_BANCO FROM BOLETO WHERE ID_BOLETO = %1")
                  .arg(boletos.front()))
            .toString();

    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    // Only the second boleto is written.
    const TRemessaGerada gerada = dm.GerarArquivoRemessa(*dm.QuBoleto);
    QCOMPARE(gerada.Boletos, 1);
    QCOMPARE(TitulosDoArquivo(gerada.Arquivo), 1);
    QCOMPARE(gerada.ForaDaRemessa.size(), std::size_t(1));
    QCOMPARE(gerada.ForaDaRemessa.front().IdBoleto, boletos.front());
    QVERIFY2(gerada.ForaDaRemessa.front().Texto.startsWith(
                 QStringLiteral("Nosso número %1 (quadra 5, lote 12, parcela ").arg(nossoNumero)),
             qPrintable(gerada.ForaDaRemessa.front().Texto));
    QVERIFY2(gerada.ForaDaRemessa.front().Texto.endsWith(
                 QStringLiteral("): o boleto foi gerado sem %1 do pagador Maria da Silva, que o "
                                "banco exige no boleto registrado.")
                     .arg(faltas)),
             qPrintable(gerada.ForaDaRemessa.front().Texto));
    // The notice points the clerk to the customer's record.
    QVERIFY2(gerada.AvisoForaDaRemessa().contains(QStringLiteral("o cadastro do cliente")),
             qPrintable(gerada.AvisoForaDaRemessa()));
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO = %1 AND "
                                  "(ENVIADO_BANCO = '0' OR ENVIADO_BANCO IS NULL)")
                       .arg(boletos.front())),
             1);
}

void TstRemessaBancaria::telaTotalizaEGeraUmaVez()
{
    // 100.00 + 200.50 + 0.25 totals 300.75, shown with a decimal comma as 300,75.
    Emite({100.00, 200.50, 0.25});
    TFrmRemessaBancaria tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.GridZfForm->model()->rowCount(), 3);
    QCOMPARE(tela.lbTotalValorTitulo->text(), QStringLiteral("300,75"));
    QCOMPARE(tela.edDiretorio->text(), m_pasta);
    // Column 7 of the grid is the title value.
    QCOMPARE(tela.GridZfForm->model()->headerData(7, Qt::Horizontal).toString(),
             QStringLiteral("Valor Titulo"));
    const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA");
    if (!imagem.isEmpty())
        tela.grab().save(imagem);

    TFechaMensagens mensagens;
    tela.AcGerarRemessa->trigger();
    // After success the grid is reopened empty and the total drops to 0,00.
    QCOMPARE(mensagens.Textos(), QStringList{QStringLiteral("Arquivo gerado com sucesso!")});
    QCOMPARE(tela.GridZfForm->model()->rowCount(), 0);
    QCOMPARE(tela.lbTotalValorTitulo->text(), QStringLiteral("0,00"));
    mensagens.Limpa();
    // A second press finds the list empty, says so and writes no second file.
    tela.AcGerarRemessa->trigger();
    QCOMPARE(mensagens.Textos(), QStringList{QStringLiteral("Lista de Boletos está vazia")});
    QCOMPARE(ArquivosRemessa().size(), 1);
}

void TstRemessaBancaria::telaSemBoletosAbreVazia()
{
    // Created before the screen, so any box raised while the screen opens would be recorded.
    TFechaMensagens mensagens;
    TFrmRemessaBancaria tela;
    tela.resize(900, 400);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QVERIFY(mensagens.Textos().isEmpty());
    QCOMPARE(tela.PageFormMain->currentWidget(), tela.TsDados);
    QCOMPARE(tela.GridZfForm->model()->rowCount(), 0);
    QStringList barra;
    // The status bar's labels, in the order findChildren returns them.
    for (const QLabel* rotulo : tela.StatusBarZfForm->findChildren<QLabel*>())
        barra << rotulo->text();
    QCOMPARE(barra, (QStringList{QStringLiteral("Total de Registros: 0"),
                                 QStringLiteral("Não foram encontrados registros.")}));
    QCOMPARE(tela.lbTotalValorTitulo->text(), QStringLiteral("0,00"));
    const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA_VAZIA");
    if (!imagem.isEmpty())
        tela.grab().save(imagem);
}

void TstRemessaBancaria::loteGeraBoletoENegociacao()
{
    // An overdue installment and two future ones, all in lot 1. The opener below records each
    // PDF's file name instead of opening it.
    const int vencida = NovaParcela(1, 1, QStringLiteral("CURDATE() - INTERVAL 3 DAY"), 900);
    NovaParcela(1, 2, QStringLiteral("CURDATE() + INTERVAL 27 DAY"), 900);
    NovaParcela(1, 3, QStringLiteral("CURDATE() + INTERVAL 57 DAY"), 900);
    QStringList abertos;
    DefineAbridorPdf([&abertos](const QString& arquivo) {
        abertos << QFileInfo(arquivo).fileName();
        return true;
    });

    TFrmLote tela;
    // Filters by contract 1020 and searches, so that AcAlterar opens the lot's edit dialog.
    // ExecutaQuandoModal runs the lambda once that dialog is modal.
    tela.FcContrato->SetItens({QStringLiteral("1020")});
    tela.AcPesquisar->trigger();
    TFechaMensagens mensagens;
    QString nossoNumeroNaGrade;
    ExecutaQuandoModal([&](QWidget* janela) {
        auto* d = qobject_cast<TFrmLoteEdit*>(janela);
        QVERIFY(d);
        TZfQuery* titulo = DmLote->QuTitulo;
        // Pressed with nothing ticked, it only raises the warning checked below.
        d->btGerarBoleto->click();
        // The clicks on column 0 of rows 0 and 1 tick installments 1 and 2.
        d->GridParcelasMouseUp(0, 0);
        d->GridParcelasMouseUp(1, 0);
        d->btGerarBoleto->click();
        // The overdue installment's grid row shows the nosso número of its new boleto.
        QVERIFY(titulo->Locate(QStringLiteral("ID"), vencida));
        nossoNumeroNaGrade = titulo->FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).AsString();
        // Gerar Negociação opens the two PDFs again, and the count below shows it made no new
        // boleto.
        d->btGerarNegociacao->click();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    QCOMPARE(mensagens.Textos().value(0), QStringLiteral("Nenhuma parcela selecionada!"));
    QCOMPARE(nossoNumeroNaGrade, QStringLiteral("000000000000010"));
    // The second press reuses the open boletos: two boletos, four documents.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")), 2);
    QCOMPARE(abertos, (QStringList{QStringLiteral("boleto_quadra_5_lote_12_parcela_1.pdf"),
                                   QStringLiteral("boleto_quadra_5_lote_12_parcela_2.pdf"),
                                   QStringLiteral("boleto_quadra_5_lote_12_parcela_1.pdf"),
                                   QStringLiteral("boleto_quadra_5_lote_12_parcela_2.pdf")}));
}

// The remittance screen sends what it can and tells which boletos stayed and why.
void TstRemessaBancaria::telaListaOsBoletosDeixadosDeFora()
{
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB400', "
                              "DIAS_VALIDADE = 120 WHERE ID = 1"));
    Emite({100});
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET DIAS_VALIDADE = 30 WHERE ID = 1"));
    Emite({200, 300});
    TFrmRemessaBancaria tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.GridZfForm->model()->rowCount(), 3);
    // Started before the helper that answers the message box, so that it sees the box first.
    QTimer captura;
    CapturaAviso(captura);
    TFechaMensagens mensagens;
    tela.AcGerarRemessa->trigger();
    QCOMPARE(mensagens.Textos().size(), 1);
    const QString aviso = mensagens.Textos().value(0);
    QVERIFY2(aviso.startsWith(QStringLiteral("Arquivo gerado com sucesso!\n\nFicaram fora da "
                                             "remessa, e continuam na lista sem envio, 1 "
                                             "boleto(s):\nNosso número 000000000000010 (quadra 5, "
                                             "lote 12, parcela 1): vale 120 dias")),
             qPrintable(aviso));
    QCOMPARE(tela.GridZfForm->model()->rowCount(), 1);
    QCOMPARE(tela.lbTotalValorTitulo->text(), QStringLiteral("100,00"));
    QCOMPARE(ArquivosRemessa().size(), 1);
    const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA");
    if (!imagem.isEmpty())
        tela.grab().save(imagem);
}

// "Marcar Todos" + "Gerar Boleto" on a lot with a paid installment: the open
// one gets its boleto, the paid one is named and keeps what it had.
void TstRemessaBancaria::loteRecusaParcelaPaga()
{
    const int paga = NovaParcela(1, 1, QStringLiteral("CURDATE() - INTERVAL 30 DAY"), 900);
    NovaParcela(1, 2, QStringLiteral("CURDATE() + INTERVAL 1 DAY"), 900);
    // Installment 1 is set paid in full 29 days ago; installment 2 stays open.
    ExecutaSQL(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = 2, DATA_BAIXA = "
                              "CURDATE() - INTERVAL 29 DAY, VALOR_PAGO = 900 WHERE ID = %1")
                   .arg(paga));
    QStringList abertos;
    DefineAbridorPdf([&abertos](const QString& arquivo) {
        abertos << QFileInfo(arquivo).fileName();
        return true;
    });

    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("1020")});
    tela.AcPesquisar->trigger();
    // Started before the helper that answers the message box, so that it sees the box first.
    QTimer captura;
    CapturaAviso(captura);
    TFechaMensagens mensagens;
    QVariant nossoNumeroNaGrade;
    ExecutaQuandoModal([&](QWidget* janela) {
        auto* d = qobject_cast<TFrmLoteEdit*>(janela);
        QVERIFY(d);
        d->S1Click();
        d->btGerarBoleto->click();
        TZfQuery* titulo = DmLote->QuTitulo;
        // After the calls above, the paid installment must still have no nosso número in the grid.
        QVERIFY(titulo->Locate(QStringLiteral("ID"), paga));
        nossoNumeroNaGrade = titulo->FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).Value();
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    // One summary holds the single boleto made, the PDF folder with native separators and the
    // refused installment with its reason.
    QCOMPARE(mensagens.Textos(),
             QStringList{QStringLiteral("1 boleto(s) gerado(s).\nOs PDFs foram gravados na pasta "
                                        "\"%1\".\n\nNão foi gerado boleto para:\nParcela 1 já "
                                        "está paga.")
                             .arg(QDir::toNativeSeparators(fuPastaBoletos()))});
    QCOMPARE(abertos, QStringList{QStringLiteral("boleto_quadra_5_lote_12_parcela_2.pdf")});
    QVERIFY(nossoNumeroNaGrade.isNull());
    // The paid installment has no association and its interest is still zero: the refusal changed
    // nothing on it.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_ASSOCIACAO WHERE ID_TITULO = %1")
                       .arg(paga)),
             0);
    QCOMPARE(
        Conta(
            QStringLiteral("SELECT COALESCE(VALOR_JUROS, 0) FROM TITULO WHERE ID = %1").arg(paga)),
        0);
}

void TstRemessaBancaria::loteInformaOsBoletosGerados_data()
{
    // carne ticks ckCarne. visualizador is what the PDF opener returns, also when it is asked to
    // open the folder. abrePasta chooses Abrir Pasta over OK in the summary.
    QTest::addColumn<bool>("carne");
    QTest::addColumn<bool>("visualizador");
    QTest::addColumn<bool>("abrePasta");
    QTest::newRow("um PDF por boleto, abre a pasta") << false << true << true;
    QTest::newRow("carnê") << true << true << false;
    QTest::newRow("sem aplicativo para o PDF") << false << false << true;
}

// After "Gerar Boleto" the clerk reads how many boletos were made and where the files are, and
// may open the folder; a viewer that cannot open them is named as the export names it. The
// carnê holds the ticked installments' boletos in one PDF, by due date. The grid shows each
// installment's open boleto before and after.
void TstRemessaBancaria::loteInformaOsBoletosGerados()
{
    QFETCH(bool, carne);
    QFETCH(bool, visualizador);
    QFETCH(bool, abrePasta);
    // Grid order 1, 2, 3; due dates 2, 1, 3.
    const int primeira = NovaParcela(1, 1, QStringLiteral("CURDATE() + INTERVAL 40 DAY"), 900);
    NovaParcela(1, 2, QStringLiteral("CURDATE() + INTERVAL 10 DAY"), 900);
    NovaParcela(1, 3, QStringLiteral("CURDATE() + INTERVAL 70 DAY"), 900);
    // A cancelled boleto is no open boleto.
    const int cancelado = EmiteBoletos({primeira}, TModoEmissao::Normal).Emitidos.front().IdBoleto;
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3 WHERE ID_BOLETO = %1")
                   .arg(cancelado));
    QStringList abertos;
    // Records full paths, of both PDFs and the folder, in call order.
    DefineAbridorPdf([&](const QString& caminho) {
        abertos << caminho;
        return visualizador;
    });

    // The summary box, answered as the clerk does: "Abrir Pasta" or "OK".
    QStringList textos;
    QTimer responde;
    // Every 10 ms, answers whatever message box is modal. The edit dialog is modal too, but the
    // cast skips it.
    connect(&responde, &QTimer::timeout, this, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        textos << caixa->text();
        // Any other box is recorded and answered "Não" (or closed).
        if (caixa->windowTitle() != QLatin1String("Boletos Gerados")) {
            if (QAbstractButton* nao = caixa->button(QMessageBox::No))
                nao->click();
            else
                caixa->reject();
            return;
        }
        // OK by default; with abrePasta, the button labelled Abrir Pasta is clicked instead.
        QAbstractButton* botao = caixa->button(QMessageBox::Ok);
        for (QAbstractButton* b : caixa->buttons())
            if (abrePasta && b->text() == QLatin1String("Abrir Pasta"))
                botao = b;
        const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA_EMISSAO");
        // Only the first box is pictured.
        if (!imagem.isEmpty() && textos.size() == 1)
            caixa->grab().save(imagem);
        botao->click();
    });
    responde.start(10);

    TFrmLote tela;
    tela.FcContrato->SetItens({QStringLiteral("1020")});
    tela.AcPesquisar->trigger();
    QStringList antes;
    QStringList depois;
    ExecutaQuandoModal([&](QWidget* janela) {
        auto* d = qobject_cast<TFrmLoteEdit*>(janela);
        QVERIFY(d);
        QAbstractItemModel* modelo = d->GridParcelas->model();
        // The column is found by its header text, not by its position.
        int coluna = -1;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->headerData(c, Qt::Horizontal).toString() ==
                QLatin1String("Boleto em Aberto"))
                coluna = c;
        QVERIFY(coluna >= 0);
        // Reads the open-boleto column for every row, in grid order.
        const auto leGrade = [&] {
            QStringList linhas;
            for (int linha = 0; linha < modelo->rowCount(); ++linha)
                linhas << modelo->index(linha, coluna).data().toString();
            return linhas;
        };
        antes = leGrade();
        d->S1Click();
        // ckCarne is set after the rows are ticked and before the press.
        d->ckCarne->setChecked(carne);
        d->btGerarBoleto->click();
        depois = leGrade();
        const QString imagem = qEnvironmentVariable("GLEBRANO_CAPTURA_LOTE");
        if (!imagem.isEmpty())
            d->grab().save(imagem);
        d->btCancelar->click();
    });
    tela.AcAlterar->trigger();
    responde.stop();

    // The cancelled boleto on installment 1 leaves its cell empty, like the other two.
    QCOMPARE(antes, (QStringList{QString(), QString(), QString()}));
    // The nosso números of boletos in situation 1, joined by commas in installment order, must
    // match the grid after the press row for row.
    const QStringList nossos =
        Valor(QStringLiteral("SELECT GROUP_CONCAT(B.NOSSO_NUMERO_BANCO ORDER BY "
                             "T.PARCELA) FROM BOLETO B JOIN BOLETO_ASSOCIACAO BA ON "
                             "BA.ID_BOLETO = B.ID_BOLETO JOIN TITULO T ON T.ID = "
                             "BA.ID_TITULO WHERE B.ID_BOLETO_SITUACAO = 1"))
            .toString()
            .split(QLatin1Char(','));
    QCOMPARE(depois, nossos);
    QCOMPARE(nossos.size(), 3);

    const QString pasta = fuPastaBoletos();
    const QString carneArquivo =
        QDir(pasta).filePath(QStringLiteral("carne_quadra_5_lote_12_parcelas_2_a_3.pdf"));
    // The expected opener calls are the carnê alone, or each boleto's PDF. When the opener fails,
    // only the first PDF is tried. The folder comes last when Abrir Pasta is pressed.
    QStringList documentos;
    if (carne)
        documentos << carneArquivo;
    else
        for (int parcela = 1; parcela <= (visualizador ? 3 : 1); ++parcela)
            documentos << QDir(pasta).filePath(
                QStringLiteral("boleto_quadra_5_lote_12_parcela_%1.pdf").arg(parcela));
    if (abrePasta)
        documentos << pasta;
    QCOMPARE(abertos, documentos);

    // The summary is the count plus the carnê's path, or the folder, followed by a notice when no
    // application could open the PDFs.
    QString esperado = QStringLiteral("3 boleto(s) gerado(s).\n");
    if (carne)
        esperado += QStringLiteral("O carnê foi gravado em \"%1\".")
                        .arg(QDir::toNativeSeparators(carneArquivo));
    else
        esperado +=
            QStringLiteral("Os PDFs foram gravados na pasta \"%1\"%2.")
                .arg(QDir::toNativeSeparators(pasta),
                     visualizador ? QString()
                                  : QStringLiteral(", mas nenhum aplicativo pôde abri-los"));
    QCOMPARE(textos.value(0), esperado);
    // The folder cannot be opened either, which raises a second box.
    if (abrePasta && !visualizador)
        QCOMPARE(textos.value(1), QStringLiteral("Nenhum aplicativo pôde abrir a pasta \"%1\".")
                                      .arg(QDir::toNativeSeparators(pasta)));
    // No other box: neither an error nor the unsaved-changes question on closing.
    QCOMPARE(textos.size(), abrePasta && !visualizador ? 2 : 1);
    if (carne) {
        // One page per boleto, in the order of their due dates.
        const QString texto = TextoDoPdf(carneArquivo);
        // Due dates of 10, 40 and 70 days put installment 2 first, then 1, then 3.
        const qsizetype p2 = texto.indexOf(QStringLiteral("REF A PARCELA 2"));
        const qsizetype p1 = texto.indexOf(QStringLiteral("REF A PARCELA 1"));
        const qsizetype p3 = texto.indexOf(QStringLiteral("REF A PARCELA 3"));
        QVERIFY2(p2 >= 0 && p2 < p1 && p1 < p3, qPrintable(texto.left(2000)));
    }
}

// QTEST_MAIN supplies main, creating the application object the screens need and running the test
// slots in declaration order. The moc include provides the Q_OBJECT code for this class.
QTEST_MAIN(TstRemessaBancaria)
#include "tst_remessa_bancaria.moc"
