#pragma once

#include <memory>

// Fields that most objects leave at their defaults, kept out of line: the part takes memory only
// once something writes to it (Editar). Reading never allocates; an unwritten part reads as
// its defaults.
template <typename T> class TCobParteRara
{
public:
    TCobParteRara() = default;
    TCobParteRara(const TCobParteRara& outra) : FParte(Copia(outra)) {}
    TCobParteRara& operator=(const TCobParteRara& outra)
    {
        if (this != &outra)
            FParte = Copia(outra);
        return *this;
    }
    TCobParteRara(TCobParteRara&&) noexcept = default;
    TCobParteRara& operator=(TCobParteRara&&) noexcept = default;
    ~TCobParteRara() = default;

    const T& operator*() const { return FParte ? *FParte : Padrao(); }
    const T* operator->() const { return &**this; }

    T& Editar()
    {
        if (!FParte)
            FParte = std::make_unique<T>();
        return *FParte;
    }

private:
    static const T& Padrao()
    {
        static const T padrao;
        return padrao;
    }
    static std::unique_ptr<T> Copia(const TCobParteRara& outra)
    {
        return outra.FParte ? std::make_unique<T>(*outra.FParte) : nullptr;
    }

    std::unique_ptr<T> FParte;
};
