/*
 * Spin box tied to an integer field. Every value change writes the field through TZfDataLink, and
 * Mostra loads the field, with m_mostrando keeping that load from being written back.
 */
#include "forms/ZfDBSpinEdit.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"

TZfDBSpinEdit::TZfDBSpinEdit(QWidget* parent)
    : QSpinBox(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    // Negative values cannot be entered, and a null field shows 0, the minimum.
    setRange(0, 999999999);
    connect(this, &QSpinBox::valueChanged, this, [this](int valor) {
        if (!m_mostrando)
            m_link->Grava([valor](TZfField& campo) { campo.SetAsInteger(valor); });
    });
}

void TZfDBSpinEdit::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBSpinEdit::Mostra()
{
    const TZfField* campo = m_link->Campo();
    m_mostrando = true;
    // setValue emits valueChanged, so without m_mostrando the shown value would be written into
    // the row.
    setValue(campo && !campo->IsNull() ? campo->AsInteger() : minimum());
    m_mostrando = false;
}
