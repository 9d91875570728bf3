/*
 * Mirrors a text field as a check box. The box is ticked only when the field is not null and
 * equals the checked value, and each click writes the checked or unchecked value through the data
 * link.
 */
#include "forms/ZfDBCheckBox.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"

TZfDBCheckBox::TZfDBCheckBox(QWidget* parent) : TZfDBCheckBox(QString(), parent) {}

TZfDBCheckBox::TZfDBCheckBox(const QString& texto, QWidget* parent)
    : QCheckBox(texto, parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    connect(this, &QCheckBox::clicked, this, [this] {
        const QString valor = ValorAtual();
        m_link->Grava([&valor](TZfField& campo) { campo.SetAsString(valor); });
    });
}

void TZfDBCheckBox::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBCheckBox::SetValueChecked(const QString& valor)
{
    m_marcado = valor;
    Mostra();
}

void TZfDBCheckBox::SetValueUnchecked(const QString& valor)
{
    m_desmarcado = valor;
    Mostra();
}

void TZfDBCheckBox::Mostra()
{
    const TZfField* campo = m_link->Campo();
    // A null field or any other value, such as "S" with the defaults "1" and "0", shows the box
    // unticked.
    setChecked(campo && !campo->IsNull() && campo->AsString() == m_marcado);
}
