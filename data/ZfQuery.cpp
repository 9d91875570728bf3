/*
 * Holds the core of the SQL dataset: a replaceable user-interface hook with a standard-error
 * fallback, the ordered column configuration, parameter parsing from the SQL text, and opening and
 * closing. SetSQL rebuilds the parameter list from ":name" markers and keeps the values of names
 * that survive. Open binds those parameters and runs the statement through DMPrincipal. It then
 * builds the fields, copies every row into the row store, sorts and positions on the first row,
 * works out calculated fields, and notifies listeners and details. Close drops every row and held
 * change and returns to the inactive state. Most signals go through Emite, which drops them while
 * controls are disabled.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfQueryInterno.h"
#include "data/ZfSQLTexto.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

// The query itself: its SQL text and parameters, opening and closing, the
// column configuration and the user-interface hook. Its other jobs have a
// source each: ZfQueryCampos (fields and row store), ZfQueryNavegacao,
// ZfQueryEdicao (state and editing), ZfQueryAtualizacoes (cached updates),
// ZfQueryMestreDetalhe, ZfQueryConfiguracao and ZfQueryAuxiliares.

using namespace ZfQueryInterno;

namespace {

// A function-local static, so the slot exists on first use whatever the static initialisation
// order; it stays empty until DefineInterfaceQuery or InterfaceQuery fills it.
std::unique_ptr<TZfQueryUi>& InterfaceInstalada()
{
    static std::unique_ptr<TZfQueryUi> interface;
    return interface;
}

// Used until the form layer installs its own.
class TZfQueryUiTexto final : public TZfQueryUi
{
public:
    void MostraErro(const QString& titulo, const QString& texto) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
    }
    QObject* ComponenteCampo(TZfQuery&, const QString&) override { return nullptr; }
    void FocaComponente(QObject*) override {}
    int ExecutaFormulario(TZfQuery&, const QString& nome, bool,
                          const std::function<void()>&) override
    {
        // Without a form layer no dialog class is known, so every name is treated as unregistered.
        throw EZfErro(QStringLiteral("Formulário T%1 não registrado").arg(nome));
    }
};

} // namespace

void DefineInterfaceQuery(std::unique_ptr<TZfQueryUi> interface)
{
    InterfaceInstalada() = std::move(interface);
}

// Installs the text fallback lazily when nothing was installed, so the returned reference always
// refers to a live object.
TZfQueryUi& InterfaceQuery()
{
    if (!InterfaceInstalada())
        InterfaceInstalada() = std::make_unique<TZfQueryUiTexto>();
    return *InterfaceInstalada();
}

// --- Items

TZfItem& TZfQueryItens::Add(const TZfItem& item)
{
    m_itens.push_back(item);
    return m_itens.back();
}

TZfItem& TZfQueryItens::Insert(int indice, const TZfItem& item)
{
    // Negative indices insert at the front and indices past the end append; e.g. with 4 items,
    // Insert(-3) lands at 0 and Insert(10) lands at 4.
    const auto posicao =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(indice, 0)), 0, m_itens.size());
    return *m_itens.insert(m_itens.begin() + static_cast<std::ptrdiff_t>(posicao), item);
}

TZfItem* TZfQueryItens::GetItemByName(const QString& nome)
{
    for (TZfItem& item : m_itens)
        if (item.Campo.compare(nome, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

const TZfItem* TZfQueryItens::GetItemByName(const QString& nome) const
{
    // The const overload reuses the non-const search, which modifies nothing.
    return const_cast<TZfQueryItens*>(this)->GetItemByName(nome);
}

// --- Query

TZfQuery::TZfQuery(QObject* owner) : QObject(owner) {}

TZfQuery::~TZfQuery()
{
    SetMasterSource(nullptr);
}

void TZfQuery::Emite(const std::function<void()>& sinal)
{
    // While the DisableControls count is above zero the signal is dropped, not queued; AfterOpen
    // and AfterClose bypass this by being emitted directly.
    if (m_controlesDesligados == 0)
        sinal();
}

void TZfQuery::SetSQL(const QString& sql)
{
    // Rows of another statement are not kept: a new text closes the query.
    if (Active() && sql != m_sql)
        Close();
    m_sql = sql;
    std::vector<std::unique_ptr<TZfParam>> novos;
    const auto existente = [&](const QString& nome) {
        for (auto& param : novos)
            if (param->Name().compare(nome, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // aspas holds the quote character currently open, and is null outside quotes; colons inside
    // string literals or backquoted identifiers never start a parameter.
    QChar aspas;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            aspas = c;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= sql.size())
            continue;
        // The pair is skipped together with its second character, so "x::int" or "@v:=1" yields no
        // parameter.
        if (sql.at(i + 1) == QLatin1Char('=') || sql.at(i + 1) == QLatin1Char(':') ||
            (i > 0 && sql.at(i - 1) == QLatin1Char(':'))) {
            ++i;
            continue;
        }
        // The name runs over letters, digits and underscores; e.g. "WHERE ID = :ID_CLI AND" yields
        // "ID_CLI", and i jumps to its last character.
        int fim = i + 1;
        while (fim < sql.size() &&
               (sql.at(fim).isLetterOrNumber() || sql.at(fim) == QLatin1Char('_')))
            ++fim;
        const QString nome = sql.mid(i + 1, fim - i - 1);
        // A lone ':' gives an empty name and is ignored; a name repeated in the text, in any
        // letter case, yields one parameter.
        if (!nome.isEmpty() && !existente(nome)) {
            auto param = std::make_unique<TZfParam>(nome);
            // FindParam still searches the old list here, so a parameter whose name survives the
            // new text keeps its value.
            if (TZfParam* antigo = FindParam(nome))
                param->SetValue(antigo->Value());
            novos.push_back(std::move(param));
        }
        i = fim - 1;
    }
    // Parameters no longer named in the text are dropped with their values.
    m_params = std::move(novos);
}

TZfParam* TZfQuery::FindParam(const QString& nome)
{
    for (auto& param : m_params)
        if (param->Name().compare(nome, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TZfParam& TZfQuery::ParamByName(const QString& nome)
{
    if (TZfParam* param = FindParam(nome))
        return *param;
    throw EZfErro(QStringLiteral("Parâmetro %1 não encontrado em %2").arg(nome, objectName()));
}

QSqlDatabase TZfQuery::Connection() const
{
    // Without DMPrincipal the default QSqlDatabase is invalid, which Open reports as having no
    // connection.
    return DMPrincipal ? DMPrincipal->ConGeral() : QSqlDatabase();
}

void TZfQuery::Open()
{
    if (Active())
        return;
    // A connection closed by a lost server is opened again by the statement.
    if (!Connection().isValid())
        throw EZfErro(QStringLiteral("Sem conexão com o banco de dados"));
    // Master values must be in the parameters before they are bound below.
    CarregaParametrosDoMestre();

    QSqlQuery consulta = DMPrincipal->NovoComando(m_sql);
    for (const auto& param : m_params)
        consulta.bindValue(QLatin1Char(':') + param->Name(), param->Value());
    DMPrincipal->ExecutaComando(consulta);

    CriaCampos(consulta.record());
    // Maps each result column number to its data field, so the row loop converts values without
    // searching; each data field's m_coluna indexes this vector, which is sized by m_colunasDados.
    std::vector<TZfField*> dados(static_cast<std::size_t>(m_colunasDados), nullptr);
    for (auto& campo : m_campos)
        if (campo->m_tipoCampo == fkData)
            dados[static_cast<std::size_t>(campo->m_coluna)] = campo.get();
    m_linhas.clear();
    m_excluidas.clear();
    m_indices.clear();
    // QSqlQuery::size is -1 when the driver cannot tell the row count, so storage is reserved only
    // for a known positive count.
    const int tamanho = consulta.size();
    if (tamanho > 0) {
        m_armazem.Reserva(tamanho);
        m_linhas.reserve(static_cast<std::size_t>(tamanho));
    }
    while (consulta.next()) {
        auto linha = std::make_unique<Linha>();
        linha->registro = m_armazem.NovoRegistro();
        for (int c = 0; c < m_colunasDados; ++c) {
            const QVariant valor = consulta.value(c);
            // Null values skip conversion and are not written to the store.
            if (!valor.isNull())
                m_armazem.Grava(linha->registro, c,
                                dados[static_cast<std::size_t>(c)]->Converte(valor));
        }
        m_linhas.push_back(std::move(linha));
    }
    m_armazem.Compacta();
    // Rows are sorted only when IndexFieldNames lists at least one column; otherwise the server's
    // order is kept.
    if (!ListaCampos(m_indexFieldNames).isEmpty())
        OrdenaLinhas();

    // RecNo becomes 1 for a non-empty result and 0 for an empty one; Eof is true only when there
    // are no rows.
    m_atual = m_linhas.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_linhas.empty();
    // A fresh open satisfies any master follow that was deferred.
    m_seguirMestrePendente = false;
    m_estado = dsBrowse;
    AplicaConfiguracaoAposAbrir();
    // Calculated fields are worked out for every row after the configuration is applied and before
    // listeners hear of the open.
    for (int i = 0; i < RecordCount(); ++i)
        CalculaLinha(i);
    Emite([this] { Q_EMIT StateChanged(m_estado); });
    // Not a display update: screens put their own field settings back here,
    // also when the query is reopened with the display suspended.
    Q_EMIT AfterOpen();
    Emite([this] {
        Q_EMIT DataSetChanged();
        Q_EMIT AfterScroll();
    });
    // Details go last, once this query has a current row to give them parameter values.
    NotificaDetalhes();
}

void TZfQuery::Close()
{
    if (!Active())
        return;
    m_linhas.clear();
    m_excluidas.clear();
    m_indices.clear();
    m_antesDaEdicao.clear();
    m_armazem.Limpa();
    m_atual = -1;
    m_bof = m_eof = true;
    m_estado = dsInactive;
    Emite([this] { Q_EMIT StateChanged(m_estado); });
    // Like AfterOpen, AfterClose is emitted even while controls are disabled.
    Q_EMIT AfterClose();
    Emite([this] { Q_EMIT DataSetChanged(); });
}

void TZfQuery::Loaded()
{
    // Snapshot of the SQL as configured; with UpdateData, the table and alias names are also fixed
    // from it now.
    m_sqlDesign = m_sql;
    if (m_updateData) {
        TableName = GetTableName();
        AliasName = GetAliasName();
    }
}
