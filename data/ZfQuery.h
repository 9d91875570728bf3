#pragma once

#include "data/DMPrincipal.h"
#include "data/ZfArmazemLinhas.h"
#include "data/ZfField.h"
#include "data/ZfSQLTexto.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};
enum TUpdateStatus
{
    usUnmodified,
    usModified,
    usInserted,
    usDeleted
};
enum TLocateOption
{
    loCaseInsensitive = 1,
    loPartialKey = 2
};
using TLocateOptions = int;

// Configuration of one column of a query (label, key, required...).
struct TZfItem
{
    QString Campo;
    bool Chave = false;
    bool AutoIncremento = false;
    bool Requerido = false;
    QString Rotulo;
    bool Visivel = true;
    bool ParticipaInsert = true;
    bool ParticipaUpdate = true;
    QString ValorPadrao;

    const QString& DisplayName() const { return Campo; }
};

// The ordered column configuration of a query, owned by it.
class TZfQueryItens
{
public:
    TZfItem& Add(const TZfItem& item = TZfItem());
    TZfItem& Insert(int indice, const TZfItem& item = TZfItem());
    TZfItem& GetItem(int indice) { return m_itens.at(static_cast<std::size_t>(indice)); }
    const TZfItem& GetItem(int indice) const
    {
        return m_itens.at(static_cast<std::size_t>(indice));
    }
    void SetItem(int indice, const TZfItem& item) { GetItem(indice) = item; }
    int Count() const { return static_cast<int>(m_itens.size()); }
    // First item whose Campo equals the name without regard to case, or null.
    TZfItem* GetItemByName(const QString& nome);
    const TZfItem* GetItemByName(const QString& nome) const;
    void Clear() { m_itens.clear(); }

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    std::vector<TZfItem> m_itens;
};

// A named parameter ":NAME" of the SQL text; always bound, never spliced.
class TZfParam
{
public:
    explicit TZfParam(QString nome) : m_nome(std::move(nome)) {}
    const QString& Name() const { return m_nome; }
    const QVariant& Value() const { return m_valor; }
    void SetValue(const QVariant& valor) { m_valor = valor; }
    QString AsString() const { return m_valor.toString(); }
    void SetAsString(const QString& valor) { m_valor = valor; }
    void SetAsInteger(int valor) { m_valor = valor; }
    void Clear() { m_valor = QVariant(); }
    bool IsNull() const { return m_valor.isNull(); }

private:
    QString m_nome;
    QVariant m_valor;
};

// What the query needs from the user interface; the form layer installs its
// implementation with DefineInterfaceQuery. The default one writes messages
// to standard error, finds no controls and opens no dialogs.
class TZfQueryUi
{
public:
    virtual ~TZfQueryUi() = default;
    // Message box with the error icon.
    virtual void MostraErro(const QString& titulo, const QString& texto) = 0;
    // The input control bound to the query's column on the edit screen
    // (screen named by Formulario, else the one owning the data module).
    virtual QObject* ComponenteCampo(TZfQuery& query, const QString& campo) = 0;
    // Brings the control's tab pages into view and focuses it.
    virtual void FocaComponente(QObject* controle) = 0;
    // Creates the dialog of class "T" + nome, calls aposCriar, disables its
    // "AcInserirNovo" when insertion is not permitted, shows it modally,
    // releases it and gives the focus back; returns the modal result
    // (1 OK, 2 cancel, 4 retry). Unknown names throw EZfErro.
    virtual int ExecutaFormulario(TZfQuery& query, const QString& nome, bool permissaoInserir,
                                  const std::function<void()>& aposCriar) = 0;
};

void DefineInterfaceQuery(std::unique_ptr<TZfQueryUi> interface);
TZfQueryUi& InterfaceQuery();

// SQL dataset on the program's connection (DMPrincipal->ConGeral()).
//
// Open runs the SQL with its parameters bound and keeps every row in memory.
// With CachedUpdates (the default) posted inserts, changes and deletions are
// held with their old values until ApplyUpdates writes them to TableName by
// key, inside the caller's transaction; they stay held (and can be applied
// again) until CommitUpdates or CancelUpdates. Without CachedUpdates each
// Post and Delete writes its row at once.
//
// A detail (MasterSource set) takes the parameters named in MasterFields from
// the master's current row and reopens when the master's current row changes,
// unless it holds changes not yet committed: those are never dropped.
// Deleting a master row deletes the loaded rows of its details.
//
// Errors are EZfErro with a Portuguese message; database failures carry the
// database's own text.
class TZfQuery : public QObject
{
    Q_OBJECT

public:
    explicit TZfQuery(QObject* owner = nullptr);
    ~TZfQuery() override;

    // --- SQL and parameters
    const QString& SQL() const { return m_sql; }
    // Parameters are parsed from the text; values of parameters that keep
    // their name are kept. A different text closes an open query.
    void SetSQL(const QString& sql);
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    TZfParam& Params(int indice) { return *m_params.at(static_cast<std::size_t>(indice)); }
    TZfParam* FindParam(const QString& nome);
    TZfParam& ParamByName(const QString& nome);

    TZfQuery* MasterSource() const { return m_mestre; }
    void SetMasterSource(TZfQuery* mestre);
    // Master columns, ";"-separated, whose values go to the parameters of the same name.
    const QString& MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString& campos) { m_masterFields = campos; }
    // Order of the rows (";"-separated columns); for a detail, the detail
    // columns matching MasterFields position by position.
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& campos);
    const std::vector<QPointer<TZfQuery>>& Detalhes() const { return m_detalhes; }

    // --- Opening
    void Open();
    void Close();
    bool Active() const { return m_estado != dsInactive; }
    void SetActive(bool ativo) { ativo ? Open() : Close(); }
    TDataSetState State() const { return m_estado; }
    // Call once the SQL and configuration are set up: SQLDesign takes the SQL
    // and, with UpdateData, table and alias names are fixed.
    void Loaded();
    QSqlDatabase Connection() const;

    // --- Fields
    int FieldCount() const { return static_cast<int>(m_campos.size()); }
    TZfField& Fields(int indice) { return *m_campos.at(static_cast<std::size_t>(indice)); }
    const TZfField& Fields(int indice) const
    {
        return *m_campos.at(static_cast<std::size_t>(indice));
    }
    TZfField* FindField(const QString& nome) const;
    // Throws EZfErro "Campo NOME não encontrado" when absent.
    TZfField& FieldByName(const QString& nome) const;
    // Persistent fields declared before opening keep their settings across
    // reopenings; data fields take their type from the result.
    TZfField& DefineCampo(const QString& nome);
    TZfField& AddCalculatedField(const QString& nome, TZfFieldType tipo, int tamanho = 0);
    TZfField& AddLookupField(const QString& nome, TZfQuery& lookup, const QString& keyFields,
                             const QString& lookupKeyFields, const QString& lookupResultField);
    std::function<void(TZfQuery&)> OnCalcFields;
    // Works out the calculated fields of every row again, when what they read
    // elsewhere changed, and tells the grids.
    void RecalculaCampos();

    // --- Navigation
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // 1-based number of the current row; 0 when there is none.
    int RecNo() const { return m_atual + 1; }
    void SetRecNo(int recNo);
    int RecordCount() const { return static_cast<int>(m_linhas.size()); }
    bool IsEmpty() const { return m_linhas.empty(); }
    // Fields ";"-separated; several values as a QVariantList.
    bool Locate(const QString& campos, const QVariant& valores, TLocateOptions opcoes = 0);
    // Nested: signals (all but AfterOpen and AfterClose) and detail following
    // resume when the count is back to 0.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_controlesDesligados > 0; }

    // --- Editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Puts the current row in edit when browsing (what data-aware controls do).
    void EditaSeNecessario();
    // Sets every field of the current row to null (in edit or insert).
    void ClearFields();
    // Drops every row from memory without logging a change.
    void EmptyDataSet();
    std::function<void(TZfQuery&)> OnNewRecord;
    std::function<void(TZfQuery&)> BeforePost;
    std::function<void(TZfQuery&)> AfterPost;
    std::function<void(TZfQuery&)> BeforeDelete;

    // --- Cached updates
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool ligado) { m_cachedUpdates = ligado; }
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;
    // Writes every held change; a failing row keeps its change and the
    // database's message (RowError) and the others go on. Returns the number
    // of failed rows; nothing is dropped from memory.
    int ApplyUpdates();
    // The changes were committed: they become the rows' saved values.
    void CommitUpdates();
    // Drops every held change: rows go back to their saved values.
    void CancelUpdates();
    // The current row goes back to its saved values (an inserted one leaves).
    void RevertRecord();
    QString RowError() const;
    // Messages of the rows that failed in the last ApplyUpdates, in row order
    // (changed rows first, deletions after).
    QStringList ErrosPendentes() const;
    // Master and details in one go: this query, then its details recursively;
    // the details of a new master row take its generated key. Returns the
    // number of failed rows.
    int ApplyUpdatesComDetalhes();

    // --- Configuration of the program's queries
    TZfQueryItens ConfigItens;
    QString Formulario;
    QString SQLPesquisa;
    bool ValidaCamposRequeridos = false;
    QString TableName;
    QString AliasName;
    QString GeneratorName;
    const QString& SQLDesign() const { return m_sqlDesign; }
    void SetSQLDesign(const QString& sql) { m_sqlDesign = sql; }
    bool UpdateData() const { return m_updateData; }
    void SetUpdateData(bool valor);
    const QString& ConectorParaSubConsulta() const { return m_conector; }
    void SetConectorParaSubConsulta(const QString& conector);
    QStringList ListaSubConsultas;

    QString GetTableName() const;
    QString GetAliasName() const;
    QString GetGeneratorName() const;
    QStringList getCamposChaves() const;
    QString getCampoAutoIncremento() const;
    QStringList getCamposRequeridos() const;
    QString getRotuloCampo(const QString& paCampo) const;
    QString getFieldsKeyWithValues(const QString& paConector, bool paAddAliasName, bool paUseRotulo,
                                   const QString& paListKeyFields) const;
    QString getCamposChavesComValores(const QString& paConector, bool paAddAliasName,
                                      bool paUseRotulo) const;
    QObject* getComponenteCampo(const QString& paNomeCampo);
    bool fuValidaCamposRequeridos(bool ExibirMsg);
    bool ExecutaFormulario(bool aPermissaoInserir);
    void setValoresPadrao();
    QString getFiltrosEmSQL() const;
    QString getFiltrosPorExtenso() const;

    // --- Row storage, for grids and the field objects
    QVariant ValorNaLinha(int linha, const TZfField& campo) const;
    // The row whose data field holds valor; -1 when none holds it or valor is
    // null. An index of the column, built on first use and checked on every
    // hit, spares a scan per call: lookups of key columns (unique values) in
    // queries of many rows.
    int LinhaComValor(const TZfField& campo, const QVariant& valor) const;

Q_SIGNALS:
    void AfterOpen();
    void AfterClose();
    // The current row changed (scroll, insert, delete...).
    void AfterScroll();
    void FieldChanged(TZfField* campo);
    void StateChanged(TDataSetState estado);
    // Many rows changed at once (open, close, cancel of all changes...).
    void DataSetChanged();
    void RowInserted(int linha);
    void RowRemoved(int linha);
    void RowUpdated(int linha);

private:
    struct Linha;
    friend class TZfField;

    void SetState(TDataSetState estado);
    void ExigeAberta() const;
    void ExigeEdicao() const;
    void MoveParaLinha(int linha);
    void LinhaMudou();
    void NotificaDetalhes();
    void SegueMestre();
    void CarregaParametrosDoMestre();
    std::vector<QVariant> ValoresDosParametros() const;
    void CriaCampos(const class QSqlRecord& registro);
    void AplicaConfiguracaoAposAbrir();
    void CalculaLinha(int linha);
    void OrdenaLinhas();
    int PosicaoOrdenada(const Linha& linha) const;
    std::vector<int> ColunasDoIndice() const;
    bool EmOrdem(int linha) const;
    void ExcluiDetalhesCarregados();
    void RemoveLinha(int linha);
    void GravaValor(TZfField& campo, const QVariant& valor);
    QVariant ValorAnterior(const TZfField& campo) const;
    void SegueMestreSePendente();
    int IndiceCampoPorNome(const QString& nome) const;
    bool AplicaLinha(Linha& linha, std::map<QString, class QSqlQuery>& comandos);
    void CarregaMetadadosTabela();
    void AdotaChaveDoMestre();
    void Emite(const std::function<void()>& sinal);

    QString m_sql;
    QString m_sqlDesign;
    std::vector<std::unique_ptr<TZfParam>> m_params;
    QPointer<TZfQuery> m_mestre;
    QString m_masterFields;
    QString m_indexFieldNames;
    std::vector<QPointer<TZfQuery>> m_detalhes;

    std::vector<std::unique_ptr<TZfField>> m_campos;
    int m_colunasDados = 0;
    int m_colunasTotal = 0;

    TZfArmazemLinhas m_armazem;
    std::vector<std::unique_ptr<Linha>> m_linhas;
    std::vector<std::unique_ptr<Linha>> m_excluidas;
    int m_atual = -1;
    bool m_eof = true;
    bool m_bof = true;
    TDataSetState m_estado = dsInactive;
    std::vector<QVariant> m_antesDaEdicao;
    int m_linhaAntesDaInsercao = -1;
    int m_controlesDesligados = 0;
    bool m_seguirMestrePendente = false;
    bool m_calculando = false;
    bool m_cachedUpdates = true;
    bool m_updateData = false;
    QString m_conector = QStringLiteral("AND");

    struct MetadadosTabela;
    std::unique_ptr<MetadadosTabela> m_metadados;
    struct IndiceValores;
    mutable std::map<const TZfField*, IndiceValores> m_indices;
};

// --- Dataset helpers

// A remembered row: its key values when the query has a key, else its number.
struct TZfPosicao
{
    QStringList Campos;
    QVariantList Valores;
    int RecNo = 0;
};

TZfPosicao SalvaPosicao(TZfQuery& query);
void RestauraPosicao(TZfQuery& query, const TZfPosicao& posicao);
void ReabreQuery(TZfQuery& query);
void PostaSeEditando(TZfQuery& query);
// Writes the held changes; raises the first failing row's message (the
// changes stay held so that the caller can roll back and try again).
void AplicaAtualizacoes(TZfQuery& query);
// Appends one condition term for the field's current value.
QString MontaCondicaoCampo(const TZfField& campo, const QString& texto, QString operador,
                           const QString& conector, TDriverSQL tipoBanco,
                           const QString& nome = QString());
