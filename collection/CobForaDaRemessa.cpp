#include "collection/CobForaDaRemessa.h"

#include "collection/CobTitulo.h"

namespace {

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

std::string MotivoForaDaRemessa(const TCobTitulo& titulo, TCobLayoutRemessa)
{
    return SemValidade(titulo);
}
