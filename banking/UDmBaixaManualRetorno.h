#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TZfQuery;

// Data module of the two manual-settlement screens: the paid return events
// of the signed-in user's company (QuTitulo, edited in memory only) and the
// settlement of the installments typed into them by block, lot and
// installment. The screens differ in the events they list.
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

    // For every row of QuTitulo, first to last, whose QUADRA, LOTE and
    // PARCELA are all above 0 and name another installment than the one the
    // payment settles: the company's installment of that block, lot and
    // number (not cancelled, collected by boleto) takes the status, the
    // event's payment date and amount, and the event row is marked imported
    // with the installment's contract, client CPF/CNPJ and name, the
    // installment and how it was before; each row in a transaction of its
    // own. A payment that settled another installment is moved only when
    // `confirma` agrees, and in the same transaction that installment goes
    // back to how it was before the payment (open for payments recorded
    // before that was kept), unless it holds another settlement since. A row
    // whose installment is not found is left as typed, on screen only; their
    // texts ("Quadra q Lote l Parcela p") come back. The current row is kept,
    // also on error.
    QStringList Baixar(const TConfirmaMudanca& confirma);

private:
    QString PerguntaMudanca(const QString& anterior, const QString& nova) const;

    int m_situacaoManual = 0;
};
