/*
 * Looks up a user by login and, when one is found with a positive company id, installs it as the
 * signed-in user; no password is checked.
 */
#include "banking/ZfUsuarioBanco.h"

#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"
#include "data/UsuarioLogado.h"

void EntraComoUsuario(const QString& login)
{
    QSqlQuery usuario = fuExecutaBanco(QStringLiteral("SELECT ID, LOGIN, NOME, EMAIL, ID_EMPRESA\n"
                                                      "  FROM USUARIO\n"
                                                      "WHERE LOGIN=:LOGIN"),
                                       {{QStringLiteral(":LOGIN"), login}});
    // Only the first row returned is used.
    if (!usuario.next())
        throw EZfErro(QStringLiteral("Usuário %1 não encontrado.").arg(login));
    TUsuarioLogado dados;
    dados.Id = usuario.value(0).toInt();
    dados.Login = usuario.value(1).toString();
    dados.Nome = usuario.value(2).toString();
    dados.Email = usuario.value(3).toString();
    dados.IdEmpresa = usuario.value(4).toInt();
    // A company id of zero, or one that does not convert to a number, is refused. On any throw
    // UsuarioLogado keeps its previous value, because it is assigned only after both checks pass.
    if (dados.IdEmpresa <= 0)
        throw EZfErro(
            QStringLiteral("Usuário não possui empresa cadastrada. Contate o responsável de T.I!"));
    UsuarioLogado = dados;
}
