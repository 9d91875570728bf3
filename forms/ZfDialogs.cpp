#include "forms/ZfDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

void MostraErro(const QString& texto)
{
    CaixaMensagem(QApplication::activeWindow(), texto, QStringLiteral("Erro"),
                  QMessageBox::Critical);
}

void MostraAviso(const QString& texto)
{
    CaixaMensagem(QApplication::activeWindow(), texto, QStringLiteral("Aviso"),
                  QMessageBox::Warning);
}

namespace {

// The title bar shows the title followed by the program's name, beside the
// window's buttons; the box is made wide enough for all of it, so that a
// short message does not cut its title.
void AlargaParaOTitulo(QMessageBox& caixa)
{
    QString titulo = caixa.windowTitle();
    const QString programa = QGuiApplication::applicationDisplayName();
    if (!programa.isEmpty() && titulo != programa)
        titulo += QStringLiteral(" \u2014 ") + programa;
    QFont fonte = caixa.font();
    fonte.setBold(true);
    // The window's buttons and the margins of the title bar.
    constexpr int Botoes = 160;
    const int largura = QFontMetrics(fonte).horizontalAdvance(titulo) + Botoes;
    if (auto* grade = qobject_cast<QGridLayout*>(caixa.layout()))
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                       grade->rowCount(), 0, 1, grade->columnCount());
}

} // namespace

QMessageBox::StandardButton CaixaMensagem(QWidget* dono, const QString& texto,
                                          const QString& titulo, QMessageBox::Icon icone,
                                          QMessageBox::StandardButtons botoes,
                                          QMessageBox::StandardButton padrao)
{
    QMessageBox caixa(icone, titulo, texto, botoes, dono);
    if (padrao != QMessageBox::NoButton)
        caixa.setDefaultButton(padrao);
    AlargaParaOTitulo(caixa);
    const int resultado = caixa.exec();
    return static_cast<QMessageBox::StandardButton>(resultado);
}
