#pragma once

#include "banking/ZfRetornoLeitura.h"

#include <QSqlQuery>
#include <QString>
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
    int NaoLocalizados = 0;    // payments that matched no installment
    int BoletosBaixados = 0;   // boletos written off by the bank
    int JaRegistrados = 0;     // payments already recorded before: skipped
    double ValorPago = 0;      // sum of the recorded payments
    double ValorBaixado = 0;   // sum of the settled payments
    QString Destino;           // where the file went in "Processados"
    QString RejeicaoBanco;     // the bank's pre-critique of a remittance; empty for a return
};

// Records the events of the files, in order, in TITULO_RETORNO with the
// company, and settles:
// - a payment event (never one already recorded for the company: same nosso
//   número, own number, code, date and amount) settles the first matching
//   open-by-boleto, not cancelled installment of the company, found by nosso
//   número or by contract and installment (lowest key first), with the
//   configured status, its date and amount, and sets the company's boleto of
//   its nosso número to situation 2;
// - a write-off sets the company's boleto of its nosso número to situation 4.
// A file whose content is already in RETORNO_ARQUIVO for the company is
// skipped; a file with the name of files processed before replaces their
// rows (payments it repeats keep their earlier rows). Each processed file
// gets its RETORNO_ARQUIVO row. Lookups and writes go in batches.
std::vector<TResumoArquivoRetorno> GravaRetornos(const std::vector<TArquivoRetornoLido>& arquivos,
                                                 const TParametrosRetorno& parametros,
                                                 TProgressoRetorno& progresso);
