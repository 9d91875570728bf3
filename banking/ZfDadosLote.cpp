/*
 * Reads from the database what a lot's documents name: the lot with its company and buyer, the
 * lot's buyers over time from its transfers, and lot ids found by contract or by a filter. Every
 * query that reads LOTE also tests the company bound as :ID_EMPRESA. fuDonosDoLote takes the
 * TIdentificacaoLote that fuIdentificacaoLote returns, so the current buyer it appends last is the
 * one read there. The remaining functions read nothing; they only turn lot names, installment
 * names, money and dates into the texts the messages and documents use.
 */
#include "banking/ZfDadosLote.h"

#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"
#include "data/ZfFormato.h"
#include "forms/USysFuncs.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// A NULL column comes back as empty text, so callers test isEmpty on the result; only CLIENTE_NOME
// is tested for NULL directly.
QString Texto(const QSqlQuery& linha, const char* coluna)
{
    return linha.value(QLatin1String(coluna)).toString().trimmed();
}

// Empty parts are skipped, so a missing complement or district leaves no doubled " - ". Street and
// number are joined by fuConcatenaSeparador with ", ", and city and UF with "/".
QString Endereco(const QSqlQuery& linha)
{
    QStringList partes;
    const QString rua = fuConcatenaSeparador(Texto(linha, "ENDERECO"), Texto(linha, "NUMERO"),
                                             QStringLiteral(", "));
    for (const QString& parte :
         {rua, Texto(linha, "COMPLEMENTO"), Texto(linha, "BAIRRO"),
          fuConcatenaSeparador(Texto(linha, "CIDADE"), Texto(linha, "UF"), QStringLiteral("/"))})
        if (!parte.isEmpty())
            partes << parte;
    const QString cep = Texto(linha, "CEP");
    // Only an 8-character CEP is shown, split 5+3: "37200000" becomes "CEP 37200-000". Any other
    // length, empty included, is left out of the address.
    if (cep.size() == 8)
        partes << QStringLiteral("CEP %1-%2").arg(cep.left(5), cep.mid(5));
    return partes.join(QStringLiteral(" - "));
}

} // namespace

// The WHERE tests both the lot id and the company, so a lot of another company reads as not found.
// The client join is LEFT and also requires the client's company to match, so a lot with no
// client, or one of another company, still gives a row but with CLIENTE_NOME NULL.
// CIDADE_ESTABELECIMENTO is the city of the lowest-id establishment marked current.
TIdentificacaoLote fuIdentificacaoLote(int idLote)
{
    QSqlQuery linha = fuExecutaBanco(
        QStringLiteral(
            "SELECT L.QUADRA, L.LOTE, L.CONTRATO, L.DATA_COMPRA, L.VALOR_ORIGINAL,\n"
            "       L.VALOR_ENTRADA, L.ID_CLIENTE, C.NOME AS CLIENTE_NOME,\n"
            "       C.CPF_CNPJ AS CLIENTE_DOCUMENTO, E.NOME, E.CPF_CNPJ, E.ENDERECO, E.NUMERO,\n"
            "       E.COMPLEMENTO, E.BAIRRO, E.CIDADE, U.UF, E.CEP,\n"
            "       (SELECT ES.CIDADE FROM ESTABELECIMENTOS ES\n"
            "         WHERE ES.ESTABELECIMENTO_ATUAL = '1'\n"
            "         ORDER BY ES.ID_ESTABELECIMENTO LIMIT 1) AS CIDADE_ESTABELECIMENTO\n"
            "  FROM LOTE L\n"
            "  JOIN EMPRESA E ON E.ID = L.ID_EMPRESA\n"
            "  LEFT JOIN CEP_UF U ON U.CODIGO_CEP_UF = E.CODIGO_CEP_UF\n"
            "  LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE AND C.ID_EMPRESA = L.ID_EMPRESA\n"
            " WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA"),
        fuComEmpresa({{QStringLiteral(":ID_LOTE"), idLote}}));
    // No row means the id is unknown or belongs to another company; both give the same message.
    if (!linha.next())
        throw EZfErro(QStringLiteral("Lote não encontrado."));
    TIdentificacaoLote lote;
    lote.IdLote = idLote;
    lote.IdCliente = linha.value(QStringLiteral("ID_CLIENTE")).toInt();
    lote.Quadra = linha.value(QStringLiteral("QUADRA")).toInt();
    lote.Lote = linha.value(QStringLiteral("LOTE")).toInt();
    lote.Contrato = Texto(linha, "CONTRATO");
    // The buyer check runs after Quadra and Lote are read so the message can name them. It tests
    // NULL, so a client whose name is blank still passes.
    if (linha.value(QStringLiteral("CLIENTE_NOME")).isNull())
        throw EZfErro(QStringLiteral("O lote da quadra %1, lote %2 não tem comprador.")
                          .arg(lote.Quadra)
                          .arg(lote.Lote));
    lote.DataCompra = linha.value(QStringLiteral("DATA_COMPRA")).toDate();
    lote.ValorCompra = fuDinheiro(linha.value(QStringLiteral("VALOR_ORIGINAL")));
    lote.ValorEntrada = fuDinheiro(linha.value(QStringLiteral("VALOR_ENTRADA")));
    lote.ClienteNome = Texto(linha, "CLIENTE_NOME");
    lote.ClienteDocumento = fuFormataCPFCNPJ(Texto(linha, "CLIENTE_DOCUMENTO"));
    lote.EmpresaNome = Texto(linha, "NOME");
    lote.EmpresaDocumento = fuFormataCPFCNPJ(Texto(linha, "CPF_CNPJ"));
    lote.EmpresaEndereco = Endereco(linha);
    lote.Cidade = Texto(linha, "CIDADE");
    // The company's city is preferred. The establishment's city is used only when the company has
    // none.
    if (lote.Cidade.isEmpty())
        lote.Cidade = Texto(linha, "CIDADE_ESTABELECIMENTO");
    return lote;
}

// Half-open overlap of [Desde, Ate) with [inicio, fim); an invalid bound is open on that side.
// Example: Desde 2024-03-10 and Ate 2024-06-01 overlap [2024-01-01, 2024-03-11), because 03-10 <
// 03-11 and 06-01 > 01-01. They do not overlap [2024-06-01, 2025-01-01), because Ate is not after
// inicio.
bool TDonoLote::DonoEntre(const QDate& inicio, const QDate& fim) const
{
    return (!Desde.isValid() || Desde < fim) && (!Ate.isValid() || Ate > inicio);
}

// Each dated transfer ends its previous client's time at the transfer date, and the next buyer
// starts on that date. Transfers with no date are left out by the query. Rows come by date and
// then id, so same-day transfers keep the order in which they were stored.
std::vector<TDonoLote> fuDonosDoLote(const TIdentificacaoLote& lote)
{
    QSqlQuery linhas = fuExecutaBanco(
        QStringLiteral("SELECT T.ID_CLIENTE_ANTERIOR, A.NOME, A.CPF_CNPJ, T.DATA_TRANSFERENCIA\n"
                       "  FROM LOTE_TRANSFERENCIA T\n"
                       "  JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                       "  LEFT JOIN CLIENTE A ON A.ID = T.ID_CLIENTE_ANTERIOR\n"
                       " WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA\n"
                       "   AND T.DATA_TRANSFERENCIA IS NOT NULL\n"
                       " ORDER BY T.DATA_TRANSFERENCIA, T.ID"),
        fuComEmpresa({{QStringLiteral(":ID_LOTE"), lote.IdLote}}));
    std::vector<TDonoLote> donos;
    QDate desde;
    while (linhas.next()) {
        // Columns are read by position in the SELECT order: 0 previous client, 1 name, 2 document,
        // 3 transfer date.
        const QDate ate = linhas.value(3).toDate();
        // Two transfers on one day: the one in between never had a day of it.
        if (!desde.isValid() || desde < ate)
            donos.push_back({linhas.value(0).toInt(), linhas.value(1).toString().trimmed(),
                             fuFormataCPFCNPJ(linhas.value(2).toString().trimmed()), desde, ate});
        // desde advances even when a row is skipped. Example: transfers from A and then from B,
        // both on 05-01. A gets [start, 05-01), B gets nothing, and the next buyer starts on
        // 05-01.
        desde = ate;
    }
    // The lot's current client closes the list. It starts at the last transfer, or with an invalid
    // date (from the sale) when there was none, and has no end.
    donos.push_back({lote.IdCliente, lote.ClienteNome, lote.ClienteDocumento, desde, QDate()});
    return donos;
}

// Matches the contract text exactly within the company. When several lots share it, the first row
// returned is taken.
int fuLoteDoContrato(const QString& contrato)
{
    QSqlQuery linha =
        fuExecutaBanco(QStringLiteral("SELECT ID FROM LOTE\n"
                                      " WHERE CONTRATO = :CONTRATO AND ID_EMPRESA = :ID_EMPRESA"),
                       fuComEmpresa({{QStringLiteral(":CONTRATO"), contrato}}));
    if (!linha.next())
        throw EZfErro(QStringLiteral("Contrato %1 não encontrado.").arg(contrato));
    return linha.value(0).toInt();
}

// The derived table X exposes CONTRATO, QUADRA, LOTE, CPF_CNPJ and NOME, so the condition can name
// them without a prefix. Its inner JOIN drops lots with no client. The condition is added as SQL
// text, not as a bound value.
std::vector<int> fuLotesComCliente(const QString& condicao)
{
    QString sql = QStringLiteral("SELECT X.ID FROM (\n"
                                 "  SELECT L.ID, L.CONTRATO, L.QUADRA, L.LOTE, C.CPF_CNPJ, C.NOME\n"
                                 "    FROM LOTE L\n"
                                 "    JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
                                 "   WHERE L.ID_EMPRESA = :ID_EMPRESA) X\n");
    // A blank or whitespace-only condition adds no WHERE, so every company lot with a client is
    // returned.
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao + QLatin1Char('\n');
    sql += QStringLiteral(" ORDER BY X.QUADRA, X.LOTE");
    QSqlQuery linhas = fuExecutaBanco(sql, fuComEmpresa());
    std::vector<int> lotes;
    while (linhas.next())
        lotes.push_back(linhas.value(0).toInt());
    return lotes;
}

QString fuNomeDoLote(int quadra, int lote, const QString& contrato)
{
    return QStringLiteral("Quadra %1, lote %2 (contrato %3)").arg(quadra).arg(lote).arg(contrato);
}

QString fuNomeDaParcela(const QVariant& quadra, const QVariant& lote, const QVariant& parcela)
{
    return QStringLiteral("Quadra %1 Lote %2 Parcela %3")
        .arg(quadra.toString(), lote.toString(), parcela.toString());
}

// Centavos are turned into reais as a double before formatting: 123456 centavos give 1234.56.
QString fuTextoValor(TCobMoney valor)
{
    return ZfFormato::FormataNumero(static_cast<double>(valor.Centavos()) / 100,
                                    QStringLiteral("###,##0.00"));
}

// The month name comes from fuMesPorExtenso; the day and year are plain numbers.
QString fuDataPorExtenso(const QDate& data)
{
    return QStringLiteral("%1 de %2 de %3")
        .arg(data.day())
        .arg(fuMesPorExtenso(data.month(), false))
        .arg(data.year());
}
