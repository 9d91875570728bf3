#pragma once

#include <QCheckBox>
#include <QString>

class TZfDataLink;
class TZfQuery;

// Check box bound to a text flag: ValueChecked ("1") when ticked,
// ValueUnchecked ("0") otherwise. A click writes into the field at once.
class TZfDBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TZfDBCheckBox(QWidget* parent = nullptr);
    TZfDBCheckBox(const QString& texto, QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    const QString& ValueChecked() const { return m_marcado; }
    void SetValueChecked(const QString& valor);
    const QString& ValueUnchecked() const { return m_desmarcado; }
    void SetValueUnchecked(const QString& valor);
    // The stored value for the box's state.
    QString ValorAtual() const { return isChecked() ? m_marcado : m_desmarcado; }
    void Mostra();

private:
    TZfDataLink* m_link;
    QString m_marcado = QStringLiteral("1");
    QString m_desmarcado = QStringLiteral("0");
};
