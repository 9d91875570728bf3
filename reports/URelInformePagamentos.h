#pragma once

// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfInformePagamentos.h"
#endif
#include "reports/ZfRelatorio.h"

#include <QStringList>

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

    // The lot (of the signed-in user's company, with one buyer in the year)
    // and the year of the next preparation.
    void DefineLote(int idLote, int ano);
    // A statement already read (one buyer's of a lot with several).
    void DefineInforme(const TInformePagamentos& informe);
    // Reads the statement, fills the document's blocks and opens the rows.
    void Prepara(const QString& condicao = QString(), const TRelPeriodo& periodo = {}) override;
    const TInformePagamentos& Informe() const { return m_informe; }

protected:
    void AntesAbrir() override;
    TRelCabecalho MontaCabecalho() const override;

private:
    int m_idLote = 0;
    int m_ano = 0;
    bool m_definido = false;
    TInformePagamentos m_informe;
};

struct TArquivoInforme
{
    QString Contrato;
    QString Comprador;
    QString Arquivo;
};

struct TLoteSemInforme
{
    QString Contrato;
    TSemInforme Motivo = TSemInforme::Nenhum;
    // "comprado em 15/03/2026"
    QString Texto;
};

struct TInformesGravados
{
    std::vector<TArquivoInforme> Arquivos;
    // Lots left out: bought after the year, or paid off before it.
    std::vector<TLoteSemInforme> SemInforme;
    // Payments printed in no statement, naming the lot.
    QStringList Avisos;

    // "3 lote(s) sem informe: 1 comprado(s) depois do ano, 2 quitado(s) em
    // ano anterior."; empty when none was left out.
    QString Resumo() const;
};

// Writes the statements of each lot for the year into the folder (created
// when missing), one PDF per statement named by fuArquivoInforme (one per
// buyer of a lot that changed hands in the year).
TInformesGravados GravaInformesPagamentos(const std::vector<int>& lotes, int ano,
                                          const QString& pasta,
                                          TProgressoBanco* progresso = nullptr);
