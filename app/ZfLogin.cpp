/*
 * Signs a user in. ExecutaLogin takes the user and password from the LOGIN_AUTOMATICO section of
 * the settings when a user is set there, or else runs TFrmLogin. Both paths end in VerificaLogin,
 * which runs the password check through fuConfereAcesso and fills UsuarioLogado on a match.
 */
#include "app/ZfLogin.h"

#include "app/UFrmLogin.h"
#include "base/ZfException.h"
#include "base/ZfFileManagerINI.h"
#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfBloqueioAcesso.h"

#include <QSqlQuery>

namespace {
// The login, name and e-mail copied into UsuarioLogado are cut to this many characters.
constexpr int TamanhoMaximoTexto = 120;

QString LeLoginAutomatico(const QString& chave)
{
    return LerValorINI(TTipoValorINI::Texto, QStringLiteral("LOGIN_AUTOMATICO"), chave, QString(),
                       QString())
        .toString();
}

bool ConfereSenha(const QString& login, const QString& senha)
{
    QSqlQuery quLogin = fuPreparaComando(QStringLiteral("SELECT ID, LOGIN, NOME, EMAIL, "
                                                        "ID_EMPRESA, SENHA\n"
                                                        "  FROM USUARIO\n"
                                                        "WHERE LOGIN=:LOGIN"));
    quLogin.bindValue(QStringLiteral(":LOGIN"), login);
    fuExecutaPreparada(quLogin);
    // Several rows may share a login; the first whose stored SENHA matches wins, and rows that do
    // not match are skipped.
    while (quLogin.next()) {
        if (!fuConfereSenha(senha, quLogin.value(5).toString()))
            continue;
        UsuarioLogado.Id = quLogin.value(0).toInt();
        UsuarioLogado.Login = quLogin.value(1).toString().left(TamanhoMaximoTexto);
        UsuarioLogado.Nome = quLogin.value(2).toString().left(TamanhoMaximoTexto);
        UsuarioLogado.Email = quLogin.value(3).toString().left(TamanhoMaximoTexto);
        UsuarioLogado.IdEmpresa = quLogin.value(4).toInt();
        // A match whose ID_EMPRESA is zero or negative ends the login with an error instead of
        // returning false.
        if (UsuarioLogado.IdEmpresa <= 0)
            throw EZfErro(QStringLiteral(
                "Usuário não possui empresa cadastrada. Contate o responsável de T.I!"));
        return true;
    }
    return false;
}

} // namespace

bool VerificaLogin(const QString& login, const QString& senha)
{
    return fuConfereAcesso(login, [&] { return ConfereSenha(login, senha); });
}

bool ExecutaLogin()
{
    const QString usuario = LeLoginAutomatico(QStringLiteral("USUARIO"));
    const QString senha = LeLoginAutomatico(QStringLiteral("SENHA"));
    // A user made only of spaces counts as unset, and the dialog opens; the password may be empty.
    if (!usuario.trimmed().isEmpty())
        return VerificaLogin(usuario, senha);
    TFrmLogin dialogo;
    return dialogo.exec() == QDialog::Accepted;
}
