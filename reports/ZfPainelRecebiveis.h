#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The figures of the receivables panel ("Painel") of one company on one day, each read by one
// aggregate statement on the database: the months and the days late from the installments'
// summary TITULO_RESUMO (kept by the triggers of TITULO), the contracts that owe most from the
// installments. An installment counts as due when it is open or paid
// (situations flagged INDICA_ABERTO or INDICA_BAIXA): cancelled ones count nowhere. Money
// received is the paid value (VALOR_PAGO) in the month of its settlement date (DATA_BAIXA), late
// payments included; what falls due is the installment's value in the month of its due date.

// One month of the first chart: what fell (or falls) due in it and what was received in it.
struct TPainelMes
{
    QDate Mes; // its first day
    double ValorVencimento = 0;
    double ValorRecebido = 0;
    // The twelve months after the current one: only what falls due.
    bool Futuro = false;
};

// Open installments overdue by a range of days late; DiasAte 0 means no upper bound.
struct TPainelFaixaAtraso
{
    int DiasDe = 0;
    int DiasAte = 0;
    int Quantidade = 0;
    double Valor = 0;

    QString Rotulo() const;
};

// Delinquency of a month: of what fell due in it, the value unpaid when the month ended (for the
// current month: by the end of today, of what fell due before today).
struct TPainelInadimplencia
{
    QDate Mes; // its first day
    double ValorVencido = 0;
    double ValorEmAtraso = 0;

    // Percent of the value due; none in a month with nothing due.
    std::optional<double> Percentual() const;
};

// A contract among those that owe most: its overdue open installments.
struct TPainelDevedor
{
    int IdLote = 0;
    QString Contrato;
    int Quadra = 0;
    int Lote = 0;
    QString Cliente;
    int Parcelas = 0;
    double Valor = 0;
    // Since the oldest overdue installment fell due.
    int DiasAtraso = 0;
};

struct TPainelRecebiveis
{
    QDate Hoje;
    // The twelve months up to the current one, then the next twelve.
    std::vector<TPainelMes> Meses;
    std::vector<TPainelFaixaAtraso> Faixas;
    // The twelve months up to the current one.
    std::vector<TPainelInadimplencia> Inadimplencia;
    std::vector<TPainelDevedor> MaioresDevedores;
};

// The ranges of days late: 1-30, 31-60, 61-90, 91-180 and over 180.
std::vector<TPainelFaixaAtraso> FaixasDeAtraso();

// Each reads its figure for the company on the day `hoje`; errors are EZfErro with the
// database's text.
std::vector<TPainelMes> fuRecebimentosEVencimentos(int idEmpresa, const QDate& hoje);
std::vector<TPainelFaixaAtraso> fuAtrasoPorFaixa(int idEmpresa, const QDate& hoje);
std::vector<TPainelInadimplencia> fuInadimplenciaPorMes(int idEmpresa, const QDate& hoje);
std::vector<TPainelDevedor> fuMaioresDevedores(int idEmpresa, const QDate& hoje);

// The statement of the contracts that owe most: parameters :ID_EMPRESA and :HOJE; columns
// ID_LOTE, CONTRATO, QUADRA, LOTE, NOME, PARCELAS, VALOR_EM_ATRASO, DIAS_ATRASO.
QString SQLMaioresDevedores();

// Every figure of the panel.
TPainelRecebiveis fuLePainelRecebiveis(int idEmpresa, const QDate& hoje);

// First day of the month of `data`, and of the month `meses` after it.
QDate fuPrimeiroDiaDoMes(const QDate& data, int meses = 0);
