/*
 * Shows a TZfQuery as a QAbstractTableModel. Rows are the query's rows, and columns are
 * TZfColunaGrade entries, either set by DefineColunas or built from the visible fields. The
 * constructor maps the query's row signals to the model's insert, remove, update and reset
 * notifications, so the query's row indexes must match the model's. data reads any row through
 * ValorNaLinha without moving the current row, while setData moves to the row, edits it and posts
 * it.
 */
#include "data/ZfQueryModel.h"

#include "base/ZfException.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"

TZfQueryModel::TZfQueryModel(TZfQuery* query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query)
{
    // Without a query, nothing is connected, no columns are built, and every count is 0.
    if (!query)
        return;
    connect(query, &TZfQuery::DataSetChanged, this, &TZfQueryModel::Recarrega);
    connect(query, &TZfQuery::RowInserted, this, [this](int linha) {
        // Begin and end are called back to back for the single row index that the query reports.
        beginInsertRows(QModelIndex(), linha, linha);
        endInsertRows();
    });
    connect(query, &TZfQuery::RowRemoved, this, [this](int linha) {
        beginRemoveRows(QModelIndex(), linha, linha);
        endRemoveRows();
    });
    connect(query, &TZfQuery::RowUpdated, this, [this](int linha) {
        if (linha >= 0 && !m_colunas.empty())
            Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    });
    connect(query, &TZfQuery::AfterScroll, this,
            [this] { Q_EMIT LinhaAtualMudou(m_query ? m_query->RecNo() - 1 : -1); });
    // Columns are built only if the query is already active; otherwise they wait for the first
    // DataSetChanged.
    ColunasPadrao();
}

void TZfQueryModel::DefineColunas(std::vector<TZfColunaGrade> colunas)
{
    beginResetModel();
    m_colunas = std::move(colunas);
    // Marking the columns as the user's keeps Recarrega from replacing them.
    m_colunasDoUsuario = true;
    endResetModel();
}

const TZfColunaGrade& TZfQueryModel::Coluna(int indice) const
{
    // at() throws std::out_of_range for a bad index.
    return m_colunas.at(static_cast<std::size_t>(indice));
}

int TZfQueryModel::ColunaDoCampo(const QString& campo) const
{
    // The first column whose field matches, ignoring case; -1 when none does.
    for (std::size_t i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TZfQueryModel::ColunasPadrao()
{
    m_colunas.clear();
    if (!m_query || !m_query->Active())
        return;
    for (int i = 0; i < m_query->FieldCount(); ++i) {
        const TZfField& campo = m_query->Fields(i);
        if (!campo.Visible())
            continue;
        TZfColunaGrade coluna;
        coluna.Campo = campo.FieldName();
        if (campo.IsNumeric())
            coluna.Alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        m_colunas.push_back(coluna);
    }
}

void TZfQueryModel::Recarrega()
{
    beginResetModel();
    // A reset rebuilds the default columns, since the visible fields may have changed.
    if (!m_colunasDoUsuario)
        ColunasPadrao();
    endResetModel();
}

TZfField* TZfQueryModel::Campo(int coluna) const
{
    // An out-of-range column, or a column naming an unknown field, gives nullptr, and the callers
    // then return empty results.
    if (!m_query || coluna < 0 || coluna >= columnCount())
        return nullptr;
    return m_query->FindField(m_colunas[static_cast<std::size_t>(coluna)].Campo);
}

int TZfQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->RecordCount();
}

int TZfQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_colunas.size());
}

QVariant TZfQueryModel::data(const QModelIndex& index, int role) const
{
    TZfField* campo = Campo(index.column());
    if (!campo || index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    const TZfColunaGrade& coluna = Coluna(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // Check-box columns show no text; their state comes through CheckStateRole instead.
        if (coluna.CheckBox)
            return QVariant();
        const QVariant valor = campo->ValorNaLinha(index.row());
        // A column format overrides the field's own display text.
        if (!coluna.Formato.isEmpty())
            return ZfFormato::Formata(valor, coluna.Formato);
        return campo->ParaTextoExibicao(valor);
    }
    case Qt::EditRole:
        return campo->ValorNaLinha(index.row());
    case Qt::CheckStateRole:
        if (!coluna.CheckBox)
            return QVariant();
        // Only "1", after trimming, is checked; any other value, null included, is unchecked.
        return campo->ValorNaLinha(index.row()).toString().trimmed() == QLatin1String("1")
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(coluna.Alinhamento);
    default:
        return QVariant();
    }
}

bool TZfQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TZfField* campo = Campo(index.column());
    if (!campo || index.row() < 0 || index.row() >= rowCount())
        return false;
    const TZfColunaGrade& coluna = Coluna(index.column());
    // Columns are read-only by default, and a read-only field refuses edits as well.
    if (coluna.SomenteLeitura || campo->ReadOnly())
        return false;
    QVariant valor = value;
    if (coluna.CheckBox) {
        if (role != Qt::CheckStateRole)
            return false;
        // Check-box edits arrive only as a check state and are stored as the text "1" or "0".
        valor = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    } else if (role != Qt::EditRole) {
        return false;
    }
    try {
        // Each accepted cell edit moves to its row (posting any pending edit elsewhere), edits it
        // and posts it immediately.
        m_query->SetRecNo(index.row() + 1);
        m_query->EditaSeNecessario();
        campo->SetValue(valor);
        m_query->Post();
    } catch (const EZfErro&) {
        // On an EZfErro, the edit is cancelled and the view keeps the old value.
        m_query->Cancel();
        return false;
    }
    return true;
}

Qt::ItemFlags TZfQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags resultado = QAbstractTableModel::flags(index);
    TZfField* campo = Campo(index.column());
    if (!campo)
        return resultado;
    const TZfColunaGrade& coluna = Coluna(index.column());
    const bool editavel = !coluna.SomenteLeitura && !campo->ReadOnly();
    if (coluna.CheckBox)
        resultado |= Qt::ItemIsUserCheckable;
    else if (editavel)
        resultado |= Qt::ItemIsEditable;
    // A read-only check box stays checkable in its flags but is disabled, so it cannot be toggled.
    if (!editavel && coluna.CheckBox)
        resultado &= ~Qt::ItemIsEnabled;
    return resultado;
}

QVariant TZfQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections keep the base class behavior.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole)
        return QVariant();
    const TZfColunaGrade& coluna = Coluna(section);
    // The column title is used first, then the field's DisplayLabel, then the bare field name when
    // the field is unknown.
    if (!coluna.Titulo.isEmpty())
        return coluna.Titulo;
    TZfField* campo = Campo(section);
    return campo ? campo->DisplayLabel() : coluna.Campo;
}

TZfColunaGrade ColunaGrade(const QString& campo, const QString& titulo, int largura,
                           Qt::Alignment alinhamento)
{
    TZfColunaGrade coluna;
    coluna.Campo = campo;
    coluna.Titulo = titulo;
    coluna.LarguraCaracteres = largura;
    coluna.Alinhamento = alinhamento;
    return coluna;
}
