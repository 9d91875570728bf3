#pragma once

#include <QString>

// The signed-in user, filled once by the login and read for the whole run.
// IdEmpresa is an access boundary: screens show and change only rows of it.
struct TUsuarioLogado
{
    int Id = 0;
    QString Nome;
    QString Login;
    QString Email;
    int IdEmpresa = 0;
};

extern TUsuarioLogado UsuarioLogado;
