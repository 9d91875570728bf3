/*
 * Shows a bank flow's progress in a dialog made on the first stage of more than one step,
 * published in FrmZfProgresso while it lives and deleted with this object.
 */
#include "banking/ZfProgressoTela.h"

#include "forms/UFrmZfProgresso.h"

TProgressoTela::TProgressoTela(QWidget* dono) : m_dono(dono) {}

TProgressoTela::~TProgressoTela()
{
    if (!m_dialogo)
        return;
    if (FrmZfProgresso == m_dialogo)
        FrmZfProgresso = nullptr;
    delete m_dialogo;
}

void TProgressoTela::Inicia(const QString& processo, int itens)
{
    // Stages of one step open no dialog, but they update one that is already open.
    if (itens <= 1 && !m_dialogo)
        return;
    if (!m_dialogo) {
        m_dialogo = new TFrmZfProgresso(m_dono);
        FrmZfProgresso = m_dialogo;
    }
    m_dialogo->SetProcesso(processo);
    m_dialogo->ProcessoEmAndamento(itens);
}

void TProgressoTela::Avanca(const QString& tarefa)
{
    if (m_dialogo)
        m_dialogo->Incrementa(tarefa);
}
