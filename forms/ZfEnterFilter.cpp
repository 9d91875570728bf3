/*
 * Event filter that turns a plain Enter or Return into Tab, so focus moves to the next control.
 * MoveComEnter decides which widgets keep Enter: buttons, item views, multi-line text editors,
 * anything inside a widget whose "ZfMantemEnter" property is true, and anything inside Qt's input
 * and file dialogs. eventFilter checks the key, the modifiers and that the object has the focus,
 * then sends a Tab key event.
 */
#include "forms/ZfEnterFilter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

bool TZfEnterFilter::MoveComEnter(const QWidget* widget)
{
    // These widget types keep Enter for their own handling.
    if (!widget || qobject_cast<const QAbstractButton*>(widget) ||
        qobject_cast<const QAbstractItemView*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget))
        return false;
    // Qt's own dialogs (a year asked for, the file to save) answer with Enter.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property("ZfMantemEnter").toBool() || qobject_cast<const QInputDialog*>(w) ||
            qobject_cast<const QFileDialog*>(w))
            return false;
    return true;
}

bool TZfEnterFilter::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning false lets every other event pass unchanged.
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    // Only the keypad modifier is ignored, so keypad Enter counts, while Shift+Enter and
    // Ctrl+Enter pass through.
    if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(objeto);
    // Acting only on the focus widget makes the key move focus once, from the control being typed
    // into.
    if (!widget || widget != QApplication::focusWidget() || !MoveComEnter(widget))
        return false;
    // Tab goes through the widget's own focus chain handling.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
    // Returning true consumes the Enter, so the widget itself never sees it.
    return true;
}
