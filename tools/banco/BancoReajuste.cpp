/*
 * Previews or applies the yearly readjustment. The index and reference month become a
 * TPedidoReajuste, and fuPreviaReajuste builds the preview. Without --aplicar only the preview is
 * printed. With --aplicar, AplicaReajuste applies it and each lot of the preview is printed with
 * its new totals or with why it was left out or failed.
 */
#include "tools/banco/BancoReajuste.h"

#include "banking/ZfDadosLote.h"
#include "banking/ZfFatorReajuste.h"
#include "banking/ZfIndiceReajuste.h"
#include "banking/ZfReajuste.h"
#include "tools/banco/BancoProgresso.h"

#include <QString>

#include <cstdio>

namespace {

// "IGPM" as a shell script writes it, or the index's own name.
QString IndiceDaOpcao(const std::string& texto)
{
    // The comparison ignores case: "igpm" and "IGP-M" give "IGP-M", "ipca" gives "IPCA", and
    // anything else is a usage error.
    const QString nome = QString::fromStdString(texto).toUpper();
    if (nome == QLatin1String("IGPM") || nome == QLatin1String("IGP-M"))
        return QStringLiteral("IGP-M");
    if (nome == QLatin1String("IPCA"))
        return QStringLiteral("IPCA");
    throw EUsoInvalido("--indice: IGPM ou IPCA");
}

void ImprimeReajustado(const TPreviaReajusteLote& lote)
{
    // Five columns: contract, factor text, number of installments changed, total before, total
    // after.
    std::printf("%s\t%s\t%zu\t%s\t%s\n", qPrintable(lote.Contrato),
                qPrintable(fuTextoFator(lote.Fator)), lote.Parcelas.size(),
                qPrintable(fuTextoValor(lote.TotalAntes)),
                qPrintable(fuTextoValor(lote.TotalDepois)));
}

void ImprimeDeFora(const QString& contrato, const QString& motivo)
{
    std::printf("%s\t%s\n", qPrintable(contrato), qPrintable(motivo));
}

// Linear search by lot id; null when the lot is not among those applied.
const TPreviaReajusteLote* Aplicado(const TResultadoReajuste& resultado, int idLote)
{
    for (const TPreviaReajusteLote& lote : resultado.Aplicados)
        if (lote.IdLote == idLote)
            return &lote;
    return nullptr;
}

// Linear search by lot id; null when the lot did not fail while being applied.
const TReajusteRecusado* Recusado(const TResultadoReajuste& resultado, int idLote)
{
    for (const TReajusteRecusado& recusado : resultado.Recusados)
        if (recusado.IdLote == idLote)
            return &recusado;
    return nullptr;
}

} // namespace

int ExecutarReajuste(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"indice", "referencia"}, {"aplicar"});
    TPedidoReajuste pedido;
    pedido.Indice = IndiceDaOpcao(opcoes.Obrigatorio("indice"));
    pedido.MesReferencia = fuMesDeTexto(QString::fromStdString(opcoes.Obrigatorio("referencia")));
    // A text that fuMesDeTexto cannot turn into a valid month is a usage error.
    if (!pedido.MesReferencia.isValid())
        throw EUsoInvalido("--referencia: o mês de referência como MM/AAAA");
    const TPreviaReajuste previa = fuPreviaReajuste(pedido);
    // Preview only: lots without an impediment print their numbers, the others their reason, and
    // nothing is applied.
    if (!opcoes.Marcado("aplicar")) {
        for (const TPreviaReajusteLote& lote : previa.Lotes)
            if (lote.Impedimento.isEmpty())
                ImprimeReajustado(lote);
            else
                ImprimeDeFora(lote.Contrato, lote.Impedimento);
        return 0;
    }
    // When no factor would be applied, AplicaReajuste is not called and every lot is printed with
    // its impediment, status 0.
    if (previa.FatoresAplicados().empty()) {
        for (const TPreviaReajusteLote& lote : previa.Lotes)
            ImprimeDeFora(lote.Contrato, lote.Impedimento);
        return 0;
    }
    TBancoProgresso progresso;
    const TResultadoReajuste resultado = AplicaReajuste(previa, &progresso);
    // The output keeps the preview's lot order; each lot looks first among the applied, then among
    // the failures, and otherwise prints the preview's impediment.
    for (const TPreviaReajusteLote& lote : previa.Lotes) {
        if (const TPreviaReajusteLote* aplicado = Aplicado(resultado, lote.IdLote))
            ImprimeReajustado(*aplicado);
        else if (const TReajusteRecusado* recusado = Recusado(resultado, lote.IdLote))
            ImprimeDeFora(lote.Contrato, recusado->Motivo);
        else
            ImprimeDeFora(lote.Contrato, lote.Impedimento);
    }
    // Status 3 only when some lot failed during application; lots left out by the preview do not
    // count.
    return resultado.Recusados.empty() ? 0 : 3;
}
