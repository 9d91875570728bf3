/*
 * Builds the AUDITORIA query from a filter by adding one WHERE condition and one bound value for
 * each filter member that is set, then copies each result row into a TLinhaAuditoria. Conditions
 * and values are appended together in the same order, which keeps each placeholder aligned with
 * its bind call.
 */
#include "data/ZfConsultaAuditoria.h"

#include "data/DMPrincipal.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

std::vector<TLinhaAuditoria> fuConsultaAuditoria(const TFiltroAuditoria& filtro)
{
    // 1 = 1 keeps the joined WHERE valid when no member filters.
    QStringList condicoes{QStringLiteral("1 = 1")};
    QVariantList valores;
    const auto condicao = [&](const QString& texto, const QVariant& valor) {
        condicoes << texto;
        valores << valor;
    };
    if (filtro.Desde.isValid())
        condicao(QStringLiteral("A.DATA_HORA >= ?"), QDateTime(filtro.Desde, QTime(0, 0)));
    if (filtro.Ate.isValid())
        condicao(QStringLiteral("A.DATA_HORA < ?"), QDateTime(filtro.Ate.addDays(1), QTime(0, 0)));
    if (!filtro.Login.trimmed().isEmpty())
        condicao(QStringLiteral("UPPER(A.LOGIN) = UPPER(?)"), filtro.Login.trimmed());
    if (!filtro.Operacao.isEmpty())
        condicao(QStringLiteral("A.OPERACAO = ?"), filtro.Operacao);
    if (!filtro.Contrato.trimmed().isEmpty())
        condicao(QStringLiteral("L.CONTRATO = ?"), filtro.Contrato.trimmed());
    if (filtro.IdEmpresa > 0)
        condicao(QStringLiteral("(A.ID_EMPRESA = ? OR A.ID_EMPRESA IS NULL)"), filtro.IdEmpresa);

    QSqlQuery consulta = fuPreparaComando(
        QStringLiteral("SELECT A.ID, A.DATA_HORA, A.LOGIN, A.ESTACAO, A.OPERACAO, L.CONTRATO,\n"
                       "       A.ID_LOTE, A.ID_TITULO, A.ID_BOLETO, A.VALOR_ANTERIOR, "
                       "A.VALOR_NOVO\n"
                       "  FROM AUDITORIA A\n"
                       "  LEFT JOIN TITULO T ON T.ID = A.ID_TITULO\n"
                       "  LEFT JOIN LOTE L ON L.ID = COALESCE(A.ID_LOTE, T.ID_LOTE)\n"
                       " WHERE %1\n"
                       " ORDER BY A.DATA_HORA, A.ID")
            .arg(condicoes.join(QStringLiteral(" AND "))));
    for (const QVariant& valor : valores)
        consulta.addBindValue(valor);
    fuExecutaPreparada(consulta);
    std::vector<TLinhaAuditoria> linhas;
    while (consulta.next()) {
        TLinhaAuditoria linha;
        linha.Id = consulta.value(0).toLongLong();
        linha.DataHora = consulta.value(1).toDateTime();
        linha.Login = consulta.value(2).toString();
        linha.Estacao = consulta.value(3).toString();
        linha.Operacao = consulta.value(4).toString();
        // Null columns from the left joins become an empty string or 0.
        linha.Contrato = consulta.value(5).toString();
        linha.IdLote = consulta.value(6).toLongLong();
        linha.IdTitulo = consulta.value(7).toLongLong();
        linha.IdBoleto = consulta.value(8).toLongLong();
        linha.Antes = consulta.value(9).toString();
        linha.Depois = consulta.value(10).toString();
        linhas.push_back(linha);
    }
    return linhas;
}
