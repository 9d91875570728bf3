#pragma once

#include <QString>

#include <string>
#include <vector>

// What the bank makes of a remittance: the titles it reads from the file, and
// its return with every one of them paid.

// A title of a remittance file, as the bank reads it.
struct TTituloRemetido
{
    std::string NossoNumero; // 15 digits
    std::string Documento;   // the document number (contract and installment)
    std::string Valor;       // cents, zero-filled
};

// The titles of a CNAB 240 or CNAB 400 remittance file; none when it cannot be read.
std::vector<TTituloRemetido> TitulosDaRemessa(const QString& caminho);

// The bank's return of the remittance with every title paid in full on the
// date (ddmmyyyy), built by the bank's layout for the beneficiary of the demo
// configuration.
std::string RetornoTudoPago(const std::vector<TTituloRemetido>& titulos, bool cnab400,
                            const std::string& cnpj, const std::string& agencia,
                            const std::string& codigo, const std::string& data);

// The same return with every title given the event `ocorrencia` (C044 or NE033).
std::string RetornoComOcorrencia(const std::vector<TTituloRemetido>& titulos, bool cnab400,
                                 const std::string& cnpj, const std::string& agencia,
                                 const std::string& codigo, const std::string& data,
                                 const std::string& ocorrencia);
