#pragma once

#include <QDate>
#include <QDialog>
#include <QMap>
#include <QString>

class QFormLayout;
class QPushButton;
class TZfFiltro;

// The period a report was asked for; null dates when none was given.
struct TRelPeriodo
{
    QDate Inicio;
    QDate Fim;
    bool Vazio() const { return Inicio.isNull(); }
};

// Base of the reports' filter dialogs: "Filtrar Relatório", the filters on
// the panel pnFiltro and the button "Filtrar", which closes with OK. Closing
// any other way means no filter.
class TFrmFiltroRelatorio : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroRelatorio(QWidget* parent = nullptr);

    QWidget* pnFiltro = nullptr;
    QPushButton* btFiltrar = nullptr;

    // The conditions of the filters holding a valid entry, joined with " AND ".
    QString Condicao() const;
    // The period of the period filter; one date typed is both ends.
    TRelPeriodo Periodo() const;

    // Fills the filters as if typed, for reports run without the screen:
    // each key is a filter's column (with or without its table alias), each
    // value the text typed; lists (several situations) are comma-separated.
    // An unknown column raises an error naming it.
    void PreencheFiltros(const QMap<QString, QString>& valores);
    // Types the period: one date or two.
    void PreenchePeriodo(const QDate& inicio, const QDate& fim);

protected:
    TZfFiltro* AdicionaFiltro(const QString& rotulo, TZfFiltro* filtro);
    // "Periodo:", an interval of dates on the column.
    TZfFiltro* AdicionaPeriodo(const QString& coluna);
    // The one date interval filter of a period dialog, or null.
    TZfFiltro* FiltroPeriodo() const;

private:
    QFormLayout* m_campos;
};
