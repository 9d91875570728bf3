/*
 * Binds a combo box to a field through item data. Mostra selects the item whose data equals the
 * field's text, and choosing an item writes that data through the data link.
 */
#include "forms/ZfDBComboBox.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"

TZfDBComboBox::TZfDBComboBox(QWidget* parent)
    : QComboBox(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    // activated fires only on a user choice, so Mostra's setCurrentIndex does not write back.
    connect(this, &QComboBox::activated, this, [this](int indice) {
        const QString valor = itemData(indice).toString();
        m_link->Grava([&valor](TZfField& campo) { campo.SetAsString(valor); });
    });
}

void TZfDBComboBox::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBComboBox::AdicionaItem(const QString& rotulo, const QString& valor)
{
    addItem(rotulo, valor);
    Mostra();
}

QString TZfDBComboBox::ValorSelecionado() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void TZfDBComboBox::Mostra()
{
    const TZfField* campo = m_link->Campo();
    // findData gives -1 for a value with no item, which clears the selection just as a null field
    // does.
    setCurrentIndex(campo && !campo->IsNull() ? findData(campo->AsString()) : -1);
}
