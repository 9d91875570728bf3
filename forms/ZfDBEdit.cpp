/*
 * Binds a line edit to a field. Mostra turns the field's Windows-style edit mask into a Qt input
 * mask and shows the value with its literals. Each user edit writes TextoParaGravar back through
 * the data link.
 */
#include "forms/ZfDBEdit.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"

TZfDBEdit::TZfDBEdit(QWidget* parent)
    : QLineEdit(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    // textEdited fires only for user typing, so setText in Mostra does not write back.
    connect(this, &QLineEdit::textEdited, this, &TZfDBEdit::Grava);
}

void TZfDBEdit::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBEdit::AplicaMascara(const QString& mascaraWindows)
{
    // An unchanged mask is not converted or set again.
    if (mascaraWindows == m_mascara)
        return;
    m_mascara = mascaraWindows;
    m_mascaraQt = ZfFormato::ConverteMascara(mascaraWindows);
    setInputMask(m_mascaraQt.MascaraQt);
}

void TZfDBEdit::Mostra()
{
    const TZfField* campo = m_link->Campo();
    if (!campo) {
        clear();
        return;
    }
    AplicaMascara(campo->EditMask());
    // Only unmasked text fields are capped at the field size; a mask fixes its own length.
    if (campo->IsText() && campo->Size() > 0 && m_mascara.isEmpty())
        setMaxLength(campo->Size());
    const QString valor = campo->AsString();
    setText(m_mascara.isEmpty() ? valor : ZfFormato::AplicaLiterais(m_mascara, valor));
}

QString TZfDBEdit::TextoParaGravar() const
{
    if (m_mascara.isEmpty())
        return text();
    // With SalvaLiterais off the literals are stripped from the display text; otherwise the edit's
    // text is stored as is.
    if (!m_mascaraQt.SalvaLiterais)
        return ZfFormato::RemoveLiterais(m_mascara, displayText());
    return text();
}

void TZfDBEdit::Grava()
{
    const QString texto = TextoParaGravar();
    m_link->Grava([&texto](TZfField& campo) { campo.SetAsString(texto); });
}
