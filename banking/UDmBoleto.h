#pragma once

#include <QObject>

class TCobBoleto;
class TZfQuery;

// Data module of the boleto documents and remittance files: the default bank
// configuration and the company of the signed-in user, and the block, lot
// and installment of one boleto. Created by the flow that needs it.
class TDmBoleto : public QObject
{
    Q_OBJECT

public:
    explicit TDmBoleto(QObject* owner = nullptr);

    TZfQuery* QuBancoConfiguracao = nullptr;
    TZfQuery* QuEmpresa = nullptr;
    TZfQuery* QuBoleto = nullptr;

    // Reopens the default configuration and the company row of the
    // signed-in user's company.
    void ReabreConfiguracao();
    // Stops with MensagemSemConfiguracaoBancaria() when the company has no
    // default configuration with a bank, or when its company row is missing.
    void ExigeConfiguracao() const;
    // Sets the engine's bank (only Caixa, 104: otherwise "Banco não
    // implementado!") and the beneficiary; ReabreConfiguracao first.
    void PreparaCobranca(TCobBoleto& boleto);
    // Opens QuBoleto on the installment of the boleto.
    void AbreParcelaDoBoleto(int idBoleto);
};

// The message when the signed-in user's company has no default bank configuration.
QString MensagemSemConfiguracaoBancaria();
