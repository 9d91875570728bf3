#pragma once

#include <QString>

#include <vector>

class TProgressoBanco;

// Boleto issuance for chosen installments (TITULO rows) of the signed-in
// user's company, shared by the lot dialog and the command-line tool.

enum class TModoEmissao
{
    Normal,
    // "Gerar Negociação": due tomorrow, the installment's value without
    // fine, interest or discount.
    Negociacao
};

struct TBoletoEmitido
{
    int IdTitulo = 0;
    int IdBoleto = 0;
    QString NossoNumero;
    // False when the installment already had an open boleto, which is reused.
    bool Novo = false;
    // The fine and interest charged, written to the installment's VALOR_JUROS.
    double ValorJuros = 0;
};

// An installment that gets no boleto because it is no longer open (paid,
// cancelled, deleted, or in a situation that is not open) or because its
// payer's address lacks what a registered boleto carries. Nothing of it changed.
struct TParcelaRecusada
{
    int IdTitulo = 0;
    // 0 when the row no longer exists: the caller fills in the number it showed.
    int Parcela = 0;
    // "já está paga", "está cancelada", "foi excluída", "fica sem boleto: o cadastro do
    // cliente ... não tem rua e CEP, ...", ...
    QString Motivo;

    // "Parcela 5 já está paga."
    QString Texto() const;
};

struct TEmissao
{
    std::vector<TBoletoEmitido> Emitidos;
    std::vector<TParcelaRecusada> Recusadas;
};

// For each installment, in order: its open boleto, or a new one; an
// installment that is not open is refused and listed, the others go on. A
// new boleto is one transaction: the installment row is locked and checked,
// the nosso número drawn, the BOLETO and BOLETO_ASSOCIACAO rows written and
// the installment updated, or nothing at all. An error stops the issuance;
// the boletos issued before it stay.
TEmissao EmiteBoletos(const std::vector<int>& idsTitulo, TModoEmissao modo,
                      TProgressoBanco* progresso = nullptr);

// Draws the next nosso número of the default bank configuration of the
// signed-in user's company. Runs inside the caller's transaction: the row
// lock it takes is held until that transaction ends.
QString fuProximoNossoNumero();

// Renders one PDF per boleto into the folder, named by block, lot and
// installment, and returns their full paths in the same order.
std::vector<QString> GerarPDFBoletos(const std::vector<int>& idsBoleto, const QString& pasta,
                                     TProgressoBanco* progresso = nullptr);

// Renders the boletos into one PDF, one page each in the order of their due
// dates (a carnê), named "carne_quadra_Q_lote_L_parcelas_P1_a_PN.pdf" after
// the first and the last, and returns its full path.
QString GerarCarne(const std::vector<int>& idsBoleto, const QString& pasta,
                   TProgressoBanco* progresso = nullptr);

// The folder "boletos" beside the executable when it can be written there,
// otherwise in the user's data folder; created when missing.
QString fuPastaBoletos();

// The installments (IDs of TITULO) of a contract of the signed-in user's
// company, in the order of the numbers given; stops naming what is missing.
std::vector<int> fuParcelasDoContrato(const QString& contrato, const std::vector<int>& parcelas);
