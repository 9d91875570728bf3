#include "forms/ZfDBNumero.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"
#include "forms/ZfDialogs.h"

#include <QFocusEvent>
#include <QTimer>

TZfDBNumero::TZfDBNumero(QWidget* parent)
    : TZfEditNumerico(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    connect(this, &QLineEdit::textEdited, this, &TZfDBNumero::Grava);
}

void TZfDBNumero::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBNumero::Mostra()
{
    const TZfField* campo = m_link->Campo();
    if (!campo || campo->IsNull())
        setText(QString());
    else
        setText(hasFocus() ? campo->AsString() : campo->DisplayText());
}

void TZfDBNumero::Grava()
{
    double valor = 0;
    if (text().trimmed().isEmpty())
        m_link->Grava([](TZfField& campo) { campo.Clear(); });
    else if (Valor(valor))
        m_link->Grava([this](TZfField& campo) { campo.SetAsString(text().trimmed()); });
}

void TZfDBNumero::focusInEvent(QFocusEvent* evento)
{
    TZfEditNumerico::focusInEvent(evento);
    if (evento->reason() != Qt::PopupFocusReason)
        Mostra();
}

void TZfDBNumero::focusOutEvent(QFocusEvent* evento)
{
    double valor = 0;
    const bool invalido = !text().trimmed().isEmpty() && !Valor(valor) && !isReadOnly();
    TZfEditNumerico::focusOutEvent(evento);
    if (invalido) {
        QTimer::singleShot(0, this, [this] {
            MostraErro(QStringLiteral("Número inválido!"));
            setFocus(Qt::OtherFocusReason);
        });
    } else if (evento->reason() != Qt::PopupFocusReason &&
               evento->reason() != Qt::ActiveWindowFocusReason) {
        Mostra();
    }
}
