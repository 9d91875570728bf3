#pragma once

#include "reports/RelBandas.h"
#include "reports/RelDefinicao.h"
#include "reports/RelPintor.h"
#include "reports/UFrmFiltroRelatorio.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QWidget;
class TZfQuery;

// Writes a file that leaves the program under a temporary name in the same
// folder and renames it when grava returns true; otherwise, or when the rename
// fails, removes it and raises "Não foi possível gravar o arquivo ...".
void GravaComNomeTemporario(const QString& arquivo,
                            const std::function<bool(const QString& temporario)>& grava);

// A banded report over one query of the program's connection. A report class
// sets its design SQL (with the signed-in user's company as the bound
// parameter :ID_EMPRESA), its layout and, when it has one, its filter dialog.
//
// Prepara merges the filter condition into the design SQL (fuAcrescentaCondicao)
// and opens the query; the bands are then computed from the query's rows and
// painted on a printer or PDF writer. Errors are EZfErro with a Portuguese
// message; a query error carries the database's text.
class TZfRelatorio : public QObject
{
    Q_OBJECT

public:
    explicit TZfRelatorio(QObject* dono = nullptr);
    ~TZfRelatorio() override;

    TZfQuery* Query() const { return m_query; }
    const TRelDefinicao& Definicao() const { return m_definicao; }
    const QString& SQLDesign() const { return m_sqlDesign; }

    // The report's filter dialog, or null when it has none.
    virtual std::unique_ptr<TFrmFiltroRelatorio> CriaFiltro(QWidget* dono) const;
    // Shows the filter dialog (when the report has one) and prepares with
    // what it holds; any close but "Filtrar" prepares without filter.
    void PreparaComFiltro(QWidget* dono);
    // Opens the query with the condition merged in (none when blank) and
    // fills the page header; the period goes into the title of period reports.
    virtual void Prepara(const QString& condicao = QString(), const TRelPeriodo& periodo = {});
    bool Preparado() const;
    const TRelPeriodo& Periodo() const { return m_periodo; }

    const TRelCabecalho& Cabecalho() const { return m_cabecalho; }
    std::vector<TRelBanda> Bandas() const;
    // Paints the prepared report; returns the number of pages.
    int Pinta(QPagedPaintDevice& dispositivo, const TRelProgresso& progresso = {}) const;
    // Writes the prepared report as PDF under a temporary name in the same
    // folder, renamed when complete.
    void GravaPDF(const QString& arquivo, const TRelProgresso& progresso = {}) const;

protected:
    // The report's SQL as designed; the query takes it at each preparation.
    void DefineSQL(const QString& sql);
    TRelDefinicao& Layout() { return m_definicao; }
    // Before the query opens: parameters of the report's own besides :ID_EMPRESA.
    virtual void AntesAbrir() {}
    // After the query opened: display formats and the like.
    virtual void AposAbrir() {}
    // The page header of this report.
    virtual TRelCabecalho MontaCabecalho() const;
    // Name of the signed-in user's company and of the development, for headers.
    QString NomeEmpresa() const;
    QString NomeEstabelecimento() const;
    QString DataHoraImpressao() const;
    // Title lines of the period reports, centred: the title followed by the
    // period ("01/12/2026 à 13/12/2026"), the company and the development.
    // Without a period given, the first and the last date of campoData among
    // the rows, when it is named and the rows have one.
    TRelCabecalho CabecalhoDePeriodo(const QString& campoData = QString()) const;

private:
    TZfQuery* m_query;
    QString m_sqlDesign;
    TRelDefinicao m_definicao;
    TRelCabecalho m_cabecalho;
    TRelPeriodo m_periodo;
};
