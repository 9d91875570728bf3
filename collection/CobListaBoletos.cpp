/*
 * Holds a batch's titles in insertion order, owning each one.
 */
#include "collection/CobListaBoletos.h"

TCobTitulo& TListadeBoletos::Add(std::unique_ptr<TCobTitulo> titulo)
{
    FItens.push_back(std::move(titulo));
    return *FItens.back();
}
