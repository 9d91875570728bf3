// Boletos by e-mail against a real SMTP server on loopback (tests/banking/servidor_smtp.py:
// aiosmtpd with STARTTLS, sign-in and a certificate authority made for the test), through
// glebrano-admin email and glebrano-banco enviar on the demo data: what arrives (recipient,
// subject, fields, the PDF whose barcode scans to the boleto's), once only, a server that dies
// in the middle of a batch, a refused recipient, a name carrying CR/LF, a certificate that
// does not verify, a send left in doubt by a stopped program, and the password never in clear.
#include "banking/RegistraTelasBanco.h"
#include "banking/UDmBoleto.h"
#include "banking/UFrmConfiguracaoEmail.h"
#include "banking/UFrmEnvioBoletos.h"
#include "banking/UFrmProgressoEmail.h"
#include "banking/ZfAbrePdf.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfEmissaoBoleto.h"
#include "banking/ZfFilaEmail.h"
#include "banking/ZfMensagemEmail.h"
#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "tests/banking/BancoTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace BancoTeste;

namespace {

// The password is passed to the SMTP server on its command line and to glebrano-admin on standard
// input. initTestCase and senhaNuncaEmClaro check it never appears in output or in the stored
// configuration.
const QString SenhaSmtp = QStringLiteral("s3nh@-Do-Servidor");

// Result of a child program: its exit code, the non-empty lines of standard output, and all of
// standard error.
struct TSaida
{
    int Status = -1;
    QStringList Linhas;
    QString Erro;
};

// The input is written and the write channel closed at once, so a program reading standard input
// sees end of file after it. The wait is up to 180 s.
TSaida Roda(const QString& programa, const QStringList& argumentos,
            const QByteArray& entrada = QByteArray())
{
    QProcess processo;
    processo.start(programa, argumentos);
    processo.write(entrada);
    processo.closeWriteChannel();
    processo.waitForFinished(180000);
    // Standard output is split on newlines with empty parts dropped, so Linhas can be filtered by
    // prefixes such as "enviado\t".
    return {processo.exitCode(),
            QString::fromUtf8(processo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(processo.readAllStandardError())};
}

// Returns only the trimmed standard output, after waiting up to 60 s. It is used for the scanning
// tools.
QString Executa(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    processo.waitForFinished(60000);
    return QString::fromUtf8(processo.readAllStandardOutput()).trimmed();
}

// The barcode as a reader sees it: the page scanned at 300 dpi and decoded.
QString CodigoLido(const QString& pdf)
{
    // pdftoppm renders page 1 alone at 300 dpi, as prefix-1.png. zbarimg -q --raw prints just the
    // decoded data, so the result compares directly with the engine's barcode string.
    const QString prefixo = pdf + QStringLiteral("-pagina");
    Executa(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             pdf, prefixo});
    return Executa(QStringLiteral("zbarimg"),
                   {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"),
                    prefixo + QStringLiteral("-1.png")});
}

// The barcode and digitable line the engine builds for the stored boleto.
QPair<QString, QString> CodigosDoBoleto(int idBoleto)
{
    // The stored BOLETO row is loaded into a title of a freshly prepared collection, and its bank
    // builds the barcode. The digitable line is then built from that barcode.
    TDmBoleto dm;
    dm.ReabreConfiguracao();
    TCobBoleto cobranca;
    dm.PreparaCobranca(cobranca);
    TZfQuery boleto;
    boleto.SetSQL(QStringLiteral("SELECT * FROM BOLETO WHERE ID_BOLETO = :ID"));
    boleto.Loaded();
    boleto.ParamByName(QStringLiteral("ID")).SetValue(idBoleto);
    boleto.Open();
    TCobTitulo& titulo = cobranca.CriarTituloNaLista();
    CarregaTituloDoBoleto(titulo, boleto, fuDataServidor());
    const std::string codigo = cobranca.Banco().MontarCodigoBarras(titulo);
    return {QString::fromStdString(codigo),
            QString::fromStdString(cobranca.Banco().MontarLinhaDigitavel(codigo, titulo))};
}

// The installment number of the boleto, found through its association. It is passed to --parcelas
// when resending.
QString ParcelaDoBoleto(int idBoleto)
{
    return Valor(QStringLiteral("SELECT T.PARCELA FROM BOLETO_ASSOCIACAO BA JOIN TITULO T ON "
                                "T.ID = BA.ID_TITULO WHERE BA.ID_BOLETO = %1")
                     .arg(idBoleto))
        .toString();
}

// Port 0 lets the system pick a free loopback port. The listener closes when it goes out of scope,
// leaving the port for the SMTP server to bind.
int PortaLivre()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    return servidor.serverPort();
}

} // namespace

namespace {

void Foto(QWidget& janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("GLEBRANO_FOTOS");
    if (!pasta.isEmpty())
        janela.grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

} // namespace

// One SMTP server and one demo database, prepared once, serve every test function. Each test
// therefore counts the messages received before it and takes a contract no earlier test used.
class TstEnvioEmail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void senhaNuncaEmClaro();
    void chegaUmaVezComCamposEBoletoLegivel();
    void nomeComQuebraDeLinhaNaoCriaCabecalho();
    void destinatarioRecusadoFalhaSozinho();
    void servidorQueCaiDeixaORestoPendente();
    void certificadoNaoVerificadoRecusado();
    void envioInterrompidoNaoSeRepete();
    void telasEnviamEmSegundoPlano();

private:
    // Options shared by every call of the two programs: the configuration file written in
    // initTestCase and the DEMO user.
    QStringList Base() const
    {
        return {QStringLiteral("--config"), m_config, QStringLiteral("--usuario"),
                QStringLiteral("DEMO")};
    }
    // Runs glebrano-banco enviar, whose path comes from the GLEBRANO_BANCO macro.
    TSaida Enviar(const QStringList& opcoes = {})
    {
        return Roda(QStringLiteral(GLEBRANO_BANCO),
                    Base() + QStringList{QStringLiteral("enviar")} + opcoes);
    }
    void IniciaServidor(const QStringList& extras = {});
    void ParaServidor();
    // A contract with open installments and no boleto, its buyer's e-mail set; issues the
    // boletos of its first `parcelas` installments and returns their IDs.
    QPair<QString, std::vector<int>> ContratoComBoletos(int parcelas, const QString& email);
    // The test server saves each message here as a three-digit NNN.eml with NNN.json beside it,
    // numbered in arrival order across server restarts.
    QDir Mensagens() const { return QDir(m_pasta.filePath(QStringLiteral("smtp/mensagens"))); }
    int Recebidas() const
    {
        return static_cast<int>(Mensagens().entryList({QStringLiteral("*.eml")}).size());
    }
    // Recebida reads the server's JSON summary of a message; Bruta reads the raw message.
    QJsonObject Recebida(int numero) const;
    QByteArray Bruta(int numero) const;

    // Holds the configuration, the e-mail key and the server's folder. QTemporaryDir removes it
    // when the test object is destroyed.
    QTemporaryDir m_pasta;
    QString m_config;
    int m_porta = 0;
    // The server process owned by the test. IniciaServidor replaces it and ParaServidor deletes
    // it.
    QProcess* m_servidor = nullptr;
    // Contracts already handed out by ContratoComBoletos.
    QSet<QString> m_usados;
};

// The database is prepared once here, not before each test, so sent e-mails and issued boletos
// carry over between tests.
void TstEnvioEmail::initTestCase()
{
    InstalaFramework();
    InstalaInterfaceQuery();
    RegistraTelasVendas();
    RegistraTelasBanco();
    // The callback returns true for any path and opens nothing.
    DefineAbridorPdf([](const QString&) { return true; });
    const QString banco = QStringLiteral("glebrano_email");
    TestDatabase::Prepara(banco, true);
    m_config = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    TestDatabase::GravaConfiguracao(m_config, TestDatabase::Conexao(banco));
    UsuarioLogado = TUsuarioLogado{1, QStringLiteral("DEMO"), QStringLiteral("DEMO"), QString(), 1};
    // Set before any child starts, so glebrano-admin and glebrano-banco inherit the key file's
    // path. senhaNuncaEmClaro later finds the key there.
    qputenv("GLEBRANO_CHAVE_EMAIL", m_pasta.filePath(QStringLiteral("email.chave")).toLocal8Bit());
    m_porta = PortaLivre();
    // The server must be listening before the admin command, whose configuration points at its
    // port and at the CA file under the server's folder.
    IniciaServidor();

    // The password goes on standard input, ended by a newline, rather than as an argument.
    const TSaida admin =
        Roda(QStringLiteral(GLEBRANO_ADMIN),
             Base() + QStringList{QStringLiteral("email"), QStringLiteral("--host"),
                                  QStringLiteral("localhost"), QStringLiteral("--porta"),
                                  QString::number(m_porta), QStringLiteral("--seguranca"),
                                  QStringLiteral("starttls"), QStringLiteral("--login"),
                                  QStringLiteral("cobranca"), QStringLiteral("--remetente"),
                                  QStringLiteral("Loteamento Água Clara <cobranca@exemplo.com.br>"),
                                  QStringLiteral("--responder-para"),
                                  QStringLiteral("atendimento@exemplo.com.br"),
                                  QStringLiteral("--certificado-ca"),
                                  m_pasta.filePath(QStringLiteral("smtp/ca/ca.pem"))},
             SenhaSmtp.toUtf8() + '\n');
    QVERIFY2(admin.Status == 0, qPrintable(admin.Erro));
    // The command's output must not echo the password.
    QVERIFY(!admin.Linhas.join(u'\n').contains(SenhaSmtp));
}

void TstEnvioEmail::cleanupTestCase()
{
    ParaServidor();
}

// Any earlier server is stopped first so the same port can be reused. The extras pass options such
// as --cai-apos.
void TstEnvioEmail::IniciaServidor(const QStringList& extras)
{
    ParaServidor();
    m_servidor = new QProcess(this);
    m_servidor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_servidor->start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{
            TestDatabase::ArquivoDoProjeto(QStringLiteral("tests/banking/servidor_smtp.py")),
            QStringLiteral("--pasta"), m_pasta.filePath(QStringLiteral("smtp")),
            QStringLiteral("--porta"), QString::number(m_porta), QStringLiteral("--usuario"),
            QStringLiteral("cobranca"), QStringLiteral("--senha"), SenhaSmtp} +
            extras);
    // Blocks until the script prints its first line and requires it to be PRONTO, so no test talks
    // to a server that is not yet listening.
    QVERIFY(m_servidor->waitForReadyRead(60000));
    QCOMPARE(m_servidor->readLine().trimmed(), QByteArray("PRONTO"));
}

// Asks the server to terminate, kills it if it has not exited after 10 s, then frees the object.
void TstEnvioEmail::ParaServidor()
{
    if (!m_servidor)
        return;
    if (m_servidor->state() != QProcess::NotRunning) {
        m_servidor->terminate();
        if (!m_servidor->waitForFinished(10000))
            m_servidor->kill();
        m_servidor->waitForFinished(5000);
    }
    delete m_servidor;
    m_servidor = nullptr;
}

QPair<QString, std::vector<int>> TstEnvioEmail::ContratoComBoletos(int parcelas,
                                                                   const QString& email)
{
    // Picks company 1 lots that have a buyer and at least four open future installments without a
    // nosso número. The buyer must own no other lot, so changing the buyer's e-mail touches only
    // this contract. Ordering by ID keeps the choice repeatable.
    auto cursor = fuGetCursor(QStringLiteral(
        "SELECT L.ID, L.CONTRATO, L.ID_CLIENTE FROM LOTE L WHERE L.ID_EMPRESA = 1 AND "
        "L.ID_CLIENTE IS NOT NULL AND (SELECT COUNT(*) FROM TITULO T WHERE T.ID_LOTE = L.ID AND "
        "T.ID_TITULO_SITUACAO = 1 AND T.NOSSO_NUMERO_BANCO IS NULL AND "
        "T.DATA_VENCIMENTO > CURDATE()) >= 4 AND NOT EXISTS (SELECT 1 FROM LOTE O WHERE "
        "O.ID_CLIENTE = L.ID_CLIENTE AND O.ID <> L.ID) ORDER BY L.ID"));
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        const QString contrato = cursor->FieldByName(QStringLiteral("CONTRATO")).AsString();
        // Skips contracts taken by earlier tests, which already have boletos and messages.
        if (m_usados.contains(contrato))
            continue;
        m_usados.insert(contrato);
        ExecutaSQL(QStringLiteral("UPDATE CLIENTE SET EMAIL = %1 WHERE ID = %2")
                       .arg(fuQuotedStr(email),
                            cursor->FieldByName(QStringLiteral("ID_CLIENTE")).AsString()));
        // Boletos are issued for the earliest open installments, in installment order, up to the
        // requested count.
        auto titulos = fuGetCursor(
            QStringLiteral("SELECT ID FROM TITULO WHERE ID_LOTE = %1 AND ID_TITULO_SITUACAO = 1 "
                           "AND NOSSO_NUMERO_BANCO IS NULL AND DATA_VENCIMENTO > CURDATE() "
                           "ORDER BY PARCELA LIMIT %2")
                .arg(cursor->FieldByName(QStringLiteral("ID")).AsString())
                .arg(parcelas));
        std::vector<int> ids;
        for (titulos->First(); !titulos->Eof(); titulos->Next())
            ids.push_back(titulos->FieldByName(QStringLiteral("ID")).AsInteger());
        std::vector<int> boletos;
        for (const TBoletoEmitido& emitido : EmiteBoletos(ids, TModoEmissao::Normal).Emitidos)
            boletos.push_back(emitido.IdBoleto);
        return {contrato, boletos};
    }
    // Aborts the whole run when the demo data holds no unused contract.
    qFatal("Sem contrato livre nos dados de demonstração");
    return {};
}

QJsonObject TstEnvioEmail::Recebida(int numero) const
{
    // The file name is the message number padded to three digits, so 7 gives 007.json.
    QFile arquivo(
        Mensagens().filePath(QStringLiteral("%1.json").arg(numero, 3, 10, QLatin1Char('0'))));
    arquivo.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(arquivo.readAll()).object();
}

QByteArray TstEnvioEmail::Bruta(int numero) const
{
    QFile arquivo(
        Mensagens().filePath(QStringLiteral("%1.eml").arg(numero, 3, 10, QLatin1Char('0'))));
    arquivo.open(QIODevice::ReadOnly);
    return arquivo.readAll();
}

// The stored password must not contain the clear text, either as stored or once decoded as base64.
void TstEnvioEmail::senhaNuncaEmClaro()
{
    const QString selada = Valor(QStringLiteral("SELECT SENHA_CIFRADA FROM EMAIL_CONFIGURACAO "
                                                "WHERE ID_EMPRESA = 1"))
                               .toString();
    QVERIFY(!selada.isEmpty());
    QVERIFY(!selada.contains(SenhaSmtp));
    QVERIFY(!QByteArray::fromBase64(selada.toLatin1()).contains(SenhaSmtp.toUtf8()));
    QFile chave(m_pasta.filePath(QStringLiteral("email.chave")));
    QVERIFY(chave.exists());
    // Masking out the user bits, which repeat the owner's for the current user, must leave exactly
    // owner read and write, with no group or other access.
    QCOMPARE(chave.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Two boletos of a fresh contract. Each must arrive once, over TLS with sign-in and from the
// configured sender. The subject is built from the installment, text and HTML carry the digitable
// line, and the one PDF's scanned barcode equals the engine's.
void TstEnvioEmail::chegaUmaVezComCamposEBoletoLegivel()
{
    const int antes = Recebidas();
    const auto [contrato, boletos] =
        ContratoComBoletos(2, QStringLiteral("comprador@exemplo.com.br"));
    QCOMPARE(boletos.size(), std::size_t(2));

    const TSaida envio = Enviar({QStringLiteral("--contrato"), contrato});
    QVERIFY2(envio.Status == 0, qPrintable(envio.Erro + envio.Linhas.join(u'\n')));
    QCOMPARE(envio.Linhas.filter(QStringLiteral("enviado\t")).size(), 2);
    QCOMPARE(Recebidas(), antes + 2);

    for (int i = 0; i < 2; ++i) {
        const int idBoleto = boletos[static_cast<std::size_t>(i)];
        // Messages arrive in boleto order, so boleto i is message antes + 1 + i.
        const QJsonObject mensagem = Recebida(antes + 1 + i);
        QCOMPARE(mensagem[QStringLiteral("destinatarios")].toArray().at(0).toString(),
                 QStringLiteral("comprador@exemplo.com.br"));
        QVERIFY(mensagem[QStringLiteral("tls")].toBool());
        QVERIFY(mensagem[QStringLiteral("autenticado")].toBool());
        QCOMPARE(mensagem[QStringLiteral("de")].toString(),
                 QStringLiteral("Loteamento Água Clara <cobranca@exemplo.com.br>"));
        const auto parcela = fuGetCursor(
            QStringLiteral("SELECT L.QUADRA, L.LOTE, T.PARCELA, B.NOME_SACADO, "
                           "DATE_FORMAT(B.DATA_VENCIMENTO, '%d/%m/%Y') AS VENC "
                           "FROM BOLETO B JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO "
                           "JOIN TITULO T ON T.ID = BA.ID_TITULO JOIN LOTE L ON L.ID = T.ID_LOTE "
                           "WHERE B.ID_BOLETO = %1")
                .arg(idBoleto));
        const auto campo = [&parcela](const char* nome) {
            return parcela->FieldByName(QLatin1String(nome)).AsString();
        };
        QCOMPARE(mensagem[QStringLiteral("assunto")].toString(),
                 QStringLiteral("Boleto da parcela %1 - Quadra %2 Lote %3 - vencimento %4")
                     .arg(campo("PARCELA"), campo("QUADRA"), campo("LOTE"), campo("VENC")));
        const auto [codigo, linha] = CodigosDoBoleto(idBoleto);
        const QString texto = mensagem[QStringLiteral("texto")].toString();
        QVERIFY2(texto.contains(linha), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("contrato ") + contrato));
        QVERIFY(texto.startsWith(QStringLiteral("Olá, ") + campo("NOME_SACADO")));
        QVERIFY(mensagem[QStringLiteral("html")].toString().contains(linha));
        const QJsonArray anexos = mensagem[QStringLiteral("anexos")].toArray();
        QCOMPARE(anexos.size(), 1);
        const QString nomeAnexo = QStringLiteral("boleto_quadra_%1_lote_%2_parcela_%3.pdf")
                                      .arg(campo("QUADRA"), campo("LOTE"), campo("PARCELA"));
        QCOMPARE(anexos[0].toObject()[QStringLiteral("nome")].toString(), nomeAnexo);
        QCOMPARE(anexos[0].toObject()[QStringLiteral("tipo")].toString(),
                 QStringLiteral("application/pdf"));
        // The server saves each attachment as NNN-<name>, so this scans the very PDF that was
        // sent.
        QCOMPARE(
            CodigoLido(Mensagens().filePath(
                QStringLiteral("%1-").arg(antes + 1 + i, 3, 10, QLatin1Char('0')) + nomeAnexo)),
            codigo);
        // The server's reply, carrying a queue ID built from the message number, is stored for
        // each boleto.
        QCOMPARE(Valor(QStringLiteral("SELECT RESPOSTA_SERVIDOR FROM BOLETO_EMAIL WHERE "
                                      "ID_BOLETO = %1")
                           .arg(idBoleto))
                     .toString(),
                 QStringLiteral("250 2.0.0 Ok: queued as TESTE%1")
                     .arg(antes + 1 + i, 3, 10, QLatin1Char('0')));
    }

    // A second run sends nothing; "Reenviar" sends again on purpose.
    const TSaida segunda = Enviar({QStringLiteral("--contrato"), contrato});
    // A run with nothing to send still exits 0, and standard error says why each boleto was
    // skipped.
    QCOMPARE(segunda.Status, 0);
    QCOMPARE(segunda.Linhas.filter(QStringLiteral("enviado\t")).size(), 0);
    QVERIFY(segunda.Erro.contains(QStringLiteral("já foi enviado (use Reenviar)")));
    QCOMPARE(Recebidas(), antes + 2);
    const int depoisGeral = Recebidas();
    // --reenviar with --parcelas narrows the resend to the first boleto's installment.
    const TSaida reenvio =
        Enviar({QStringLiteral("--contrato"), contrato, QStringLiteral("--parcelas"),
                ParcelaDoBoleto(boletos[0]), QStringLiteral("--reenviar")});
    QCOMPARE(reenvio.Status, 0);
    QCOMPARE(reenvio.Linhas.filter(QStringLiteral("enviado\t")).size(), 1);
    QCOMPARE(Recebidas(), depoisGeral + 1);
}

void TstEnvioEmail::nomeComQuebraDeLinhaNaoCriaCabecalho()
{
    const int antes = Recebidas();
    const auto [contrato, boletos] = ContratoComBoletos(1, QStringLiteral("jose@exemplo.com.br"));
    // A name carrying CR, LF and header text is written straight into the boleto row.
    ExecutaSQL(QStringLiteral("UPDATE BOLETO SET NOME_SACADO = CONCAT('José da Conceição', "
                              "CHAR(13), CHAR(10), 'Bcc: espiao@exemplo.com', CHAR(10), "
                              "'X-Injetado: sim') WHERE ID_BOLETO = %1")
                   .arg(boletos[0]));
    const TSaida envio = Enviar({QStringLiteral("--contrato"), contrato});
    QVERIFY2(envio.Status == 0, qPrintable(envio.Erro + envio.Linhas.join(u'\n')));
    QCOMPARE(Recebidas(), antes + 1);
    const QJsonObject mensagem = Recebida(antes + 1);
    // Only the buyer receives the message: the Bcc text added no recipient.
    QCOMPARE(mensagem[QStringLiteral("destinatarios")].toArray().size(), 1);
    // The name as the reader shows it: one To, the CR/LF turned into blanks.
    const QString para = mensagem[QStringLiteral("para")].toString().remove(u'"').simplified();
    QCOMPARE(para, QStringLiteral("José da Conceição Bcc: espiao@exemplo.com X-Injetado: sim "
                                  "<jose@exemplo.com.br>"));
    QStringList nomes;
    for (const QJsonValue& cabecalho : mensagem[QStringLiteral("cabecalhos")].toArray())
        nomes << cabecalho.toArray().at(0).toString().toLower();
    QVERIFY(!nomes.contains(QStringLiteral("bcc")));
    QVERIFY(!nomes.contains(QStringLiteral("x-injetado")));
    // The name went as encoded words, on one header line.
    const QByteArray bruta = Bruta(antes + 1);
    // The headers end at the first blank line. The To line must carry the name as base64 encoded
    // words, and no line may start a header of its own.
    const QByteArray cabecalhos = bruta.left(bruta.indexOf("\r\n\r\n"));
    QVERIFY(cabecalhos.contains("To: =?UTF-8?B?"));
    for (const QByteArray& linha : cabecalhos.split('\n'))
        QVERIFY2(!linha.startsWith("Bcc") && !linha.startsWith("X-Injetado"), linha.constData());
}

// The test server refuses recusado@ with a 550. That boleto is queued directly, and the run for
// the accepted contract also handles it.
void TstEnvioEmail::destinatarioRecusadoFalhaSozinho()
{
    const int antes = Recebidas();
    const auto recusado = ContratoComBoletos(1, QStringLiteral("recusado@exemplo.com.br"));
    const auto aceito = ContratoComBoletos(1, QStringLiteral("aceito@exemplo.com.br"));
    QCOMPARE(PedeEnvioEmail(recusado.second, false).at(0).NaFila, true);
    const TSaida envio = Enviar({QStringLiteral("--contrato"), aceito.first});
    // Status 3 is the exit code when a message failed or stays pending, as the other tests also
    // show.
    QCOMPARE(envio.Status, 3);
    QCOMPARE(envio.Linhas.filter(QStringLiteral("enviado\t")).size(), 1);
    const QStringList falhas = envio.Linhas.filter(QStringLiteral("falhou\t"));
    QCOMPARE(falhas.size(), 1);
    QVERIFY2(falhas[0].contains(QStringLiteral("550")), qPrintable(falhas[0]));
    QCOMPARE(Recebidas(), antes + 1);
    QCOMPARE(Recebida(antes + 1)[QStringLiteral("destinatarios")].toArray().at(0).toString(),
             QStringLiteral("aceito@exemplo.com.br"));
    // The refusal is final: status F, with the server's text kept in ULTIMO_ERRO.
    QCOMPARE(Valor(QStringLiteral("SELECT SITUACAO FROM BOLETO_EMAIL WHERE ID_BOLETO = %1")
                       .arg(recusado.second[0]))
                 .toString(),
             QStringLiteral("F"));
    QVERIFY(Valor(QStringLiteral("SELECT ULTIMO_ERRO FROM BOLETO_EMAIL WHERE ID_BOLETO = %1")
                      .arg(recusado.second[0]))
                .toString()
                .contains(QStringLiteral("destinatario desconhecido")));
    // A bad address fails at the request, before any server.
    const auto invalido = ContratoComBoletos(1, QStringLiteral("sem-arroba.exemplo.com.br"));
    // An address without @ is never queued and is marked F at once.
    const TPedidoEmail pedido = PedeEnvioEmail(invalido.second, false).at(0);
    QVERIFY(!pedido.NaFila);
    QCOMPARE(Valor(QStringLiteral("SELECT SITUACAO FROM BOLETO_EMAIL WHERE ID_BOLETO = %1")
                       .arg(invalido.second[0]))
                 .toString(),
             QStringLiteral("F"));
}

// The server stops after the message numbered antes + 2, which is after two of this batch of four.
void TstEnvioEmail::servidorQueCaiDeixaORestoPendente()
{
    const int antes = Recebidas();
    IniciaServidor({QStringLiteral("--cai-apos"), QString::number(antes + 2)});
    const auto [contrato, boletos] = ContratoComBoletos(4, QStringLiteral("lote@exemplo.com.br"));
    QCOMPARE(boletos.size(), std::size_t(4));
    const TSaida primeira = Enviar({QStringLiteral("--contrato"), contrato});
    // The third message is cut off and reported pending, and the fourth is never offered. Both
    // stay P.
    QCOMPARE(primeira.Status, 3);
    QCOMPARE(primeira.Linhas.filter(QStringLiteral("enviado\t")).size(), 2);
    QCOMPARE(primeira.Linhas.filter(QStringLiteral("pendente\t")).size(), 1);
    QVERIFY(primeira.Linhas.last().contains(QStringLiteral("Envio interrompido")) ||
            primeira.Linhas.join(u'\n').contains(QStringLiteral("Envio interrompido")));
    QCOMPARE(Recebidas(), antes + 2);
    const QString porBoleto = QStringLiteral("SELECT COUNT(*) FROM BOLETO_EMAIL E JOIN "
                                             "BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = E.ID_BOLETO "
                                             "JOIN TITULO T ON T.ID = BA.ID_TITULO JOIN LOTE L ON "
                                             "L.ID = T.ID_LOTE WHERE L.CONTRATO = '%1' AND "
                                             "E.SITUACAO = '%2'");
    QCOMPARE(Conta(porBoleto.arg(contrato, QStringLiteral("S"))), 2);
    QCOMPARE(Conta(porBoleto.arg(contrato, QStringLiteral("P"))), 2);

    // Back up: the message never offered goes at once, the one cut off waits for its pause.
    IniciaServidor();
    // With the default server back, this run sends the message never offered. The one cut off has
    // one attempt counted and waits more than four minutes.
    const TSaida segunda = Enviar();
    QCOMPARE(segunda.Status, 3);
    QCOMPARE(segunda.Linhas.filter(QStringLiteral("enviado\t")).size(), 1);
    QCOMPARE(Conta(porBoleto.arg(contrato, QStringLiteral("P"))), 1);
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_EMAIL WHERE SITUACAO = 'P' AND "
                                  "TENTATIVAS = 1 AND PROXIMA_TENTATIVA > NOW() + INTERVAL 4 "
                                  "MINUTE")),
             1);
    // Its pause over, it goes too; every boleto of the batch arrived exactly once.
    ExecutaSQL(QStringLiteral("UPDATE BOLETO_EMAIL SET PROXIMA_TENTATIVA = NOW() - INTERVAL 1 "
                              "MINUTE WHERE SITUACAO = 'P'"));
    // The run exits 0 once nothing is left pending.
    const TSaida terceira = Enviar();
    QCOMPARE(terceira.Status, 0);
    QCOMPARE(terceira.Linhas.filter(QStringLiteral("enviado\t")).size(), 1);
    QCOMPARE(Recebidas(), antes + 4);
    // Four distinct attachment names over four messages show that no boleto went twice.
    QSet<QString> anexos;
    for (int numero = antes + 1; numero <= antes + 4; ++numero)
        anexos.insert(Recebida(numero)[QStringLiteral("anexos")]
                          .toArray()
                          .at(0)
                          .toObject()[QStringLiteral("nome")]
                          .toString());
    QCOMPARE(anexos.size(), 4);
    QCOMPARE(Conta(porBoleto.arg(contrato, QStringLiteral("S"))), 4);
}

void TstEnvioEmail::certificadoNaoVerificadoRecusado()
{
    const int antes = Recebidas();
    // The system's authorities do not know the test's.
    ExecutaSQL(QStringLiteral("UPDATE EMAIL_CONFIGURACAO SET CERTIFICADO_CA = NULL"));
    const auto [contrato, boletos] = ContratoComBoletos(1, QStringLiteral("cert@exemplo.com.br"));
    const TSaida envio = Enviar({QStringLiteral("--contrato"), contrato});
    // The CA is restored before any check, because a failing check returns at once and would leave
    // later tests without it.
    ExecutaSQL(QStringLiteral("UPDATE EMAIL_CONFIGURACAO SET CERTIFICADO_CA = %1")
                   .arg(fuQuotedStr(m_pasta.filePath(QStringLiteral("smtp/ca/ca.pem")))));
    // The failed verification leaves the boleto pending with no attempt counted. The next run,
    // with the CA back, delivers it.
    QCOMPARE(envio.Status, 3);
    QCOMPARE(envio.Linhas.filter(QStringLiteral("pendente\t")).size(), 1);
    QVERIFY2(envio.Linhas.join(u'\n').contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
             qPrintable(envio.Linhas.join(u'\n')));
    QCOMPARE(Recebidas(), antes);
    QCOMPARE(Conta(QStringLiteral("SELECT TENTATIVAS FROM BOLETO_EMAIL WHERE ID_BOLETO = %1")
                       .arg(boletos[0])),
             0);
    // With its authority back, it goes.
    QCOMPARE(Enviar().Status, 0);
    QCOMPARE(Recebidas(), antes + 1);
}

void TstEnvioEmail::envioInterrompidoNaoSeRepete()
{
    const int antes = Recebidas();
    const auto [contrato, boletos] = ContratoComBoletos(1, QStringLiteral("duvida@exemplo.com.br"));
    QVERIFY(PedeEnvioEmail(boletos, false).at(0).NaFila);
    // A program that claimed it and stopped before the server's answer.
    ExecutaSQL(QStringLiteral("UPDATE BOLETO_EMAIL SET SITUACAO = 'E', TENTATIVAS = 1, "
                              "MESSAGE_ID = '<duvida@exemplo.com.br>', DATA_TENTATIVA = NOW() - "
                              "INTERVAL 20 MINUTE WHERE ID_BOLETO = %1")
                   .arg(boletos[0]));
    // The row claims a send that started 20 minutes ago with no answer recorded. The run must not
    // send it again; it marks the boleto failed and reports its Message-ID instead.
    const TSaida envio = Enviar();
    QCOMPARE(envio.Status, 3);
    const QStringList falhas = envio.Linhas.filter(QStringLiteral("falhou\t"));
    QCOMPARE(falhas.size(), 1);
    QVERIFY(falhas[0].contains(QStringLiteral("<duvida@exemplo.com.br>")));
    QCOMPARE(Recebidas(), antes);
    QCOMPARE(Valor(QStringLiteral("SELECT SITUACAO FROM BOLETO_EMAIL WHERE ID_BOLETO = %1")
                       .arg(boletos[0]))
                 .toString(),
             QStringLiteral("F"));
}

// A picture of the window for a person to look at, when GLEBRANO_FOTOS names a folder.

void TstEnvioEmail::telasEnviamEmSegundoPlano()
{
    // respostas.UltimoTexto gives the text of the last message box shown while it lives.
    TFechaMensagens respostas;
    {
        // The form loads the stored configuration: the host is shown, and the password field is
        // empty with a placeholder saying a password is stored.
        TFrmConfiguracaoEmail configuracao;
        configuracao.show();
        QCOMPARE(configuracao.edHost->text(), QStringLiteral("localhost"));
        QVERIFY(configuracao.edSenha->text().isEmpty());
        QVERIFY(configuracao.edSenha->placeholderText().contains(QStringLiteral("gravada")));
        const QString selada =
            Valor(QStringLiteral("SELECT SENHA_CIFRADA FROM EMAIL_CONFIGURACAO")).toString();
        // The subject template uses {parcela} and {nome}. Only its fixed start is checked on the
        // message later.
        configuracao.edAssunto->setText(QStringLiteral("Seu boleto – parcela {parcela}, {nome}"));
        configuracao.btSalvarClick();
        QVERIFY(
            respostas.UltimoTexto().contains(QStringLiteral("Configuração de e-mail gravada.")));
        // A blank password field keeps the stored one.
        QCOMPARE(Valor(QStringLiteral("SELECT SENHA_CIFRADA FROM EMAIL_CONFIGURACAO")).toString(),
                 selada);
        Foto(configuracao, QStringLiteral("configuracao-email"));
    }

    const int antes = Recebidas();
    const auto [contrato, boletos] = ContratoComBoletos(2, QStringLiteral("tela@exemplo.com.br"));
    TFrmEnvioBoletos tela;
    tela.show();
    tela.edContrato->setText(contrato);
    tela.cbSituacao->setCurrentIndex(tela.cbSituacao->count() - 1);
    tela.Pesquisa();
    QCOMPARE(tela.QuBoletos->RecordCount(), 2);
    QCOMPARE(tela.QuBoletos->FieldByName(QStringLiteral("SITUACAO_EMAIL")).AsString(),
             QStringLiteral("Não enviado"));
    // Sending runs in the background through a progress window that is a child of the screen. QTRY
    // keeps the event loop running until it reports finished, for up to 120 s.
    tela.btEnviarClick(false);
    auto* progresso = tela.findChild<TFrmProgressoEmail*>();
    QVERIFY(progresso);
    QTRY_VERIFY_WITH_TIMEOUT(progresso->Terminado(), 120000);
    QVERIFY2(progresso->mmMensagens->toPlainText().count(QStringLiteral("ENVIADO")) == 2,
             qPrintable(progresso->mmMensagens->toPlainText()));
    Foto(*progresso, QStringLiteral("progresso-email"));
    QCOMPARE(Recebidas(), antes + 2);
    // The first 15 characters of the new template, with the dash counting as one character.
    QCOMPARE(Recebida(antes + 1)[QStringLiteral("assunto")].toString().left(15),
             QStringLiteral("Seu boleto – pa"));
    // The list shows Enviado only after sending ends, so QTRY_COMPARE retries until it does.
    QTRY_COMPARE(tela.QuBoletos->FieldByName(QStringLiteral("SITUACAO_EMAIL")).AsString(),
                 QStringLiteral("Enviado"));
    Foto(tela, QStringLiteral("envio-boletos"));
}

QTEST_MAIN(TstEnvioEmail)
#include "tst_envio_email.moc"
