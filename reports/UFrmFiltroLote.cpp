/*
 * Builds the lot filter dialog by adding five rows to the base panel in display order, each made
 * by NovoFiltro with its column and field type. The name filter alone is set to match by
 * containment.
 */
#include "reports/UFrmFiltroLote.h"

#include "forms/ZfFiltro.h"

namespace {

// The filter is created without a parent; AdicionaFiltro then reparents it to pnFiltro, which owns
// it.
TZfFiltro* NovoFiltro(const char* nome, const char* campo, TTipoCampo tipo)
{
    auto* filtro = new TZfFiltro;
    filtro->setObjectName(QLatin1String(nome));
    filtro->SetCampo(QLatin1String(campo));
    filtro->SetTipoCampo(tipo);
    return filtro;
}

} // namespace

TFrmFiltroLote::TFrmFiltroLote(QWidget* parent) : TFrmFiltroRelatorio(parent)
{
    setObjectName(QStringLiteral("FrmFiltroLote"));
    FcContrato = AdicionaFiltro(QStringLiteral("Contrato:"),
                                NovoFiltro("FcContrato", "CONTRATO", TTipoCampo::Texto));
    FcQuadra = AdicionaFiltro(QStringLiteral("Quadra:"),
                              NovoFiltro("FcQuadra", "QUADRA", TTipoCampo::Numerico));
    FcLote =
        AdicionaFiltro(QStringLiteral("Lote:"), NovoFiltro("FcLote", "LOTE", TTipoCampo::Numerico));
    FcCPF_CNPJ = AdicionaFiltro(QStringLiteral("CPF/CNPJ:"),
                                NovoFiltro("FcCPF_CNPJ", "CPF_CNPJ", TTipoCampo::Texto));
    FcNome = AdicionaFiltro(QStringLiteral("Nome Cliente:"),
                            NovoFiltro("FcNome", "NOME", TTipoCampo::Texto));
    // Only the name uses Contendo, so part of a name finds the client; the other filters keep
    // their default operator.
    FcNome->SetOperador(TOperador::Contendo);
}
