/*
 * Reads and writes the signed-in user's own USUARIO row, looked up by UsuarioLogado.Id, with the
 * choice stored as the text "1" or "0".
 */
#include "reports/ZfPreferenciaPainel.h"

#include "banking/ZfCobUtils.h"
#include "data/UsuarioLogado.h"

#include <QSqlQuery>
#include <QVariant>

bool fuAbrePainelAoEntrar()
{
    QSqlQuery usuario =
        fuExecutaBanco(QStringLiteral("SELECT ABRE_PAINEL FROM USUARIO WHERE ID = :ID"),
                       {{QStringLiteral(":ID"), UsuarioLogado.Id}});
    // A missing row, or any value other than "1", reads as false.
    return usuario.next() && usuario.value(0).toString() == QLatin1String("1");
}

void GravaAbrePainelAoEntrar(bool abre)
{
    fuExecutaBanco(QStringLiteral("UPDATE USUARIO SET ABRE_PAINEL = :ABRE WHERE ID = :ID"),
                   {{QStringLiteral(":ABRE"), abre ? QStringLiteral("1") : QStringLiteral("0")},
                    {QStringLiteral(":ID"), UsuarioLogado.Id}});
}
