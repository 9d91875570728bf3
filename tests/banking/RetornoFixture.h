#pragma once

#include "tests/collection/CobFixture.h"

#include <QString>
#include <QVariant>

#include <string>
#include <vector>

// The return tests' database and files: a small portfolio of two companies
// and CNAB 240 return events built record by record.

QVariant Valor(const QString& sql);
int Conta(const QString& sql);

// The digits zero-filled to a 15-digit nosso número.
std::string Nosso(const std::string& digitos);
// An amount in cents as the 15 digits of a CNAB 240 field.
std::string Valor15(int centavos);
// The T and U segments of one event (code, nosso número, own number, amount
// the payer paid, event date ddmmyyyy), without fee or interest: the amount
// credited is the amount paid.
std::vector<std::string> Evento240(const std::string& codigo, const std::string& nosso,
                                   const std::string& seuNumero, const std::string& pago,
                                   const std::string& data = "12032026");
// A CNAB 240 return of the demo configuration's account (company 1: CNPJ
// 47182935000108, agency 1234, beneficiary code 548721) with the events.
std::string Arquivo240(const std::vector<std::vector<std::string>>& eventos);
// The file and batch headers of that account; `extras` overwrite the file header.
std::string Header240DaEmpresa(const std::vector<TCampo>& extras = {});
std::string Lote240DaEmpresa();
// The CNAB 400 header of that account, and its fields of a detail (CPF/CNPJ, agency, code).
std::string Header400DaEmpresa(const std::vector<TCampo>& extras = {});
extern const std::vector<TCampo> Beneficiario400DaEmpresa;

// Company 1: lot 90/1 (contract 0001234) with installments 1..8 and lot 90/2
// (contract 12345678) with installments 1..12, all open and collected by
// boleto; installment 3 of 90/1 cancelled; installment 1 of 90/1 with nosso
// número 140000000000101 and its boleto 9101, installment 2 with a short
// stored number (boleto 9102), boleto 9103 of nosso número 140000000000104.
// Company 2: lot 91/1 (contract 0005555) with installments 1..12, the first
// with nosso número 140000000000901 and its boleto 9109.
void CriaCarteira();

// A column of the installment as text; empty when NULL.
QString Parcela(int lote, int parcela, const char* coluna);
QString SituacaoBoleto(int id);
