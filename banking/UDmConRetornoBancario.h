#pragma once

#include <QObject>

class TZfQuery;

// Data module of "Consulta de Retorno Bancário": the paid return events of
// the company with the block, lot and client of the lot that has their
// contract.
class TDmConRetornoBancario : public QObject
{
    Q_OBJECT

public:
    explicit TDmConRetornoBancario(QObject* owner = nullptr);

    TZfQuery* QuTitulo = nullptr;

    // Sum of VALOR_PAGO over every row; the current row stays.
    double TotalPago() const;
};
