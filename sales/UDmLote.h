#pragma once

#include <QObject>
#include <QString>

#include <vector>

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

    // Opens the list of the company's clients (the client searches' list) unless it is
    // open: it is read when a client is to be chosen, not with every lot search.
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

    // An audit row of a change held in the installments' cache ("Baixar
    // Parcelas", "Alterar Valores", the plan's generation), written with the
    // lot's save, in its transaction, and dropped with the change when the
    // edit is cancelled.
    struct TAuditoriaPendente
    {
        QString Operacao;
        qint64 IdTitulo = 0;
        QString Antes;
        QString Depois;
    };
    std::vector<TAuditoriaPendente> AuditoriaPendente;
    // Writes the pending rows for the lot as the save's keys left it; the
    // list stays until DescartaAuditoriaPendente, so a failed commit writes them again.
    void GravaAuditoriaPendente();
    void DescartaAuditoriaPendente();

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
