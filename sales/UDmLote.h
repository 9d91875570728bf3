#pragma once

#include <QObject>

class TZfQuery;

// Data module of the lot screens: the lot query (form query of the lot
// screen) with its installments and transfer history as details, the
// lookups they show and the queries of the boleto issuance. Owns its
// queries; created and freed by the lot screen.
class TDmLote : public QObject
{
    Q_OBJECT

public:
    explicit TDmLote(QObject* owner = nullptr);

    TZfQuery* QuLote = nullptr;
    TZfQuery* QuTitulo = nullptr;
    TZfQuery* QuTransferencia = nullptr;
    TZfQuery* QuLkCliente = nullptr;
    TZfQuery* QuCliente = nullptr;
    TZfQuery* QuSituacaoLote = nullptr;
    TZfQuery* QuTituloSituacao = nullptr;
    TZfQuery* QuBoletoSituacao = nullptr;
    TZfQuery* QuBoletoEmitidos = nullptr;
    TZfQuery* QuBoletoEmAberto = nullptr;
    TZfQuery* QuBoleto = nullptr;
    TZfQuery* QuTituloBoleto = nullptr;
    TZfQuery* QuBancoConfiguracao = nullptr;
    TZfQuery* QuClienteCompleto = nullptr;
    TZfQuery* QuBoletosImpressao = nullptr;
    TZfQuery* QuBoletoAssociacao = nullptr;
    // The open boleto's nosso número of each installment of the lot (:ID_LOTE), shown in the
    // installments' LK_BOLETO_EM_ABERTO so that nobody issues a second one by mistake.
    TZfQuery* QuBoletosEmAberto = nullptr;
    // The lot's readjustments, the last first (:ID_LOTE), and the installments
    // of the current one with their values before and after.
    TZfQuery* QuReajuste = nullptr;
    TZfQuery* QuReajusteParcela = nullptr;

    // Reopens the client lookup with the signed-in user's company.
    void AbreClientes();
    // Puts into the lot the sum of its installment values (VALOR_ATUAL), of
    // the paid values (VALOR_PAGO) and the latest due date
    // (DATA_ULTIMA_PARCELA, null without installments). Every installment
    // counts, whatever its situation; the installments' current row stays.
    void AtualizaTotais();
    // Reopens the readjustment history of the lot on screen.
    void AbreReajustes();
    // Reads again the open boletos of the lot on screen into the installments.
    void AbreBoletosEmAberto();

private:
    TZfQuery* NovaQuery(const char* nome, const QString& sql);
    void ConfiguraQuLote();
    void ConfiguraQuTitulo();
    void ConfiguraQuTransferencia();
    void ConfiguraBoletos();
    void ConfiguraReajustes();
};

// The global reference of the open lot screen's data module; cleared when it is freed.
extern TDmLote* DmLote;
