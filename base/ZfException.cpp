/*
 * Implements the error types. The message is kept both as QString and as UTF-8 so what() can
 * return a stable pointer. Focusing a control goes through a single process-wide callback that the
 * form layer installs with DefineFocador and that Setfocus calls.
 */
#include "base/ZfException.h"

#include <utility>

namespace {
std::function<void(QObject*)>& Focador()
{
    // A function-local static is created on first use, so DefineFocador can run before any other
    // static is ready.
    static std::function<void(QObject*)> focador;
    return focador;
}
} // namespace

// m_utf8 is initialised from m_mensagem, which depends on m_mensagem being declared before it in
// the class.
EZfErro::EZfErro(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}

EZfValidateError::EZfValidateError(QString mensagem, QObject* controle)
    : EZfErro(std::move(mensagem)), m_controle(controle)
{}

void EZfValidateError::Setfocus() const
{
    // Nothing happens when no control was given, when the QPointer went null because the control
    // was destroyed, or when no callback is installed.
    if (m_controle && Focador())
        Focador()(m_controle);
}

void EZfValidateError::DefineFocador(std::function<void(QObject*)> focador)
{
    Focador() = std::move(focador);
}

EZfOpenQueryError::EZfOpenQueryError(QString mensagem, QString detalhe)
    : EZfErro(std::move(mensagem)), m_detalhe(std::move(detalhe))
{}

EZfAbort::EZfAbort() : EZfErro(QString()) {}
