/*
 * Defines the one program-wide record of the signed-in user.
 */
#include "data/UsuarioLogado.h"

TUsuarioLogado UsuarioLogado;
