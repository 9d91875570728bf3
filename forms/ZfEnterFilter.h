#pragma once

#include <QObject>

class QWidget;

// Turns Enter into a move to the next control in every window of the
// program. Buttons, multi-line texts and grids keep their own Enter, and so
// does any widget inside one whose property "ZfMantemEnter" is true (dialogs
// where Enter confirms, such as the report filters) or inside Qt's own
// QInputDialog and QFileDialog.
class TZfEnterFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether Enter in this widget moves to the next control.
    static bool MoveComEnter(const QWidget* widget);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
