#pragma once

#include "banking/ZfRetornoLeitura.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class TProgressoRetorno;

// What the return run records and settles for the company, inside the
// caller's transaction.

struct TParametrosRetorno
{
    QString IdBanco;
    int SituacaoBaixa = 0; // installment status of an installment settled by a return
    int IdEmpresa = 0;
    int IdUsuario = 0;
};

// What was done with one file.
struct TResumoArquivoRetorno
{
    QString Arquivo;
    bool JaProcessado = false; // its content was processed before: nothing recorded
    QString ProcessadoEm;      // when, "dd/mm/yyyy hh:mm"
    int Eventos = 0;           // events recorded
    int Pagamentos = 0;        // payment events recorded
    int ParcelasBaixadas = 0;  // installments settled by them
    int NaoLocalizados = 0;    // payments that settled nothing (kept for "Baixa Manual")
    int BoletosBaixados = 0;   // boletos written off by the bank
    int JaRegistrados = 0;     // payments already recorded before: skipped
    double ValorPago = 0;      // sum of the recorded payments
    double ValorBaixado = 0;   // sum of the settled payments
    QString Destino;           // where the file went in "Processados"
    QString RejeicaoBanco;     // the bank's pre-critique of a remittance; empty for a return
    // Payments of installments already settled, one text each: counted among
    // NaoLocalizados, they settled nothing.
    QStringList PagosDeNovo;
    // Events whose code the bank's tables do not list, one text each: recorded
    // with their code, they changed nothing.
    QStringList Desconhecidas;
    // Registrations and instructions the bank refused, with its reasons, one text each.
    QStringList RecusasDoBanco;
};

// Records the events of the files, in order, in TITULO_RETORNO with the
// company, and settles:
// - a payment event (never one already recorded for the company by an
//   earlier file: same nosso número, own number, code, date and amount,
//   the amount of an event recorded before the fee was kept being the net)
//   settles the first matching collected-by-boleto, not cancelled
//   installment of the company, found by nosso número (compared as a number
//   of 15 digits) or by contract and installment (lowest key first), with
//   the configured status, its date, the amount the payer paid, the
//   interest and the discount, and sets the company's boleto of its nosso
//   número to situation 2; the event keeps the bank's fee and the net amount
//   credited, the installment and how it was before (ID_TITULO,
//   *_ANTERIOR). When that
//   installment is settled already (before or by an earlier payment of the
//   run) the payment settles nothing and waits for "Baixa Manual";
// - a write-off sets the company's boleto of its nosso número to situation 4.
// A file whose content is already in RETORNO_ARQUIVO for the company is
// skipped; nothing stored from an earlier file is ever deleted, whatever its
// name. Each processed file gets its RETORNO_ARQUIVO row. Lookups and writes
// go in batches.
std::vector<TResumoArquivoRetorno> GravaRetornos(const std::vector<TArquivoRetornoLido>& arquivos,
                                                 const TParametrosRetorno& parametros,
                                                 TProgressoRetorno& progresso);
