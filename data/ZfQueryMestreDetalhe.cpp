/*
 * Links a detail query to a master. SetMasterSource keeps the master's m_detalhes list in step,
 * and each change of the master's current row makes NotificaDetalhes reload every detail, with the
 * parameters named in m_masterFields filled from the master's fields. A detail with uncommitted
 * changes, or one whose master has controls disabled, only marks m_seguirMestrePendente and
 * follows later. Deleting a master row cascades through ExcluiDetalhesCarregados, and
 * AdotaChaveDoMestre writes the master's key into new detail rows.
 */
#include "data/ZfQuery.h"

#include "data/ZfQueryInterno.h"
#include "data/ZfSQLTexto.h"

#include <algorithm>

// Master and details: a detail follows its master's current row.

using namespace ZfQueryInterno;

void TZfQuery::SetMasterSource(TZfQuery* mestre)
{
    if (m_mestre == mestre)
        return;
    if (m_mestre) {
        auto& lista = m_mestre->m_detalhes;
        // The detail leaves the old master's list before joining the new one, so it is never
        // listed under two masters.
        lista.erase(std::remove(lista.begin(), lista.end(), QPointer<TZfQuery>(this)), lista.end());
    }
    m_mestre = mestre;
    if (mestre)
        mestre->m_detalhes.emplace_back(this);
}

void TZfQuery::CarregaParametrosDoMestre()
{
    if (!m_mestre)
        return;
    // A closed master, or one without a current row, sets every linked parameter to an invalid
    // QVariant.
    const bool temLinha = m_mestre->Active() && m_mestre->m_atual >= 0;
    for (const QString& campo : ListaCampos(m_masterFields)) {
        TZfParam* param = FindParam(campo);
        if (!param)
            continue;
        TZfField* origem = temLinha ? m_mestre->FindField(campo) : nullptr;
        param->SetValue(origem ? origem->Value() : QVariant());
    }
}

void TZfQuery::NotificaDetalhes()
{
    // The loop runs over a copy, so changes to m_detalhes during the reloads do not affect it.
    // Destroyed details show up as null pointers and are skipped.
    const std::vector<QPointer<TZfQuery>> detalhes = m_detalhes;
    for (const auto& detalhe : detalhes) {
        if (!detalhe)
            continue;
        // While the master's controls are disabled, reloading is deferred; EnableControls later
        // calls this again for the details left pending.
        if (ControlsDisabled())
            detalhe->m_seguirMestrePendente = true;
        else
            detalhe->SegueMestre();
    }
}

void TZfQuery::SegueMestre()
{
    if (!Active())
        return;
    // Changes not yet committed are never dropped: the detail keeps its rows
    // and follows once they are committed or cancelled.
    if (UpdatesPending() || m_estado == dsEdit || m_estado == dsInsert) {
        m_seguirMestrePendente = true;
        return;
    }
    m_seguirMestrePendente = false;
    // Back on the row whose details are loaded: nothing to fetch.
    const std::vector<QVariant> antes = ValoresDosParametros();
    CarregaParametrosDoMestre();
    // If the parameter values are unchanged, the loaded rows already belong to this master row and
    // the reopen is skipped.
    if (ValoresDosParametros() == antes)
        return;
    Close();
    Open();
}

std::vector<QVariant> TZfQuery::ValoresDosParametros() const
{
    std::vector<QVariant> valores;
    // Values come in m_params order, so the before and after vectors compare position by position.
    for (const auto& param : m_params)
        valores.push_back(param->Value());
    return valores;
}

void TZfQuery::SegueMestreSePendente()
{
    if (m_seguirMestrePendente && m_mestre && !m_mestre->ControlsDisabled())
        SegueMestre();
}

void TZfQuery::ExcluiDetalhesCarregados()
{
    const std::vector<QPointer<TZfQuery>> detalhes = m_detalhes;
    for (const auto& detalhe : detalhes) {
        if (!detalhe || !detalhe->Active())
            continue;
        // A pending edit in a detail is discarded rather than posted.
        if (detalhe->m_estado == dsEdit || detalhe->m_estado == dsInsert)
            detalhe->Cancel();
        // With controls disabled, the detail's own details are only marked pending, not reloaded
        // after each deleted row.
        detalhe->DisableControls();
        try {
            while (!detalhe->IsEmpty()) {
                detalhe->m_atual = 0;
                // The first row is deleted each time until none is left; each Delete cascades in
                // turn into that detail's own details.
                detalhe->Delete();
            }
        } catch (...) {
            // The disable counter is restored before the error is passed on.
            detalhe->EnableControls();
            throw;
        }
        detalhe->EnableControls();
    }
}

void TZfQuery::AdotaChaveDoMestre()
{
    if (!m_mestre || !Active())
        return;
    const QStringList camposMestre = ListaCampos(m_masterFields);
    QStringList camposDetalhe = ListaCampos(m_indexFieldNames);
    // With fewer index fields than master fields, the master's names are used for the detail:
    // master "ID_PEDIDO" with no index fields targets detail field ID_PEDIDO.
    if (camposDetalhe.size() < camposMestre.size())
        camposDetalhe = camposMestre;
    for (int i = 0; i < camposMestre.size(); ++i) {
        TZfField* origem = m_mestre->FindField(camposMestre.at(i));
        TZfField* destino = FindField(camposDetalhe.at(i));
        // A field without a stored column cannot be written and is skipped.
        if (!origem || !destino || destino->m_coluna < 0)
            continue;
        const QVariant chave = destino->Converte(origem->Value());
        for (int r = 0; r < RecordCount(); ++r) {
            Linha& linha = *m_linhas[static_cast<std::size_t>(r)];
            // Only inserted rows whose key is empty or all zeros get the master's value, converted
            // to the detail field's type; keys already given are kept.
            if (linha.estado == usInserted &&
                ChaveVazia(m_armazem.Le(linha.registro, destino->m_coluna))) {
                m_armazem.Grava(linha.registro, destino->m_coluna, chave);
                Emite([this, r] { Q_EMIT RowUpdated(r); });
            }
        }
    }
}
