/*
 * Holds plain data for the payer of one title and, out of line, for an optional guarantor.
 */
#pragma once

#include "collection/CobParteRara.h"
#include "collection/CobTipos.h"

#include <string>

// Guarantor of a title (left empty by this system).
struct TCobSacadoAvalista
{
    // Starts at pNenhum, where the payer starts at pFisica, so a guarantor that was never filled
    // has no person type.
    TCobPessoa TipoPessoa = pNenhum;
    std::string NomeAvalista;
    std::string CNPJCPF;
    std::string Logradouro;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string CEP;
    std::string Email;
    std::string Fone;
};

// Payer of one title.
struct TCobSacado
{
    TCobPessoa TipoPessoa = pFisica;
    std::string NomeSacado;
    std::string CNPJCPF;
    std::string Logradouro;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string CEP;
    std::string Email;
    std::string Fone;
    std::string Mensagem;
    // Held in a TCobParteRara, the same wrapper TCobTitulo uses for its rarely used parts.
    TCobParteRara<TCobSacadoAvalista> SacadoAvalista;
};
