/*
 * Fills a combo box from the rows of a list query, where each item shows one column as text and
 * carries another column as its data. It keeps the selection matched to a bound field. A
 * TZfDataLink calls Mostra when the bound row or field changes. The list query's row signals
 * reload the items through CarregaLista, which ends with Mostra so the field's value is looked up
 * again among the new items. Picking an item writes its data to the bound field.
 */
#include "forms/ZfDBLookupComboBox.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"

TZfDBLookupComboBox::TZfDBLookupComboBox(QWidget* parent)
    : QComboBox(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    connect(this, &QComboBox::activated, this, [this](int indice) {
        const QVariant chave = itemData(indice);
        // The item's stored key goes to the field through SetValue. When Grava refuses it, Grava
        // calls Mostra, so the combo goes back to the field's value.
        m_link->Grava([&chave](TZfField& campo) { campo.SetValue(chave); });
    });
}

void TZfDBLookupComboBox::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBLookupComboBox::SetListSource(TZfQuery* lista, const QString& keyField,
                                        const QString& listField)
{
    // Drops the old list query's connections, so its changes no longer reload this combo.
    if (m_lista)
        disconnect(m_lista, nullptr, this, nullptr);
    m_lista = lista;
    m_keyField = keyField;
    m_listField = listField;
    if (lista) {
        connect(lista, &TZfQuery::DataSetChanged, this, &TZfDBLookupComboBox::CarregaLista);
        connect(lista, &TZfQuery::RowInserted, this, &TZfDBLookupComboBox::CarregaLista);
        connect(lista, &TZfQuery::RowRemoved, this, &TZfDBLookupComboBox::CarregaLista);
        connect(lista, &TZfQuery::RowUpdated, this, &TZfDBLookupComboBox::CarregaLista);
    }
    CarregaLista();
}

void TZfDBLookupComboBox::CarregaLista()
{
    clear();
    if (m_lista && m_lista->Active()) {
        const TZfField* chave = m_lista->FindField(m_keyField);
        const TZfField* rotulo = m_lista->FindField(m_listField);
        // If the list query is closed or either column name is not found, the combo stays empty
        // and Mostra selects nothing.
        if (chave && rotulo)
            for (int linha = 0; linha < m_lista->RecordCount(); ++linha)
                addItem(rotulo->TextoNaLinha(linha), chave->ValorNaLinha(linha));
    }
    Mostra();
}

void TZfDBLookupComboBox::Mostra()
{
    const TZfField* campo = m_link->Campo();
    int indice = -1;
    if (campo && !campo->IsNull())
        for (int i = 0; i < count() && indice < 0; ++i)
            if (itemData(i).toString() == campo->AsString())
                indice = i;
    // -1 clears the selection when the field is null or unbound, or when its value is not in the
    // list.
    setCurrentIndex(indice);
}
