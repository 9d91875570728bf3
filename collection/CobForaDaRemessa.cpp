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

// A registration without a write-off date after the due date would ask the bank, with "000" days
// at P 225-227, to write the boleto off on the due date itself (C029); CNAB 400 would ask for 99
// days (NE025) that nobody chose. A protest after the due date asks the bank not to write the
// boleto off (C028, code 2): its days do not count then.
std::string SemValidade(const TCobTitulo& titulo)
{
    const TCobDate vencimento = titulo.Vencimento();
    if (titulo.OcorrenciaOriginal.Tipo != toRemessaRegistrar || !vencimento.IsSet() ||
        titulo.DataBaixa > vencimento || titulo.DataProtesto() > vencimento)
        return {};
    return "não tem prazo de validade depois do vencimento: sem ele o banco baixaria o boleto no "
           "próprio dia do vencimento";
}

} // namespace

std::string MotivoForaDaRemessa(const TCobTitulo& titulo, TCobLayoutRemessa layout)
{
    if (std::string motivo = SemValidade(titulo); !motivo.empty())
        return motivo;
    return ValidadeForaDoLayout(titulo, layout);
}
