#pragma once

#include <QString>

// How the return run reports its progress: a general step per file and per
// closing stage, and a secondary count of the titles of the current file.
// The screen shows the progress dialog's two bars, the command-line tool
// writes lines to standard error. An exception thrown here stops the run
// like any error (nothing is kept).
class TProgressoRetorno
{
public:
    virtual ~TProgressoRetorno() = default;
    virtual void Inicia(int passosGerais) = 0;
    virtual void Geral(const QString& tarefa) = 0;
    virtual void Titulos(const QString& processo, int quantidade) = 0;
    virtual void Titulo() = 0;
};
