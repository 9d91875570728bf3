/*
 * Writes audit rows into AUDITORIA through the program's connection and provides helpers for their
 * fields. Both public writers go through Grava, which refuses to run outside an open transaction
 * and binds missing identifiers as typed SQL nulls. RegistraAuditoria takes the user and company
 * from UsuarioLogado; RegistraAuditoriaAcesso records a sign-in attempt with neither.
 */
#include "data/ZfAuditoria.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfFormato.h"

#include <QSqlQuery>
#include <QSysInfo>

namespace {

// Zero or a negative id becomes a null of the column's integer type, so the row says "none" rather
// than 0.
QVariant IdOuNulo(qint64 id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant InteiroOuNulo(int id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int));
}

void Grava(const QVariant& idUsuario, const QString& login, const QVariant& idEmpresa,
           const QString& operacao, const TAlvoAuditoria& alvo, const QString& antes,
           const QString& depois)
{
    // Checked before the insert is prepared, so nothing is written without the caller's
    // transaction.
    if (!DMPrincipal || !DMPrincipal->EmTransacao())
        throw EZfErro(QStringLiteral("A auditoria de \"%1\" precisa da transação da operação.")
                          .arg(operacao));
    // The ten placeholders are bound in the order below; DATA_HORA comes from the server's NOW(),
    // not the workstation clock.
    QSqlQuery comando = fuPreparaComando(QStringLiteral(
        "INSERT INTO AUDITORIA (DATA_HORA, ID_USUARIO, LOGIN, ID_EMPRESA, ESTACAO, OPERACAO, "
        "ID_LOTE, ID_TITULO, ID_BOLETO, VALOR_ANTERIOR, VALOR_NOVO) "
        "VALUES (NOW(), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    comando.addBindValue(idUsuario);
    comando.addBindValue(login);
    comando.addBindValue(idEmpresa);
    comando.addBindValue(fuEstacaoAuditoria());
    comando.addBindValue(operacao);
    comando.addBindValue(IdOuNulo(alvo.IdLote));
    comando.addBindValue(IdOuNulo(alvo.IdTitulo));
    comando.addBindValue(IdOuNulo(alvo.IdBoleto));
    comando.addBindValue(antes);
    comando.addBindValue(depois);
    fuExecutaPreparada(comando);
}

} // namespace

QStringList fuOperacoesAuditoria()
{
    namespace O = OperacaoAuditoria;
    return {O::EmissaoBoleto,   O::CancelamentoBoleto, O::Remessa,        O::Retorno,
            O::BaixaManual,     O::AlteracaoRetorno,   O::BaixarParcelas, O::AlterarValores,
            O::GeracaoParcelas, O::ExclusaoParcelas,   O::Transferencia,  O::Reajuste,
            O::DesfazReajuste,  O::Quitacao,           O::Informe,        O::EnvioEmail,
            O::SenhaIncorreta,  O::LoginBloqueado,     O::AcessoRecusado};
}

void RegistraAuditoria(const QString& operacao, const TAlvoAuditoria& alvo, const QString& antes,
                       const QString& depois)
{
    Grava(InteiroOuNulo(UsuarioLogado.Id), UsuarioLogado.Login,
          InteiroOuNulo(UsuarioLogado.IdEmpresa), operacao, alvo, antes, depois);
}

void RegistraAuditoriaAcesso(const QString& login, const QString& operacao, const QString& detalhe)
{
    // InteiroOuNulo(0) always yields null: no user or company is known yet.
    Grava(InteiroOuNulo(0), login, InteiroOuNulo(0), operacao, TAlvoAuditoria(), QString(),
          detalhe);
}

QString fuEstacaoAuditoria()
{
    // Cut to at most 120 characters before it is bound.
    return QSysInfo::machineHostName().left(120);
}

QString fuValorAuditoria(const QVariant& valor)
{
    if (valor.isNull())
        return QStringLiteral("-");
    return ZfFormato::FormataNumero(valor.toDouble(), QStringLiteral("###,##0.00"));
}
