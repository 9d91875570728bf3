#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TZfField;
class TZfQuery;

// The tie between a data-bound control and one field of a TZfQuery: the
// control is refreshed (mostra) whenever the current row, the field's value
// or the query's state changes, and writes go through Grava, which puts the
// row in edit first and shows a refused value on the general error display.
// The binding is also recorded with VinculaCampo, so the record form finds
// the control of a column and gives it its editable treatment.
class TZfDataLink : public QObject
{
    Q_OBJECT

public:
    TZfDataLink(QWidget* controle, std::function<void()> mostra);

    void Vincula(TZfQuery* query, const QString& campo);
    TZfQuery* Query() const { return m_query; }
    const QString& NomeCampo() const { return m_campo; }
    // The field on the current row; null when unbound, closed, without a row
    // or without that field.
    TZfField* Campo() const;

    // Runs the write on the field; returns false (after the error display)
    // when there is no row to write to or the field refuses the value.
    bool Grava(const std::function<void(TZfField&)>& escreve);
    // True while a write of this control is under way: its own change
    // notifications must not rewrite what the user is typing.
    bool Gravando() const { return m_gravando; }
    void Mostra();

private:
    QWidget* m_controle;
    std::function<void()> m_mostra;
    QPointer<TZfQuery> m_query;
    QString m_campo;
    bool m_gravando = false;
};
