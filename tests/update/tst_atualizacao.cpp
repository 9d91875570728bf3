/*
 * Qt Test suite for the update code: version comparison, the signed update information file
 * (writing, reading and the rules that make it rejected), building and vetting the update URL, the
 * settings file, the update dialog run end to end against TServidorHttpTeste, the maker's
 * command-line tool, and the file modes applied on update. initTestCase must run first, because it
 * initializes libsodium and creates m_chaves, which every signing helper and test uses.
 * Data-driven tests pair a _data slot, which builds the rows, with a test slot that reads each row
 * through QFETCH.
 */
#include "base/ZfException.h"
#include "forms/ZfFramework.h"
#include "tests/support/ZfTesteModal.h"
#include "tests/update/ServidorHttpTeste.h"
#include "update/UFrmUpdate.h"
#include "update/ZfAtualizador.h"
#include "update/ZfConfiguracaoAtualizacao.h"
#include "update/ZfInformacaoAtualizacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sodium.h>

namespace {

// A libsodium signing key pair held as raw bytes.
struct TParChaves
{
    QByteArray publica;
    QByteArray secreta;
};

TParChaves NovoParChaves()
{
    // The buffers are sized up front because crypto_sign_keypair writes through raw pointers into
    // them.
    TParChaves par{QByteArray(TamanhoChavePublica, '\0'), QByteArray(TamanhoChaveSecreta, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(par.publica.data()),
                        reinterpret_cast<unsigned char*>(par.secreta.data()));
    return par;
}

// Signs any text the way the maker's tool does, so that malformed contents
// are checked past the signature.
QByteArray Assina(const QByteArray& texto, const QByteArray& secreta)
{
    // The signature is detached, crypto_sign_BYTES long, and covers exactly the bytes of texto. It
    // is appended as a final "ASSINATURA=<base64>" line, so everything before that line is what
    // gets verified.
    QByteArray assinatura(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(assinatura.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(texto.constData()),
                         static_cast<unsigned long long>(texto.size()),
                         reinterpret_cast<const unsigned char*>(secreta.constData()));
    return texto + "ASSINATURA=" + assinatura.toBase64() + '\n';
}

QByteArray Sha256(const QByteArray& dados)
{
    // Returns the raw 32-byte digest; callers call toHex when it goes into a text line.
    return QCryptographicHash::hash(dados, QCryptographicHash::Sha256);
}

QByteArray Le(const QString& arquivo)
{
    QFile f(arquivo);
    // A missing file reads as "<ausente>" rather than as empty, so it can never compare equal to
    // expected content, including an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void Grava(const QString& arquivo, const QByteArray& conteudo)
{
    // Parent folders such as "lib" or "novo/" are created first, so nested paths can be written. A
    // failed QVERIFY here returns only from Grava, not from the calling test.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// The installed program and the files of the next version on the server.
const QHash<QString, QByteArray> Instalados{{QStringLiteral("glebrano"), "programa 1.0.0.1"},
                                            {QStringLiteral("lib/dados.txt"), "dados antigos"}};
// The next version changes both installed files and adds one in a new folder whose name contains a
// space. This exercises folder creation and percent-encoding of the download URL.
const QHash<QString, QByteArray> NovaVersao{{QStringLiteral("glebrano"), "programa 1.0.0.2"},
                                            {QStringLiteral("lib/dados.txt"), "dados novos"},
                                            {QStringLiteral("novo/leia me.txt"), "arquivo novo"}};

// The fault that janela injects into one run of the update dialog; Nenhum injects none.
enum class TDefeito
{
    Nenhum,
    DigestErrado,
    AssinaturaDeOutraChave,
    ErroDoServidor,
    ServidorInacessivel,
    ArquivoMaior,
    EnderecoHttpRemoto,
    RedirecionaParaHttpRemoto,
};

// The exact text the failure message box must show for every fault.
const QString MensagemFalha = QStringLiteral(
    "Sistema não foi atualizado. Verifique sua conexão com internet e tente novamente!");

} // namespace

// Registers TDefeito with the meta-type system, which QTest::addColumn and QFETCH need.
Q_DECLARE_METATYPE(TDefeito)

class TstAtualizacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void versoes_data();
    void versoes();
    void informacaoAssinada();
    void informacaoRecusada_data();
    void informacaoRecusada();
    void endereco_data();
    void endereco();
    void enderecoPermitido_data();
    void enderecoPermitido();
    void configuracaoDoArquivo();
    void semEnderecoNaoHaVerificacao();
    void janela_data();
    void janela();
    void ferramentaDoFabricante();
    void modoDosArquivos_data();
    void modoDosArquivos();

private:
    // Created once in initTestCase. informacaoRecusada_data also signs with it, which works
    // because initTestCase runs before any _data slot.
    TParChaves m_chaves;
};

void TstAtualizacao::initTestCase()
{
    // sodium_init returns 1 when libsodium is already initialized and -1 on failure, so only a
    // negative value fails the test.
    QVERIFY(sodium_init() >= 0);
    InstalaFramework();
    m_chaves = NovoParChaves();
}

void TstAtualizacao::versoes_data()
{
    QTest::addColumn<QString>("oferecida");
    QTest::addColumn<QString>("instalada");
    QTest::addColumn<bool>("maisNova");
    QTest::newRow("build seguinte") << "1.0.0.2"
                                    << "1.0.0.1" << true;
    QTest::newRow("a mesma") << "1.0.0.1"
                             << "1.0.0.1" << false;
    QTest::newRow("anterior") << "1.0.0.0"
                              << "1.0.0.1" << false;
    QTest::newRow("numérica, não texto") << "1.10.0.0"
                                         << "1.9.9.9" << true;
    QTest::newRow("partes que faltam valem 0") << "2"
                                               << "1.99.99.99" << true;
    QTest::newRow("1.0 é 1.0.0.0") << "1.0"
                                   << "1.0.0.0" << false;
}

void TstAtualizacao::versoes()
{
    QFETCH(QString, oferecida);
    QFETCH(QString, instalada);
    QFETCH(bool, maisNova);
    QCOMPARE(fuVersaoMaisNova(oferecida, instalada), maisNova);
}

void TstAtualizacao::informacaoAssinada()
{
    TInformacaoAtualizacao informacao;
    informacao.Versao = QStringLiteral("1.2.3.4");
    // The second path mixes non-ASCII text, a semicolon and a space. The path is the last field of
    // an ARQUIVO line, so a ";" inside it must survive a round trip.
    informacao.Arquivos = {{QStringLiteral("glebrano"), 5, Sha256("12345"), 0755},
                           {QStringLiteral("pasta/ação; ok.txt"), 0, Sha256(""), 0640}};
    const QByteArray texto = fuEscreveInformacaoAtualizacao(informacao, m_chaves.secreta);
    const TInformacaoAtualizacao lida = fuLeInformacaoAtualizacao(texto, m_chaves.publica);
    QCOMPARE(lida.Versao, informacao.Versao);
    QCOMPARE(lida.Arquivos.size(), 2);
    QCOMPARE(lida.Arquivos.at(1).Caminho, QStringLiteral("pasta/ação; ok.txt"));
    QCOMPARE(lida.Arquivos.at(0).Tamanho, 5);
    QCOMPARE(lida.Arquivos.at(0).Sha256, Sha256("12345"));
    QCOMPARE(lida.Arquivos.at(0).Modo, std::optional<int>(0755));
    QCOMPARE(lida.Arquivos.at(1).Modo, std::optional<int>(0640));
    // The writer always emits format 2, with VERSAO before the file lines.
    QVERIFY(texto.startsWith("FORMATO=2\nVERSAO=1.2.3.4\nARQUIVO="));
    // A format 2 line reads digest;size;mode;path, with the mode written in octal without a
    // leading zero: 0755 becomes "755".
    QVERIFY(texto.contains(";5;755;glebrano\n"));

    // A file of the first format, without modes, is still read.
    const TInformacaoAtualizacao antiga = fuLeInformacaoAtualizacao(
        Assina("FORMATO=1\nVERSAO=1.2.3.4\nARQUIVO=" + Sha256("12345").toHex() + ";5;glebrano\n",
               m_chaves.secreta),
        m_chaves.publica);
    QCOMPARE(antiga.Arquivos.size(), 1);
    QCOMPARE(antiga.Arquivos.at(0).Caminho, QStringLiteral("glebrano"));
    QCOMPARE(antiga.Arquivos.at(0).Modo, std::optional<int>());

    // A file without a mode is never signed in the format with modes.
    informacao.Arquivos[0].Modo.reset();
    // Format 2 requires a mode on every file, so writing throws EZfErro instead of producing a
    // line without a mode.
    QVERIFY_THROWS_EXCEPTION(EZfErro, fuEscreveInformacaoAtualizacao(informacao, m_chaves.secreta));
}

void TstAtualizacao::informacaoRecusada_data()
{
    // Each row holds an information text and a fragment that the reader's error message must
    // contain, ignoring case.
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("motivo");
    const TParChaves outra = NovoParChaves();
    const QByteArray digest = Sha256("x").toHex();
    // A valid format 1 text; every row below breaks exactly one rule of it.
    const QByteArray valido = "FORMATO=1\nVERSAO=2.0.0.0\nARQUIVO=" + digest + ";1;glebrano\n";
    const QByteArray assinado = Assina(valido, m_chaves.secreta);
    QByteArray alterado = assinado;
    // The change is made after signing, so the signature no longer matches the text.
    alterado.replace("VERSAO=2.0.0.0", "VERSAO=9.0.0.0");
    // Signs the line with the right key, so the reader gets past the signature check and reaches
    // the path check.
    const auto linhaArquivo = [&](const QByteArray& caminho) {
        return Assina("FORMATO=1\nVERSAO=2\nARQUIVO=" + digest + ";1;" + caminho + '\n',
                      m_chaves.secreta);
    };
    QTest::newRow("sem assinatura") << valido << "sem assinatura";
    QTest::newRow("texto alterado") << alterado << "Assinatura";
    QTest::newRow("outra chave") << Assina(valido, outra.secreta) << "Assinatura";
    // The signed part is intact; only the text after the signature line must cause the rejection.
    QTest::newRow("texto depois da assinatura") << assinado + "VERSAO=3\n"
                                                << "depois da assinatura";
    QTest::newRow("sobe de pasta") << linhaArquivo("../fora") << "caminho";
    QTest::newRow("caminho absoluto") << linhaArquivo("/etc/passwd") << "caminho";
    QTest::newRow("barra invertida") << linhaArquivo("a\\..\\b") << "caminho";
    QTest::newRow("pasta vazia") << linhaArquivo("a//b") << "caminho";
    QTest::newRow("chave desconhecida")
        << Assina(valido + "EXECUTAR=rm\n", m_chaves.secreta) << "desconhecida";
    QTest::newRow("arquivo repetido")
        << Assina(valido + "ARQUIVO=" + digest + ";1;glebrano\n", m_chaves.secreta) << "repetido";
    QTest::newRow("versão malformada")
        << Assina("FORMATO=1\nVERSAO=2.x\nARQUIVO=" + digest + ";1;a\n", m_chaves.secreta)
        << "Versão inválida";
    QTest::newRow("formato desconhecido")
        << Assina("FORMATO=3\nVERSAO=2\nARQUIVO=" + digest + ";1;755;a\n", m_chaves.secreta)
        << "formato";
    // The argument carries its own trailing ";". An empty argument therefore yields a format 2
    // line with no mode field, and "4755;" yields "digest;1;4755;a".
    const auto comModo = [&](const QByteArray& modo) {
        return Assina("FORMATO=2\nVERSAO=2\nARQUIVO=" + digest + ";1;" + modo + "a\n",
                      m_chaves.secreta);
    };
    QTest::newRow("formato 2 sem modo") << comModo("") << "modo";
    // 4755 sets setuid, 789 has digits that are not octal, and 444 leaves the owner without write
    // permission.
    QTest::newRow("modo com setuid") << comModo("4755;") << "modo";
    QTest::newRow("modo não octal") << comModo("789;") << "modo";
    QTest::newRow("modo sem escrita do dono") << comModo("444;") << "modo";
    QTest::newRow("sem arquivos") << Assina("FORMATO=1\nVERSAO=2\n", m_chaves.secreta)
                                  << "nenhum arquivo";
    // "abcd" is far shorter than the 64 hex digits of a SHA-256 digest.
    QTest::newRow("digest curto") << Assina("FORMATO=1\nVERSAO=2\nARQUIVO=abcd;1;a\n",
                                            m_chaves.secreta)
                                  << "SHA-256";
}

void TstAtualizacao::informacaoRecusada()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, motivo);
    try {
        fuLeInformacaoAtualizacao(texto, m_chaves.publica);
        QFAIL("aceitou");
    } catch (const EZfErro& erro) {
        // The actual message is printed when it lacks the expected fragment.
        QVERIFY2(erro.Mensagem().contains(motivo, Qt::CaseInsensitive),
                 qPrintable(erro.Mensagem()));
    }
}

void TstAtualizacao::endereco_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("executavel");
    QTest::addColumn<QString>("esperado");
    // The rows show the rules. A non-blank URL is used unchanged and the server is ignored. A
    // blank URL, even one made of spaces, builds "<server>/<lowercased executable name without
    // extension>/update/<same>.inf", adding https to a server given without a scheme and without
    // doubling a trailing slash. A blank server as well gives an empty URL.
    QTest::newRow("URL usada como está") << "https://atualiza.example.com/outro/nome.txt"
                                         << "https://ignorado.example.com"
                                         << "/opt/glebrano/glebrano"
                                         << "https://atualiza.example.com/outro/nome.txt";
    QTest::newRow("URL em branco: servidor padrão")
        << "   "
        << "https://atualiza.example.com/"
        << "/opt/glebrano/glebrano"
        << "https://atualiza.example.com/glebrano/update/glebrano.inf";
    QTest::newRow("nome do executável em minúsculas")
        << ""
        << "atualiza.example.com"
        << "C:/Glebrano/Glebrano.exe"
        << "https://atualiza.example.com/glebrano/update/glebrano.inf";
    QTest::newRow("nada configurado") << ""
                                      << " "
                                      << "/opt/glebrano/glebrano"
                                      << "";
}

void TstAtualizacao::endereco()
{
    QFETCH(QString, url);
    QFETCH(QString, servidor);
    QFETCH(QString, executavel);
    QFETCH(QString, esperado);
    QCOMPARE(fuEnderecoAtualizacao(url, servidor, executavel).toString(), esperado);
}

void TstAtualizacao::enderecoPermitido_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("permitido");
    // https is allowed for any host, but http only for loopback hosts (any 127.x address, ::1 and
    // localhost). Other schemes and a text without a scheme are refused.
    QTest::newRow("https") << "https://atualiza.example.com/a.inf" << true;
    QTest::newRow("http remoto") << "http://atualiza.example.com/a.inf" << false;
    QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/a.inf" << true;
    QTest::newRow("http 127.1.2.3") << "http://127.1.2.3/a.inf" << true;
    QTest::newRow("http ::1") << "http://[::1]:8080/a.inf" << true;
    QTest::newRow("http localhost") << "http://localhost/a.inf" << true;
    QTest::newRow("ftp") << "ftp://atualiza.example.com/a.inf" << false;
    QTest::newRow("arquivo local") << "file:///tmp/a.inf" << false;
    QTest::newRow("sem esquema") << "atualiza.example.com/a.inf" << false;
}

void TstAtualizacao::enderecoPermitido()
{
    QFETCH(QString, endereco);
    QFETCH(bool, permitido);
    QCOMPARE(fuEnderecoAtualizacaoPermitido(QUrl(endereco)), permitido);
}

void TstAtualizacao::configuracaoDoArquivo()
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("glebrano.ini"));
    // Only the [ATUALIZACAO] group is read; the [CONEXAO] group beside it must not disturb it. The
    // public key is stored as base64.
    Grava(ini, "[CONEXAO]\nDRIVERNAME=MYSQL\n[ATUALIZACAO]\nURL=https://a.example.com/x.inf\n"
               "CHAVE_PUBLICA=" +
                   m_chaves.publica.toBase64() + "\n");
    const TConfiguracaoAtualizacao configuracao = fuLeConfiguracaoAtualizacao(ini);
    QCOMPARE(configuracao.Endereco.toString(), QStringLiteral("https://a.example.com/x.inf"));
    QCOMPARE(configuracao.ChavePublica, m_chaves.publica);
    // Without a log entry, the log goes to Logs/Atualizacao.log beside the running executable.
    QCOMPARE(configuracao.ArquivoLog,
             QDir(QCoreApplication::applicationDirPath()).filePath("Logs/Atualizacao.log"));

    // An empty URL gives an empty address, and a key value that does not decode to a key leaves
    // ChavePublica empty rather than failing.
    Grava(ini, "[ATUALIZACAO]\nURL=\nCHAVE_PUBLICA=nao-e-chave\n");
    const TConfiguracaoAtualizacao vazia = fuLeConfiguracaoAtualizacao(ini);
    QVERIFY(vazia.Endereco.isEmpty());
    QVERIFY(vazia.ChavePublica.isEmpty());
}

void TstAtualizacao::semEnderecoNaoHaVerificacao()
{
    // The test program has no settings file beside it: start-up goes on at once.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/tst_atualizacao.ini"));
    QVERIFY(!VerificaAtualizacao(nullptr));
}

void TstAtualizacao::janela_data()
{
    // Columns: the offered version, the injected fault, whether the files are replaced and a
    // restart requested, whether the failure box appears, and text the log must contain.
    QTest::addColumn<QString>("versao");
    QTest::addColumn<TDefeito>("defeito");
    QTest::addColumn<bool>("atualiza");
    QTest::addColumn<bool>("falha");
    QTest::addColumn<QString>("noLog");
    QTest::newRow("nenhuma versão nova")
        << "1.0.0.1" << TDefeito::Nenhum << false << false << "Nenhuma nova versão";
    QTest::newRow("versão anterior não volta")
        << "1.0.0.0" << TDefeito::Nenhum << false << false << "Nenhuma nova versão";
    QTest::newRow("versão nova instalada") << "1.0.0.2" << TDefeito::Nenhum << true << false
                                           << "Sistema atualizado para a versão 1.0.0.2";
    QTest::newRow("digest não confere") << "1.0.0.2" << TDefeito::DigestErrado << false << true
                                        << "SHA-256 de novo/leia me.txt não confere";
    QTest::newRow("assinatura ruim")
        << "1.0.0.2" << TDefeito::AssinaturaDeOutraChave << false << true << "Assinatura";
    QTest::newRow("erro do servidor")
        << "1.0.0.2" << TDefeito::ErroDoServidor << false << true << "HTTP 500";
    QTest::newRow("servidor inacessível")
        << "1.0.0.2" << TDefeito::ServidorInacessivel << false << true << "Não foi possível ler";
    QTest::newRow("arquivo maior que o informado")
        << "1.0.0.2" << TDefeito::ArquivoMaior << false << true << "maior que o tamanho";
    QTest::newRow("redirecionamento para http remoto")
        << "1.0.0.2" << TDefeito::RedirecionaParaHttpRemoto << false << true
        << "Redirecionamento recusado";
    QTest::newRow("http fora do loopback")
        << "1.0.0.2" << TDefeito::EnderecoHttpRemoto << false << true << "recusado";
}

void TstAtualizacao::janela()
{
    QFETCH(QString, versao);
    QFETCH(TDefeito, defeito);
    QFETCH(bool, atualiza);
    QFETCH(bool, falha);
    QFETCH(QString, noLog);

    // The installed folder is built from Instalados, and the executable is given mode 0755.
    QTemporaryDir programa;
    for (auto arquivo = Instalados.cbegin(); arquivo != Instalados.cend(); ++arquivo)
        Grava(programa.filePath(arquivo.key()), arquivo.value());
    const QFile::Permissions executavel = fuPermissoesDoModo(0755);
    QVERIFY(QFile::setPermissions(programa.filePath("glebrano"), executavel));

    TServidorHttpTeste servidor;
    TInformacaoAtualizacao informacao;
    informacao.Versao = versao;
    for (const QString& caminho : {QStringLiteral("glebrano"), QStringLiteral("lib/dados.txt"),
                                   QStringLiteral("novo/leia me.txt")}) {
        const QByteArray conteudo = NovaVersao.value(caminho);
        informacao.Arquivos.append({caminho, conteudo.size(), Sha256(conteudo),
                                    caminho == QLatin1String("glebrano") ? 0755 : 0644});
        QByteArray servido = conteudo;
        // Changing one byte keeps the size but breaks the digest, so the failure must come from
        // the SHA-256 check of that file alone.
        if (defeito == TDefeito::DigestErrado && caminho.startsWith("novo"))
            servido[0] = 'A';
        // The extra bytes make the download exceed the declared size, which is what the "maior que
        // o tamanho" log text checks.
        if (defeito == TDefeito::ArquivoMaior && caminho == QLatin1String("lib/dados.txt"))
            servido += " e mais";
        servidor.Responde("/glebrano/update/" + caminho, servido);
    }
    // Signing with a freshly made key makes the signature check fail against the configured public
    // key.
    const QByteArray chaveDaAssinatura =
        defeito == TDefeito::AssinaturaDeOutraChave ? NovoParChaves().secreta : m_chaves.secreta;
    servidor.Responde("/glebrano/update/glebrano.inf",
                      fuEscreveInformacaoAtualizacao(informacao, chaveDaAssinatura),
                      defeito == TDefeito::ErroDoServidor ? 500 : 200);

    TConfiguracaoAtualizacao configuracao;
    configuracao.Endereco = QUrl(servidor.Endereco("/glebrano/update/glebrano.inf"));
    // The temporary server is destroyed when the block ends, closing its port. The update address
    // then points at a port where nothing answers.
    if (defeito == TDefeito::ServidorInacessivel) {
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        configuracao.Endereco.setPort(fechado.serverPort());
    }
    // Only the executable's download redirects to remote http. The information file is fetched
    // normally, so the refusal happens partway through the download.
    if (defeito == TDefeito::RedirecionaParaHttpRemoto)
        servidor.Redireciona("/glebrano/update/glebrano", "http://atualiza.example.com/glebrano");
    // Replaces the address with remote http, which must be refused before any request reaches the
    // test server.
    if (defeito == TDefeito::EnderecoHttpRemoto)
        configuracao.Endereco = QUrl("http://atualiza.example.com/glebrano/update/glebrano.inf");
    configuracao.ChavePublica = m_chaves.publica;
    configuracao.PastaPrograma = programa.path();
    configuracao.VersaoInstalada = QStringLiteral("1.0.0.1");
    configuracao.ArquivoLog = programa.filePath("Logs/Atualizacao.log");

    // Records each message box shown during the run as a title, text and icon, so the test can
    // check them.
    TFechaMensagens mensagens;
    TFrmUpdate janela(configuracao);
    // The title is read right after construction, before the dialog runs.
    QString tituloJanela = janela.windowTitle();
    // A picture of the window while it downloads, for a look at it.
    connect(&janela.Atualizador(), &TZfAtualizador::Status, &janela, [&janela](const QString& s) {
        if (s.startsWith(QLatin1String("Baixando novo/")))
            janela.grab().save(QDir::temp().filePath(QStringLiteral("glebrano_atualizacao.png")));
    });
    // The window closes by itself; a stuck one fails the test instead of hanging it.
    QTimer::singleShot(20000, &janela, [&janela] { janela.done(-1); });
    const int resultado = janela.exec();
    // A result of -1 can only come from the timer, meaning the dialog never finished on its own.
    QVERIFY(resultado != -1);
    QCOMPARE(tituloJanela, QStringLiteral("Atualizando Sistema"));
    QCOMPARE(janela.ReinicioSolicitado(), atualiza);

    if (falha) {
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QCOMPARE(mensagens.Mensagens().at(0).titulo, QStringLiteral("Falha ao Atualizar Sistema"));
        QCOMPARE(mensagens.Mensagens().at(0).texto, MensagemFalha);
        QCOMPARE(mensagens.Mensagens().at(0).icone, QMessageBox::Critical);
    } else {
        // When no box is expected, the texts of any boxes that did appear are joined for the
        // failure message.
        QVERIFY2(mensagens.Mensagens().isEmpty(), qPrintable(mensagens.Textos().join('|')));
    }

    // A failed update must leave every installed file unchanged and must not create the new file.
    const auto& esperados = atualiza ? NovaVersao : Instalados;
    for (auto arquivo = esperados.cbegin(); arquivo != esperados.cend(); ++arquivo)
        QCOMPARE(Le(programa.filePath(arquivo.key())), arquivo.value());
    if (!atualiza)
        QVERIFY(!QFile::exists(programa.filePath("novo/leia me.txt")));
    // The executable keeps 0755 in every row, whether it was replaced or left alone.
    QCOMPARE(QFile::permissions(programa.filePath("glebrano")), executavel);
    // No ".atualizacao-*" entry, hidden ones included, may remain in the folder after success or
    // failure.
    QVERIFY(QDir(programa.path())
                .entryList({".atualizacao-*"}, QDir::AllEntries | QDir::Hidden)
                .isEmpty());
    const QString log = QString::fromUtf8(Le(configuracao.ArquivoLog));
    QVERIFY2(log.contains(noLog), qPrintable(log));
    if (atualiza) {
        // After a successful update, the progress bar is full, the status names the new version,
        // and the information file was the first request, before any download.
        QCOMPARE(janela.ProgressBar->value(), janela.ProgressBar->maximum());
        QVERIFY(janela.lbStatus->text().contains("1.0.0.2"));
        QCOMPARE(servidor.Pedidos().first(), QStringLiteral("/glebrano/update/glebrano.inf"));
    }
}

void TstAtualizacao::ferramentaDoFabricante()
{
    QTemporaryDir pasta;
    const QString chave = pasta.filePath("chave-atualizacao");
    const QString versao = pasta.filePath("versao");
    Grava(versao + "/glebrano", "programa novo");
    Grava(versao + "/lib/dados.txt", "dados");
    QVERIFY(QFile::setPermissions(versao + "/glebrano", fuPermissoesDoModo(0755)));
    QVERIFY(QFile::setPermissions(versao + "/lib/dados.txt", fuPermissoesDoModo(0640)));
    // Runs the admin tool's "atualizacao" command with the passphrase on standard input. Closing
    // the write channel signals end of input. It waits up to 60 seconds and returns the exit code
    // with standard output.
    const auto executa = [](const QStringList& argumentos, const QByteArray& entrada) {
        QProcess processo;
        processo.start(QStringLiteral(GLEBRANO_ADMIN), QStringList{"atualizacao"} + argumentos);
        processo.write(entrada);
        processo.closeWriteChannel();
        processo.waitForFinished(60000);
        return std::make_pair(processo.exitCode(), processo.readAllStandardOutput());
    };
    const auto [criou, saidaChaves] = executa({"chaves", chave}, "frase-senha secreta\n");
    QCOMPARE(criou, 0);
    QVERIFY(saidaChaves.startsWith("CHAVE_PUBLICA="));
    // mid(14) skips the 14 characters of "CHAVE_PUBLICA=".
    const QByteArray publica = QByteArray::fromBase64(saidaChaves.mid(14).trimmed());
    // Any permission bit other than owner read and write on the key file fails the test.
    QCOMPARE(QFile::permissions(chave) &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    // The base64 text of the public key must not appear in the key file.
    QVERIFY(!Le(chave).contains(publica.toBase64()));
    // An existing key file is never overwritten.
    QCOMPARE(executa({"chaves", chave}, "frase-senha secreta\n").first, 1);

    // The wrong passphrase makes signing exit with 1.
    QCOMPARE(
        executa({"assinar", "--chave", chave, "--versao", "1.2.0.0", versao}, "frase errada!!\n")
            .first,
        1);
    // Signing writes glebrano.inf into the version folder. The reader then sees only the two
    // program files, listed in this order.
    QCOMPARE(executa({"assinar", "--chave", chave, "--versao", "1.2.0.0", versao},
                     "frase-senha secreta\n")
                 .first,
             0);
    const TInformacaoAtualizacao lida =
        fuLeInformacaoAtualizacao(Le(versao + "/glebrano.inf"), publica);
    QCOMPARE(lida.Versao, QStringLiteral("1.2.0.0"));
    QCOMPARE(lida.Arquivos.size(), 2);
    QCOMPARE(lida.Arquivos.at(0).Caminho, QStringLiteral("glebrano"));
    QCOMPARE(lida.Arquivos.at(0).Sha256, Sha256("programa novo"));
    QCOMPARE(lida.Arquivos.at(1).Caminho, QStringLiteral("lib/dados.txt"));
    QCOMPARE(lida.Arquivos.at(1).Tamanho, 5);
    // Each file is signed with its mode as the maker's folder has it.
    QCOMPARE(lida.Arquivos.at(0).Modo, std::optional<int>(0755));
    QCOMPARE(lida.Arquivos.at(1).Modo, std::optional<int>(0640));
}

// The files of an update take the mode the information gives them, the files
// it adds too: a new program arrives executable. Information of the first
// format (no modes) leaves a replaced file's permissions and gives an added
// file the folder's default ones.
void TstAtualizacao::modoDosArquivos_data()
{
    QTest::addColumn<bool>("comModo");
    QTest::newRow("informação com os modos") << true;
    QTest::newRow("informação antiga, sem modos") << false;
}

void TstAtualizacao::modoDosArquivos()
{
    QFETCH(bool, comModo);
    // The installed executable starts at 0750, which differs from every new mode. The empty
    // "padrao" file captures the permissions a newly created file gets in this folder.
    QTemporaryDir programa;
    Grava(programa.filePath("glebrano"), "programa 1.0.0.1");
    QVERIFY(QFile::setPermissions(programa.filePath("glebrano"), fuPermissoesDoModo(0750)));
    Grava(programa.filePath("padrao"), "");
    const QFile::Permissions padrao = QFile::permissions(programa.filePath("padrao"));

    struct TNovo
    {
        QString Caminho;
        QByteArray Conteudo;
        int Modo;
    };
    // A replaced executable, a new executable in a new folder, and a new text file with a
    // non-default mode.
    const QList<TNovo> novos{{QStringLiteral("glebrano"), "programa 1.0.0.2", 0755},
                             {QStringLiteral("bin/glebrano-banco"), "ferramenta nova", 0755},
                             {QStringLiteral("lib/leia-me.txt"), "texto novo", 0640}};
    TServidorHttpTeste servidor;
    TInformacaoAtualizacao informacao;
    informacao.Versao = QStringLiteral("1.0.0.2");
    // The format 1 text is built by hand, because fuEscreveInformacaoAtualizacao always writes
    // format 2.
    QByteArray semModos = "FORMATO=1\nVERSAO=1.0.0.2\n";
    for (const TNovo& novo : novos) {
        informacao.Arquivos.append(
            {novo.Caminho, novo.Conteudo.size(), Sha256(novo.Conteudo), novo.Modo});
        semModos += "ARQUIVO=" + Sha256(novo.Conteudo).toHex() + ';' +
                    QByteArray::number(novo.Conteudo.size()) + ';' + novo.Caminho.toUtf8() + '\n';
        servidor.Responde("/glebrano/update/" + novo.Caminho, novo.Conteudo);
    }
    servidor.Responde("/glebrano/update/glebrano.inf",
                      comModo ? fuEscreveInformacaoAtualizacao(informacao, m_chaves.secreta)
                              : Assina(semModos, m_chaves.secreta));

    TConfiguracaoAtualizacao configuracao;
    configuracao.Endereco = QUrl(servidor.Endereco("/glebrano/update/glebrano.inf"));
    configuracao.ChavePublica = m_chaves.publica;
    configuracao.PastaPrograma = programa.path();
    configuracao.VersaoInstalada = QStringLiteral("1.0.0.1");
    configuracao.ArquivoLog = programa.filePath("Logs/Atualizacao.log");
    // Drives TZfAtualizador directly, without the dialog. Concluido marks the end, and Resultado
    // and Motivo then describe it.
    TZfAtualizador atualizador(configuracao);
    bool concluido = false;
    connect(&atualizador, &TZfAtualizador::Concluido, this, [&concluido] { concluido = true; });
    atualizador.Inicia();
    // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running, which both the client and the test
    // server need in order to make progress.
    QTRY_VERIFY_WITH_TIMEOUT(concluido, 20000);
    QVERIFY2(atualizador.Resultado() == TResultadoAtualizacao::Atualizado,
             qPrintable(atualizador.Motivo()));

    for (const TNovo& novo : novos) {
        QCOMPARE(Le(programa.filePath(novo.Caminho)), novo.Conteudo);
        QFile::Permissions esperadas = fuPermissoesDoModo(novo.Modo);
        // Without modes, the replaced executable keeps its 0750 and each added file gets the
        // folder's default permissions.
        if (!comModo)
            esperadas =
                novo.Caminho == QLatin1String("glebrano") ? fuPermissoesDoModo(0750) : padrao;
        QCOMPARE(QFile::permissions(programa.filePath(novo.Caminho)), esperadas);
    }
}

QTEST_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
