/*
 * Throttles sign-in attempts per login with a counter row in LOGIN_BLOQUEIO, read and written
 * under that row's lock in one transaction per attempt. fuConfereAcesso creates and locks the row
 * and reads it. It then refuses a locked login, clears the counter on a correct password, or
 * counts the failure through ContaFalha, which may lock the login. The audit rows for a refusal, a
 * wrong password and a lock are written in the same transaction. The lock is raised as
 * EZfLoginBloqueado only after fuExecutaTransacao returns, outside its lambda.
 */
#include "data/ZfBloqueioAcesso.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfAuditoria.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

enum class TResultadoAcesso
{
    Aceito,
    SenhaErrada,
    Bloqueado
};

// Takes the lock of the login's counter row, creating it on the first attempt.
void TravaContador(const QString& login)
{
    // Either path leaves the row in place; the no-op update keeps an existing row's counters
    // unchanged.
    QSqlQuery cria = fuPreparaComando(QStringLiteral(
        "INSERT INTO LOGIN_BLOQUEIO (LOGIN) VALUES (?) ON DUPLICATE KEY UPDATE LOGIN = LOGIN"));
    cria.addBindValue(login);
    fuExecutaPreparada(cria);
}

struct TContador
{
    int Falhas = 0;
    bool JanelaAberta = false; // the first failure counted is less than MinutosAcesso old
    QDateTime BloqueadoAte;    // valid while the login is locked
};

TContador LeContador(const QString& login)
{
    // The second column is 1 while FALHAS_DESDE lies within the last MinutosAcesso minutes. The
    // third is null unless the lock is still in force, so an expired lock reads as an invalid
    // QDateTime. FOR UPDATE keeps the row locked.
    QSqlQuery le =
        fuPreparaComando(QStringLiteral("SELECT FALHAS, FALHAS_DESDE > NOW() - INTERVAL %1 MINUTE, "
                                        "CASE WHEN BLOQUEADO_ATE > NOW() THEN BLOQUEADO_ATE END "
                                        "FROM LOGIN_BLOQUEIO WHERE LOGIN = ? FOR UPDATE")
                             .arg(MinutosAcesso));
    le.addBindValue(login);
    fuExecutaPreparada(le);
    TContador contador;
    // No row leaves the defaults: no failures, no open window, not locked.
    if (le.next()) {
        contador.Falhas = le.value(0).toInt();
        // A null FALHAS_DESDE makes the comparison null, which converts to 0 and counts as no open
        // window.
        contador.JanelaAberta = le.value(1).toInt() == 1;
        contador.BloqueadoAte = le.value(2).toDateTime();
    }
    return contador;
}

void Executa(const QString& sql, const QString& login)
{
    QSqlQuery comando = fuPreparaComando(sql);
    comando.addBindValue(login);
    fuExecutaPreparada(comando);
}

QString TextoHora(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
}

// Counts a wrong password; true when it locks the login.
bool ContaFalha(const QString& login, const TContador& contador)
{
    // With TentativasAcesso 5, an open window already holding 4 failures gives 5 and locks the
    // login. Once the window has closed, the count starts again at 1.
    const int falhas = contador.JanelaAberta ? contador.Falhas + 1 : 1;
    if (falhas < TentativasAcesso) {
        // Inside the window only the count grows; otherwise a new window starts at NOW() and any
        // expired lock end is cleared.
        Executa(
            contador.JanelaAberta
                ? QStringLiteral("UPDATE LOGIN_BLOQUEIO SET FALHAS = FALHAS + 1 WHERE LOGIN = ?")
                : QStringLiteral("UPDATE LOGIN_BLOQUEIO SET FALHAS = 1, FALHAS_DESDE = NOW(), "
                                 "BLOQUEADO_ATE = NULL WHERE LOGIN = ?"),
            login);
        RegistraAuditoriaAcesso(
            login, OperacaoAuditoria::SenhaIncorreta,
            QStringLiteral("Tentativa %1 de %2").arg(falhas).arg(TentativasAcesso));
        return false;
    }
    // Locking also resets the count and the window, so the first failure after the lock ends
    // starts again at 1.
    Executa(QStringLiteral("UPDATE LOGIN_BLOQUEIO SET FALHAS = 0, FALHAS_DESDE = NULL, "
                           "BLOQUEADO_ATE = NOW() + INTERVAL %1 MINUTE WHERE LOGIN = ?")
                .arg(MinutosAcesso),
            login);
    // Two rows: the last wrong password and the lock it caused.
    RegistraAuditoriaAcesso(login, OperacaoAuditoria::SenhaIncorreta,
                            QStringLiteral("Tentativa %1 de %1").arg(TentativasAcesso));
    RegistraAuditoriaAcesso(login, OperacaoAuditoria::LoginBloqueado,
                            QStringLiteral("Bloqueado por %1 minutos").arg(MinutosAcesso));
    return true;
}

// Reads the row again to get the lock end that the server computed.
QDateTime BloqueadoAte(const QString& login)
{
    return LeContador(login).BloqueadoAte;
}

} // namespace

bool fuConfereAcesso(const QString& digitado, const std::function<bool()>& confereSenha)
{
    // As long as the column holds: a longer text matches no user anyway.
    const QString login = digitado.left(120);
    TResultadoAcesso resultado = TResultadoAcesso::Aceito;
    QDateTime ate;
    // All reads and writes run inside the lambda; the outcome leaves it through the captured
    // resultado and ate.
    fuExecutaTransacao([&] {
        TravaContador(login);
        const TContador contador = LeContador(login);
        // While the login is locked, confereSenha is not called and the counter is left as it is.
        if (contador.BloqueadoAte.isValid()) {
            RegistraAuditoriaAcesso(login, OperacaoAuditoria::AcessoRecusado,
                                    QStringLiteral("Bloqueado até ") +
                                        TextoHora(contador.BloqueadoAte));
            resultado = TResultadoAcesso::Bloqueado;
            ate = contador.BloqueadoAte;
            return;
        }
        // The password check runs while the counter row is locked, so concurrent attempts for the
        // same login wait here.
        if (confereSenha()) {
            Executa(QStringLiteral("UPDATE LOGIN_BLOQUEIO SET FALHAS = 0, FALHAS_DESDE = NULL, "
                                   "BLOQUEADO_ATE = NULL WHERE LOGIN = ?"),
                    login);
            resultado = TResultadoAcesso::Aceito;
            return;
        }
        resultado = ContaFalha(login, contador) ? TResultadoAcesso::Bloqueado
                                                : TResultadoAcesso::SenhaErrada;
        if (resultado == TResultadoAcesso::Bloqueado)
            ate = BloqueadoAte(login);
    });
    // Thrown only after the transaction call has returned, so the counter and audit writes above
    // are not part of the throw.
    if (resultado == TResultadoAcesso::Bloqueado)
        throw EZfLoginBloqueado(
            QStringLiteral("O login %1 está bloqueado até %2 por excesso de tentativas "
                           "com senha errada. Tente novamente depois desse horário.")
                .arg(login, TextoHora(ate)));
    // Only Aceito or SenhaErrada reach here; SenhaErrada returns false.
    return resultado == TResultadoAcesso::Aceito;
}
