#pragma once

#include "data/DMPrincipal.h"

#include <QDialog>
#include <QThread>

#include <atomic>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The outbox sent on a thread of its own (EnviaPendentes), with a database
// connection of its own opened with the program's values: the screens stay
// usable while the server answers.
class TEnvioSegundoPlano : public QThread
{
    Q_OBJECT

public:
    explicit TEnvioSegundoPlano(QObject* dono = nullptr);
    // Stops between messages; the rest stay waiting.
    void Cancela() { m_cancelar = true; }

Q_SIGNALS:
    void Iniciado(int mensagens);
    // One message done: "enviado", "falhou" or "pendente", the installment, the address and
    // the server's reply or the reason.
    void MensagemConcluida(const QString& desfecho, const QString& parcela, const QString& email,
                           const QString& texto);
    void Concluido(const QString& resumo, bool tudoEnviado);
    void Falhou(const QString& mensagem);

protected:
    void run() override;

private:
    TConexao m_conexao;
    std::atomic_bool m_cancelar = false;
};

// "Envio de Boletos por E-mail": the progress of a background run, a line per message, and the
// summary at the end. Not modal: the clerk goes on working; "Cancelar" stops between messages.
class TFrmProgressoEmail : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmProgressoEmail(QWidget* dono = nullptr);
    ~TFrmProgressoEmail() override;

    // Starts the run (once).
    void Inicia();
    bool Terminado() const { return m_terminado; }

    QProgressBar* pbProgresso = nullptr;
    QPlainTextEdit* mmMensagens = nullptr;
    QLabel* lbResumo = nullptr;
    QPushButton* btCancelar = nullptr;

Q_SIGNALS:
    void EnvioTerminado();

private:
    void Termina(const QString& texto);

    TEnvioSegundoPlano* m_envio = nullptr;
    bool m_terminado = false;
};

// Opens the progress window over the screen and starts sending; EnvioTerminado tells the
// screen when the run ended.
TFrmProgressoEmail* EnviaEmailsEmSegundoPlano(QWidget* dono);
