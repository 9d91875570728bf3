#pragma once

#include "collection/CobMoney.h"

#include <string>
#include <vector>

class TCobCaixaEconomica;
class TCobTitulo;

// Records of Caixa's CNAB 240 remittance (SIGCB): file and batch headers, segments P, Q, R and S
// per title, batch and file trailers. Keeps the batch record counter and the total of the
// documents while one file is written; both restart after the trailers.
class TCobCaixaRemessa240
{
public:
    explicit TCobCaixaRemessa240(TCobCaixaEconomica& banco) : FBanco(banco) {}

    // Starts a file: the counters restart here too, so a file that failed halfway leaves no trace.
    std::string Header(int numeroRemessa);
    std::string Transacao(TCobTitulo& titulo);
    std::string Trailler(const std::vector<std::string>& remessa);

private:
    TCobCaixaEconomica& FBanco;
    int FQtdRegLote = 0;
    TCobMoney FTotalDocumentos;
};
