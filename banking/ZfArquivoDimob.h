#pragma once

#include "banking/ZfDeclaranteDimob.h"
#include "collection/CobMoney.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// The records of the DIMOB text file that the Receita's program imports:
// header (374 bytes), R01 the declarant (270), R03 one per sale (247) and the
// trailer T9 (102), each ended by CR LF. Text fields are ASCII 0x20-0x7E in
// capitals without accents, left aligned and filled with blanks; numbers are
// right aligned and filled with zeros; amounts are cents in 14 digits; dates
// DDMMAAAA (zeros when empty). Nothing here reads the database.

// A sale declared: the lot's contract with its first buyer.
struct TVendaDimob
{
    int IdLote = 0;
    int Quadra = 0;
    int Lote = 0;
    // The lot's contract number, and as the file writes it (6 characters).
    QString Contrato;
    QString ContratoArquivo;
    QDate DataContrato;
    // The buyer's CPF (11 digits) or CNPJ (14), bare, and name.
    QString CompradorDocumento;
    QString CompradorNome;
    // The lot's sale price ("Valor Compra").
    TCobMoney Valor;
    // The down payment when paid in the year plus every installment paid in the year.
    TCobMoney RecebidoNoAno;
};

// The text as the file writes it: compatibility forms decomposed and accents
// dropped, capitals, blanks in place of tabs and line breaks, runs of blanks
// made one. Characters outside 0x20-0x7E may remain (see fuForaDoArquivoDimob).
QString fuTextoDimob(const QString& texto);
// The characters of the text that the file cannot carry, once each; empty when none.
QString fuForaDoArquivoDimob(const QString& texto);

// The contract numbers as the file writes them, in the order given (the
// file's order): a number of up to 6 characters as it stands; a longer one by
// its last 6. When that text is already taken by another contract of the
// file, its first character gives way to the first of 0-9, A-Z that makes it
// unique (short numbers keep theirs before longer ones are placed). An empty
// number stays empty.
std::vector<QString> fuContratosDoArquivoDimob(const std::vector<QString>& contratos);

// "AV DAS PALMEIRAS, 100 - QUADRA 3 LOTE 12": the development's address cut
// so that the block and lot always fit the field's 60 characters.
QString fuEnderecoImovelDimob(const QString& enderecoEmpreendimento, int quadra, int lote);

// The largest amount the 14 digits hold: 999 999 999 999,99.
bool fuCabeNoArquivoDimob(TCobMoney valor);

QByteArray fuCabecalhoDimob();
// recibo: the receipt number of the declaration being rectified, digits;
// empty for an original declaration.
QByteArray fuRegistroR01Dimob(const TDeclaranteDimob& declarante, int ano, const QString& recibo);
QByteArray fuRegistroR03Dimob(const TDeclaranteDimob& declarante, int ano, int sequencia,
                              const TVendaDimob& venda);
QByteArray fuTrailerDimob();
