/*
 * Sends the outbox on a worker thread and shows its progress in a non-modal dialog.
 * TEnvioSegundoPlano copies the connection values when it is created and opens its own data module
 * inside run. TAvisoSinais turns the callbacks of EnviaPendentes into signals; these are emitted
 * on the worker thread, so Qt delivers them queued to the dialog on the GUI thread. The dialog
 * advances its bar and log for each message and finishes through Termina on Concluido or Falhou.
 * Its destructor cancels the run and waits for the thread.
 */
#include "banking/UFrmProgressoEmail.h"

#include "banking/ZfEnvioEmail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Turns TAvisoEnvio callbacks into the thread's signals; it holds a reference to the thread object
// and lives only on run's stack.
class TAvisoSinais : public TAvisoEnvio
{
public:
    explicit TAvisoSinais(TEnvioSegundoPlano& envio) : m_envio(envio) {}
    void Inicio(int mensagens) override { Q_EMIT m_envio.Iniciado(mensagens); }
    void Linha(const TLinhaEnvio& linha) override
    {
        Q_EMIT m_envio.MensagemConcluida(linha.TextoDesfecho(), linha.Parcela, linha.Email,
                                         linha.Texto);
    }

private:
    TEnvioSegundoPlano& m_envio;
};

} // namespace

// The connection values are read here, on the creating thread, and run uses them to connect its
// own module.
TEnvioSegundoPlano::TEnvioSegundoPlano(QObject* dono)
    : QThread(dono), m_conexao(DMPrincipal->Valores())
{}

void TEnvioSegundoPlano::run()
{
    try {
        TDMPrincipal modulo;
        DMPrincipal = &modulo;
        modulo.Conecta(m_conexao);
        TAvisoSinais aviso(*this);
        const TResumoEnvio resumo = EnviaPendentes(&aviso, &m_cancelar);
        Q_EMIT Concluido(resumo.Texto(), resumo.TudoEnviado());
    } catch (const std::exception& erro) {
        Q_EMIT Falhou(QString::fromUtf8(erro.what()));
    }
}

TFrmProgressoEmail::TFrmProgressoEmail(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("FrmProgressoEmail"));
    setWindowTitle(QStringLiteral("Envio de Boletos por E-mail"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    // A range of 0..0 shows a busy bar until Iniciado supplies the message count.
    pbProgresso->setRange(0, 0);
    layout->addWidget(
        new QLabel(QStringLiteral("Enviando os boletos pelo servidor de e-mail..."), this));
    layout->addWidget(pbProgresso);
    mmMensagens = new QPlainTextEdit(this);
    mmMensagens->setObjectName(QStringLiteral("mmMensagens"));
    mmMensagens->setReadOnly(true);
    mmMensagens->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(mmMensagens, 1);
    lbResumo = new QLabel(this);
    lbResumo->setObjectName(QStringLiteral("lbResumo"));
    lbResumo->setWordWrap(true);
    layout->addWidget(lbResumo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addWidget(btCancelar);
    layout->addLayout(botoes);
    resize(760, 360);

    m_envio = new TEnvioSegundoPlano(this);
    connect(m_envio, &TEnvioSegundoPlano::Iniciado, this, [this](int mensagens) {
        pbProgresso->setRange(0, mensagens);
        pbProgresso->setValue(0);
        if (mensagens == 0)
            mmMensagens->appendPlainText(QStringLiteral("Nenhuma mensagem a enviar agora."));
    });
    connect(
        m_envio, &TEnvioSegundoPlano::MensagemConcluida, this,
        [this](const QString& desfecho, const QString& parcela, const QString& email,
               const QString& texto) {
            // Each finished message advances the bar by one and logs "DESFECHO - installment
            // <address>: text".
            pbProgresso->setValue(pbProgresso->value() + 1);
            mmMensagens->appendPlainText(
                QStringLiteral("%1 - %2 <%3>: %4").arg(desfecho.toUpper(), parcela, email, texto));
        });
    // The tudoEnviado flag is ignored; only the summary text is shown.
    connect(m_envio, &TEnvioSegundoPlano::Concluido, this,
            [this](const QString& resumo, bool) { Termina(resumo); });
    connect(m_envio, &TEnvioSegundoPlano::Falhou, this, [this](const QString& mensagem) {
        Termina(QStringLiteral("O envio não foi feito:\n") + mensagem);
    });
    // One button does both jobs. Before the end it cancels the run and disables itself; after
    // Termina it reads "Fechar" and closes the dialog, which WA_DeleteOnClose then deletes.
    connect(btCancelar, &QPushButton::clicked, this, [this] {
        if (m_terminado) {
            close();
            return;
        }
        m_envio->Cancela();
        btCancelar->setEnabled(false);
        lbResumo->setText(QStringLiteral("Cancelando depois da mensagem em curso..."));
    });
}

TFrmProgressoEmail::~TFrmProgressoEmail()
{
    // Destroying a QThread that is still running aborts the program, so the run is told to stop
    // and awaited before the child thread is deleted.
    m_envio->Cancela();
    m_envio->wait();
}

void TFrmProgressoEmail::Inicia()
{
    // Starts only once: a run that is running or has finished is never started again.
    if (!m_envio->isRunning() && !m_terminado)
        m_envio->start();
}

void TFrmProgressoEmail::Termina(const QString& texto)
{
    m_terminado = true;
    // If Falhou arrives before Iniciado, the range is still 0..0; widening it to 0..1 lets the bar
    // show full instead of busy.
    if (pbProgresso->maximum() == 0)
        pbProgresso->setRange(0, 1);
    pbProgresso->setValue(pbProgresso->maximum());
    lbResumo->setText(texto);
    btCancelar->setText(QStringLiteral("Fechar"));
    btCancelar->setEnabled(true);
    Q_EMIT EnvioTerminado();
}

TFrmProgressoEmail* EnviaEmailsEmSegundoPlano(QWidget* dono)
{
    auto* janela = new TFrmProgressoEmail(dono);
    // Shown with show(), not exec(), so the caller returns at once and the other screens stay
    // usable.
    janela->show();
    janela->Inicia();
    return janela;
}
