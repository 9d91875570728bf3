/*
 * Date input made of a masked QLineEdit and a calendar button. Text goes in through SetTexto or
 * SetData and comes out through Texto, Data and Vazia, all working on the masked "dd/MM/yyyy" text
 * with blanks as spaces. The calendar popup is created on first use. It writes its date with
 * SetData and then emits Editado, like a typed change. fuTextoParaData reads full dates and dates
 * with a two-digit year.
 */
#include "forms/ZfDateEdit.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kFormato = QStringLiteral("dd/MM/yyyy");

} // namespace

QDate fuTextoParaData(const QString& texto)
{
    const QString t = texto.trimmed();
    // Ten characters are read directly as "dd/MM/yyyy". "31/02/2024" gives a null date because
    // fromString checks the day.
    if (t.size() == 10)
        return QDate::fromString(t, kFormato);
    // Eight characters with slashes in the third and sixth positions are read as "dd/MM/yy".
    if (t.size() == 8 && t.at(2) == u'/' && t.at(5) == u'/') {
        bool ok = false;
        const int ano = t.mid(6, 2).toInt(&ok);
        // A two-digit year containing a blank is refused.
        if (!ok || t.mid(6, 2).contains(u' '))
            return QDate();
        // "01/02/50" becomes 2050 and "01/02/51" becomes 1951.
        const QString seculo = ano <= 50 ? QStringLiteral("20") : QStringLiteral("19");
        return QDate::fromString(t.left(6) + seculo + t.mid(6, 2), kFormato);
    }
    return QDate();
}

TZfDateEdit::TZfDateEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_botao(new QToolButton(this))
{
    // Every place needs a digit. '_' is the blank shown, and Texto turns it back into a space.
    m_edit->setInputMask(QStringLiteral("00/00/0000;_"));
    m_botao->setText(QStringLiteral("…"));
    m_botao->setToolTip(QStringLiteral("Calendário"));
    m_botao->setFixedWidth(16);
    // NoFocus keeps the button out of the tab chain, and a click leaves the focus in the edit.
    m_botao->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_botao);
    // Focus given to this widget goes to the line edit.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QLineEdit::textEdited, this, &TZfDateEdit::Editado);
    connect(m_botao, &QToolButton::clicked, this, &TZfDateEdit::AbreCalendario);
}

QString TZfDateEdit::Texto() const
{
    return m_edit->displayText().replace(u'_', u' ');
}

void TZfDateEdit::SetTexto(const QString& texto)
{
    const QDate data = fuTextoParaData(texto);
    if (data.isValid())
        m_edit->setText(data.toString(kFormato));
    else
        m_edit->setText(QString(texto).remove(u'/').remove(u' '));
    if (Vazia())
        m_edit->setCursorPosition(0);
}

bool TZfDateEdit::Vazia() const
{
    return Texto().remove(u'/').trimmed().isEmpty();
}

QDate TZfDateEdit::Data() const
{
    // Every position typed: "31/12/20" on the way to 2025 is not a date yet.
    return QDate::fromString(Texto(), kFormato);
}

void TZfDateEdit::SetData(const QDate& data)
{
    if (data.isValid())
        m_edit->setText(data.toString(kFormato));
    else
        Limpa();
}

void TZfDateEdit::Limpa()
{
    // A masked edit leaves the caret at the end when cleared; typing starts at the day.
    m_edit->clear();
    m_edit->setCursorPosition(0);
}

void TZfDateEdit::SetReadOnly(bool somenteLeitura)
{
    m_edit->setReadOnly(somenteLeitura);
    // A read-only edit also disables the calendar button, so no date can be picked.
    m_botao->setEnabled(!somenteLeitura);
}

bool TZfDateEdit::IsReadOnly() const
{
    return m_edit->isReadOnly();
}

void TZfDateEdit::AbreCalendario()
{
    if (!m_calendario) {
        m_calendario = new QCalendarWidget(this);
        // Qt::Popup makes the calendar its own top-level window, which closes on an outside click.
        m_calendario->setWindowFlags(Qt::Popup);
        connect(m_calendario, &QCalendarWidget::clicked, this, [this](QDate data) {
            m_calendario->hide();
            SetData(data);
            // Focus returns with PopupFocusReason, which focus handlers can tell apart from the
            // user tabbing in.
            m_edit->setFocus(Qt::PopupFocusReason);
            // Editado is emitted here because SetData changes the text through setText.
            Q_EMIT Editado();
        });
    }
    const QDate atual = Data();
    // An empty or partly typed date opens the calendar on today.
    m_calendario->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    // The calendar opens just below the widget, aligned with its left edge.
    m_calendario->move(mapToGlobal(QPoint(0, height())));
    m_calendario->show();
}
