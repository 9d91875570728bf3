/*
 * Runs the row-editing state machine of TZfQuery: m_estado holds browse, edit or insert, m_atual
 * holds the current row, and each Linha holds its own update status. Edit copies the current
 * record into m_antesDaEdicao, so that Post can detect changes and Cancel can restore them. Insert
 * and Append add a fresh record from m_armazem. Post validates the row, applies it to the database
 * unless cached updates are on, and moves it back into index order. Delete removes loaded detail
 * rows first, then either applies the deletion or keeps the row in m_excluidas. Every change is
 * reported through Emite, and current-row changes go through LinhaMudou.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfQueryInterno.h"
#include "data/ZfSQLTexto.h"

#include <QSqlQuery>

#include <algorithm>

// The state of the query and the editing of its rows.

using namespace ZfQueryInterno;

void TZfQuery::ExigeAberta() const
{
    if (!Active())
        throw EZfErro(QStringLiteral("A consulta %1 não está aberta").arg(objectName()));
}

void TZfQuery::ExigeEdicao() const
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        throw EZfErro(
            QStringLiteral("A consulta %1 não está em edição ou inclusão").arg(objectName()));
}

void TZfQuery::SetState(TDataSetState estado)
{
    // Setting the same state emits nothing.
    if (m_estado == estado)
        return;
    m_estado = estado;
    Emite([this] { Q_EMIT StateChanged(m_estado); });
}

void TZfQuery::EditaSeNecessario()
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        Edit();
}

void TZfQuery::Edit()
{
    ExigeAberta();
    if (m_estado == dsEdit || m_estado == dsInsert)
        return;
    // Editing an empty query turns into an insert.
    if (m_linhas.empty()) {
        Insert();
        return;
    }
    // This is a copy of the current record, compared by Post and written back by Cancel.
    m_antesDaEdicao = m_armazem.Copia(m_linhas[static_cast<std::size_t>(m_atual)]->registro);
    SetState(dsEdit);
}

void TZfQuery::Insert()
{
    ExigeAberta();
    // A pending edit is posted first, so a failing post stops the insert before any row is added.
    PostaSeEditando(*this);
    // The new row goes at the current position, or at 0 with no current row. The old position is
    // kept so Cancel can return to it.
    const int posicao = m_atual < 0 ? 0 : m_atual;
    auto linha = std::make_unique<Linha>();
    linha->registro = m_armazem.NovoRegistro();
    linha->estado = usInserted;
    m_linhaAntesDaInsercao = m_atual;
    m_linhas.insert(m_linhas.begin() + posicao, std::move(linha));
    m_atual = posicao;
    // The state is set directly rather than through SetState, so RowInserted and StateChanged go
    // out together, in that order.
    m_estado = dsInsert;
    Emite([this, posicao] {
        Q_EMIT RowInserted(posicao);
        Q_EMIT StateChanged(m_estado);
    });
    // OnNewRecord runs once the query is in insert, so the handler can assign values to the new
    // row.
    if (OnNewRecord)
        OnNewRecord(*this);
    LinhaMudou();
}

void TZfQuery::Append()
{
    ExigeAberta();
    PostaSeEditando(*this);
    m_linhaAntesDaInsercao = m_atual;
    auto linha = std::make_unique<Linha>();
    linha->registro = m_armazem.NovoRegistro();
    linha->estado = usInserted;
    m_linhas.push_back(std::move(linha));
    m_atual = RecordCount() - 1;
    m_estado = dsInsert;
    // Append always makes the new last row current and sets eof.
    m_eof = true;
    const int posicao = m_atual;
    Emite([this, posicao] {
        Q_EMIT RowInserted(posicao);
        Q_EMIT StateChanged(m_estado);
    });
    if (OnNewRecord)
        OnNewRecord(*this);
    LinhaMudou();
}

void TZfQuery::Post()
{
    ExigeAberta();
    // Posting while browsing is a no-op.
    if (m_estado != dsEdit && m_estado != dsInsert)
        return;
    // The configured required fields are checked first, with a message shown. A failure throws
    // EZfAbort and the query stays in edit.
    if (ValidaCamposRequeridos && !fuValidaCamposRequeridos(true))
        throw EZfAbort();
    if (BeforePost)
        BeforePost(*this);
    // Then each data field's own Required flag is checked. The error carries that field's control,
    // when one exists, so a caller can focus it.
    for (const auto& campo : m_campos)
        if (campo->m_tipoCampo == fkData && campo->Required() && Vazio(campo->Value()))
            throw EZfValidateError(
                QStringLiteral("É necessário preencher o campo \"%1\"").arg(campo->DisplayLabel()),
                getComponenteCampo(campo->FieldName()));

    Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    const TUpdateStatus estadoAntes = linha.estado;
    // The status and originals are saved so that a failed apply leaves the row exactly as it was.
    const std::vector<QVariant> originaisAntes = linha.originais;
    // Only a row that was unmodified is compared. A row already modified keeps its first
    // originals, and a new row stays inserted. Calculated columns beyond m_colunasDados are not
    // compared.
    if (m_estado == dsEdit && linha.estado == usUnmodified) {
        bool mudou = false;
        for (int c = 0; c < m_colunasDados && !mudou; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const QVariant valor = m_armazem.Le(linha.registro, c);
            // Nullness is compared separately, so a value that becomes null or stops being null
            // counts as a change even where != says equal.
            mudou = valor != m_antesDaEdicao[i] || valor.isNull() != m_antesDaEdicao[i].isNull();
        }
        if (mudou) {
            linha.originais = m_antesDaEdicao;
            linha.estado = usModified;
        }
    }
    // With cached updates, the status is kept for a later apply. Otherwise the row is applied now,
    // and on failure the exception leaves the query in edit or insert.
    if (!m_cachedUpdates && linha.estado != usUnmodified) {
        std::map<QString, QSqlQuery> comandos;
        if (!AplicaLinha(linha, comandos)) {
            const QString erro = linha.erro;
            linha.estado = estadoAntes;
            linha.originais = originaisAntes;
            throw EZfErro(erro);
        }
        linha.estado = usUnmodified;
        linha.originais.clear();
    }
    m_antesDaEdicao.clear();
    m_estado = dsBrowse;
    // An out-of-order row is taken out and reinserted at its sorted place, after any equal rows.
    // DataSetChanged is sent only if the position really moved.
    if (!ListaCampos(m_indexFieldNames).isEmpty() && !EmOrdem(m_atual)) {
        auto propria = std::move(m_linhas[static_cast<std::size_t>(m_atual)]);
        m_linhas.erase(m_linhas.begin() + m_atual);
        const int destino = PosicaoOrdenada(*propria);
        m_linhas.insert(m_linhas.begin() + destino, std::move(propria));
        if (destino != m_atual) {
            m_atual = destino;
            Emite([this] { Q_EMIT DataSetChanged(); });
        }
    }
    // Calculated fields are recomputed from the posted values.
    CalculaLinha(m_atual);
    Emite([this] {
        Q_EMIT RowUpdated(m_atual);
        Q_EMIT StateChanged(m_estado);
    });
    if (AfterPost)
        AfterPost(*this);
}

void TZfQuery::Cancel()
{
    if (m_estado == dsInsert) {
        const int posicao = m_atual;
        m_linhas.erase(m_linhas.begin() + posicao);
        m_estado = dsBrowse;
        // The row that was current before the insert comes back, clamped to the remaining rows.
        // For example, Insert at 3 in 5 rows and then Cancel leaves row 3 current again; an empty
        // query gets -1.
        m_atual = m_linhas.empty() ? -1 : std::clamp(m_linhaAntesDaInsercao, 0, RecordCount() - 1);
        Emite([this, posicao] {
            Q_EMIT RowRemoved(posicao);
            Q_EMIT StateChanged(m_estado);
        });
        LinhaMudou();
    } else if (m_estado == dsEdit) {
        // Cancelling an edit writes the saved copy back. Cancelling while browsing does nothing.
        m_armazem.Restaura(m_linhas[static_cast<std::size_t>(m_atual)]->registro, m_antesDaEdicao);
        m_antesDaEdicao.clear();
        m_estado = dsBrowse;
        Emite([this] {
            Q_EMIT RowUpdated(m_atual);
            Q_EMIT StateChanged(m_estado);
        });
    }
}

void TZfQuery::Delete()
{
    ExigeAberta();
    // A row being inserted is just discarded.
    if (m_estado == dsInsert) {
        Cancel();
        return;
    }
    if (m_estado == dsEdit)
        Cancel();
    if (m_linhas.empty())
        throw EZfErro(QStringLiteral("Não existe registro para ser excluído"));
    // BeforeDelete can throw to stop the deletion before any detail is touched.
    if (BeforeDelete)
        BeforeDelete(*this);
    // Detail rows go before the master row, so a failure there keeps the master row.
    ExcluiDetalhesCarregados();

    const int posicao = m_atual;
    Linha& linha = *m_linhas[static_cast<std::size_t>(posicao)];
    // A row never stored (usInserted) is simply removed.
    if (linha.estado != usInserted) {
        const TUpdateStatus estadoAntes = linha.estado;
        linha.estado = usDeleted;
        std::map<QString, QSqlQuery> comandos;
        // Without cached updates, a failed delete restores the row's status and keeps the row.
        if (!m_cachedUpdates && !AplicaLinha(linha, comandos)) {
            linha.estado = estadoAntes;
            throw EZfErro(linha.erro);
        }
        if (m_cachedUpdates) {
            linha.posicaoExcluida = posicao;
            // With cached updates, the row moves to m_excluidas with its old position. RemoveLinha
            // then erases the now-empty slot.
            m_excluidas.push_back(std::move(m_linhas[static_cast<std::size_t>(posicao)]));
        }
    }
    RemoveLinha(posicao);
}

void TZfQuery::RemoveLinha(int linha)
{
    m_linhas.erase(m_linhas.begin() + linha);
    // The row that slides into the removed position becomes current, or the new last row, or -1
    // when none is left.
    m_atual = m_linhas.empty() ? -1 : std::min(linha, RecordCount() - 1);
    m_eof = m_linhas.empty();
    Emite([this, linha] { Q_EMIT RowRemoved(linha); });
    LinhaMudou();
}

void TZfQuery::ClearFields()
{
    ExigeEdicao();
    Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    // Calculated columns are cleared too and then recomputed.
    for (int c = 0; c < m_colunasTotal; ++c)
        m_armazem.Grava(linha.registro, c, QVariant());
    CalculaLinha(m_atual);
    Emite([this] { Q_EMIT RowUpdated(m_atual); });
}

void TZfQuery::EmptyDataSet()
{
    ExigeAberta();
    if (m_estado == dsEdit || m_estado == dsInsert)
        Cancel();
    m_linhas.clear();
    // Pending cached deletions are dropped as well; nothing is applied to the database.
    m_excluidas.clear();
    m_armazem.Limpa();
    m_atual = -1;
    m_bof = m_eof = true;
    Emite([this] { Q_EMIT DataSetChanged(); });
    LinhaMudou();
}
