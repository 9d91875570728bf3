#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>

class TZfDataLink;
class TZfQuery;

// Drop-down list bound to a key field, listing the rows of another query:
// each row shows ListField and stores KeyField. The list follows that
// query's rows; choosing a row writes its key at once.
class TZfDBLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TZfDBLookupComboBox(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    void SetListSource(TZfQuery* lista, const QString& keyField, const QString& listField);
    TZfDataLink& DataLink() const { return *m_link; }
    void Mostra();

private:
    void CarregaLista();

    TZfDataLink* m_link;
    QPointer<TZfQuery> m_lista;
    QString m_keyField;
    QString m_listField;
};
