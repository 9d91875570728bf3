/*
 * Shows the start-up update window and drives a TZfAtualizador from it. The window owns the
 * updater, whose signals move the progress bar and the status label. Concluido, delivered queued,
 * ends the modal loop, and it is accepted only when a version was installed. VerificaAtualizacao
 * reads the configuration and runs the window modally. After an install it starts the program
 * again with the same arguments and working folder.
 */
#include "update/UFrmUpdate.h"

#include "forms/ZfDialogs.h"
#include "update/ZfAtualizador.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

namespace {

QLabel* Figura(QWidget* pai, QStyle::StandardPixmap figura)
{
    auto* rotulo = new QLabel(pai);
    rotulo->setPixmap(pai->style()->standardIcon(figura).pixmap(48, 48));
    return rotulo;
}

} // namespace

TFrmUpdate::TFrmUpdate(const TConfiguracaoAtualizacao& configuracao, QWidget* parent)
    : QDialog(parent), m_atualizador(new TZfAtualizador(configuracao, this))
{
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("Atualizando Sistema"));
    auto* titulo = new QLabel(QStringLiteral("Atualizando..."), this);
    titulo->setObjectName(QStringLiteral("lbAtualizando"));
    QFont fonte = titulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.6);
    fonte.setBold(true);
    titulo->setFont(fonte);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));

    auto* topo = new QHBoxLayout;
    topo->addWidget(Figura(this, QStyle::SP_ComputerIcon));
    topo->addWidget(titulo, 1, Qt::AlignCenter);
    topo->addWidget(Figura(this, QStyle::SP_BrowserReload));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo, 1);
    layout->addWidget(ProgressBar);
    layout->addWidget(lbStatus);
    setFixedSize(420, 170);

    // Started from showEvent, the single-shot timer runs Inicia half a second after the window
    // shows, from the loop that exec runs.
    Timer1.setSingleShot(true);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, m_atualizador, &TZfAtualizador::Inicia);
    connect(m_atualizador, &TZfAtualizador::Progresso, this, &TFrmUpdate::AoProgredir);
    connect(m_atualizador, &TZfAtualizador::Status, lbStatus, &QLabel::setText);
    // Queued: the failure message runs from the window's own loop, not from
    // inside a network reply.
    connect(m_atualizador, &TZfAtualizador::Concluido, this, &TFrmUpdate::AoConcluir,
            Qt::QueuedConnection);
}

TFrmUpdate::~TFrmUpdate() = default;

void TFrmUpdate::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Centred on the owner's geometry when there is an owner.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    Timer1.start();
}

void TFrmUpdate::AoProgredir(qint64 recebidos, qint64 total)
{
    // The bar counts in int: large files are shown in kilobytes.
    const qint64 escala = total > std::numeric_limits<int>::max() ? 1024 : 1;
    // Example: a total of 3,000,000,000 exceeds INT_MAX, so both values are divided by 1024
    // (maximum 2,929,687). Keeping the maximum at least 1 stops the bar from switching to its busy
    // mode when the total is 0.
    ProgressBar->setMaximum(static_cast<int>(std::max<qint64>(total / escala, 1)));
    ProgressBar->setValue(static_cast<int>(recebidos / escala));
}

void TFrmUpdate::AoConcluir(TResultadoAtualizacao resultado)
{
    if (resultado == TResultadoAtualizacao::Falhou)
        CaixaMensagem(this,
                      QStringLiteral("Sistema não foi atualizado. Verifique sua conexão com "
                                     "internet e tente novamente!"),
                      QStringLiteral("Falha ao Atualizar Sistema"), QMessageBox::Critical);
    // Only an installed version asks for the restart; no new version and failure both reject the
    // dialog.
    m_reiniciar = resultado == TResultadoAtualizacao::Atualizado;
    done(m_reiniciar ? QDialog::Accepted : QDialog::Rejected);
}

bool VerificaAtualizacao(QWidget* dono)
{
    const TConfiguracaoAtualizacao configuracao = fuLeConfiguracaoAtualizacao();
    // Without an update address, no window is shown.
    if (configuracao.Endereco.isEmpty())
        return false;
    TFrmUpdate janela(configuracao, dono);
    janela.exec();
    if (!janela.ReinicioSolicitado())
        return false;
    // Uses the same arguments and working folder as this run. When the new process cannot start,
    // the user is told to reopen the program, and true is still returned so this one ends.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                 QCoreApplication::arguments().mid(1), QDir::currentPath()))
        MostraAviso(QStringLiteral("Sistema atualizado. Abra o programa novamente."));
    return true;
}
