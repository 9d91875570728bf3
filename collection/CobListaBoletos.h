#pragma once

#include "collection/CobTitulo.h"

#include <cstddef>
#include <memory>
#include <vector>

// The titles of a batch in insertion order; owns them and frees them when cleared.
class TListadeBoletos
{
public:
    using Container = std::vector<std::unique_ptr<TCobTitulo>>;

    TCobTitulo& Add(std::unique_ptr<TCobTitulo> titulo);
    void Clear() { FItens.clear(); }
    std::size_t Count() const { return FItens.size(); }
    bool Empty() const { return FItens.empty(); }
    TCobTitulo& operator[](std::size_t i) const { return *FItens[i]; }
    void Reserve(std::size_t n) { FItens.reserve(n); }

    Container::const_iterator begin() const { return FItens.begin(); }
    Container::const_iterator end() const { return FItens.end(); }

private:
    Container FItens;
};
