#pragma once

#include "collection/CobMoney.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

// The company, buyer and lot named by the documents of a lot (payment
// statement, quitação declaration), read for the signed-in user's company.

struct TIdentificacaoLote
{
    int IdLote = 0;
    int IdCliente = 0;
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

// A buyer of the lot and the days it was theirs, from the transfer history:
// from Desde (invalid: from the sale) until the day before Ate (invalid:
// still theirs). A transfer's day is the new buyer's.
struct TDonoLote
{
    int IdCliente = 0;
    QString Nome;
    QString Documento;
    QDate Desde;
    QDate Ate;

    // The lot was theirs on some day of [inicio, fim).
    bool DonoEntre(const QDate& inicio, const QDate& fim) const;
};

// The lot's buyers in order, the current one (the lot's client) last.
std::vector<TDonoLote> fuDonosDoLote(const TIdentificacaoLote& lote);

// The lot of the signed-in user's company with its buyer; stops with a
// message when the lot is not the company's or has no buyer.
TIdentificacaoLote fuIdentificacaoLote(int idLote);

// The lot of the company with this contract; stops naming it when there is none.
int fuLoteDoContrato(const QString& contrato);

// The company's lots with a buyer, by block and lot. The condition (made by
// the filter component, values quoted) may name CONTRATO, QUADRA, LOTE,
// CPF_CNPJ and NOME (the buyer's); blank for every lot.
std::vector<int> fuLotesComCliente(const QString& condicao = QString());

// "Quadra 5, lote 12 (contrato C-1)": a lot as messages name it.
QString fuNomeDoLote(int quadra, int lote, const QString& contrato);
// "Quadra 5 Lote 12 Parcela 3": an installment as the return messages name it.
QString fuNomeDaParcela(const QVariant& quadra, const QVariant& lote, const QVariant& parcela);
// "1.234,56"
QString fuTextoValor(TCobMoney valor);
// "14 de dezembro de 2026"
QString fuDataPorExtenso(const QDate& data);
