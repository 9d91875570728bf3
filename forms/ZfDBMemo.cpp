/*
 * Multi-line text tied to a field through TZfDataLink. Each user edit writes the whole text as a
 * string, and field changes come back through Mostra. The m_mostrando flag keeps Mostra's own text
 * from being written back.
 */
#include "forms/ZfDBMemo.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"

TZfDBMemo::TZfDBMemo(QWidget* parent)
    : QPlainTextEdit(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Skipping changes made by setPlainText in Mostra stops a displayed value from being
        // written into the row, which would put it in edit.
        if (m_mostrando)
            return;
        const QString texto = toPlainText();
        m_link->Grava([&texto](TZfField& campo) { campo.SetAsString(texto); });
    });
}

void TZfDBMemo::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBMemo::Mostra()
{
    const TZfField* campo = m_link->Campo();
    const QString texto = campo ? campo->AsString() : QString();
    // An equal text is left alone, so the caret stays where it is.
    if (texto == toPlainText())
        return;
    m_mostrando = true;
    setPlainText(texto);
    m_mostrando = false;
}
