#include "reports/RelValorParcela.h"

QString SQLValorDaParcela(const QString& quadra, const QString& lote)
{
    // The installment whose due date the inner query picks; MAX only makes it
    // one value when two installments share that date.
    const QString parcela =
        QStringLiteral("(SELECT MAX(PX.VALOR_TITULO) FROM TITULO PX "
                       "JOIN LOTE LX ON LX.ID = PX.ID_LOTE "
                       "WHERE LX.QUADRA = %1 AND LX.LOTE = %2 AND LX.ID_EMPRESA = :ID_EMPRESA "
                       "%3 AND PX.DATA_VENCIMENTO = (SELECT %4(PM.DATA_VENCIMENTO) FROM TITULO PM "
                       "WHERE PM.ID_LOTE = LX.ID %5))");
    const QString aberta = QStringLiteral("AND %1.ID_TITULO_SITUACAO = 1");
    const QString proxima = parcela.arg(quadra, lote, aberta.arg(QStringLiteral("PX")),
                                        QStringLiteral("MIN"), aberta.arg(QStringLiteral("PM")));
    const QString ultima = parcela.arg(quadra, lote, QString(), QStringLiteral("MAX"), QString());
    return QStringLiteral("COALESCE(%1, %2, 0) AS VALOR_PARCELA").arg(proxima, ultima);
}
