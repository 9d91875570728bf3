/*
 * Sends one e-mail with a PDF attached over SMTP through libcurl's easy interface, and sorts any
 * failure into an outcome. The constructor turns the settings into a URL, credentials and a CA
 * path, kept in a private state that owns the curl handle. Envia resets that handle on each call,
 * so one client can send several messages in turn. A debug callback records the server's replies
 * and the verb of the last command sent, and Envia uses the reply code and that verb to tell a
 * settings problem from a refused, postponed or unreachable delivery.
 */
#include "banking/ZfClienteSmtp.h"

#include "banking/ZfMensagemEmail.h"
#include "base/ZfException.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QFile>

#include <curl/curl.h>

#include <mutex>

namespace {

// curl_global_init must run once per process before any easy handle is made, and it is not
// thread-safe; call_once keeps that true when clients are built on several threads.
void IniciaCurl()
{
    static std::once_flag iniciada;
    std::call_once(iniciada, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the session saw of the dialogue: the server's replies and the last
// command sent (its verb only: an AUTH line carries the password).
struct TDialogo
{
    QByteArrayList Respostas;
    QByteArray UltimoComando;

    // The last reply with this code (a refusal is followed by "221 Bye"),
    // else the last one.
    QString Resposta(long codigo) const
    {
        // Searching from the end keeps the refusal, not the goodbye after it: with replies "250
        // OK", "550 no mailbox", "221 Bye" and code 550 it returns "550 no mailbox". A code of 0
        // matches no line and falls back to the last reply.
        for (auto r = Respostas.crbegin(); r != Respostas.crend(); ++r)
            if (r->startsWith(QByteArray::number(static_cast<qlonglong>(codigo))))
                return QString::fromUtf8(*r);
        return Respostas.isEmpty() ? QString() : QString::fromUtf8(Respostas.last());
    }
};

// Keeps only the last line of each incoming chunk. For outgoing lines it keeps only the first
// word, upper-cased, so "AUTH PLAIN <credentials>" is stored as "AUTH". libcurl requires the
// callback to return 0.
int Observa(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* contexto)
{
    auto* dialogo = static_cast<TDialogo*>(contexto);
    const QByteArray linha = QByteArray(dados, static_cast<qsizetype>(tamanho)).trimmed();
    if (tipo == CURLINFO_HEADER_IN && !linha.isEmpty())
        dialogo->Respostas << linha.split('\n').last().trimmed();
    else if (tipo == CURLINFO_HEADER_OUT && !linha.isEmpty())
        dialogo->UltimoComando =
            linha.left(linha.indexOf(' ') < 0 ? linha.size() : linha.indexOf(' ')).toUpper();
    return 0;
}

// Curl reads the list during curl_easy_perform, so each list must outlive that call; every one is
// a local of Envia, freed only when Envia returns.
struct TListaCurl
{
    curl_slist* Lista = nullptr;
    ~TListaCurl() { curl_slist_free_all(Lista); }
    void Adiciona(const QByteArray& linha) { Lista = curl_slist_append(Lista, linha.constData()); }
};

// Freeing the top MIME tree also frees the alternatives tree, since curl_mime_subparts hands its
// ownership to the part it is attached to.
struct TMimeCurl
{
    curl_mime* Mime = nullptr;
    ~TMimeCurl() { curl_mime_free(Mime); }
};

// These failures point at the TLS, certificate, login, URL or host settings rather than at the
// message, so Envia reports them as a configuration outcome.
bool ErroDeConfiguracao(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return true;
    default:
        return false;
    }
}

} // namespace

// Curl writes into Erro as its error buffer and gets Dialogo's address as the callback context.
// The unique_ptr keeps both at one fixed place for the handle's whole life.
struct TClienteSmtp::TEstado
{
    CURL* Curl = nullptr;
    TConfiguracaoEmail Configuracao;
    QByteArray Url;
    QByteArray Usuario;
    QByteArray Senha;
    QByteArray Ca;
    TDialogo Dialogo;
    char Erro[CURL_ERROR_SIZE] = {};
};

TClienteSmtp::TClienteSmtp(const TConfiguracaoEmail& configuracao, const QString& senha)
    : m_estado(std::make_unique<TEstado>())
{
    IniciaCurl();
    m_estado->Curl = curl_easy_init();
    if (!m_estado->Curl)
        throw EZfErro(QStringLiteral("A biblioteca de e-mail (libcurl) não pôde ser iniciada."));
    m_estado->Configuracao = configuracao;
    QString host = configuracao.Host.trimmed();
    // An IPv6 literal is bracketed, so "::1" becomes "[::1]" and its colons can't be read as the
    // port separator.
    if (host.contains(u':'))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QString esquema = configuracao.Seguranca == TSegurancaEmail::Tls
                                ? QStringLiteral("smtps://")
                                : QStringLiteral("smtp://");
    m_estado->Url =
        (esquema + host + QLatin1Char(':') + QString::number(configuracao.Porta)).toUtf8();
    m_estado->Usuario = configuracao.Usuario.toUtf8();
    m_estado->Senha = senha.toUtf8();
    m_estado->Ca = QFile::encodeName(configuracao.CertificadoCa.trimmed());
}

TClienteSmtp::~TClienteSmtp()
{
    if (m_estado->Curl)
        curl_easy_cleanup(m_estado->Curl);
    // Overwrites the password bytes so they don't stay in freed memory.
    m_estado->Senha.fill('\0');
}

TRespostaSmtp TClienteSmtp::Envia(const TMensagemEmail& mensagem)
{
    TEstado& e = *m_estado;
    CURL* curl = e.Curl;
    const TConfiguracaoEmail& c = e.Configuracao;
    // Plain text only to a server on this machine, whatever the row says.
    if (c.Seguranca == TSegurancaEmail::Nenhuma && !fuHostLocal(c.Host))
        return {TResultadoSmtp::Configuracao,
                QStringLiteral("Sem criptografia, só um servidor deste computador.")};
    // A malformed recipient is a refusal of this one message, not a settings problem.
    if (!fuEnderecoEmailValido(mensagem.DestinatarioEmail))
        return {TResultadoSmtp::Recusada, QStringLiteral("Endereço de e-mail inválido: %1")
                                              .arg(fuTextoDeCabecalho(mensagem.DestinatarioEmail))};

    // Clears options, replies and error text left by the previous message, so none of them can
    // leak into this result.
    curl_easy_reset(curl);
    e.Dialogo = {};
    e.Erro[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_URL, e.Url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, e.Erro);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    // CURLUSESSL_ALL makes the session fail when TLS can't be set up, instead of going on in plain
    // text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     c.Seguranca == TSegurancaEmail::Nenhuma ? static_cast<long>(CURLUSESSL_NONE)
                                                             : static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!e.Ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, e.Ca.constData());
    if (!e.Usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, e.Usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, e.Senha.constData());
    }
    // The debug function is called only in verbose mode, so this line is needed for Dialogo to be
    // filled.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Observa);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &e.Dialogo);

    const QByteArray de = "<" + mensagem.RemetenteEmail.toLatin1() + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, de.constData());
    TListaCurl destinatarios;
    destinatarios.Adiciona("<" + mensagem.DestinatarioEmail.toLatin1() + ">");
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, destinatarios.Lista);

    TListaCurl cabecalhos;
    cabecalhos.Adiciona("Date: " +
                        QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    cabecalhos.Adiciona("From: " +
                        fuEnderecoComNome(mensagem.RemetenteNome, mensagem.RemetenteEmail));
    cabecalhos.Adiciona("To: " +
                        fuEnderecoComNome(mensagem.DestinatarioNome, mensagem.DestinatarioEmail));
    if (!mensagem.ResponderPara.isEmpty())
        cabecalhos.Adiciona("Reply-To: " + fuEnderecoComNome(QString(), mensagem.ResponderPara));
    cabecalhos.Adiciona("Subject: " + fuCodificaCabecalho(mensagem.Assunto));
    cabecalhos.Adiciona("Message-ID: " + fuTextoDeCabecalho(mensagem.MessageId).toLatin1());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos.Lista);

    TMimeCurl mime;
    mime.Mime = curl_mime_init(curl);
    // The alternatives hold the plain text first and the HTML last; readers prefer the last
    // alternative they can show.
    curl_mime* alternativas = curl_mime_init(curl);
    const QByteArray texto = mensagem.Texto.toUtf8();
    curl_mimepart* parte = curl_mime_addpart(alternativas);
    curl_mime_data(parte, texto.constData(), static_cast<size_t>(texto.size()));
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    const QByteArray html = mensagem.Html.toUtf8();
    parte = curl_mime_addpart(alternativas);
    curl_mime_data(parte, html.constData(), static_cast<size_t>(html.size()));
    curl_mime_type(parte, "text/html; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    parte = curl_mime_addpart(mime.Mime);
    curl_mime_subparts(parte, alternativas);
    curl_mime_type(parte, "multipart/alternative");
    TListaCurl inline_;
    inline_.Adiciona("Content-Disposition: inline");
    // The 0 leaves ownership of the list with inline_, which frees it when Envia returns.
    curl_mime_headers(parte, inline_.Lista, 0);

    const QByteArray arquivo = QFile::encodeName(mensagem.ArquivoPdf);
    const QByteArray nomeAnexo = fuTextoDeCabecalho(mensagem.NomeAnexo).toUtf8();
    parte = curl_mime_addpart(mime.Mime);
    // The PDF is read from disk only during curl_easy_perform, so the file must still exist when
    // the message goes out.
    curl_mime_filedata(parte, arquivo.constData());
    curl_mime_filename(parte, nomeAnexo.constData());
    curl_mime_type(parte, "application/pdf");
    curl_mime_encoder(parte, "base64");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.Mime);

    const CURLcode codigo = curl_easy_perform(curl);
    long resposta = 0;
    // This is the code of the last reply the server sent; it stays 0 when no reply came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta);
    const QString textoServidor = e.Dialogo.Resposta(resposta);
    if (codigo == CURLE_OK)
        return {TResultadoSmtp::Aceita, textoServidor};

    const QString biblioteca = QString::fromUtf8(e.Erro[0] ? e.Erro : curl_easy_strerror(codigo));
    const QString detalhe =
        textoServidor.isEmpty() || resposta == 0
            ? biblioteca
            : textoServidor + QStringLiteral(" (") + biblioteca + QLatin1Char(')');
    const QByteArray& comando = e.Dialogo.UltimoComando;
    // The order of the checks decides the outcome. A 535 after AUTH is a settings problem, and so
    // is a 550 to MAIL, because the sender was refused. A 550 to RCPT means the message is
    // Recusada, a 451 means Adiada, and a dropped connection with no reply ends as ServidorFora.
    if (ErroDeConfiguracao(codigo) || comando == "AUTH" || comando == "STARTTLS")
        return {TResultadoSmtp::Configuracao, detalhe};
    if (resposta >= 500 && comando == "MAIL")
        return {TResultadoSmtp::Configuracao, detalhe};
    if (resposta >= 500)
        return {TResultadoSmtp::Recusada, detalhe};
    if (resposta >= 400)
        return {TResultadoSmtp::Adiada, detalhe};
    return {TResultadoSmtp::ServidorFora, detalhe};
}
