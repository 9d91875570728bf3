#include "forms/ZfDBDateEdit.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"
#include "forms/ZfDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

TZfDBDateEdit::TZfDBDateEdit(QWidget* parent)
    : TZfDateEdit(parent), m_link(new TZfDataLink(this, [this] { Mostra(); }))
{
    connect(this, &TZfDateEdit::Editado, this, &TZfDBDateEdit::Grava);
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
    if (Vazia()) {
        m_link->Grava([](TZfField& campo) { campo.Clear(); });
        return;
    }
    const QDate data = Data();
    if (data.isValid())
        m_link->Grava([&data](TZfField& campo) {
            campo.SetAsString(data.toString(QStringLiteral("dd/MM/yyyy")));
        });
}

bool TZfDBDateEdit::eventFilter(QObject* objeto, QEvent* evento)
{
    const bool saiu = objeto == Editor() && evento->type() == QEvent::FocusOut &&
                      !QApplication::activePopupWidget() &&
                      QApplication::activeModalWidget() == nullptr;
    if (saiu && !Vazia() && !Data().isValid() && !Editor()->isReadOnly()) {
        // After the focus change is over: the message takes the focus itself.
        QTimer::singleShot(0, this, [this] {
            MostraErro(QStringLiteral("Data inválida!"));
            Editor()->setFocus(Qt::OtherFocusReason);
        });
    }
    return TZfDateEdit::eventFilter(objeto, evento);
}
