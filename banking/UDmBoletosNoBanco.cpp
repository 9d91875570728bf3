/*
 * Lists the company's boletos with their bank state, pending instructions and last reasons, and
 * the event history of one boleto. The constructor builds QuBoleto without a WHERE clause.
 * AbreBoletos adds the company, contract and state filters on each open, starting from the
 * designed SQL, and then binds the company. AbreHistorico reopens QuEvento for one boleto of the
 * same company. Totais reads the open QuBoleto row by row without moving its cursor.
 */
#include "banking/UDmBoletosNoBanco.h"

#include "banking/ZfBoletoNoBanco.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "data/ZfSQLTexto.h"
#include "forms/USysFuncs.h"

TDmBoletosNoBanco::TDmBoletosNoBanco(QObject* owner) : QObject(owner)
{
    QuBoleto = new TZfQuery(this);
    QuBoleto->setObjectName(QStringLiteral("QuBoleto"));
    // An installment of a deleted plan is gone; its boleto is still listed.
    QuBoleto->SetSQL(
        QStringLiteral(
            "SELECT\n"
            "   B.ID_BOLETO,\n"
            "   L.CONTRATO,\n"
            "   L.QUADRA,\n"
            "   L.LOTE,\n"
            "   T.PARCELA,\n"
            "   B.NOSSO_NUMERO_BANCO,\n"
            "   B.NOME_SACADO,\n"
            "   B.DATA_EMISSAO,\n"
            "   B.DATA_VENCIMENTO,\n"
            "   B.VALOR_TITULO,\n"
            "   B.ID_BOLETO_SITUACAO,\n"
            "   S.DESCRICAO AS SITUACAO,\n"
            "   B.ESTADO_BANCO,\n"
            "   %1 AS ESTADO,\n"
            "   (SELECT GROUP_CONCAT(CONCAT(%2, IF(I.SITUACAO = 'P', ' (a enviar)', "
            "' (enviado)')) SEPARATOR '; ')\n"
            "      FROM BOLETO_INSTRUCAO I\n"
            "     WHERE I.ID_BOLETO = B.ID_BOLETO AND I.SITUACAO IN ('P', 'E')) AS INSTRUCAO,\n"
            "   (SELECT E.MOTIVOS FROM BOLETO_EVENTO_BANCO E\n"
            "     WHERE E.ID_BOLETO = B.ID_BOLETO AND E.MOTIVOS IS NOT NULL\n"
            "     ORDER BY E.ID DESC LIMIT 1) AS MOTIVOS,\n"
            "   B.ARQUIVO_REMESSA\n"
            "  FROM BOLETO B\n"
            "  LEFT JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
            "  LEFT JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
            "  LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
            "  LEFT JOIN BOLETO_SITUACAO S ON S.ID = B.ID_BOLETO_SITUACAO\n"
            "ORDER BY L.CONTRATO, T.PARCELA, B.ID_BOLETO")
            .arg(fuSQLNomeEstadoBanco(QStringLiteral("B.ESTADO_BANCO")),
                 fuSQLNomeInstrucaoBanco(QStringLiteral("I.TIPO"))));
    // ID_BOLETO is configured as the key item before Loaded.
    TZfItem& chave = QuBoleto->ConfigItens.Add();
    chave.Campo = QStringLiteral("ID_BOLETO");
    chave.Chave = true;
    QuBoleto->Loaded();
    // Runs after every open, so each reopen by AbreBoletos gets the money mask again.
    connect(QuBoleto, &TZfQuery::AfterOpen, this,
            [this] { prFormataCamposNumericos(*QuBoleto, QStringLiteral("###,##0.00")); });

    QuEvento = new TZfQuery(this);
    QuEvento->setObjectName(QStringLiteral("QuEvento"));
    // Filtered by both boleto and company, so a boleto id of another company shows no history.
    QuEvento->SetSQL(
        QStringLiteral("SELECT E.DATA_EVENTO, E.ARQUIVO, E.CODIGO, E.DESCRICAO, E.MOTIVOS,\n"
                       "   %1 AS ESTADO\n"
                       "  FROM BOLETO_EVENTO_BANCO E\n"
                       "WHERE E.ID_BOLETO =:ID_BOLETO AND E.ID_EMPRESA =:ID_EMPRESA\n"
                       "ORDER BY E.ID")
            .arg(fuSQLNomeEstadoBanco(QStringLiteral("E.ESTADO_BANCO"))));
    QuEvento->Loaded();
}

QString TDmBoletosNoBanco::CondicaoEstado(int estado)
{
    // Examples: -1 (or any negative) gives an empty condition and no filter; 0 gives
    // "B.ESTADO_BANCO IS NULL"; 3 gives "B.ESTADO_BANCO = 3".
    if (estado < 0)
        return {};
    if (estado == 0)
        return QStringLiteral("B.ESTADO_BANCO IS NULL");
    return QStringLiteral("B.ESTADO_BANCO = %1").arg(estado);
}

void TDmBoletosNoBanco::AbreBoletos(const QString& contrato, int estado)
{
    // The company is always the first condition. The trimmed contract is quoted by fuQuotedStr,
    // and all conditions are joined with AND, e.g. "B.ID_EMPRESA =:ID_EMPRESA AND L.CONTRATO =
    // '...' AND B.ESTADO_BANCO IS NULL".
    QStringList condicoes{QStringLiteral("B.ID_EMPRESA =:ID_EMPRESA")};
    if (!contrato.trimmed().isEmpty())
        condicoes << QStringLiteral("L.CONTRATO = ") + fuQuotedStr(contrato.trimmed());
    if (const QString c = CondicaoEstado(estado); !c.isEmpty())
        condicoes << c;
    QuBoleto->Close();
    // The conditions are added to SQLDesign, not to the text the last call left, and :ID_EMPRESA
    // is bound after SetSQL has replaced the text.
    QuBoleto->SetSQL(
        AdicionaCondicaoSQL(QuBoleto->SQLDesign(), condicoes.join(QStringLiteral(" AND ")), true));
    QuBoleto->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(*QuBoleto, QStringLiteral("BOLETO"));
}

void TDmBoletosNoBanco::AbreHistorico(int idBoleto)
{
    QuEvento->Close();
    QuEvento->ParamByName(QStringLiteral("ID_BOLETO")).SetValue(idBoleto);
    QuEvento->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(*QuEvento, QStringLiteral("BOLETO_EVENTO_BANCO"));
}

TDmBoletosNoBanco::TTotais TDmBoletosNoBanco::Totais() const
{
    TTotais totais;
    // A closed query gives all zeros.
    if (!QuBoleto->Active())
        return totais;
    const TZfField& valor = QuBoleto->FieldByName(QStringLiteral("VALOR_TITULO"));
    const TZfField& estado = QuBoleto->FieldByName(QStringLiteral("ESTADO_BANCO"));
    // Reads each row by index through ValorNaLinha, so the current row and any bound controls are
    // left as they are. A row counts as rejected when ESTADO_BANCO equals EstadoBanco::Rejeitado.
    for (int linha = 0; linha < QuBoleto->RecordCount(); ++linha) {
        ++totais.Boletos;
        totais.Valor += valor.ValorNaLinha(linha).toDouble();
        if (estado.ValorNaLinha(linha).toInt() == EstadoBanco::Rejeitado)
            ++totais.Rejeitados;
    }
    return totais;
}
