/*
 * Ties one control to one named field of a TZfQuery. Vincula swaps the query's signal connections
 * and records the binding. Scrolls, data changes, state changes and changes to that field all lead
 * to Mostra, which runs the control's refresh callback. Grava runs the control's write inside
 * ExecutaAcao: it appends a row when there is none, enters edit, then calls the writer. m_gravando
 * blocks refreshes caused by the write itself.
 */
#include "forms/ZfDataLink.h"

#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfVinculoCampo.h"

#include <QWidget>

TZfDataLink::TZfDataLink(QWidget* controle, std::function<void()> mostra)
    : QObject(controle), m_controle(controle), m_mostra(std::move(mostra))
{}

void TZfDataLink::Vincula(TZfQuery* query, const QString& campo)
{
    // Only the old query's connections to this link are dropped.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_campo = campo;
    VinculaCampo(m_controle, query, campo);
    if (query) {
        connect(query, &TZfQuery::AfterScroll, this, &TZfDataLink::Mostra);
        connect(query, &TZfQuery::DataSetChanged, this, &TZfDataLink::Mostra);
        connect(query, &TZfQuery::StateChanged, this, &TZfDataLink::Mostra);
        connect(query, &TZfQuery::FieldChanged, this, [this](TZfField* campoMudou) {
            // Field names match ignoring case, so "Nome" and "NOME" are the same field. Changes to
            // other fields are ignored.
            if (campoMudou && campoMudou->FieldName().compare(m_campo, Qt::CaseInsensitive) == 0)
                Mostra();
        });
    }
    Mostra();
}

TZfField* TZfDataLink::Campo() const
{
    // A RecNo at or below 0 counts as no current row.
    if (!m_query || !m_query->Active() || m_query->RecNo() <= 0)
        return nullptr;
    return m_query->FindField(m_campo);
}

bool TZfDataLink::Grava(const std::function<void(TZfField&)>& escreve)
{
    m_gravando = true;
    const bool gravou = ExecutaAcao([this, &escreve] {
        if (!m_query || !m_query->Active())
            throw EZfErro(QStringLiteral("Não há registro para editar."));
        // With no current row and no insert under way, the first write appends a row, so typing
        // into an empty form starts a new record.
        if (m_query->RecNo() <= 0 && m_query->State() != dsInsert)
            m_query->Append();
        m_query->EditaSeNecessario();
        escreve(m_query->FieldByName(m_campo));
    });
    // The flag is cleared before the refresh below, so that Mostra is not blocked.
    m_gravando = false;
    // After a refused write, the control shows the field's value again and discards what was
    // typed.
    if (!gravou)
        Mostra();
    return gravou;
}

void TZfDataLink::Mostra()
{
    // Refreshes that arrive during Grava are dropped, so the control does not rewrite its own text
    // while the user types.
    if (!m_gravando && m_mostra)
        m_mostra();
}
