#include "collection/CobForaDaRemessa.h"

#include "collection/CobTitulo.h"

namespace {

// The days from the due date to the write-off, as the records write them: CNAB 240 P 225-227
// has three digits, "de 000 a 999 dias corridos" (C029); CNAB 400 positions 392-393 two, "de 00
// a 99 dias corridos" (NE025), and there they hold the protest days instead when a protest date
// follows the due date.
std::string ValidadeForaDoLayout(const TCobTitulo& titulo, TCobLayoutRemessa layout)
{
    const TCobDate vencimento = titulo.Vencimento();
    if (!vencimento.IsSet() || !(titulo.DataBaixa > vencimento))
        return {};
    if (layout == c400 && titulo.DataProtesto() > vencimento)
        return {};
    const int dias = vencimento.DiasAte(titulo.DataBaixa);
    const int maximo = layout == c400 ? 99 : 999;
    if (dias <= maximo)
        return {};
    return "vale " + std::to_string(dias) + " dias após o vencimento, e o arquivo " +
           (layout == c400 ? "CNAB 400 aceita até 99 dias (nota NE025 do manual da Caixa)"
                           : "CNAB 240 aceita até 999 dias (nota C029 do manual da Caixa)");
}

} // namespace

std::string MotivoForaDaRemessa(const TCobTitulo& titulo, TCobLayoutRemessa layout)
{
    return ValidadeForaDoLayout(titulo, layout);
}
