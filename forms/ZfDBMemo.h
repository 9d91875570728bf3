#pragma once

#include <QPlainTextEdit>

class TZfDataLink;
class TZfQuery;

// Multi-line text bound to a field; keeps its own Enter for new lines.
class TZfDBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TZfDBMemo(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    void Mostra();

private:
    TZfDataLink* m_link;
    bool m_mostrando = false;
};
