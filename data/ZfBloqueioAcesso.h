#pragma once

#include "base/ZfException.h"

#include <QString>

#include <functional>

// Sign-in throttling: after TentativasAcesso wrong passwords of one login
// within MinutosAcesso minutes, the login is refused for MinutosAcesso
// minutes. The counters live in LOGIN_BLOQUEIO, so every workstation counts
// the same attempts; the server's clock decides. Each wrong password, the
// lock and each refusal while locked leave an audit row.
constexpr int TentativasAcesso = 5;
constexpr int MinutosAcesso = 15;

// The refusal of a locked login (its message says until when).
class EZfLoginBloqueado : public EZfErro
{
public:
    using EZfErro::EZfErro;
};

// Runs confereSenha (the password check, true on a match) for the login
// under the lock of its counter row, in a transaction of its own, and counts
// the result: a match clears the counter, a mismatch adds one. Returns the
// check's result. Raises EZfErro saying until when, without running the
// check, while the login is locked, and also on the wrong password that
// locks it. An error of confereSenha propagates and counts nothing.
bool fuConfereAcesso(const QString& login, const std::function<bool()>& confereSenha);
