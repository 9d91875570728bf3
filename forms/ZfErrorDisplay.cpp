/*
 * Shows an error from a user action in a critical message box over the active window. An EZfErro
 * supplies its own message, and any other exception supplies what(); ExecutaAcao sends every
 * std::exception thrown by its action here.
 */
#include "forms/ZfErrorDisplay.h"

#include "base/ZfException.h"
#include "forms/ZfDialogs.h"

#include <QApplication>

QString TituloAplicacao()
{
    return QStringLiteral("glebrano");
}

void ExibeErro(const std::exception& erro)
{
    // This check comes first, so an abort shows nothing even when it also derives from EZfErro.
    if (dynamic_cast<const EZfAbort*>(&erro))
        return;
    const auto* doPrograma = dynamic_cast<const EZfErro*>(&erro);
    const QString texto = doPrograma ? doPrograma->Mensagem() : QString::fromUtf8(erro.what());
    CaixaMensagem(QApplication::activeWindow(), texto, TituloAplicacao(), QMessageBox::Critical);
    // Focus moves only after CaixaMensagem returns.
    if (const auto* validacao = dynamic_cast<const EZfValidateError*>(&erro))
        validacao->Setfocus();
}

bool ExecutaAcao(const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (const std::exception& erro) {
        ExibeErro(erro);
    }
    return false;
}
