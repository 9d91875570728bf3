/*
 * Coordinates the queries of one form. The manager collects its parent's TZfQuery children that
 * have UpdateData set, and ArrangeBranches groups every one except the form query into branches
 * ordered master before detail. Bulk operations visit the form query first and then the branches:
 * forward, with masters first, for opening, inserting, refreshing and committing, or backward,
 * with details first, for posting, cancelling and reverting. ApplyUpdates applies each branch
 * query with its master link detached. UpdateKeys writes the form query's key into its direct
 * details. Several steps switch off controls and calculated fields and restore the cursor position
 * around the work.
 */
#include "data/ZfControllerQuery.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "data/ZfSQLTexto.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

// True while the current row is being edited or inserted.
bool Editando(const TZfQuery& query)
{
    return query.State() == dsEdit || query.State() == dsInsert;
}

// Display updates off, calculated fields off and, when asked, the master link
// off for the time of one operation; everything comes back on destruction.
class QuerySuspensa
{
public:
    // Only re-enables controls it disabled itself, so when controls are already off, the state an
    // outer caller set is left alone.
    QuerySuspensa(TZfQuery& query, bool soltaDoMestre)
        : m_query(query), m_desligou(!query.ControlsDisabled()), m_calculo(query.OnCalcFields),
          m_mestre(query.MasterSource()), m_soltou(soltaDoMestre)
    {
        if (m_desligou)
            query.DisableControls();
        query.OnCalcFields = nullptr;
        if (m_soltou)
            query.SetMasterSource(nullptr);
    }
    ~QuerySuspensa()
    {
        // Undone in the reverse order of the constructor: master link, then calculation handler,
        // then controls.
        if (m_soltou)
            m_query.SetMasterSource(m_mestre);
        m_query.OnCalcFields = m_calculo;
        if (m_desligou)
            m_query.EnableControls();
    }
    QuerySuspensa(const QuerySuspensa&) = delete;
    QuerySuspensa& operator=(const QuerySuspensa&) = delete;

private:
    TZfQuery& m_query;
    bool m_desligou;
    std::function<void(TZfQuery&)> m_calculo;
    TZfQuery* m_mestre;
    bool m_soltou;
};

// Reopens the query, optionally on its design SQL, and puts the cursor back where it was. On a
// failed open it restores the position and then rethrows.
void Atualiza(TZfQuery& query, bool useSQLDesign)
{
    const TZfPosicao posicao = SalvaPosicao(query);
    try {
        query.Close();
        if (useSQLDesign)
            query.SetSQL(query.SQLDesign());
        query.Open();
    } catch (...) {
        RestauraPosicao(query, posicao);
        throw;
    }
    RestauraPosicao(query, posicao);
}

} // namespace

// --- Lists

void TZfQueryList::Insert(int indice, TZfQuery* query)
{
    // The index is clamped: -3 inserts at the front, and an index past the end appends.
    const int posicao = std::clamp(indice, 0, Count());
    m_itens.insert(m_itens.begin() + posicao, query);
}

void TZfQueryList::Delete(int indice)
{
    // An out-of-range index is ignored.
    if (indice < 0 || indice >= Count())
        return;
    m_itens.erase(m_itens.begin() + indice);
}

// Compares pointers; -1 when the query is absent.
int TZfQueryList::IndexOf(const TZfQuery* query) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_itens[static_cast<std::size_t>(i)] == query)
            return i;
    return -1;
}

TZfQueryList& TZfQueryBranchList::AddBranch()
{
    // Held by unique_ptr, so the returned reference stays valid when more branches are added.
    m_ramos.push_back(std::make_unique<TZfQueryList>());
    return *m_ramos.back();
}

// --- Manager

TZfQueryManager::TZfQueryManager(TZfQuery* formQuery) : m_formQuery(formQuery)
{
    // Only objects sharing the form query's parent are collected; with no form query or no parent,
    // no query is managed.
    if (formQuery && formQuery->parent()) {
        for (QObject* filho : formQuery->parent()->children())
            if (auto* query = qobject_cast<TZfQuery*>(filho); query && query->UpdateData())
                m_querys.Add(query);
    }
    ArrangeBranches();
}

// The branch that holds the query or, failing that, the nearest master up its chain; nullptr when
// no ancestor is in any branch.
TZfQueryList* TZfQueryManager::BranchOf(TZfQuery* query)
{
    for (int i = 0; i < m_branches.Count(); ++i)
        if (m_branches.Branch(i).IndexOf(query) >= 0)
            return &m_branches.Branch(i);
    return query->MasterSource() ? BranchOf(query->MasterSource()) : nullptr;
}

// Example: A is a detail of the form query, B of A and C of B. If C is met first, no branch holds
// C, B or A, so a new branch gets A, B and then C. When A and B are met later, they are already
// present.
void TZfQueryManager::ArrangeBranches()
{
    m_branches.Clear();
    for (int i = 0; i < m_querys.Count(); ++i) {
        TZfQuery* query = m_querys.Items(i);
        if (query == m_formQuery)
            continue;
        TZfQueryList* ramo = BranchOf(query);
        if (!ramo)
            ramo = &m_branches.AddBranch();
        std::vector<TZfQuery*> mestres;
        // The climb stops at the form query or at a master already in the branch.
        for (TZfQuery* mestre = query->MasterSource();
             mestre && mestre != m_formQuery && ramo->IndexOf(mestre) < 0;
             mestre = mestre->MasterSource())
            mestres.insert(mestres.begin(), mestre);
        for (TZfQuery* mestre : mestres)
            ramo->Add(mestre);
        if (ramo->IndexOf(query) < 0)
            ramo->Add(query);
    }
}

// True when the branch's first query is a direct detail of the form query.
bool TZfQueryManager::BranchAttached(int indice) const
{
    const TZfQueryList& ramo = m_branches.Branch(indice);
    return ramo.Count() > 0 && m_formQuery && ramo.Items(0)->MasterSource() == m_formQuery;
}

template <typename F> void TZfQueryManager::FormThenBranchesForward(F&& f)
{
    if (m_formQuery)
        f(*m_formQuery);
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = 0; i < m_branches.Branch(b).Count(); ++i)
            f(*m_branches.Branch(b).Items(i));
}

// The form query still comes first; each branch is then visited from its last query to its first.
template <typename F> void TZfQueryManager::FormThenBranchesBackward(F&& f)
{
    if (m_formQuery)
        f(*m_formQuery);
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i)
            f(*m_branches.Branch(b).Items(i));
}

void TZfQueryManager::OpenQuerys()
{
    FormThenBranchesForward([](TZfQuery& q) { q.Open(); });
}

// Details close before their masters, and the form query closes last.
void TZfQueryManager::CloseQuerys()
{
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i)
            m_branches.Branch(b).Items(i)->Close();
    if (m_formQuery)
        m_formQuery->Close();
}

// Every query is reopened on its design SQL with 1=2 added, so it returns no rows but keeps its
// fields. Earlier search text and subqueries are dropped.
void TZfQueryManager::OpenEmptyQuerys()
{
    FormThenBranchesForward([](TZfQuery& q) {
        q.ListaSubConsultas.clear();
        q.SQLPesquisa.clear();
        q.Close();
        q.SetSQL(
            AdicionaCondicaoSQL(q.SQLDesign(), QStringLiteral("1=2"), true, QStringLiteral("AND")));
        q.Open();
    });
}

// An edit in progress is cancelled before the new row is inserted.
void TZfQueryManager::InsertAndClearFieldsQuerys()
{
    FormThenBranchesForward([](TZfQuery& q) {
        if (Editando(q))
            q.Cancel();
        q.Insert();
        q.ClearFields();
    });
}

void TZfQueryManager::InserTZfQuerys()
{
    FormThenBranchesForward([](TZfQuery& q) {
        if (Editando(q))
            q.Cancel();
        q.Insert();
    });
}

// Fields are cleared only on a row being edited or inserted.
void TZfQueryManager::ClearFieldsQuerys()
{
    FormThenBranchesBackward([](TZfQuery& q) {
        if (q.Active() && Editando(q))
            q.ClearFields();
    });
}

// The form query is emptied in place; each branch query is first reopened on its design SQL and
// then emptied.
void TZfQueryManager::EmptyDataSetQuerys()
{
    if (m_formQuery && m_formQuery->Active())
        m_formQuery->EmptyDataSet();
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i) {
            TZfQuery& q = *m_branches.Branch(b).Items(i);
            q.Close();
            q.SetSQL(q.SQLDesign());
            q.Open();
            q.EmptyDataSet();
        }
}

// Within each branch, details are posted before masters, but the form query is posted before all
// of them.
void TZfQueryManager::PostQuerys()
{
    FormThenBranchesBackward([](TZfQuery& q) { PostaSeEditando(q); });
}

void TZfQueryManager::ValidateFieldsQuery(TZfQuery& query)
{
    if (!query.fuValidaCamposRequeridos(true))
        throw EZfAbort();
}

// Details are checked before masters and the form query last; the first query that fails stops the
// loop with EZfAbort.
void TZfQueryManager::ValidateFieldsQuerys()
{
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i)
            ValidateFieldsQuery(*m_branches.Branch(b).Items(i));
    if (m_formQuery)
        ValidateFieldsQuery(*m_formQuery);
}

// Inactive queries are skipped.
void TZfQueryManager::ApplyQuery(TZfQuery& query)
{
    if (!query.Active())
        return;
    // Any failed row stops the save, whichever row it is; the changes stay
    // held so that the caller rolls back and the user can correct them.
    if (query.ApplyUpdates() > 0)
        ShowErrorsOf(query);
}

// Only the first pending error becomes the exception's message.
void TZfQueryManager::ShowErrorsOf(TZfQuery& query)
{
    const QStringList erros = query.ErrosPendentes();
    if (!erros.isEmpty())
        throw EZfErro(erros.first());
}

void TZfQueryManager::ApplyUpdates()
{
    if (m_formQuery)
        ApplyQuery(*m_formQuery);
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = 0; i < m_branches.Branch(b).Count(); ++i) {
            TZfQuery& q = *m_branches.Branch(b).Items(i);
            // The master link is detached for the apply and restored when suspensa leaves scope,
            // also on a throw.
            const QuerySuspensa suspensa(q, true);
            ApplyQuery(q);
        }
}

void TZfQueryManager::ShowQueryErrors()
{
    FormThenBranchesForward([this](TZfQuery& q) { ShowErrorsOf(q); });
}

void TZfQueryManager::CommitUpdates()
{
    FormThenBranchesForward([](TZfQuery& q) { q.CommitUpdates(); });
}

void TZfQueryManager::CancelUpdates()
{
    FormThenBranchesBackward([](TZfQuery& q) {
        if (q.Active())
            q.CancelUpdates();
    });
}

// A row being inserted is cancelled; otherwise RevertRecord is called on active queries.
void TZfQueryManager::RevertRecordQuerys()
{
    FormThenBranchesBackward([](TZfQuery& q) {
        if (q.State() == dsInsert)
            q.Cancel();
        else if (q.Active())
            q.RevertRecord();
    });
}

void TZfQueryManager::RefreshQuerys(bool UseSQLDesign)
{
    FormThenBranchesForward([UseSQLDesign](TZfQuery& q) { Atualiza(q, UseSQLDesign); });
}

// Only branches headed by a direct detail of the form query are reopened, masters first.
void TZfQueryManager::RefreshBranchs(bool UseSQLDesign)
{
    for (int b = 0; b < m_branches.Count(); ++b)
        if (BranchAttached(b))
            for (int i = 0; i < m_branches.Branch(b).Count(); ++i)
                Atualiza(*m_branches.Branch(b).Items(i), UseSQLDesign);
}

void TZfQueryManager::UpdateKeys(const QString& AKeyField, const QString& AKeyValue)
{
    if (!m_formQuery)
        return;
    TZfQuery& form = *m_formQuery;
    // The key field defaults to the form query's auto-increment column; when neither is given,
    // nothing is done.
    const QString K = AKeyField.isEmpty() ? form.getCampoAutoIncremento() : AKeyField;
    if (K.isEmpty())
        return;
    TZfField* campoChave = form.FindField(K);
    // Without an explicit value, the key field's current text is used.
    QString V = AKeyValue.isEmpty() && campoChave ? campoChave->AsString() : AKeyValue;
    const int N = campoChave ? campoChave->Size() : 0;
    // Z is zeros of the field's size, for example "00000" for size 5; semChave treats empty, "0"
    // and Z alike as no key.
    const QString Z = N > 0 ? QString(N, QLatin1Char('0')) : QStringLiteral("0");
    const auto semChave = [&](const QString& t) {
        return t.isEmpty() || t == QLatin1String("0") || t == Z;
    };
    // With no key yet, a new one is read from the form query's generator after fuCriaGerador is
    // called with its name and the field size.
    if (semChave(V)) {
        fuCriaGerador(form.GetGeneratorName(), N);
        V = GeneratorKeyQuery(form);
    }

    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i) {
            TZfQuery& q = *m_branches.Branch(b).Items(i);
            const QStringList mestres = ListaCampos(q.MasterFields());
            const QStringList indices = ListaCampos(q.IndexFieldNames());
            // Only the form query's own details carry its key: a detail of a
            // detail links to its master's key, whatever that column is named.
            if (mestres.isEmpty() || indices.isEmpty() || !q.Active() || q.MasterSource() != &form)
                continue;
            // pos is K's position among the master fields, and the last match wins. The index
            // field at that same position is the detail column written: with K second among the
            // master fields, the second index field is used.
            int pos = -1;
            for (int m = 0; m < mestres.size(); ++m)
                if (mestres.at(m).compare(K, Qt::CaseInsensitive) == 0)
                    pos = m;
            if (pos < 0 || pos >= indices.size())
                continue;
            TZfField* D = q.FindField(indices.at(pos));
            if (!D)
                continue;

            // A pending edit is posted before the link settings change.
            PostaSeEditando(q);
            const QString masterFields = q.MasterFields();
            const QString indexFieldNames = q.IndexFieldNames();
            const QuerySuspensa suspensa(q, true);
            // The link fields are cleared and the index set to the auto-increment column for the
            // walk; both are restored afterwards, on success and on a throw.
            q.SetMasterFields(QString());
            q.SetIndexFieldNames(q.getCampoAutoIncremento());
            try {
                q.First();
                // The step limit, twice the row count plus one, bounds the walk; 3 rows allow at
                // most 7 steps.
                for (int passos = 0; !q.Eof() && passos <= 2 * q.RecordCount() + 1; ++passos) {
                    const int R = q.RecNo();
                    const QString T = D->AsString();
                    // A row is rewritten when its key is missing or, when AKeyValue is given,
                    // differs from it.
                    if (semChave(T) || (!AKeyValue.isEmpty() && T != AKeyValue)) {
                        q.Edit();
                        D->SetAsString(V);
                        q.Post();
                    }
                    // If Post moved the cursor, it goes back to row R instead of advancing, and
                    // row R is examined again on the next step.
                    if (q.RecNo() == R)
                        q.Next();
                    else
                        q.SetRecNo(R);
                }
            } catch (...) {
                q.SetMasterFields(masterFields);
                q.SetIndexFieldNames(indexFieldNames);
                throw;
            }
            q.SetMasterFields(masterFields);
            q.SetIndexFieldNames(indexFieldNames);
        }

    // The form query's own key field gets V last, entering edit if needed.
    if (campoChave) {
        form.EditaSeNecessario();
        campoChave->SetAsString(V);
    }
}

// Left-pads with zeros to the field size, so "7" in a size-5 field becomes "00007"; a longer key
// is not cut.
void TZfQueryManager::SetKeyQuery(TZfQuery& query, const QString& AKey)
{
    const QString coluna = query.getCampoAutoIncremento();
    TZfField* campo = coluna.isEmpty() ? nullptr : query.FindField(coluna);
    if (!campo)
        return;
    query.EditaSeNecessario();
    campo->SetAsString(AKey.rightJustified(campo->Size(), QLatin1Char('0')));
}

QString TZfQueryManager::GeneratorKeyQuery(TZfQuery& query)
{
    return fuProximoValorGerador(query.GetGeneratorName());
}

// Only branches are searched; the form query is never placed in a branch, so it yields false.
bool TZfQueryManager::LocateQuery(const TZfQuery* query) const
{
    for (int b = 0; b < m_branches.Count(); ++b)
        if (m_branches.Branch(b).IndexOf(query) >= 0)
            return true;
    return false;
}

// A missing field is ignored.
void TZfQueryManager::EditFieldQuery(TZfQuery& query, const QString& AFieldName,
                                     const QString& AFieldValue)
{
    TZfField* campo = query.FindField(AFieldName);
    if (!campo)
        return;
    query.EditaSeNecessario();
    campo->SetAsString(AFieldValue);
}

// Writes valor into the EXC field of every row of each query in attached branches, and then into
// the form query's current row. The form query is left being edited, not posted.
void TZfQueryManager::MarkLogically(const QString& valor)
{
    for (int b = 0; b < m_branches.Count(); ++b) {
        if (!BranchAttached(b))
            continue;
        for (int i = 0; i < m_branches.Branch(b).Count(); ++i) {
            TZfQuery& q = *m_branches.Branch(b).Items(i);
            TZfField* exc = q.Active() ? q.FindField(QStringLiteral("EXC")) : nullptr;
            if (!exc)
                continue;
            // Back to the row the walk started from, so that its details
            // (the rows they hold) stay loaded.
            const TZfPosicao posicao = SalvaPosicao(q);
            try {
                // Controls and calculated fields are off during the walk; the master link stays
                // attached.
                const QuerySuspensa suspensa(q, false);
                for (q.First(); !q.Eof(); q.Next()) {
                    q.Edit();
                    exc->SetAsString(valor);
                    q.Post();
                }
            } catch (...) {
                RestauraPosicao(q, posicao);
                throw;
            }
            RestauraPosicao(q, posicao);
        }
    }
    if (m_formQuery && m_formQuery->Active() && !m_formQuery->IsEmpty())
        if (TZfField* exc = m_formQuery->FindField(QStringLiteral("EXC"))) {
            m_formQuery->EditaSeNecessario();
            exc->SetAsString(valor);
        }
}

void TZfQueryManager::ExcludeLogicallyQuerys()
{
    MarkLogically(QStringLiteral("1"));
}

void TZfQueryManager::ReactivateLogicallyQuerys()
{
    MarkLogically(QStringLiteral("0"));
}

// Builds an AND condition from each data field of the current row that has text. Numbers,
// date-times and texts that fill their whole size compare with =, and shorter texts compare with
// LIKE.
QString TZfQueryManager::QueryCondition(TZfQuery& query) const
{
    if (!query.Active() || query.IsEmpty())
        return QString();
    const TDriverSQL driver = DMPrincipal ? DMPrincipal->Driver() : TDriverSQL::MYSQL;
    QString texto;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TZfField& campo = query.Fields(i);
        if (campo.FieldKind() != fkData || campo.AsString().isEmpty())
            continue;
        const bool igual = campo.IsNumeric() || campo.IsDateTime() ||
                           (campo.Size() > 0 && campo.AsString().size() >= campo.Size());
        texto =
            MontaCondicaoCampo(campo, texto, igual ? QStringLiteral("=") : QStringLiteral("LIKE"),
                               QStringLiteral("AND"), driver);
    }
    // With no field filled, texto is empty and chop leaves it empty.
    texto.chop(5);
    return texto;
}

// Rebuilds each query's SQL from its design SQL plus its search text, its current-row condition
// and its subqueries. Branches run last to first with details before masters, so a detail's EXISTS
// subquery is already in its master's ListaSubConsultas when the master is built. The form query
// comes last.
void TZfQueryManager::MountSQLQuerys(const QString& paCodUsuario, bool paRestrictChilds)
{
    Q_UNUSED(paCodUsuario);
    Q_UNUSED(paRestrictChilds);
    const auto monta = [this](TZfQuery& q) {
        const QString condicao = QueryCondition(q);
        QString sql =
            AdicionaCondicaoSQL(q.SQLDesign(), q.SQLPesquisa, true, QStringLiteral("AND"));
        sql = AdicionaCondicaoSQL(sql, condicao, true, QStringLiteral("AND"));
        for (const QString& sub : q.ListaSubConsultas)
            sql = AdicionaCondicaoSQL(sql, sub, true, q.ConectorParaSubConsulta());
        TZfQuery* mestre = q.MasterSource();
        if (!condicao.isEmpty() && mestre) {
            // The EXISTS subquery repeats the detail's FROM and WHERE with its condition. Each
            // :field of the link becomes the master's alias or table column, so :ID_LOTE becomes
            // L.ID_LOTE when the alias is L.
            QString existe = QStringLiteral("SELECT 1 FROM ") + ExtraiFromSQL(q.SQLDesign());
            existe = AdicionaCondicaoSQL(existe, ExtraiWhereSQL(q.SQLDesign()), true,
                                         QStringLiteral("AND"));
            existe = AdicionaCondicaoSQL(existe, condicao, true, QStringLiteral("AND"));
            const QString prefixo =
                mestre->GetAliasName().isEmpty() ? mestre->GetTableName() : mestre->GetAliasName();
            for (const QString& campo : ListaCampos(q.MasterFields()))
                existe.replace(QLatin1Char(':') + campo, prefixo + QLatin1Char('.') + campo,
                               Qt::CaseInsensitive);
            mestre->ListaSubConsultas << QStringLiteral("EXISTS(") + existe + QLatin1Char(')');
        }
        q.SetSQL(sql);
    };
    for (int b = m_branches.Count() - 1; b >= 0; --b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i)
            monta(*m_branches.Branch(b).Items(i));
    if (m_formQuery)
        monta(*m_formQuery);
}

void TZfQueryManager::AddFieldSQLQuerys(const QString& paFieldName, const QString& paFieldValue)
{
    const auto adiciona = [&](TZfQuery& q) {
        // Only queries whose ConfigItens has the field get the condition, added to their current
        // SQL rather than the design SQL.
        if (!q.ConfigItens.GetItemByName(paFieldName))
            return;
        const QString alias = q.GetAliasName().isEmpty() ? q.GetTableName() : q.GetAliasName();
        // The value is quoted: it never becomes SQL text of its own.
        q.SetSQL(AdicionaCondicaoSQL(q.SQL(),
                                     alias + QLatin1Char('.') + paFieldName + QLatin1Char('=') +
                                         fuQuotedStr(paFieldValue),
                                     true, QStringLiteral("AND")));
    };
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i)
            adiciona(*m_branches.Branch(b).Items(i));
    if (m_formQuery)
        adiciona(*m_formQuery);
}

void TZfQueryManager::ReplaceSQLQuerys(const QString& paOld, const QString& paNew)
{
    const auto troca = [&](TZfQuery& q) {
        // The replacement is case-insensitive and runs on the normalised SQL text.
        q.SetSQL(NormalizaSQL(q.SQL()).replace(paOld, paNew, Qt::CaseInsensitive));
    };
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = m_branches.Branch(b).Count() - 1; i >= 0; --i)
            troca(*m_branches.Branch(b).Items(i));
    if (m_formQuery)
        troca(*m_formQuery);
}

// For branches headed by a direct detail of master, collects each detail key that is also one of
// master's keys and a field of master. Each is a quoted name=value term, without duplicates,
// joined by commas.
QString TZfQueryManager::getMasterKeyDetails(TZfQuery& master) const
{
    QStringList termos;
    const QStringList chavesMestre = master.getCamposChaves();
    for (int b = 0; b < m_branches.Count(); ++b) {
        const TZfQueryList& ramo = m_branches.Branch(b);
        if (ramo.Count() == 0 || ramo.Items(0)->MasterSource() != &master)
            continue;
        for (int i = 0; i < ramo.Count(); ++i)
            for (const QString& chave : ramo.Items(i)->getCamposChaves()) {
                TZfField* campo = master.FindField(chave);
                if (!campo || !chavesMestre.contains(chave, Qt::CaseInsensitive))
                    continue;
                const QString termo = fuQuotedStr(chave + QLatin1Char('=') +
                                                  campo->AsString().remove(QLatin1Char('\'')));
                if (!termos.contains(termo))
                    termos << termo;
            }
    }
    return termos.join(QLatin1Char(','));
}

// Quoted table names, form query first and then the branches in order; repeated tables are kept.
QString TZfQueryManager::ListaTabelas() const
{
    QStringList tabelas;
    if (m_formQuery)
        tabelas << fuQuotedStr(m_formQuery->TableName);
    for (int b = 0; b < m_branches.Count(); ++b)
        for (int i = 0; i < m_branches.Branch(b).Count(); ++i)
            tabelas << fuQuotedStr(m_branches.Branch(b).Items(i)->TableName);
    return tabelas.join(QLatin1Char(','));
}

// First case-insensitive match by object name among the queries the constructor collected; nullptr
// when none matches.
TZfQuery* TZfQueryManager::geTZfQueryByName(const QString& nome) const
{
    for (int i = 0; i < m_querys.Count(); ++i)
        if (m_querys.Items(i)->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return m_querys.Items(i);
    return nullptr;
}
