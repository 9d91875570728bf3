#pragma once

// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfQuitacao.h"
#endif
#include "reports/ZfRelatorio.h"

// "Declaração de Quitação": the company declares a lot's contract fully paid,
// for the deed at the registry office (company, buyer, lot and contract, the
// total paid, the date of the last payment, that nothing remains due, place,
// date and signature line). Refused, with the figures that do not meet,
// while the money received does not cover the contract (fuQuitacao).
class TRelDeclaracaoQuitacao : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelDeclaracaoQuitacao(QObject* dono = nullptr);

    // The lot (of the signed-in user's company) of the next preparation.
    void DefineLote(int idLote) { m_idLote = idLote; }
    void Prepara(const QString& condicao = QString(), const TRelPeriodo& periodo = {}) override;
    const TQuitacao& Quitacao() const { return m_quitacao; }

protected:
    TRelCabecalho MontaCabecalho() const override;

private:
    int m_idLote = 0;
    TQuitacao m_quitacao;
};
