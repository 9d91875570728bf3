#pragma once

#include <QString>

// How a bank flow reports its progress: the screens show the progress
// dialog, the command-line tool writes lines to standard error.
class TProgressoBanco
{
public:
    virtual ~TProgressoBanco() = default;
    // A new stage of the flow with its number of steps.
    virtual void Inicia(const QString& processo, int itens) = 0;
    // One step of the current stage done.
    virtual void Avanca(const QString& tarefa) = 0;
};
