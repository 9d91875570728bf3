#pragma once

#include "banking/ZfProgressoBanco.h"

// Progress of the tool's flows as lines on standard error: the stage, then
// every tenth of its steps.
class TBancoProgresso : public TProgressoBanco
{
public:
    void Inicia(const QString& processo, int itens) override;
    void Avanca(const QString& tarefa) override;

private:
    QString m_processo;
    int m_itens = 0;
    int m_feitos = 0;
};
