#pragma once

#include "banking/ZfArquivoDimob.h"
#include "banking/ZfDeclaranteDimob.h"

#include <QString>

#include <vector>

// The DIMOB of a calendar year for the signed-in user's company: every sale
// whose contract date (the lot's purchase date) falls in the year, with its
// first buyer and the amount received in the year, counted as the annual
// payment statement counts it: the down payment (purchase date in the year)
// plus every installment settled (paid or paid by hand) with a payment date
// in the year, its paid value (the value when none was recorded). A lot
// transferred afterwards is still the company's sale to its first buyer, and
// what the later buyer paid in the year is received by the company too; a lot
// sold in an earlier year is no sale of this one, whether or not it changed
// hands in it. The screen "DIMOB" and "glebrano-banco dimob" both use this.

// What stops the file: where (the declarant, or the lot with its contract)
// and what to fix there.
struct TProblemaDimob
{
    QString Onde;
    QString Problema;

    // "Quadra 1, lote 3 (contrato 2026003): ..."
    QString Texto() const { return Onde + QStringLiteral(": ") + Problema; }
};

struct TDimob
{
    int Ano = 0;
    bool Retificadora = false;
    // The receipt number of the declaration being rectified, as typed.
    QString Recibo;
    TDeclaranteDimob Declarante;
    // In the file's order: contract date, contract, lot.
    std::vector<TVendaDimob> Vendas;
    std::vector<TProblemaDimob> Problemas;

    TCobMoney TotalValor() const;
    TCobMoney TotalRecebido() const;
};

// Reads the declaration of the year and checks every record: the CNPJ of the
// company, the CPF of the person responsible and the CPF/CNPJ of each buyer
// (check digits), the fields the file requires, contract dates inside the
// year, amounts neither negative nor too large, the receipt number of a
// rectifying declaration. Stops only for a year outside 1900..9999.
TDimob fuDimob(int ano, bool retificadora = false, const QString& recibo = QString());

// The whole file: header, R01, the R03 records numbered from 1, trailer.
QByteArray fuConteudoDimob(const TDimob& dimob);

// Writes the file under a temporary name in the same folder and gives it its
// name only when whole. Refuses, listing every problem, while any remains.
void GravaArquivoDimob(const TDimob& dimob, const QString& caminho);
