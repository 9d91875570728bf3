/*
 * Tracks and writes the held changes of cached updates. Each row carries its update status, its
 * saved values (originais) and the message of its last failure. ApplyUpdates posts any edit in
 * progress and loads the update table's columns, key and auto-increment column from
 * INFORMATION_SCHEMA. It then writes held deletions first and changed or inserted rows after
 * through AplicaLinha, which builds one INSERT, UPDATE or DELETE per row with bound values and
 * reuses prepared statements by text. A failure is recorded on its row and counted, not raised.
 * CommitUpdates turns written changes into saved values, while CancelUpdates and RevertRecord
 * restore saved values and put deleted rows back.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfErroBanco.h"
#include "data/ZfQueryInterno.h"
#include "data/ZfSQLTexto.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// Cached updates: the held changes and their apply to the update table.

using namespace ZfQueryInterno;

namespace {

// A write the table's rules refused, told with the query's labels.
QString MensagemDaRecusa(const TZfQuery& query, const QString& tabela, const EZfErroBanco& erro)
{
    // A label configured differently from the column name wins; otherwise the field's display
    // label is used, else the bare column name.
    const auto rotulo = [&query](const QString& coluna) {
        const QString configurado = query.getRotuloCampo(coluna).trimmed();
        if (!configurado.isEmpty() && configurado.compare(coluna, Qt::CaseInsensitive) != 0)
            return configurado;
        const TZfField* campo = query.FindField(coluna);
        return campo ? campo->DisplayLabel() : coluna;
    };
    // Lists the columns of the named index in key order; if this lookup itself fails, the list is
    // empty and the refusal is still reported.
    const auto colunasDaChave = [&tabela](const QString& chave) {
        QStringList colunas;
        try {
            QSqlQuery consulta = DMPrincipal->NovoComando(QStringLiteral(
                "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = "
                "DATABASE() AND TABLE_NAME = ? AND INDEX_NAME = ? ORDER BY SEQ_IN_INDEX"));
            consulta.addBindValue(tabela);
            consulta.addBindValue(chave);
            DMPrincipal->ExecutaComando(consulta);
            while (consulta.next())
                colunas << consulta.value(0).toString();
        } catch (const EZfErro&) {
            colunas.clear();
        }
        return colunas;
    };
    const QString traduzida = fuMensagemRestricao(erro, rotulo, colunasDaChave);
    // When the refusal cannot be translated, the database's own message is kept.
    return traduzida.isEmpty() ? erro.Mensagem() : traduzida;
}

} // namespace

bool TZfQuery::UpdatesPending() const
{
    if (!m_excluidas.empty())
        return true;
    // The row being inserted but not yet posted does not count as pending.
    return std::any_of(m_linhas.begin(), m_linhas.end(), [this](const std::unique_ptr<Linha>& l) {
        return l->estado != usUnmodified &&
               !(m_estado == dsInsert &&
                 l.get() == m_linhas[static_cast<std::size_t>(m_atual)].get());
    });
}

TUpdateStatus TZfQuery::UpdateStatus() const
{
    // With no current row the status is unmodified.
    if (m_atual < 0)
        return usUnmodified;
    return m_linhas[static_cast<std::size_t>(m_atual)]->estado;
}

QString TZfQuery::RowError() const
{
    return m_atual < 0 ? QString() : m_linhas[static_cast<std::size_t>(m_atual)]->erro;
}

QStringList TZfQuery::ErrosPendentes() const
{
    QStringList erros;
    for (const auto& linha : m_linhas)
        if (!linha->erro.isEmpty())
            erros << linha->erro;
    for (const auto& linha : m_excluidas)
        if (!linha->erro.isEmpty())
            erros << linha->erro;
    return erros;
}

void TZfQuery::CarregaMetadadosTabela()
{
    const QString tabela = GetTableName().trimmed();
    if (tabela.isEmpty())
        throw EZfErro(QStringLiteral("A consulta %1 não tem tabela para gravar").arg(objectName()));
    // Metadata is cached per table name and reloaded only when the name changes.
    if (m_metadados && m_metadados->tabela == tabela)
        return;
    QSqlQuery consulta = DMPrincipal->NovoComando(QStringLiteral(
        "SELECT COLUMN_NAME, COLUMN_KEY, EXTRA FROM INFORMATION_SCHEMA.COLUMNS "
        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"));
    consulta.addBindValue(tabela);
    DMPrincipal->ExecutaComando(consulta);
    auto metadados = std::make_unique<MetadadosTabela>();
    metadados->tabela = tabela;
    while (consulta.next()) {
        const QString coluna = consulta.value(0).toString();
        metadados->colunas << coluna;
        // COLUMN_KEY "PRI" marks the primary-key columns, so a composite key yields several in
        // ordinal order; EXTRA containing auto_increment names the generated column.
        if (consulta.value(1).toString() == QLatin1String("PRI"))
            metadados->chave << coluna;
        if (consulta.value(2).toString().contains(QLatin1String("auto_increment"),
                                                  Qt::CaseInsensitive))
            metadados->autoIncremento = coluna;
    }
    if (metadados->colunas.isEmpty())
        throw EZfErro(QStringLiteral("Tabela %1 não encontrada no banco de dados").arg(tabela));
    // A table without a primary key falls back on the query's own key columns (getCamposChaves);
    // with neither, nothing can be written.
    if (metadados->chave.isEmpty())
        metadados->chave = getCamposChaves();
    if (metadados->chave.isEmpty())
        throw EZfErro(
            QStringLiteral("A tabela %1 não tem chave para gravar as alterações").arg(tabela));

    // A field's origin may be the table name or the SQL alias; an explicit AliasName overrides the
    // alias found in the SQL.
    const QString alias = AliasName.isEmpty() ? AliasDaTabelaSQL(m_sql, tabela) : AliasName;
    for (auto& campo : m_campos) {
        const bool daTabela =
            campo->m_tabelaOrigem.compare(tabela, Qt::CaseInsensitive) == 0 ||
            (!alias.isEmpty() && campo->m_tabelaOrigem.compare(alias, Qt::CaseInsensitive) == 0);
        // Only data fields that come from this table and exist among its columns are written; e.g.
        // a column joined from another table stays read-only here.
        campo->m_gravavel = campo->m_tipoCampo == fkData && daTabela &&
                            metadados->colunas.contains(campo->m_nome, Qt::CaseInsensitive);
        campo->m_autoIncremento =
            campo->m_gravavel &&
            campo->m_nome.compare(metadados->autoIncremento, Qt::CaseInsensitive) == 0;
    }
    // Every key column must come back writable in the result, since UPDATE and DELETE find their
    // rows by it.
    for (const QString& chave : metadados->chave) {
        TZfField* campo = FindField(chave);
        if (!campo || !campo->m_gravavel)
            throw EZfErro(QStringLiteral("A consulta %1 não traz a coluna %2, chave da tabela %3")
                              .arg(objectName(), chave, tabela));
    }
    m_metadados = std::move(metadados);
}

bool TZfQuery::AplicaLinha(Linha& linha, std::map<QString, QSqlQuery>& comandos)
{
    CarregaMetadadosTabela();
    QSqlDatabase db = Connection();
    const auto nome = [&](const QString& identificador) {
        return db.driver()->escapeIdentifier(identificador, QSqlDriver::FieldName);
    };
    const QString tabela =
        db.driver()->escapeIdentifier(m_metadados->tabela, QSqlDriver::TableName);
    // "original" reads the saved values when the row has them; a row never edited has none, so its
    // current store values stand in.
    const auto valor = [&](const TZfField& campo, bool original) {
        const auto c = static_cast<std::size_t>(campo.m_coluna);
        return original && !linha.originais.empty() ? linha.originais[c]
                                                    : m_armazem.Le(linha.registro, campo.m_coluna);
    };
    QStringList colunas;
    QVariantList valores;
    QStringList condicoes;
    QVariantList valoresChave;
    // The WHERE clause uses the saved key values, so a row whose key was edited is still found by
    // its old key.
    for (const QString& chave : m_metadados->chave) {
        const TZfField& campo = FieldByName(chave);
        condicoes << nome(campo.m_nome) + QLatin1String(" = ?");
        valoresChave << valor(campo, true);
    }

    QString sql;
    switch (linha.estado) {
    case usInserted:
        for (const auto& campo : m_campos) {
            // Calculated and looked-up fields are no columns of the table
            // (a looked-up one has no place in the row store at all).
            if (!campo->m_gravavel)
                continue;
            const QVariant v = valor(*campo, false);
            // Null values are left out so the table's defaults apply, and an auto-increment key
            // that ChaveVazia judges empty is left out so the database generates it.
            if (v.isNull() || (campo->m_autoIncremento && ChaveVazia(v)))
                continue;
            colunas << nome(campo->m_nome);
            valores << v;
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, colunas.join(QLatin1String(", ")),
                       QStringList(colunas.size(), QStringLiteral("?")).join(QLatin1String(", ")));
        break;
    case usModified:
        for (const auto& campo : m_campos) {
            if (!campo->m_gravavel)
                continue;
            const QVariant novo = valor(*campo, false);
            const QVariant antigo = valor(*campo, true);
            // A column is skipped only when both its value and its nullness match; only changed
            // columns go into SET.
            if (novo == antigo && novo.isNull() == antigo.isNull())
                continue;
            colunas << nome(campo->m_nome) + QLatin1String(" = ?");
            valores << novo;
        }
        // A modified row whose values all returned to their saved ones writes nothing and counts
        // as success.
        if (colunas.isEmpty())
            return true;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(tabela, colunas.join(QLatin1String(", ")),
                       condicoes.join(QLatin1String(" AND ")));
        // Key values follow the SET values, matching the placeholder order of "SET ... WHERE".
        valores << valoresChave;
        break;
    case usDeleted:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                  .arg(tabela, condicoes.join(QLatin1String(" AND ")));
        valores = valoresChave;
        break;
    case usUnmodified:
        return true;
    }
    // A null key value can never match with "=", so a changed or deleted row with one fails with
    // its own message before any statement runs.
    if (linha.estado != usInserted && std::any_of(valoresChave.begin(), valoresChave.end(),
                                                  [](const QVariant& v) { return v.isNull(); })) {
        linha.erro =
            QStringLiteral("Registro sem valor de chave na tabela %1").arg(m_metadados->tabela);
        return false;
    }

    // One prepared statement per distinct text for the whole apply.
    auto preparado = comandos.find(sql);
    // E.g. ten deletions from the same table share one DELETE statement, which is only rebound for
    // each row.
    QSqlQuery* comando = preparado == comandos.end() ? nullptr : &preparado->second;
    try {
        if (!comando)
            comando = &comandos.emplace(sql, DMPrincipal->NovoComando(sql)).first->second;
        for (int i = 0; i < valores.size(); ++i)
            comando->bindValue(i, valores.at(i));
        DMPrincipal->ExecutaComando(*comando);
    } catch (const EZfErroBanco& erro) {
        linha.erro = MensagemDaRecusa(*this, m_metadados->tabela, erro);
        return false;
    } catch (const EZfErro& erro) {
        linha.erro = erro.Mensagem();
        return false;
    }
    // The WHERE clause holds only key values, so anything other than one affected row means the
    // keyed row was not there to change.
    if (linha.estado == usModified && comando->numRowsAffected() != 1) {
        linha.erro = QStringLiteral("O registro da tabela %1 não foi encontrado para ser alterado: "
                                    "pode ter sido alterado ou excluído por outro usuário.")
                         .arg(m_metadados->tabela);
        return false;
    }
    // The generated key is read back only into an inserted row whose key is still empty, so a key
    // already set on the row is kept.
    if (linha.estado == usInserted && !m_metadados->autoIncremento.isEmpty()) {
        TZfField* chave = FindField(m_metadados->autoIncremento);
        if (chave && chave->m_coluna >= 0 &&
            ChaveVazia(m_armazem.Le(linha.registro, chave->m_coluna)))
            m_armazem.Grava(linha.registro, chave->m_coluna,
                            chave->Converte(comando->lastInsertId()));
    }
    // Clears any message left by an earlier failed apply.
    linha.erro.clear();
    return true;
}

int TZfQuery::ApplyUpdates()
{
    ExigeAberta();
    // An edit in progress is posted first so that it is part of the write.
    PostaSeEditando(*this);
    if (!UpdatesPending())
        return 0;
    CarregaMetadadosTabela();
    int falhas = 0;
    std::map<QString, QSqlQuery> comandos;
    // Held deletions are written before changed and inserted rows.
    for (auto& linha : m_excluidas)
        if (!AplicaLinha(*linha, comandos))
            ++falhas;
    bool atualGanhouChave = false;
    for (int r = 0; r < RecordCount(); ++r) {
        Linha& linha = *m_linhas[static_cast<std::size_t>(r)];
        if (linha.estado == usUnmodified)
            continue;
        const bool nova = linha.estado == usInserted;
        if (!AplicaLinha(linha, comandos)) {
            ++falhas;
            continue;
        }
        if (nova) {
            // Records whether the current row, which owns the loaded details, was inserted
            // successfully.
            atualGanhouChave = atualGanhouChave || r == m_atual;
            // An inserted row may have gained a generated key, so grids are told to redraw it.
            Emite([this, r] { Q_EMIT RowUpdated(r); });
        }
    }
    // The loaded details belong to the current row: a new master row hands
    // them its generated key.
    if (atualGanhouChave)
        for (const auto& detalhe : m_detalhes)
            if (detalhe)
                detalhe->AdotaChaveDoMestre();
    return falhas;
}

int TZfQuery::ApplyUpdatesComDetalhes()
{
    int falhas = ApplyUpdates();
    // Iterates a copy, so changes to m_detalhes during a detail's apply do not disturb the loop.
    const std::vector<QPointer<TZfQuery>> detalhes = m_detalhes;
    for (const auto& detalhe : detalhes)
        if (detalhe && detalhe->Active())
            falhas += detalhe->ApplyUpdatesComDetalhes();
    return falhas;
}

void TZfQuery::CommitUpdates()
{
    if (!Active())
        return;
    for (auto& linha : m_linhas) {
        // The row still in insert mode is left alone because it is not posted yet.
        if (m_estado == dsInsert &&
            linha.get() == m_linhas[static_cast<std::size_t>(m_atual)].get())
            continue;
        linha->estado = usUnmodified;
        linha->originais.clear();
        linha->erro.clear();
    }
    // Held deletions are discarded, so they can no longer be restored.
    m_excluidas.clear();
    // A master follow deferred while changes were held can run now.
    SegueMestreSePendente();
}

void TZfQuery::CancelUpdates()
{
    if (!Active())
        return;
    if (m_estado == dsEdit || m_estado == dsInsert)
        Cancel();
    // Walks backwards so that erasing inserted rows keeps the lower indices valid.
    for (int r = RecordCount() - 1; r >= 0; --r) {
        Linha& linha = *m_linhas[static_cast<std::size_t>(r)];
        if (linha.estado == usInserted) {
            m_linhas.erase(m_linhas.begin() + r);
            continue;
        }
        if (linha.estado == usModified)
            m_armazem.Restaura(linha.registro, linha.originais);
        linha.originais.clear();
        linha.estado = usUnmodified;
        linha.erro.clear();
    }
    // Deleted rows return in reverse order of deletion, each at its remembered position clamped to
    // the count; e.g. from A B C D, deleting C (position 2) and then D (position 2) leaves A B,
    // and restoring D then C at 2 gives A B C D.
    for (auto it = m_excluidas.rbegin(); it != m_excluidas.rend(); ++it) {
        Linha& linha = **it;
        // Only rows edited before their deletion have saved values to restore.
        if (!linha.originais.empty())
            m_armazem.Restaura(linha.registro, linha.originais);
        linha.originais.clear();
        linha.estado = usUnmodified;
        linha.erro.clear();
        const int posicao = std::clamp(linha.posicaoExcluida, 0, RecordCount());
        m_linhas.insert(m_linhas.begin() + posicao, std::move(*it));
    }
    m_excluidas.clear();
    // The current row is clamped into the new range, or set to -1 when no row remains.
    m_atual = m_linhas.empty() ? -1 : std::clamp(m_atual, 0, RecordCount() - 1);
    for (int r = 0; r < RecordCount(); ++r)
        CalculaLinha(r);
    Emite([this] {
        Q_EMIT DataSetChanged();
        Q_EMIT AfterScroll();
    });
    // A deferred master follow reopens the details; otherwise the details are told that the
    // current row's values may differ.
    if (m_seguirMestrePendente)
        SegueMestreSePendente();
    else
        NotificaDetalhes();
}

void TZfQuery::RevertRecord()
{
    if (!Active())
        return;
    // A row not yet posted simply leaves.
    if (m_estado == dsInsert) {
        Cancel();
        return;
    }
    // An edit in progress is cancelled first, and then the row's held change is undone as well.
    if (m_estado == dsEdit)
        Cancel();
    if (m_atual < 0)
        return;
    Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    if (linha.estado == usInserted) {
        // A held inserted row has no saved values, so reverting it removes the row.
        RemoveLinha(m_atual);
        return;
    }
    if (linha.estado == usModified)
        m_armazem.Restaura(linha.registro, linha.originais);
    linha.originais.clear();
    linha.estado = usUnmodified;
    linha.erro.clear();
    CalculaLinha(m_atual);
    Emite([this] { Q_EMIT RowUpdated(m_atual); });
}
