#pragma once

#include <QString>

// The declarant of the DIMOB: the company of the signed-in user, from its row
// in EMPRESA. The company's register gives its CNPJ, name, address and state;
// the fields of TDadosDeclaranteDimob are kept for the DIMOB alone and are
// edited on the DIMOB screen or with "glebrano-admin empresa".

// What only the DIMOB needs, as stored (digits without punctuation; empty
// when not informed).
struct TDadosDeclaranteDimob
{
    // CPF of the person responsible for the company before the CNPJ.
    QString CpfResponsavel;
    // The Receita's 4-digit municipality code of the company (not the IBGE code).
    QString Municipio;
    // The development whose lots are sold: address (street and number, district),
    // CEP, state ("MG"), the Receita's municipality code and zone ("U" urban,
    // "R" rural).
    QString EmpreendimentoEndereco;
    QString EmpreendimentoCep;
    QString EmpreendimentoUf;
    QString EmpreendimentoMunicipio;
    QString EmpreendimentoZona;
};

struct TDeclaranteDimob
{
    // "J" or "F" and the bare digits of the company's CNPJ (or CPF).
    QString TipoPessoa;
    QString Documento;
    QString Nome;
    // Street, number, complement and district in one line.
    QString Endereco;
    QString Uf;
    TDadosDeclaranteDimob Dados;
};

// The signed-in user's company; stops when there is no such row.
TDeclaranteDimob fuDeclaranteDimob();

// The typed values made bare (digits of CPF, CEP and codes; state and zone in
// capitals; blanks trimmed) and checked: a filled CPF must be valid, codes 4
// digits, the CEP 8 digits, the state one of CEP_UF, the zone U or R. Stops
// at the first wrong value with what to fix. Empty values are allowed.
TDadosDeclaranteDimob fuDadosDeclaranteConferidos(const TDadosDeclaranteDimob& digitados);

// Stores the values (checked as above; empty ones as NULL) in the company's row.
void GravaDadosDeclaranteDimob(const TDadosDeclaranteDimob& dados);
