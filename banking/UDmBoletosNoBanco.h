#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class TZfQuery;

// Data module of "Boletos no Banco": the company's boletos with their state
// at the bank, the instruction each waits for, the bank's last reasons, and
// the history of the current one. Shared by the screen and glebrano-banco.
class TDmBoletosNoBanco : public QObject
{
    Q_OBJECT

public:
    explicit TDmBoletosNoBanco(QObject* owner = nullptr);

    // The boletos (columns ESTADO, INSTRUCAO, MOTIVOS beside the boleto's);
    // the screen adds its filters, the company column is B.ID_EMPRESA.
    TZfQuery* QuBoleto = nullptr;
    // The history of one boleto (parameter :ID_BOLETO), oldest first.
    TZfQuery* QuEvento = nullptr;

    // The condition of a state filter: -1 any, 0 never sent, else ESTADO_BANCO.
    static QString CondicaoEstado(int estado);

    // Opens the boletos of the signed-in user's company, of a contract (all
    // when empty) and state (as CondicaoEstado), ordered by contract and installment.
    void AbreBoletos(const QString& contrato, int estado);
    void AbreHistorico(int idBoleto);

    // Count and sum of VALOR_TITULO of the listed rows, and the rejected ones.
    struct TTotais
    {
        int Boletos = 0;
        double Valor = 0;
        int Rejeitados = 0;
    };
    TTotais Totais() const;
};
