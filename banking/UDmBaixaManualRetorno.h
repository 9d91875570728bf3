#pragma once

#include <QObject>
#include <QString>

#include <functional>

class TZfQuery;

// Data module of the two manual-settlement screens: the paid return events
// of the signed-in user's company (QuTitulo, edited in memory only; amounts
// "###,##0.00", CPF/CNPJ formatted) and the settlement of the installments
// typed into them by block, lot and installment, or picked in the record
// search. The screens differ in the events they list.
class TDmBaixaManualRetorno : public QObject
{
    Q_OBJECT

public:
    // `condicao` is added to the payment events' WHERE clause.
    TDmBaixaManualRetorno(const QString& condicao, QObject* owner);

    TZfQuery* QuTitulo = nullptr;

    // Status given to installments settled by hand; "Banco não configurado
    // para o retorno!" when bank 104 of the company has none.
    void VerificaConfiguracao();

    // Asked before a payment that settles an installment is moved onto
    // another (the question names both); false leaves the row as it is.
    using TConfirmaMudanca = std::function<bool(const QString& pergunta)>;

    // The rows of QuTitulo the clerk filled in (block, lot and installment
    // typed or picked), first to last. Each must name an installment of the
    // company (not cancelled, collected by boleto) by block, lot and
    // installment: otherwise nothing is settled and EZfErro names the rows,
    // as it does when no row was filled in. Then each row naming another
    // installment than the one the payment settles settles it: the status,
    // the event's payment date, paid value, interest and discount; the event
    // row is marked imported with the installment's contract, client CPF/CNPJ
    // and name, the installment and how it was before; each row in a
    // transaction of its own. A payment that settled another installment is
    // moved only when `confirma` agrees, and in the same transaction that
    // installment goes back to how it was before the payment (open for
    // payments recorded before that was kept), unless it holds another
    // settlement since. Returns how many rows were settled; the current row
    // is kept, also on error.
    int Baixar(const TConfirmaMudanca& confirma);

    // The record search of an installment: the company's lots (QuLkLote, by
    // contract), then the installments of the chosen lot (QuLkParcela).
    TZfQuery* QuLkLote = nullptr;
    TZfQuery* QuLkParcela = nullptr;
    void AbreLotes();
    void AbreParcelasDoLote();
    // Writes block and lot of QuLkLote's row and the installment of
    // QuLkParcela's row into the current payment row.
    void UsaParcelaEscolhida();

private:
    // "pagamento de 1.500,00 em 12/03/2026 (nosso número ...)" of the current row.
    QString NomeDoPagamento() const;
    QString PerguntaMudanca(const QString& anterior, const QString& nova) const;
    bool BaixaLinha(int quadra, int lote, int parcela);

    int m_situacaoManual = 0;
};
