#pragma once

#include <QString>

// User passwords are stored in USUARIO.SENHA as salted argon2id hashes.
// Rows written before that hold the password's cipher text; they are still
// accepted, compared in constant time.

// Throws EZfErro when the hashing library cannot run.
QString fuGeraHashSenha(const QString& senha);

bool fuConfereSenha(const QString& senhaDigitada, const QString& senhaGravada);

// True when the stored value is a hash (and not a legacy cipher text).
bool fuSenhaEhHash(const QString& senhaGravada);

// The login dialog types passwords in upper case and takes at most this many characters.
constexpr int TamanhoMaximoSenha = 10;

// A password as the login dialog can type it: upper-cased. Raises EZfErro
// when it is empty or longer than the dialog takes.
QString fuSenhaComoDigitada(const QString& senha);
