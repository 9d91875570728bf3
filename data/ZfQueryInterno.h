#pragma once

// What the sources of TZfQuery share; not for use outside data/.

#include "data/ZfQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct TZfQuery::Linha
{
    // Where the values are in the query's store (data columns, then calculated ones).
    int registro = -1;
    // Saved values of a changed row; empty while the row is unchanged or new.
    std::vector<QVariant> originais;
    TUpdateStatus estado = usUnmodified;
    QString erro;
    int posicaoExcluida = -1;
};

struct TZfQuery::MetadadosTabela
{
    QString tabela;
    QStringList colunas;
    QStringList chave;
    QString autoIncremento;
};

// Where each value of an indexed column was when the index was built.
// Integer values (keys, mostly) by their number, the others by their text.
struct TZfQuery::IndiceValores
{
    int linhas = 0;
    QHash<qlonglong, int> numeros;
    QHash<QString, int> textos;

    void Guarda(const QVariant& valor, int linha);
    int Procura(const QVariant& valor) const;
};

namespace ZfQueryInterno {

// Null, invalid or blank text.
bool Vazio(const QVariant& valor);

// Empty, or only zeros: a key not given yet.
bool ChaveVazia(const QVariant& valor);

// Orders two values, nulls first; -1, 0 or 1.
int Compara(const QVariant& a, const QVariant& b);

} // namespace ZfQueryInterno
