#pragma once

#include "banking/ZfRetornoLeitura.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

// The life of a boleto at the bank, beside its situation (BOLETO.ESTADO_BANCO):
// registration sent, registered, rejected, write-off requested, written off;
// the instructions waiting for the next remittance (BOLETO_INSTRUCAO) and the
// history of each step (BOLETO_EVENTO_BANCO). Every function works on the
// signed-in user's company, inside the caller's transaction.

namespace EstadoBanco {
constexpr int Enviado = 1;
constexpr int Registrado = 2;
constexpr int Rejeitado = 3;
constexpr int BaixaSolicitada = 4;
constexpr int Baixado = 5;
} // namespace EstadoBanco

// "Não enviado" (null), "Enviado", "Registrado", "Rejeitado", "Baixa solicitada", "Baixado".
QString fuNomeEstadoBanco(const QVariant& estado);

// The state a word names, as typed on the command line ("enviado",
// "registrado", "rejeitado", "baixa-solicitada", "baixado"; 0 for
// "nao-enviado"); -1 for anything else.
int fuEstadoBancoDoNome(const QString& nome);

// The names above as an SQL expression over the column (CASE ... END).
QString fuSQLNomeEstadoBanco(const QString& coluna);

// Kinds of BOLETO_INSTRUCAO.TIPO.
namespace InstrucaoBanco {
constexpr char Baixa = 'B';
constexpr char Vencimento = 'V';
constexpr char Valor = 'L';
} // namespace InstrucaoBanco

// "Pedido de baixa", "Alteração de vencimento", "Alteração de valor".
QString fuNomeInstrucaoBanco(const QString& tipo);
QString fuSQLNomeInstrucaoBanco(const QString& coluna);

// One step of a boleto's history at the bank.
struct TEventoBanco
{
    int IdBoleto = 0;
    QDate Data; // null: now
    QString Arquivo;
    QString Codigo;
    QString Descricao;
    QString Motivos;
    QVariant Estado; // the state it left the boleto in
};

void RegistraEventosBanco(const std::vector<TEventoBanco>& eventos);

struct TCancelamentoBoletos
{
    int Cancelados = 0;    // open boletos now cancelled
    int BaixasPedidas = 0; // of them, the ones the bank holds: write-off queued
};

// Cancels the open boletos among the ids (situation 3). One the bank holds
// (registration sent or registered) gets a write-off request for the next
// remittance and the state "write-off requested"; its change requests still
// waiting are dropped. One the bank never had, or refused, is only
// cancelled. Every path that cancels a boleto comes here.
TCancelamentoBoletos CancelaBoletos(const QVariantList& idsBoleto, const QString& motivo);

// The same for the open boletos of the installments (TITULO ids).
TCancelamentoBoletos CancelaBoletosDasParcelas(const QVariantList& idsTitulo,
                                               const QString& motivo);

// The open boletos of those installments that are no longer open (settled by
// other means, or cancelled): cancelled as above, so that no one pays twice.
TCancelamentoBoletos CancelaBoletosDeParcelasFechadas(const QVariantList& idsTitulo);

// Asks the bank again to write off a boleto it holds (registered, after a
// write-off request was refused). Stops with a message when it does not hold it.
void PedeBaixaNoBanco(int idBoleto);

// A rejected registration goes again in the next remittance, with the payer's
// data as the client now has them. Stops with a message for any other state.
void ReenviaRegistro(int idBoleto);

// An open installment whose open boleto the bank holds, as it stands.
struct TParcelaNoBanco
{
    int IdTitulo = 0;
    int IdBoleto = 0;
    QDate Vencimento;
    double Valor = 0;
    double ValorBoleto = 0;
};

// Read before the installments are changed...
std::vector<TParcelaNoBanco> fuParcelasNoBanco(const QVariantList& idsTitulo);

// ...and after: a new due date queues the due-date change, a new value the
// value change (CNAB 240, movement 47, C004) or, in CNAB 400 where the
// manual has no value change (NE017), the write-off of the boleto (the
// installment then takes a new one). Returns the instructions queued.
int EnfileiraAlteracoes(const std::vector<TParcelaNoBanco>& antes);

// What a remittance sent about each boleto: registrations and instructions,
// with the file name and the movement codes of the configured layout.
struct TEnvioBanco
{
    int IdBoleto = 0;
    int IdInstrucao = 0; // 0: the registration
    QString Codigo;
    QString Descricao;
};
void RegistraEnvio(const std::vector<TEnvioBanco>& envios, const QString& arquivo,
                   int numeroArquivo);

// The return's answers move the states: entry confirmed (sent → registered),
// refused (the instruction sent, or the registration → rejected, with the
// bank's reasons), change confirmed (the boleto takes the new due date or
// value), written off (→ written off; the write-off asked for confirmed).
// Each event of a boleto of the company goes into its history. Returns the
// refusals, one text each with the bank's reasons and their descriptions.
QStringList AplicaRespostasDoBanco(const TArquivoRetornoLido& arquivo, int idEmpresa);
