/*
 * Joins, with '/', the TITULO_RETORNO count, the RETORNO_ARQUIVO count, every installment as
 * ID:status:date:amount and every boleto as ID:status, each list ordered by ID, so equal states
 * give equal text.
 */
#include "tests/banking/EstadoRetorno.h"

#include "data/DMPrincipal.h"

QString EstadoDoRetorno()
{
    // COALESCE writes '-' for a NULL date or amount, because CONCAT of a NULL is NULL and
    // GROUP_CONCAT would then drop that installment.
    return DMPrincipal
        ->ValorSelect(QStringLiteral(
            "SELECT CONCAT_WS('/', (SELECT COUNT(*) FROM TITULO_RETORNO), "
            "(SELECT COUNT(*) FROM RETORNO_ARQUIVO), "
            "(SELECT GROUP_CONCAT(CONCAT(ID, ':', ID_TITULO_SITUACAO, ':', "
            "COALESCE(DATA_BAIXA, '-'), ':', COALESCE(VALOR_PAGO, '-')) ORDER BY ID) "
            "FROM TITULO), "
            "(SELECT GROUP_CONCAT(CONCAT(ID_BOLETO, ':', ID_BOLETO_SITUACAO) "
            "ORDER BY ID_BOLETO) FROM BOLETO))"))
        .toString();
}
