#pragma once

#include <QObject>
#include <QString>

#include <vector>

class TDmBoleto;
class TProgressoBanco;
class TZfQuery;

// A boleto the remittance left out: it stays unsent and listed until it is
// cancelled and issued again with values the layout can carry.
struct TBoletoForaDaRemessa
{
    int IdBoleto = 0;
    // "Nosso número N (quadra Q, lote L, parcela P): " and the reason.
    QString Texto;
};

struct TRemessaGerada
{
    // The file's full path.
    QString Arquivo;
    // The registrations written into it.
    int Boletos = 0;
    // The instructions written into it (write-offs, due-date and value changes).
    int Instrucoes = 0;
    std::vector<TBoletoForaDaRemessa> ForaDaRemessa;

    // The boletos left out, one line each, and how to send them; empty when none.
    QString AvisoForaDaRemessa() const;
};

// Data module of the remittance: the open boletos of the signed-in user's
// company not yet sent to the bank, and the remittance file they go into.
class TDmRemessaBancaria : public QObject
{
    Q_OBJECT

public:
    explicit TDmRemessaBancaria(QObject* owner = nullptr);

    // The unsent open boletos with block, lot and installment (parameter
    // :ID_EMPRESA); the form query of the remittance screen.
    TZfQuery* QuBoleto = nullptr;
    // The instructions waiting for the remittance (write-offs, changes), with
    // the boleto's columns, block, lot and installment (parameter :ID_EMPRESA).
    TZfQuery* QuInstrucao = nullptr;
    // The default bank configuration (of DmBoleto).
    TZfQuery* QuBancoConfiguracao = nullptr;
    TDmBoleto* DmBoleto = nullptr;

    // Opens QuBoleto and QuInstrucao for the signed-in user's company.
    void AbreBoletos();

    // Writes every boleto of the query (registrations, movement 01) and every
    // instruction of QuInstrucao (each with its movement code) into one
    // remittance file in the configured folder and marks them sent with the
    // file number, in one transaction; the boletos' bank state and history
    // follow. A boleto the layout cannot carry is left out, unmarked, and
    // listed with its reason; when none is left to send nothing is drawn or
    // written. The file is written under a temporary name and gets its final
    // name only after the commit; when anything fails no file stays and no
    // boleto is marked. A file of the same name in the folder is never
    // replaced: the remittance stops. Stops also when a boleto of the list was
    // sent, cancelled or paid meanwhile.
    TRemessaGerada GerarArquivoRemessa(TZfQuery& boletos, TProgressoBanco* progresso = nullptr);

    // The next remittance file number, inside the caller's transaction (the
    // configuration row stays locked until it ends).
    int fuProximoSequencialArquivo();
};
