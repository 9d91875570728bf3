#pragma once

#include <QStringList>

// "glebrano-admin --usuario LOGIN email --host H --porta P --seguranca starttls|tls|nenhuma
// [--login U] --remetente "Nome <endereco>" [--responder-para E] [--certificado-ca ARQUIVO]":
// the e-mail sending settings of the company of that user, for scripted installs. The password
// is read from the first line of standard input (an empty line: no sign-in) and stored sealed
// (base/ZfCofreSenha.h); the templates stay as they are (the defaults for a new company). Shows
// the settings, never the password. Returns the exit status: 2 for a wrong option (the usage
// on standard error); a wrong value raises EZfErro and changes nothing.
int ExecutaEmail(const QString& login, const QStringList& opcoes);
