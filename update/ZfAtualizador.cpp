/*
 * Downloads and installs a newer program version through one chain of asynchronous steps. Inicia
 * checks the address and the key, then fetches the information file, and AoLerInformacao reads it
 * and compares versions. BaixaProximoArquivo, AoReceberDados and AoBaixarArquivo then fetch the
 * listed files one after another into a temporary folder, checking each file's size and SHA-256.
 * Instala moves them into the program folder, with rollback. m_concluido is the shared stop flag:
 * Conclui sets it, and each reply callback returns early once it is set.
 */
#include "update/ZfAtualizador.h"

#include "base/ZfException.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

namespace {

// The information file is a few lines per file: anything larger is refused unread.
constexpr qint64 TamanhoMaximoInformacao = 4 * 1024 * 1024;
// A server that stops sending for this long is given up.
constexpr int TempoLimiteMs = 30000;

// Addresses may carry credentials: the log never shows them.
QString ParaLog(const QUrl& endereco)
{
    return endereco.toString(QUrl::RemoveUserInfo);
}

} // namespace

TZfAtualizador::TZfAtualizador(TConfiguracaoAtualizacao configuracao, QObject* parent)
    : QObject(parent), m_configuracao(std::move(configuracao)), m_log(m_configuracao.ArquivoLog)
{
    // A loopback address is never reached through a proxy.
    if (fuEnderecoLocal(m_configuracao.Endereco))
        m_rede.setProxy(QNetworkProxy::NoProxy);
}

TZfAtualizador::~TZfAtualizador()
{
    // Replies still running are aborted with the network manager: none of
    // their signals may reach this half-destroyed object.
    m_concluido = true;
    // Replies are children of m_rede, so findChildren finds the ones not yet deleted.
    for (QNetworkReply* resposta : m_rede.findChildren<QNetworkReply*>())
        resposta->disconnect(this);
}

void TZfAtualizador::Inicia()
{
    const QUrl& endereco = m_configuracao.Endereco;
    m_log.Registra(QStringLiteral("Verificando atualização em %1 (versão instalada %2).")
                       .arg(ParaLog(endereco), m_configuracao.VersaoInstalada));
    // Both checks fail before any network traffic, and Falha reports through Concluido like any
    // other failure.
    if (!fuEnderecoAtualizacaoPermitido(endereco))
        return Falha(QStringLiteral("Endereço de atualização recusado (use HTTPS): %1")
                         .arg(ParaLog(endereco)));
    if (m_configuracao.ChavePublica.size() != TamanhoChavePublica)
        return Falha(QStringLiteral("Chave pública de atualização não configurada ou inválida "
                                    "(ATUALIZACAO, CHAVE_PUBLICA)."));
    Q_EMIT Status(QStringLiteral("Verificando atualizações..."));
    QNetworkReply* resposta = Baixa(endereco);
    // The cap is checked as bytes arrive. After the abort, finished still fires, and
    // AoLerInformacao returns at m_concluido.
    connect(resposta, &QNetworkReply::downloadProgress, this, [this, resposta](qint64 recebidos) {
        if (recebidos <= TamanhoMaximoInformacao || m_concluido)
            return;
        Falha(QStringLiteral("Informação de atualização grande demais."));
        resposta->abort();
    });
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta] { AoLerInformacao(resposta); });
}

QNetworkReply* TZfAtualizador::Baixa(const QUrl& endereco)
{
    QNetworkRequest pedido(endereco);
    // A redirect is followed only when redirectAllowed is emitted from the handler below.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::UserVerifiedRedirectPolicy);
    // Always fetched from the network, never from the cache. The timeout counts 30 s without data,
    // not the total time.
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    pedido.setTransferTimeout(TempoLimiteMs);
    pedido.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("TWebUpdate"));
    QNetworkReply* resposta = m_rede.get(pedido);
    // A redirect must keep to the address rule (HTTPS, or loopback).
    connect(resposta, &QNetworkReply::redirected, this, [this, resposta](const QUrl& destino) {
        if (fuEnderecoAtualizacaoPermitido(destino)) {
            Q_EMIT resposta->redirectAllowed();
            return;
        }
        Falha(QStringLiteral("Redirecionamento recusado para %1").arg(ParaLog(destino)));
        resposta->abort();
    });
    return resposta;
}

QString TZfAtualizador::ErroDaResposta(const QNetworkReply& resposta) const
{
    const QVariant status = resposta.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Statuses of 400 and above read like "HTTP 404 Not Found"; other errors use Qt's error
    // string.
    if (status.isValid() && status.toInt() >= 400)
        return QStringLiteral("HTTP %1 %2")
            .arg(QString::number(status.toInt()),
                 resposta.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    return resposta.errorString();
}

void TZfAtualizador::AoLerInformacao(QNetworkReply* resposta)
{
    // deleteLater comes first, so the reply is freed on every return below.
    resposta->deleteLater();
    if (m_concluido)
        return;
    if (resposta->error() != QNetworkReply::NoError)
        return Falha(QStringLiteral("Não foi possível ler %1: %2")
                         .arg(ParaLog(resposta->url()), ErroDaResposta(*resposta)));
    try {
        // The body is read with the configured public key, and any EZfErro thrown becomes the
        // failure reason. A server version that fuVersaoMaisNova does not find newer ends with
        // SemNovaVersao.
        m_informacao = fuLeInformacaoAtualizacao(resposta->readAll(), m_configuracao.ChavePublica);
        if (!fuVersaoMaisNova(m_informacao.Versao, m_configuracao.VersaoInstalada)) {
            m_log.Registra(QStringLiteral("Nenhuma nova versão (instalada %1, no servidor %2).")
                               .arg(m_configuracao.VersaoInstalada, m_informacao.Versao));
            Q_EMIT Status(QStringLiteral("Nenhuma nova versão disponível."));
            return Conclui(TResultadoAtualizacao::SemNovaVersao);
        }
    } catch (const EZfErro& erro) {
        return Falha(erro.Mensagem());
    }
    // Inside the program's folder, so that the verified files are moved into
    // place without being copied.
    m_pastaTemporaria = std::make_unique<QTemporaryDir>(
        QDir(m_configuracao.PastaPrograma).filePath(QStringLiteral(".atualizacao-XXXXXX")));
    if (!m_pastaTemporaria->isValid())
        return Falha(QStringLiteral("Não foi possível criar a pasta temporária: %1")
                         .arg(m_pastaTemporaria->errorString()));
    m_log.Registra(QStringLiteral("Baixando a versão %1 (%2 arquivos).")
                       .arg(m_informacao.Versao)
                       .arg(m_informacao.Arquivos.size()));
    // Starts at -1 because BaixaProximoArquivo increments before reading; an empty file list goes
    // straight to Instala.
    m_arquivoAtual = -1;
    BaixaProximoArquivo();
}

void TZfAtualizador::BaixaProximoArquivo()
{
    if (++m_arquivoAtual >= m_informacao.Arquivos.size())
        return Instala();
    const TArquivoAtualizacao& arquivo = m_informacao.Arquivos.at(m_arquivoAtual);
    // Each file lands under novos/ with its relative path, and folders are created as needed.
    const QString destino = m_pastaTemporaria->filePath(QStringLiteral("novos/") + arquivo.Caminho);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    m_arquivoBaixado.setFileName(destino);
    if (!m_arquivoBaixado.open(QIODevice::WriteOnly))
        return Falha(QStringLiteral("Não foi possível gravar %1: %2")
                         .arg(destino, m_arquivoBaixado.errorString()));
    // The hash and the byte count start over for each file.
    m_sha256.reset();
    m_recebidos = 0;
    Q_EMIT Progresso(0, arquivo.Tamanho);
    Q_EMIT Status(QStringLiteral("Baixando %1...").arg(arquivo.Caminho));

    // Only the path is set, so it resolves against the information address: a path bin/prog
    // replaces the last segment of that address. DecodedMode takes the path as plain text, so a
    // space or a '%' in it is encoded rather than read as an escape.
    QUrl relativo;
    relativo.setPath(arquivo.Caminho, QUrl::DecodedMode);
    QNetworkReply* resposta = Baixa(m_configuracao.Endereco.resolved(relativo));
    connect(resposta, &QNetworkReply::readyRead, this,
            [this, resposta] { AoReceberDados(resposta); });
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta] { AoBaixarArquivo(resposta); });
}

void TZfAtualizador::AoReceberDados(QNetworkReply* resposta)
{
    if (m_concluido)
        return;
    const TArquivoAtualizacao& arquivo = m_informacao.Arquivos.at(m_arquivoAtual);
    const QByteArray dados = resposta->readAll();
    // The size is checked before writing, so the file on disk never exceeds the declared size. The
    // abort leads to finished, where AoBaixarArquivo stops at m_concluido.
    if (m_recebidos + dados.size() > arquivo.Tamanho) {
        Falha(QStringLiteral("%1 é maior que o tamanho informado.").arg(arquivo.Caminho));
        resposta->abort();
        return;
    }
    if (m_arquivoBaixado.write(dados) != dados.size()) {
        Falha(QStringLiteral("Não foi possível gravar %1: %2")
                  .arg(m_arquivoBaixado.fileName(), m_arquivoBaixado.errorString()));
        resposta->abort();
        return;
    }
    m_sha256.addData(dados);
    m_recebidos += dados.size();
    Q_EMIT Progresso(m_recebidos, arquivo.Tamanho);
}

void TZfAtualizador::AoBaixarArquivo(QNetworkReply* resposta)
{
    resposta->deleteLater();
    if (m_concluido)
        return;
    const TArquivoAtualizacao& arquivo = m_informacao.Arquivos.at(m_arquivoAtual);
    if (resposta->error() != QNetworkReply::NoError)
        return Falha(QStringLiteral("Não foi possível baixar %1: %2")
                         .arg(ParaLog(resposta->url()), ErroDaResposta(*resposta)));
    // Drains bytes that arrived with finished but were not read at readyRead. This call may fail
    // and set m_concluido, hence the check after it.
    AoReceberDados(resposta);
    if (m_concluido)
        return;
    if (!m_arquivoBaixado.flush())
        return Falha(QStringLiteral("Não foi possível gravar %1: %2")
                         .arg(m_arquivoBaixado.fileName(), m_arquivoBaixado.errorString()));
    m_arquivoBaixado.close();
    // Catches a short file, which the per-chunk check cannot see.
    if (m_recebidos != arquivo.Tamanho)
        return Falha(QStringLiteral("%1 veio com %2 bytes, a atualização informa %3.")
                         .arg(arquivo.Caminho)
                         .arg(m_recebidos)
                         .arg(arquivo.Tamanho));
    // Only a file that matches both its size and its digest moves the chain on to the next file.
    if (m_sha256.result() != arquivo.Sha256)
        return Falha(QStringLiteral("O SHA-256 de %1 não confere.").arg(arquivo.Caminho));
    m_log.Registra(QStringLiteral("Baixado e conferido: %1.").arg(arquivo.Caminho));
    BaixaProximoArquivo();
}

void TZfAtualizador::Instala()
{
    Q_EMIT Status(QStringLiteral("Instalando a versão %1...").arg(m_informacao.Versao));
    struct Troca
    {
        QString destino;
        QString anterior;
        bool existia;
    };
    QList<Troca> feitas;
    // Puts back what was replaced so far, last first.
    const auto desfaz = [&feitas] {
        for (auto troca = feitas.crbegin(); troca != feitas.crend(); ++troca) {
            QFile::remove(troca->destino);
            if (troca->existia)
                QFile::rename(troca->anterior, troca->destino);
        }
    };
    const QDir programa(m_configuracao.PastaPrograma);
    for (const TArquivoAtualizacao& arquivo : m_informacao.Arquivos) {
        const QString novo =
            m_pastaTemporaria->filePath(QStringLiteral("novos/") + arquivo.Caminho);
        const QString anterior =
            m_pastaTemporaria->filePath(QStringLiteral("anteriores/") + arquivo.Caminho);
        const QString destino = programa.filePath(arquivo.Caminho);
        const QFileInfo atual(destino);
        // A broken symbolic link reports exists() as false, but it must still be moved aside and
        // restored.
        const bool existia = atual.exists() || atual.isSymLink();
        // A folder in the place of a file makes the install fail.
        bool ok = !atual.isDir();
        // The mode the information gives (a new program arrives executable); information
        // without modes leaves a replaced file's permissions as they were.
        if (ok && arquivo.Modo)
            ok = QFile::setPermissions(novo, fuPermissoesDoModo(*arquivo.Modo));
        else if (ok && existia)
            QFile::setPermissions(novo, QFile::permissions(destino));
        // The current file moves to anteriores/ in the temporary folder, a rename inside the
        // program folder, so it can be put back.
        if (ok && existia)
            ok = QDir().mkpath(QFileInfo(anterior).absolutePath()) &&
                 QFile::rename(destino, anterior);
        if (ok) {
            ok = QDir().mkpath(QFileInfo(destino).absolutePath()) && QFile::rename(novo, destino);
            // If the new file cannot go in, this file's own old copy is put back before desfaz
            // undoes the earlier ones.
            if (!ok && existia)
                QFile::rename(anterior, destino);
        }
        if (!ok) {
            desfaz();
            return Falha(QStringLiteral("Não foi possível substituir %1; os arquivos anteriores "
                                        "foram mantidos.")
                             .arg(destino));
        }
        // Recorded only after success, so desfaz never touches the file that failed.
        feitas.append({destino, anterior, existia});
    }
    m_log.Registra(QStringLiteral("Sistema atualizado para a versão %1.").arg(m_informacao.Versao));
    Q_EMIT Status(QStringLiteral("Sistema atualizado para a versão %1.").arg(m_informacao.Versao));
    // Conclui drops the temporary folder, and with it the replaced files in anteriores/.
    Conclui(TResultadoAtualizacao::Atualizado);
}

void TZfAtualizador::Falha(const QString& motivo)
{
    // Only the first reason is kept and logged; later failures from aborted replies are ignored.
    if (m_concluido)
        return;
    m_motivo = motivo;
    m_log.Registra(QStringLiteral("Falha na atualização: ") + motivo);
    Conclui(TResultadoAtualizacao::Falhou);
}

void TZfAtualizador::Conclui(TResultadoAtualizacao resultado)
{
    // Set before anything else, so callbacks triggered by aborts stop early. The temporary folder
    // is then removed, and Concluido is emitted last.
    m_concluido = true;
    m_resultado = resultado;
    m_arquivoBaixado.close();
    m_pastaTemporaria.reset();
    Q_EMIT Concluido(resultado);
}
