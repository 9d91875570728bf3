#pragma once

#include <QComboBox>
#include <QString>

class TZfDataLink;
class TZfQuery;

// Drop-down list bound to a field: each item has a caption and the value
// stored in the field. Choosing an item writes its value at once; a value
// with no item shows no selection.
class TZfDBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TZfDBComboBox(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    void AdicionaItem(const QString& rotulo, const QString& valor);
    // The stored value of the selected item; empty when none is selected.
    QString ValorSelecionado() const;
    void Mostra();

private:
    TZfDataLink* m_link;
};
