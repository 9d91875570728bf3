#include "forms/ZfDialogs.h"

#include <QApplication>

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

QMessageBox::StandardButton CaixaMensagem(QWidget* dono, const QString& texto,
                                          const QString& titulo, QMessageBox::Icon icone,
                                          QMessageBox::StandardButtons botoes,
                                          QMessageBox::StandardButton padrao)
{
    QMessageBox caixa(icone, titulo, texto, botoes, dono);
    if (padrao != QMessageBox::NoButton)
        caixa.setDefaultButton(padrao);
    const int resultado = caixa.exec();
    return static_cast<QMessageBox::StandardButton>(resultado);
}
