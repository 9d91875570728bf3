#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <vector>

class TZfQuery;
class TZfField;

// One grid column over a field of the query.
struct TZfColunaGrade
{
    QString Campo;
    QString Titulo;            // the field's DisplayLabel when empty
    int LarguraCaracteres = 0; // 0: the view decides
    Qt::Alignment Alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool CheckBox = false; // text field holding "1"/"0"
    QString Formato;       // the field's DisplayFormat when empty
    bool SomenteLeitura = true;
};

// A read-only column of the given field, caption, width and alignment.
TZfColunaGrade ColunaGrade(const QString& campo, const QString& titulo, int largura,
                           Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);

// Table model over a TZfQuery: one row per row of the query, the columns
// given (or every visible field when none are). Edits go through the query:
// the row becomes current, is edited and posted; a failed post is cancelled
// and the edit refused. The model follows the query's signals.
class TZfQueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TZfQueryModel(TZfQuery* query, QObject* parent = nullptr);

    TZfQuery* Query() const { return m_query; }
    void DefineColunas(std::vector<TZfColunaGrade> colunas);
    const std::vector<TZfColunaGrade>& Colunas() const { return m_colunas; }
    const TZfColunaGrade& Coluna(int indice) const;
    int ColunaDoCampo(const QString& campo) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The query's current row changed; row is 0-based, -1 for none.
    void LinhaAtualMudou(int linha);

private:
    TZfField* Campo(int coluna) const;
    void Recarrega();
    void ColunasPadrao();

    QPointer<TZfQuery> m_query;
    std::vector<TZfColunaGrade> m_colunas;
    bool m_colunasDoUsuario = false;
};
