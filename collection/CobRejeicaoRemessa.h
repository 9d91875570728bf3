#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One reason of the bank's pre-critique: the return line that carries it and its text.
struct TCobMotivoRejeicaoRemessa
{
    std::size_t Linha = 0;
    std::string Texto;
};

// The bank's pre-critique of a remittance (Caixa): instead of events on titles, the return file
// says that the remittance was refused, in whole or in part, and why. Filled by LerRetorno; a
// return that is not a pre-critique leaves it empty.
struct TCobRejeicaoRemessa
{
    bool Rejeitada = false;
    std::string Situacao; // the file header's own words (e.g. "REMESSA REJEITADA"); may be empty
    std::vector<TCobMotivoRejeicaoRemessa> Motivos;
};

// The rejection as the clerk reads it: "O banco rejeitou a remessa: <situation>." and one line
// per reason, "Linha <n>: <text>", each ended by a line feed.
std::string TextoRejeicaoRemessa(const TCobRejeicaoRemessa& rejeicao);
