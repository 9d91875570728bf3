#pragma once

#include <QString>

// Signs the user in by login alone, for the administrators' command-line
// tools (whoever can read the settings file reaches the database anyway).
// Fills UsuarioLogado; stops when the login is unknown or has no company.
void EntraComoUsuario(const QString& login);
