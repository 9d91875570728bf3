#pragma once

#include "reports/ZfRelatorio.h"

class TZfQuery;

// Base of the reports offered by the print dialog of a record screen: they
// print the screen's own data. The dialog hands over the screen's statement
// and parameter values (DefineSQLImpressao); the page header shows the
// current establishment (logo, name, city and time) from QuConfiguracao.
class TZfQuickRep : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TZfQuickRep(QObject* dono = nullptr);

    // The report's data set and the page-header data.
    TZfQuery* QueryRelatorio() const { return Query(); }
    TZfQuery* QuConfiguracao = nullptr;
    // Printer to print on (its name; empty: the default printer).
    QString IndiceImpressora;

    // The screen's statement and its parameter values; each report turns the
    // statement into its own (SQLDoRelatorio).
    void DefineSQLImpressao(const QString& sqlTela, TZfQuery& parametros);
    // Prepares on the statement handed over; the first preparation's SQL is
    // kept (ppSQL_Preview) and put back at the later ones.
    void Prepara(const QString& condicao = QString(), const TRelPeriodo& periodo = {}) override;

    QString ppSQL;
    QString ppSQL_Preview;

protected:
    // The report's statement over the screen's one (by default that one).
    virtual QString SQLDoRelatorio(const QString& sqlTela) const { return sqlTela; }
    TRelCabecalho MontaCabecalho() const override;
};
