/*
 * Extends the lot filters with two more rows, appended after the inherited ones. The first is the
 * lot situation, picked from a list loaded from SITUACAO_LOTE; the second is a minimum number of
 * installments still to pay.
 */
#include "reports/UFrmFiltroLoteDetalhado.h"

#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"

TFrmFiltroLoteDetalhado::TFrmFiltroLoteDetalhado(QWidget* parent) : TFrmFiltroLote(parent)
{
    setObjectName(QStringLiteral("FrmFiltroLoteDetalhado"));
    QuSituacaoLote = new TZfQuery(this);
    QuSituacaoLote->setObjectName(QStringLiteral("QuSituacaoLote"));
    // The alias CODIGO is the column the situation filter's list source reads its values from.
    QuSituacaoLote->SetSQL(QStringLiteral("select\n"
                                          "  ID AS CODIGO,\n"
                                          "  DESCRICAO\n"
                                          "FROM SITUACAO_LOTE"));
    QuSituacaoLote->Loaded();
    // The query is opened in the constructor so the list is filled before the dialog appears.
    AbreQuery(*QuSituacaoLote, QStringLiteral("SITUACAO_LOTE"));

    FcSituacaoLote = new TZfFiltro;
    FcSituacaoLote->setObjectName(QStringLiteral("FcSituacaoLote"));
    FcSituacaoLote->SetCampo(QStringLiteral("SITUACAO_LOTE"));
    FcSituacaoLote->SetTipoCampo(TTipoCampo::Numerico);
    // Entre is the operator PreencheFiltros treats as a list, splitting the value on commas.
    FcSituacaoLote->SetOperador(TOperador::Entre);
    FcSituacaoLote->SetListSource(QuSituacaoLote, QStringLiteral("CODIGO"));
    AdicionaFiltro(QStringLiteral("Situação Lote:"), FcSituacaoLote);

    FcParcelasRestantes = new TZfFiltro;
    FcParcelasRestantes->setObjectName(QStringLiteral("FcParcelasRestantes"));
    FcParcelasRestantes->SetCampo(QStringLiteral("QTD_PARCELAS_RESTANTES"));
    FcParcelasRestantes->SetTipoCampo(TTipoCampo::Numerico);
    // Maior keeps lots with more remaining installments than the number typed.
    FcParcelasRestantes->SetOperador(TOperador::Maior);
    AdicionaFiltro(QStringLiteral("Qtd Parcelas Restantes:"), FcParcelasRestantes);
}
