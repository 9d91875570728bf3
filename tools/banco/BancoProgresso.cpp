/*
 * Prints a stage header when a stage starts and throttled step counts as it advances; the counters
 * are reset on each Inicia.
 */
#include "tools/banco/BancoProgresso.h"

#include <cstdio>

void TBancoProgresso::Inicia(const QString& processo, int itens)
{
    m_processo = processo;
    m_itens = itens;
    m_feitos = 0;
    std::fprintf(stderr, "%s (%d)\n", qPrintable(processo), itens);
}

void TBancoProgresso::Avanca(const QString&)
{
    ++m_feitos;
    // The step is a tenth of the items, at least 1; with 25 items it is 2, so lines appear at 2,
    // 4, … 24 and at 25.
    const int passo = std::max(1, m_itens / 10);
    // Stages of 10 items or fewer print only their header.
    if (m_itens > 10 && (m_feitos % passo == 0 || m_feitos == m_itens))
        std::fprintf(stderr, "%s %d/%d\n", qPrintable(m_processo), m_feitos, m_itens);
}
