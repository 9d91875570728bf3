/*
 * Turns exceptions into message boxes for the user, with a separate plain box for start-up errors.
 */
#include "app/ZfMensagens.h"

#include "data/ZfException.h"

#include <QApplication>
#include <QMessageBox>

void ExibeErroGeral(const std::exception& erro, QWidget* pai)
{
    if (dynamic_cast<const EZfAbort*>(&erro))
        return;
    const auto* zf = dynamic_cast<const EZfErro*>(&erro);
    // Any other std::exception shows its what() text read as UTF-8.
    const QString texto = zf ? zf->Mensagem() : QString::fromUtf8(erro.what());
    QMessageBox::critical(pai, QApplication::applicationDisplayName(), texto);
    // critical is modal, so the control gets focus only after the box is closed.
    if (const auto* validacao = dynamic_cast<const EZfValidateError*>(&erro))
        validacao->Setfocus();
}

void ExecutaAcaoComErro(const std::function<void()>& acao, QWidget* pai)
{
    try {
        acao();
    } catch (const std::exception& erro) {
        ExibeErroGeral(erro, pai);
    }
}

void MostraErroInicio(const QString& mensagem)
{
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), mensagem);
}
