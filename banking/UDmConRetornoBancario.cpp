/*
 * Shows the return events that the bank settled (LIQUIDACAO = '1'), with the block, lot and client
 * CPF/CNPJ of the lot holding the same contract in the same company. The constructor sets up
 * formatted display of the document and the money columns after each open. TotalPago sums the paid
 * values by walking the open rows and then puts the cursor back.
 */
#include "banking/UDmConRetornoBancario.h"

#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

TDmConRetornoBancario::TDmConRetornoBancario(QObject* owner) : QObject(owner)
{
    QuTitulo = new TZfQuery(this);
    // No company filter is written here. The LEFT JOINs keep events whose contract matches no lot,
    // and those rows have empty block, lot and CPF_CNPJ.
    QuTitulo->setObjectName(QStringLiteral("QuTitulo"));
    // The lot must be of the event's company: contracts of other companies
    // show nothing of theirs.
    QuTitulo->SetSQL(QStringLiteral("select\n"
                                    "   L.QUADRA AS QUADRA,\n"
                                    "   L.LOTE AS LOTE,\n"
                                    "   C.CPF_CNPJ AS CPF_CNPJ,\n"
                                    "   T.PARCELA,\n"
                                    "   T.CONTRATO,\n"
                                    "   T.SACADO,\n"
                                    "   T.DATA_VENCIMENTO,\n"
                                    "   T.DATA_BAIXA AS DATA_PAGAMENTO,\n"
                                    "   T.VALOR_TITULO AS VALOR_TITULO,\n"
                                    "   T.VALOR_PAGO AS VALOR_PAGO,\n"
                                    "   T.VALOR_DESCONTO AS VALOR_DESCONTO,\n"
                                    "   T.VALOR_JUROS AS VALOR_JUROS,\n"
                                    "   T.VALOR_TARIFA,\n"
                                    "   T.VALOR_LIQUIDO,\n"
                                    "   T.MEU_NUMERO,\n"
                                    "   T.NOSSO_NUMERO_BANCO,\n"
                                    "   T.IMPORTADO,\n"
                                    "   T.ARQUIVO_RETORNO\n"
                                    "  from TITULO_RETORNO T\n"
                                    "     LEFT JOIN LOTE L ON L.CONTRATO = T.CONTRATO AND "
                                    "L.ID_EMPRESA = T.ID_EMPRESA\n"
                                    "     LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
                                    "WHERE\n"
                                    "      T.LIQUIDACAO = '1'"));
    // CPF_CNPJ is defined as a field before Loaded so it shows formatted.
    prMostraDocumentoFormatado(QuTitulo->DefineCampo(QStringLiteral("CPF_CNPJ")));
    QuTitulo->Loaded();
    // The numeric columns get "###,##0.00" after every open.
    connect(QuTitulo, &TZfQuery::AfterOpen, this,
            [this] { prFormataCamposNumericos(*QuTitulo, QStringLiteral("###,##0.00")); });
}

double TDmConRetornoBancario::TotalPago() const
{
    // A closed query totals 0.
    if (!QuTitulo->Active())
        return 0;
    double total = 0;
    // The position is saved and controls are disabled while First..Eof moves the cursor, so a grid
    // does not follow each step. A saved position of 0 or less is not restored.
    const int atual = QuTitulo->RecNo();
    QuTitulo->DisableControls();
    for (QuTitulo->First(); !QuTitulo->Eof(); QuTitulo->Next())
        total += QuTitulo->FieldByName(QStringLiteral("VALOR_PAGO")).AsFloat();
    if (atual > 0)
        QuTitulo->SetRecNo(atual);
    QuTitulo->EnableControls();
    return total;
}
