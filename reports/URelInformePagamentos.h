#pragma once

// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfInformePagamentos.h"
#endif
#include "reports/ZfRelatorio.h"

#include <vector>

class TProgressoBanco;

// "Informe de Pagamentos": the annual payment statement of one lot for its
// buyer's income-tax return (company, buyer, lot, the payments of the year
// by payment date with their total, the total paid up to the end of the year
// and the balance still due then, place, date and signature line).
class TRelInformePagamentos : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelInformePagamentos(QObject* dono = nullptr);

    // The lot (of the signed-in user's company) and the year of the next preparation.
    void DefineLote(int idLote, int ano);
    // Reads the statement, fills the document's blocks and opens the rows.
    void Prepara(const QString& condicao = QString(), const TRelPeriodo& periodo = {}) override;
    const TInformePagamentos& Informe() const { return m_informe; }

protected:
    void AntesAbrir() override;
    TRelCabecalho MontaCabecalho() const override;

private:
    int m_idLote = 0;
    int m_ano = 0;
    TInformePagamentos m_informe;
};

// Writes the statement of each lot for the year into the folder (created
// when missing), one PDF per lot named by fuArquivoInforme; returns the files.
std::vector<QString> GravaInformesPagamentos(const std::vector<int>& lotes, int ano,
                                             const QString& pasta,
                                             TProgressoBanco* progresso = nullptr);
