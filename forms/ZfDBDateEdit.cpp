/*
 * Binds a date edit to a field. Mostra shows the field's date, and each edit either writes a
 * complete date or clears the field. Leaving the inner editor runs an exit check that reports an
 * incomplete date.
 */
#include "forms/ZfDBDateEdit.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfVerificacaoSaida.h"

#include <QFocusEvent>
#include <QLineEdit>

TZfDBDateEdit::TZfDBDateEdit(QWidget* parent)
    : TZfDateEdit(parent), m_link(new TZfDataLink(this, [this] { Mostra(); })),
      m_verificacao(new TZfVerificacaoSaida(
          this,
          [this] {
              // A read-only or empty edit passes; only text that is not a valid date is refused.
              return !IsReadOnly() && !Vazia() && !Data().isValid()
                         ? QStringLiteral("Data inválida!")
                         : QString();
          },
          [](const QString& mensagem) { MostraErro(mensagem); }))
{
    connect(this, &TZfDateEdit::Editado, this, &TZfDBDateEdit::Grava);
    // Focus-out is caught on the inner editor, where the typing focus sits.
    Editor()->installEventFilter(this);
}

void TZfDBDateEdit::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBDateEdit::Mostra()
{
    const TZfField* campo = m_link->Campo();
    SetData(campo && !campo->IsNull() ? campo->AsDate() : QDate());
}

void TZfDBDateEdit::Grava()
{
    // An emptied edit clears the field instead of storing empty text.
    if (Vazia()) {
        m_link->Grava([](TZfField& campo) { campo.Clear(); });
        return;
    }
    const QDate data = Data();
    // A partial date writes nothing, so the field keeps its last value until the date is complete.
    if (data.isValid())
        m_link->Grava([&data](TZfField& campo) {
            // Stored as text with a two-digit day and month and a four-digit year.
            campo.SetAsString(data.toString(QStringLiteral("dd/MM/yyyy")));
        });
}

bool TZfDBDateEdit::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Editor() && evento->type() == QEvent::FocusOut)
        m_verificacao->AoSair(static_cast<QFocusEvent*>(evento)->reason());
    return TZfDateEdit::eventFilter(objeto, evento);
}
