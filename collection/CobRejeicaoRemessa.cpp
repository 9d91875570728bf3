/*
 * Builds the clerk's message: the fixed opening, the situation only when it is non-empty, then one
 * line per reason in list order.
 */
#include "collection/CobRejeicaoRemessa.h"

std::string TextoRejeicaoRemessa(const TCobRejeicaoRemessa& rejeicao)
{
    std::string texto = "O banco rejeitou a remessa";
    if (!rejeicao.Situacao.empty())
        texto += ": " + rejeicao.Situacao;
    texto += ".\n";
    for (const TCobMotivoRejeicaoRemessa& motivo : rejeicao.Motivos)
        texto += "Linha " + std::to_string(motivo.Linha) + ": " + motivo.Texto + "\n";
    return texto;
}
