#pragma once

#include <string>
#include <vector>

class TCobCaixaEconomica;
class TCobTitulo;

// Records of Caixa's CNAB 400 remittance: header, detail (type 1) and message (type 2) per title,
// trailer. Each record is appended to the file's list in capitals (a-z only), with its line number
// at positions 395-400.
class TCobCaixaRemessa400
{
public:
    explicit TCobCaixaRemessa400(TCobCaixaEconomica& banco) : FBanco(banco) {}

    void Header(int numeroRemessa, std::vector<std::string>& remessa) const;
    void Transacao(TCobTitulo& titulo, std::vector<std::string>& remessa) const;
    void Trailler(std::vector<std::string>& remessa) const;

private:
    TCobCaixaEconomica& FBanco;
};
