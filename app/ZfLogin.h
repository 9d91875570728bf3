#pragma once

#include <QString>

// Checks a login and password against USUARIO and, on a match, fills
// UsuarioLogado. Throws EZfErro when the user has no company. The password
// never reaches the database: the row is read by login and the stored hash
// (or legacy cipher text) is checked here. Wrong passwords are counted per
// login (data/ZfBloqueioAcesso.h): a locked login raises EZfErro saying until when.
bool VerificaLogin(const QString& login, const QString& senha);

// Signs a user in, automatically from the settings file or through the login
// dialog; true when a user is signed in.
bool ExecutaLogin();
