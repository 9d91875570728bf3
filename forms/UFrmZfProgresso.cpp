/*
 * Builds and drives a fixed-size progress window with a primary bar and label, plus a secondary
 * pair shown only in multi-process mode. Callers start the primary bar with ProcessoEmAndamento,
 * step it with the Incrementa overloads, and restart the secondary bar for each sub-task with
 * IniciaProcessoSecundario. Every change goes through Avanca or a label setter, and each repaints
 * at once.
 */
#include "forms/UFrmZfProgresso.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TFrmZfProgresso* FrmZfProgresso = nullptr;

namespace {

// Window width and the fixed heights with one bar or with both.
constexpr int kLargura = 305;
constexpr int kAlturaSimples = 40;
constexpr int kAlturaDupla = 72;

QProgressBar* NovaBarra(QWidget* dono)
{
    auto* barra = new QProgressBar(dono);
    barra->setFixedSize(300, 16);
    barra->setTextVisible(false);
    // A 0..0 range makes QProgressBar show a busy indicator until a real range is set.
    barra->setRange(0, 0);
    barra->setValue(0);
    return barra;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar with no close or other buttons.
TFrmZfProgresso::TFrmZfProgresso(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint),
      m_pbProgresso(NovaBarra(this)),
      m_lbProcesso(new QLabel(QStringLiteral("Processo em andamento...."), this)),
      m_pbSecundario(NovaBarra(this)),
      m_lbSecundario(new QLabel(QStringLiteral("Processo em andamento...."), this))
{
    setWindowTitle(QStringLiteral("Processo em Andamento..."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(m_pbProgresso);
    layout->addWidget(m_lbProcesso);
    layout->addWidget(m_pbSecundario);
    layout->addWidget(m_lbSecundario);
    layout->addStretch();
    // Sets the fixed size before centring, because the centring uses the dialog's own rect.
    SetMultiProcesso(false);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFrmZfProgresso::SetMultiProcesso(bool multi)
{
    m_multiProcesso = multi;
    m_pbSecundario->setVisible(multi);
    m_lbSecundario->setVisible(multi);
    setFixedSize(kLargura, multi ? kAlturaDupla : kAlturaSimples);
}

QString TFrmZfProgresso::Processo() const
{
    return m_lbProcesso->text();
}

void TFrmZfProgresso::SetProcesso(const QString& texto)
{
    // An unchanged text skips the synchronous repaint.
    if (texto == m_lbProcesso->text())
        return;
    m_lbProcesso->setText(texto);
    m_lbProcesso->repaint();
}

QString TFrmZfProgresso::ProcessoSecundario() const
{
    return m_lbSecundario->text();
}

void TFrmZfProgresso::SetProcessoSecundario(const QString& texto)
{
    m_lbSecundario->setText(texto);
    m_lbSecundario->repaint();
}

bool TFrmZfProgresso::ProcessoEmAndamento(int paItensProcesso)
{
    m_pbProgresso->setRange(0, paItensProcesso);
    m_pbProgresso->setValue(0);
    if (isVisible())
        hide();
    show();
    repaint();
    return true;
}

void TFrmZfProgresso::Avanca(QProgressBar* barra, int passos)
{
    // The value is clamped to the bar's range: at 9 of 10, Incrementa(5) stops at 10, and
    // Decrementa at 0 stays 0. Before a range is set, both ends are 0.
    barra->setValue(qBound(barra->minimum(), barra->value() + passos, barra->maximum()));
    barra->repaint();
}

void TFrmZfProgresso::Incrementa()
{
    Avanca(m_pbProgresso, 1);
}

void TFrmZfProgresso::Incrementa(const QString& paTarefa_Atual)
{
    SetProcesso(paTarefa_Atual);
    Avanca(m_pbProgresso, 1);
}

void TFrmZfProgresso::Incrementa(int paNum_deIncrementos)
{
    Avanca(m_pbProgresso, paNum_deIncrementos);
}

void TFrmZfProgresso::Decrementa()
{
    Avanca(m_pbProgresso, -1);
}

void TFrmZfProgresso::IncrementaSecundario()
{
    Avanca(m_pbSecundario, 1);
}

void TFrmZfProgresso::IncrementaSecundario(const QString& paTarefa_Atual)
{
    SetProcessoSecundario(paTarefa_Atual);
    Avanca(m_pbSecundario, 1);
}

void TFrmZfProgresso::IncrementaSecundario(int paNum_deIncrementos)
{
    Avanca(m_pbSecundario, paNum_deIncrementos);
}

void TFrmZfProgresso::IniciaProcessoSecundario(const QString& paProcesso, int paItensProcesso)
{
    // The primary bar takes one step for each sub-task before the secondary bar restarts at zero.
    Incrementa();
    SetProcessoSecundario(paProcesso);
    m_pbSecundario->setRange(0, paItensProcesso);
    m_pbSecundario->setValue(0);
}
