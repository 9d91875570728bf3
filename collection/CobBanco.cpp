/*
 * TCobBanco picks its layout class from the collection type and keeps the place-of-payment text.
 * That text survives a change of bank only when it differs from the old bank's default.
 */
#include "collection/CobBanco.h"

#include "collection/CobBancoCaixa.h"
#include "collection/CobUtil.h"

namespace {

// cobNenhum, and any value not listed in the switch, fall through to the generic TCobBancoClass.
std::unique_ptr<TCobBancoClass> CriarBancoClass(TCobTipoCobranca tipo, TCobBanco& banco)
{
    switch (tipo) {
    case cobCaixaEconomica:
        return std::make_unique<TCobCaixaEconomica>(banco);
    case cobNenhum:
        break;
    }
    return std::make_unique<TCobBancoClass>(banco);
}

} // namespace

// Starts with the generic class, matching the default FTipoCobranca of cobNenhum.
TCobBanco::TCobBanco(TCobBoleto& owner)
    : FOwner(owner), FBancoClass(CriarBancoClass(cobNenhum, *this))
{}

TCobBanco::~TCobBanco() = default;

void TCobBanco::SetTipoCobranca(TCobTipoCobranca tipo)
{
    if (tipo == FTipoCobranca)
        return;
    // If the override equals the outgoing bank's default text, it is cleared so that the new
    // bank's default shows through; custom text is kept.
    if (FLocalPagamento == FBancoClass->GetLocalPagamento())
        FLocalPagamento.clear();
    FBancoClass = CriarBancoClass(tipo, *this);
    FTipoCobranca = tipo;
}

std::string TCobBanco::LocalPagamento() const
{
    return FLocalPagamento.empty() ? FBancoClass->GetLocalPagamento() : FLocalPagamento;
}

void TCobBanco::SetLocalPagamento(std::string_view texto)
{
    // Trailing blanks are removed, so a text of only blanks becomes empty and the bank's default
    // applies again.
    FLocalPagamento = TrimRight(texto);
}
