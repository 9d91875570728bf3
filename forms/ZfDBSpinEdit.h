#pragma once

#include <QSpinBox>

class TZfDataLink;
class TZfQuery;

// Integer spin box bound to a field; each change is written at once. An
// empty field shows the minimum.
class TZfDBSpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit TZfDBSpinEdit(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    void Mostra();

private:
    TZfDataLink* m_link;
    bool m_mostrando = false;
};
