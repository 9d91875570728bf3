#pragma once

#include <QString>

#include <memory>
#include <vector>

class TZfQuery;

// An ordered list of queries, not owning them.
class TZfQueryList
{
public:
    void Add(TZfQuery* query) { m_itens.push_back(query); }
    void AddChild(TZfQuery* query) { m_itens.push_back(query); }
    void Insert(int indice, TZfQuery* query);
    void Delete(int indice);
    int IndexOf(const TZfQuery* query) const;
    TZfQuery* Items(int indice) const { return m_itens.at(static_cast<std::size_t>(indice)); }
    int Count() const { return static_cast<int>(m_itens.size()); }

private:
    std::vector<TZfQuery*> m_itens;
};

// The branches: chains of dependent queries, each master before its details.
class TZfQueryBranchList
{
public:
    TZfQueryList& AddBranch();
    void Clear() { m_ramos.clear(); }
    TZfQueryList& Branch(int indice) const { return *m_ramos.at(static_cast<std::size_t>(indice)); }
    int Count() const { return static_cast<int>(m_ramos.size()); }

private:
    std::vector<std::unique_ptr<TZfQueryList>> m_ramos;
};

// Whole-screen operations over the form query and the updatable queries of
// its data module (the form query's parent), arranged in branches that follow
// the master-detail links. The queries are neither owned nor released.
class TZfQueryManager
{
public:
    explicit TZfQueryManager(TZfQuery* formQuery);

    TZfQuery* FormQuery() const { return m_formQuery; }
    const TZfQueryBranchList& Branches() const { return m_branches; }
    const TZfQueryList& Querys() const { return m_querys; }
    // True when the branch's root has the form query as master.
    bool BranchAttached(int indice) const;

    void OpenQuerys();
    void CloseQuerys();
    void OpenEmptyQuerys();
    void InsertAndClearFieldsQuerys();
    void InserTZfQuerys();
    void ClearFieldsQuerys();
    void EmptyDataSetQuerys();
    void PostQuerys();
    // Stops with a silent abort (EZfAbort, after the query's message) at the
    // first query missing a required value.
    void ValidateFieldsQuerys();
    void ValidateFieldsQuery(TZfQuery& query);
    // Raises the first failing row's message; the changes stay held.
    void ApplyUpdates();
    void ShowQueryErrors();
    void CommitUpdates();
    void CancelUpdates();
    void RevertRecordQuerys();
    void RefreshQuerys(bool UseSQLDesign);
    void RefreshBranchs(bool UseSQLDesign);
    void UpdateKeys(const QString& AKeyField = QString(), const QString& AKeyValue = QString());
    void SetKeyQuery(TZfQuery& query, const QString& AKey);
    QString GeneratorKeyQuery(TZfQuery& query);
    bool LocateQuery(const TZfQuery* query) const;
    void EditFieldQuery(TZfQuery& query, const QString& AFieldName, const QString& AFieldValue);
    void ExcludeLogicallyQuerys();
    void ReactivateLogicallyQuerys();

    void MountSQLQuerys(const QString& paCodUsuario, bool paRestrictChilds);
    void AddFieldSQLQuerys(const QString& paFieldName, const QString& paFieldValue);
    void ReplaceSQLQuerys(const QString& paOld, const QString& paNew);
    QString getMasterKeyDetails(TZfQuery& master) const;
    QString ListaTabelas() const;
    TZfQuery* geTZfQueryByName(const QString& nome) const;

private:
    void ArrangeBranches();
    TZfQueryList* BranchOf(TZfQuery* query);
    void ApplyQuery(TZfQuery& query);
    void ShowErrorsOf(TZfQuery& query);
    void MarkLogically(const QString& valor);
    QString QueryCondition(TZfQuery& query) const;
    template <typename F> void FormThenBranchesForward(F&& f);
    template <typename F> void FormThenBranchesBackward(F&& f);

    TZfQueryList m_querys;
    TZfQuery* m_formQuery;
    TZfQueryBranchList m_branches;
};
