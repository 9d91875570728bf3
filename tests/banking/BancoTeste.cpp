/*
 * Gives the bank tests a database loaded with fixture_banco.sql on top of the prepared schema, and
 * helpers to insert installments and read single values. Prepara must run first because it loads
 * the data and signs in, and the other helpers query whatever database that left open.
 */
#include "tests/banking/BancoTeste.h"

#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "tests/support/TestDatabase.h"

namespace BancoTeste {

void Prepara(const QString& banco)
{
    TestDatabase::Prepara(banco);
    TestDatabase::CarregaArquivo(
        banco, TestDatabase::ArquivoDoProjeto(QStringLiteral("tests/banking/fixture_banco.sql")));
    // Leaves user 1 of company 1 signed in, so a test that needs the other company must call
    // EntraComo after Prepara.
    EntraComo(1, 1);
}

void EntraComo(int idUsuario, int idEmpresa)
{
    UsuarioLogado = TUsuarioLogado{idUsuario, QStringLiteral("TESTE"), QStringLiteral("TESTE"),
                                   QString(), idEmpresa};
}

int NovaParcela(int idLote, int parcela, const QString& vencimentoSql, double valor,
                double desconto, const QString& mensagem)
{
    // Client and company are copied from the LOTE row by INSERT ... SELECT, so an idLote with no
    // row inserts nothing; vencimentoSql and the amounts go in unquoted and must be valid SQL,
    // while a null mensagem becomes SQL NULL and an empty one a quoted empty text.
    ExecutaSQL(
        QStringLiteral("INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
                       "ID_MEIO_PAGAMENTO, DATA_VENCIMENTO, VALOR_TITULO, VALOR_DESCONTO, "
                       "MENSAGEM, ID_EMPRESA) SELECT ID, %1, ID_CLIENTE, 1, 1, %2, %3, %4, "
                       "%5, ID_EMPRESA FROM LOTE WHERE ID = %6")
            .arg(parcela)
            .arg(vencimentoSql)
            .arg(valor)
            .arg(desconto)
            .arg(mensagem.isNull() ? QStringLiteral("NULL") : fuQuotedStr(mensagem))
            .arg(idLote));
    // LAST_INSERT_ID belongs to the connection, so this reads the ID of the INSERT just run only
    // while both statements share one connection.
    return Valor(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
}

QVariant Valor(const QString& sql)
{
    return fuGetFieldSelectRaise(sql);
}

int Conta(const QString& sql)
{
    return Valor(sql).toInt();
}

} // namespace BancoTeste
