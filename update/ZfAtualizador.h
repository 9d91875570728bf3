#pragma once

#include "update/ZfConfiguracaoAtualizacao.h"
#include "update/ZfInformacaoAtualizacao.h"
#include "update/ZfLogAtualizacao.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include <memory>

class QNetworkReply;
class QTemporaryDir;

enum class TResultadoAtualizacao
{
    SemNovaVersao,
    Atualizado,
    Falhou
};

// The program's self-update: reads the update-information file, checks its
// signature and version, downloads every file of a later version into a
// temporary folder inside the program's folder, checks each file's size and
// SHA-256 and only then replaces the program's files (the replaced ones are
// put back if any replacement fails). Anything wrong leaves the installed
// files as they were. Reports progress and status while it runs and ends
// with Concluido once; every step is logged.
class TZfAtualizador : public QObject
{
    Q_OBJECT

public:
    explicit TZfAtualizador(TConfiguracaoAtualizacao configuracao, QObject* parent = nullptr);
    ~TZfAtualizador() override;

    void Inicia();
    TResultadoAtualizacao Resultado() const { return m_resultado; }
    // Why it failed, as logged.
    const QString& Motivo() const { return m_motivo; }

Q_SIGNALS:
    void Progresso(qint64 recebidos, qint64 total);
    void Status(const QString& texto);
    void Concluido(TResultadoAtualizacao resultado);

private:
    QNetworkReply* Baixa(const QUrl& endereco);
    void AoLerInformacao(QNetworkReply* resposta);
    void BaixaProximoArquivo();
    void AoReceberDados(QNetworkReply* resposta);
    void AoBaixarArquivo(QNetworkReply* resposta);
    void Instala();
    void Conclui(TResultadoAtualizacao resultado);
    void Falha(const QString& motivo);
    QString ErroDaResposta(const QNetworkReply& resposta) const;

    TConfiguracaoAtualizacao m_configuracao;
    TZfLogAtualizacao m_log;
    QNetworkAccessManager m_rede;
    TInformacaoAtualizacao m_informacao;
    std::unique_ptr<QTemporaryDir> m_pastaTemporaria;
    int m_arquivoAtual = -1;
    QFile m_arquivoBaixado;
    QCryptographicHash m_sha256{QCryptographicHash::Sha256};
    qint64 m_recebidos = 0;
    bool m_concluido = false;
    TResultadoAtualizacao m_resultado = TResultadoAtualizacao::Falhou;
    QString m_motivo;
};
