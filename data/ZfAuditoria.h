#pragma once

#include <QString>
#include <QStringList>

// The audit trail of the operations that move money or a boleto (table
// AUDITORIA). Each row is written by RegistraAuditoria inside the caller's
// transaction, so it is kept exactly when the change is: the signed-in user,
// login and company, this workstation, the server's clock, the operation, the
// lot, installment and boleto concerned and the values before and after.
// Rows are never changed nor deleted (the database refuses it).

// What an audit row is about; 0 stands for none.
struct TAlvoAuditoria
{
    qint64 IdLote = 0;
    qint64 IdTitulo = 0;
    qint64 IdBoleto = 0;
};

// The operations written, as shown in the "Auditoria" screen's filter.
namespace OperacaoAuditoria {
inline const QString EmissaoBoleto = QStringLiteral("Emissão de boleto");
inline const QString CancelamentoBoleto = QStringLiteral("Cancelamento de boleto");
inline const QString Remessa = QStringLiteral("Remessa");
inline const QString Retorno = QStringLiteral("Processamento de retorno");
inline const QString BaixaManual = QStringLiteral("Baixa manual");
inline const QString AlteracaoRetorno = QStringLiteral("Alteração de retorno");
inline const QString BaixarParcelas = QStringLiteral("Baixar Parcelas");
inline const QString AlterarValores = QStringLiteral("Alterar Valores");
inline const QString GeracaoParcelas = QStringLiteral("Geração de parcelas");
inline const QString ExclusaoParcelas = QStringLiteral("Exclusão de parcelas");
inline const QString Transferencia = QStringLiteral("Transferência de cliente");
inline const QString Reajuste = QStringLiteral("Reajuste");
inline const QString DesfazReajuste = QStringLiteral("Desfazer reajuste");
inline const QString Quitacao = QStringLiteral("Declaração de quitação");
inline const QString Informe = QStringLiteral("Informe de pagamentos");
inline const QString EnvioEmail = QStringLiteral("Envio de e-mail");
inline const QString SenhaIncorreta = QStringLiteral("Senha incorreta");
inline const QString LoginBloqueado = QStringLiteral("Login bloqueado");
inline const QString AcessoRecusado = QStringLiteral("Acesso recusado (login bloqueado)");
} // namespace OperacaoAuditoria

// Every operation above, in that order.
QStringList fuOperacoesAuditoria();

// Writes one audit row as the signed-in user, inside the open transaction of
// the program's connection; raises EZfErro when no transaction is open (the
// row would outlive a change rolled back) and EZfErroBanco when the insert
// fails (the caller's transaction then rolls back with it).
void RegistraAuditoria(const QString& operacao, const TAlvoAuditoria& alvo, const QString& antes,
                       const QString& depois);

// The same for a sign-in attempt, before anyone is signed in: the login typed
// instead of the user.
void RegistraAuditoriaAcesso(const QString& login, const QString& operacao, const QString& detalhe);

// This workstation's name as written in the rows.
QString fuEstacaoAuditoria();

// A money amount as the rows write it ("1.234,50"); null is "-".
QString fuValorAuditoria(const QVariant& valor);
