/*
 * Renders one report to a file without showing anything. The output's extension, compared without
 * regard to case, picks PDF or spreadsheet. The report's filter dialog is created but never shown,
 * is filled from the request, and then supplies the condition and period for Prepara.
 */
#include "reports/ZfRelatorioArquivo.h"

#include "base/ZfException.h"
#include "reports/RelPlanilha.h"
#include "reports/ZfCatalogoRelatorios.h"
#include "reports/ZfRelatorio.h"

void GeraRelatorioArquivo(const TPedidoRelatorio& pedido, const TRelProgresso& progresso)
{
    const QString saida = pedido.Saida.toLower();
    const bool pdf = saida.endsWith(QStringLiteral(".pdf"));
    if (!pdf && !saida.endsWith(QStringLiteral(".xlsx")))
        throw EZfErro(QStringLiteral("O arquivo de saída deve terminar em .pdf ou .xlsx."));
    std::unique_ptr<TZfRelatorio> relatorio = CriaRelatorio(pedido.Classe);
    std::unique_ptr<TFrmFiltroRelatorio> filtro = relatorio->CriaFiltro(nullptr);
    // A report without a filter dialog refuses any filter or period rather than ignoring it.
    if (!filtro && (!pedido.Filtros.isEmpty() || pedido.Inicio.isValid()))
        throw EZfErro(QStringLiteral("O relatório %1 não tem filtros.").arg(pedido.Classe));
    if (filtro) {
        filtro->PreencheFiltros(pedido.Filtros);
        // The period is applied only when Inicio is a valid date; Fim is passed as it is.
        if (pedido.Inicio.isValid())
            filtro->PreenchePeriodo(pedido.Inicio, pedido.Fim);
        relatorio->Prepara(filtro->Condicao(), filtro->Periodo());
    } else {
        relatorio->Prepara();
    }
    if (pdf)
        relatorio->GravaPDF(pedido.Saida, progresso);
    else
        GravaRelatorioXlsx(*relatorio, pedido.Saida);
}
