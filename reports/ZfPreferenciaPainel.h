#pragma once

// Whether the signed-in user has the panel ("Painel") open by itself after signing in: a choice
// of each user, kept in the database (USUARIO.ABRE_PAINEL), so it follows the user to any
// workstation. Errors are EZfErro with the database's text.
bool fuAbrePainelAoEntrar();
void GravaAbrePainelAoEntrar(bool abre);
