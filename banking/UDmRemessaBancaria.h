#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TDmBoleto;
class TProgressoBanco;
class TZfQuery;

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
    // The default bank configuration (of DmBoleto).
    TZfQuery* QuBancoConfiguracao = nullptr;
    TDmBoleto* DmBoleto = nullptr;

    // Opens QuBoleto for the signed-in user's company.
    void AbreBoletos();

    // Writes every boleto of the query into one remittance file in the
    // configured folder and marks them sent with the file number, in one
    // transaction; returns the file's full path. The file is written under a
    // temporary name and gets its final name only after the commit; when
    // anything fails no file stays and no boleto is marked. Stops when a
    // boleto of the list was sent, cancelled or paid meanwhile. A boleto the
    // bank's layout refuses stays out of the file, unsent, and is named in
    // BoletosForaDaRemessa; when every one is refused nothing is written.
    QString GerarArquivoRemessa(TZfQuery& boletos, TProgressoBanco* progresso = nullptr);

    // The boletos the last remittance left out, one line each: nosso número,
    // block, lot, installment, the reason and how to mend it.
    QStringList BoletosForaDaRemessa;

    // The next remittance file number, inside the caller's transaction (the
    // configuration row stays locked until it ends).
    int fuProximoSequencialArquivo();
};
