#pragma once

#include "collection/CobOcorrencia.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

// A return file read by the collection engine into the rows the return run
// stores, one per event (title) of the file.

// One event as stored in TITULO_RETORNO, plus what the run decides for it.
struct TEventoRetorno
{
    QString Contrato; // from the own number (below); empty when it has no known length
    QVariant Parcela; // installment number from the own number; null when not a number
    QString Sacado;   // payer name
    QString CpfCnpj;  // payer CPF/CNPJ as the file has it
    QDate Vencimento; // null when not set
    QDate DataBaixa;  // the event's date
    double ValorTitulo = 0;
    double ValorPago = 0;     // what the payer paid (the installment's paid value)
    double ValorJuros = 0;    // interest and fine the payer paid
    double ValorDesconto = 0; // rebate + discount + second discount
    double ValorTarifa = 0;   // the bank's fee for the event
    QVariant ValorLiquido;    // what the bank credits; null when the file does not say
    QString MeuNumero;
    QString NossoNumero;       // 15 digits
    QString Ocorrencia;        // the bank's code as the file has it, known to the manual or not
    bool Liquidacao = false;   // money received (the manual's tables): settles installment, boleto
    bool Baixa = false;        // a write-off by the bank: boleto situation 4
    QString Rejeicao;          // the bank's reasons with their descriptions; empty when none
    bool Desconhecida = false; // a code the bank's tables do not list: kept, and named to the clerk
    QString Descricao;         // the manual's description of the code
    // What it answers to the remittance: entry confirmed, a request refused, a change confirmed.
    TCobRespostaRemessa Resposta = rrNenhuma;

    // Same payment: nosso número, own number, code, date and amount.
    QString ChavePagamento() const;
};

// The identity of a payment: the same payment is never recorded twice.
QString fuChavePagamento(const QString& nossoNumero, const QString& meuNumero,
                         const QString& ocorrencia, const QDate& data, double valorPago);

// The beneficiary of a return file as its header names it, or of the
// company as its bank configuration has it.
struct TBeneficiarioRetorno
{
    QString Agencia;
    QString Codigo;    // beneficiary code at the bank
    QString Documento; // CPF/CNPJ

    // "agência 1234, código do beneficiário 548721, CNPJ 47.182.935/0001-08".
    QString Descricao() const;
};

struct TArquivoRetornoLido
{
    QString Caminho; // absolute
    QString Nome;    // without folder
    qint64 Tamanho = 0;
    QString Sha256;
    std::vector<TEventoRetorno> Eventos;
    // The bank's pre-critique of a remittance, as the clerk reads it; empty for a return.
    QString RejeicaoBanco;
    // The file's beneficiary (a CNAB 400 file without details carries no
    // CPF/CNPJ: the company's stands for it).
    TBeneficiarioRetorno Beneficiario;
};

// Contract and installment carried in the own number: 10 characters are a
// 7-character contract and a 3-digit installment, 11 characters an
// 8-character contract and a 3-digit installment; other lengths carry neither.
void SeparaContratoParcela(const QString& meuNumero, QString& contrato, QString& parcela);

// Refuses (EZfErro, naming both) a file of another account or company:
// agency and beneficiary code must be the configured ones as numbers, the
// CPF/CNPJ the company's digits. A blank configured value matches nothing.
// Where the files carry them: CNAB 240 file header 05.0-10.0 (type and
// CPF/CNPJ 18-32, agency 53-57, code 59-64; CPF/CNPJ again in the batch
// header, 09.1-10.1), CNAB 400 header 06.0-07.0 (agency 27-30, code 31-37)
// and detail 02.1-03.1 (CPF/CNPJ 2-17).
void ConfereBeneficiario(const TArquivoRetornoLido& arquivo, const TBeneficiarioRetorno& empresa);

// Reads the file with the engine set up as the return run does: Caixa, the
// configured layout (the file's own layout, recognised on reading, takes
// over), the beneficiary's person type ("F" or "J") and CPF/CNPJ from the
// company and the file's beneficiary taken as it comes. Engine and file
// errors propagate; a payment with an amount or date the file does not hold
// as a number refuses the file, naming the fields.
TArquivoRetornoLido LeArquivoRetorno(const QString& caminho, const QString& tipoLayout,
                                     const QString& tipoPessoaEmpresa,
                                     const QString& cpfCnpjEmpresa);
