#pragma once

#include <QObject>

// Tells the screens open in this program that a return run has stored its events and settled
// installments (the panel reads its figures again). Emitted once per run, after the commit.
class TAvisoRetorno : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void RetornoGravado();
};

TAvisoRetorno& AvisoRetorno();
