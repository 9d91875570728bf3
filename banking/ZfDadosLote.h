#pragma once

#include "collection/CobMoney.h"

#include <QDate>
#include <QString>

#include <vector>

// The company, buyer and lot named by the documents of a lot (payment
// statement, quitação declaration), read for the signed-in user's company.

struct TIdentificacaoLote
{
    int IdLote = 0;
    QString EmpresaNome;
    // CNPJ (or CPF) formatted.
    QString EmpresaDocumento;
    // Street, number, complement, district, city/UF and postal code in one line.
    QString EmpresaEndereco;
    // The place of the documents: the company's city, else the development's.
    QString Cidade;
    QString ClienteNome;
    QString ClienteDocumento;
    int Quadra = 0;
    int Lote = 0;
    QString Contrato;
    QDate DataCompra;
    TCobMoney ValorCompra;
    TCobMoney ValorEntrada;
};

// An installment of a lot as the documents count it.
struct TParcelaDocumento
{
    bool Cancelada = false;
    // Paid or paid by hand.
    bool Paga = false;
    QDate Pagamento;
    TCobMoney Valor;
    // The amount paid (the value when none was recorded).
    TCobMoney ValorPago;
};

// Every installment of a lot of the signed-in user's company. With a date,
// Valor is the value the installment had on it: a readjustment made on that
// date or later (and not undone) is not counted.
std::vector<TParcelaDocumento> fuParcelasDoLote(int idLote, const QDate& valorEm = QDate());

// The lot of the signed-in user's company with its buyer; stops with a
// message when the lot is not the company's or has no buyer.
TIdentificacaoLote fuIdentificacaoLote(int idLote);

// The lot of the company with this contract; stops naming it when there is none.
int fuLoteDoContrato(const QString& contrato);

// The company's lots with a buyer, by block and lot. The condition (made by
// the filter component, values quoted) may name CONTRATO, QUADRA, LOTE,
// CPF_CNPJ and NOME (the buyer's); blank for every lot.
std::vector<int> fuLotesComCliente(const QString& condicao = QString());

// "1.234,56"
QString fuTextoValor(TCobMoney valor);
// "14 de dezembro de 2026"
QString fuDataPorExtenso(const QDate& data);
