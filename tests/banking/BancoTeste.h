#pragma once

#include <QString>
#include <QVariant>

// The bank tests' database: schema, seed and the two companies of
// fixture_banco.sql, with ANA (company 1) signed in.
namespace BancoTeste {

void Prepara(const QString& banco);
// A new installment of the lot due on the SQL date expression (for example
// "CURDATE() - INTERVAL 1 DAY"); returns its ID.
int NovaParcela(int idLote, int parcela, const QString& vencimentoSql, double valor,
                double desconto = 0, const QString& mensagem = QString());
QVariant Valor(const QString& sql);
int Conta(const QString& sql);
void EntraComo(int idUsuario, int idEmpresa);

} // namespace BancoTeste
