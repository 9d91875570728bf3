/*
 * Configures the installment search's data module. QuTitulos joins each installment to its client,
 * lot and situation description with left joins, so an installment lacking any of them still
 * appears, with those columns empty. It is read-only, sorted by block, lot and installment, and
 * shows its value columns with two decimals. QuTituloSituacao lists the situations with the ID
 * renamed CODIGO, the key the situation filter uses.
 */
#include "sales/UDmConTitulos.h"

#include "data/ZfQuery.h"

TDmConTitulos::TDmConTitulos(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmConTitulos"));
    QuTitulos = new TZfQuery(this);
    QuTitulos->setObjectName(QStringLiteral("QuTitulos"));
    QuTitulos->SetSQL(QStringLiteral("SELECT\n"
                                     "  L.LOTE,\n"
                                     "  L.QUADRA,\n"
                                     "  T.ID_CLIENTE,\n"
                                     "  C.CPF_CNPJ,\n"
                                     "  L.CONTRATO,\n"
                                     "  C.NOME,\n"
                                     "  T.PARCELA,\n"
                                     "  T.DATA_VENCIMENTO,\n"
                                     "  T.DATA_BAIXA,\n"
                                     "  T.VALOR_TITULO,\n"
                                     "  T.VALOR_PAGO,\n"
                                     "  TS.DESCRICAO AS SITUACAO\n"
                                     "FROM\n"
                                     "  TITULO T\n"
                                     "  LEFT JOIN CLIENTE C ON C.ID = T.ID_CLIENTE\n"
                                     "  LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                                     "  LEFT JOIN TITULO_SITUACAO TS ON TS.ID = "
                                     "T.ID_TITULO_SITUACAO"));
    // The installment table is named as the statement's base table; with updates off, nothing is
    // written back to it.
    QuTitulos->TableName = QStringLiteral("TITULO");
    QuTitulos->SetUpdateData(false);
    // The statement has no ORDER BY; the rows are kept sorted by block, lot and installment number
    // here.
    QuTitulos->SetIndexFieldNames(QStringLiteral("QUADRA;LOTE;PARCELA"));
    for (const char* campo : {"VALOR_TITULO", "VALOR_PAGO"})
        QuTitulos->DefineCampo(QString::fromLatin1(campo))
            .SetDisplayFormat(QStringLiteral("###,##0.00"));
    QuTitulos->Loaded();

    QuTituloSituacao = new TZfQuery(this);
    QuTituloSituacao->setObjectName(QStringLiteral("QuTituloSituacao"));
    QuTituloSituacao->SetSQL(QStringLiteral("SELECT\n"
                                            "   ID AS CODIGO,\n"
                                            "   DESCRICAO\n"
                                            "FROM\n"
                                            "  TITULO_SITUACAO"));
    // Loaded only after the statement is set, like QuTitulos above.
    QuTituloSituacao->Loaded();
}
