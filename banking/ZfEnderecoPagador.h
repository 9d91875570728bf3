#pragma once

#include <QString>
#include <QStringList>

// The payer's address a registered boleto carries (CNAB 240 segment Q: street 74-113, CEP
// 129-136, city 137-151, UF 152-153; the CNAB 400 detail the same). The office sends none
// without it: the bank refuses a boleto without the payer's address (return reasons 47 and
// 48 of the CNAB 240 manual) and a blank CEP goes out as 00000000.
struct TEnderecoPagador
{
    QString Nome;
    QString Logradouro;
    QString Cidade;
    QString UF;
    QString CEP;

    // What is blank, in this order: "rua", "cidade", "UF", "CEP" (a CEP without its eight
    // digits counts as blank).
    QStringList Faltas() const;
    // The blank parts as a sentence names them, "rua, cidade e CEP"; empty when none is.
    QString TextoFaltas() const;
};
