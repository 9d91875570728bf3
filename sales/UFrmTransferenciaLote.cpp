/*
 * Handles transferring a lot to another client through a small modal dialog. TransfereCliente
 * appends a history row to QuTransferencia with the lot, the former client, the user and today's
 * server date, then shows the dialog. In the dialog the clerk picks the new client from
 * QuLkCliente and the date; the dialog only validates and confirms, and writes nothing. On
 * acceptance the history row is posted, the lot gets the new client, and GravaTransferencia writes
 * both in one transaction, cancels the lot's open boletos and records an audit entry. If any step
 * fails the cached changes are undone; otherwise both queries' cached updates are committed.
 */
#include "sales/UFrmTransferenciaLote.h"

#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfDBDateEdit.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "sales/UDmLote.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Shorthand for looking up a field by a Latin-1 name.
TZfField& Campo(TZfQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome));
}

// Read-only and unfocusable, so a name can only change through the "..." lookup button, which sets
// the client id.
TZfDBEdit* NomeCliente(QWidget* pai, const char* nome, TZfQuery* query, const char* campo)
{
    auto* edit = new TZfDBEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->SetDataField(query, QLatin1String(campo));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(380);
    return edit;
}

// Writes the transfer: the history row and the lot, then every open boleto
// of the lot's block and lot cancelled (the bank's ones with their write-off
// requested: the former owner can no longer pay them); all of it or nothing, the whole run
// repeated on a write conflict. A repeated run inserts the history row again
// with the key the rolled-back one was given, which no other row can hold.
void GravaTransferencia(TDmLote& dm)
{
    DMPrincipal->ExecutaTransacao([&dm] {
        AplicaAtualizacoes(*dm.QuTransferencia);
        AplicaAtualizacoes(*dm.QuLote);
        TZfQuery& abertos = *dm.QuBoletoEmAberto;
        // Closed first so that reopening runs with the quadra and lote of the lot being
        // transferred.
        abertos.Close();
        abertos.ParamByName(QStringLiteral("QUADRA")).SetValue(Campo(*dm.QuLote, "QUADRA").Value());
        abertos.ParamByName(QStringLiteral("LOTE")).SetValue(Campo(*dm.QuLote, "LOTE").Value());
        abertos.Open();
        QVariantList ids;
        const TZfField& boleto = Campo(abertos, "ID_BOLETO");
        // Collects the boleto id from every returned row by index; an empty result gives an empty
        // list.
        for (int linha = 0; linha < abertos.RecordCount(); ++linha)
            ids << boleto.ValorNaLinha(linha);
        CancelaBoletos(ids, QStringLiteral("lote transferido"));
        TZfQuery& transferencia = *dm.QuTransferencia;
        // The audit's old value is "Cliente <anterior>"; the new value, with two open boletos,
        // reads "Cliente <novo> em <data>; 2 boleto(s) em aberto cancelado(s)".
        RegistraAuditoria(OperacaoAuditoria::Transferencia,
                          {Campo(*dm.QuLote, "ID").Value().toLongLong()},
                          QStringLiteral("Cliente %1")
                              .arg(Campo(transferencia, "ID_CLIENTE_ANTERIOR").AsString()),
                          QStringLiteral("Cliente %1 em %2; %3 boleto(s) em aberto cancelado(s)")
                              .arg(Campo(transferencia, "ID_CLIENTE").AsString(),
                                   Campo(transferencia, "DATA_TRANSFERENCIA").AsString())
                              .arg(abertos.RecordCount()));
    });
}

} // namespace

// The edits are bound to QuTransferencia, so the dialog must be built after TransfereCliente has
// appended the row it shows.
TFrmTransferenciaLote::TFrmTransferenciaLote(TDmLote& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmTransferenciaLote"));
    setWindowTitle(QStringLiteral("Transferência de Cliente"));
    TZfQuery* transferencia = dm.QuTransferencia;
    edClienteAtual = NomeCliente(this, "edClienteAtual", transferencia, "LK_NOME_CLIENTE_ANTERIOR");
    edClienteNovo = NomeCliente(this, "edClienteNovo", transferencia, "LK_NOME_CLIENTE");
    btAlterarCliente = new QPushButton(QStringLiteral("..."), this);
    btAlterarCliente->setObjectName(QStringLiteral("btAlterarCliente"));
    btAlterarCliente->setToolTip(QStringLiteral("Escolher o novo cliente"));
    btAlterarCliente->setFixedWidth(
        btAlterarCliente->fontMetrics().horizontalAdvance(btAlterarCliente->text()) + 40);
    edDataTransferencia = new TZfDBDateEdit(this);
    edDataTransferencia->setObjectName(QStringLiteral("edDataTransferencia"));
    edDataTransferencia->SetDataField(transferencia, QStringLiteral("DATA_TRANSFERENCIA"));
    btTransferir = new QPushButton(QStringLiteral("Transferir Cliente"), this);
    btTransferir->setObjectName(QStringLiteral("btTransferir"));

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Cliente Atual:"), this), 0, 0);
    campos->addWidget(edClienteAtual, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Transferir para:"), this), 1, 0);
    campos->addWidget(edClienteNovo, 1, 1);
    campos->addWidget(btAlterarCliente, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Data Transferência:"), this), 2, 0);
    campos->addWidget(edDataTransferencia, 2, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(btTransferir, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btAlterarCliente, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btAlterarClienteClick(); }); });
    connect(btTransferir, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btTransferirClick(); }); });
}

// An empty lookup result, when nothing is chosen, leaves the row unchanged. A chosen id that toInt
// cannot convert becomes 0, which btTransferirClick rejects. Mostra refreshes the new-client name
// after the field changes.
void TFrmTransferenciaLote::btAlterarClienteClick()
{
    m_dm.AbreClientes();
    TZfLocalizaRegistro busca(this);
    const QString cliente = busca.fuResultadoPesquisa(*m_dm.QuLkCliente, QStringLiteral("NOME"),
                                                      QStringLiteral("ID_CLIENTE"));
    if (cliente.isEmpty())
        return;
    TZfQuery& transferencia = *m_dm.QuTransferencia;
    transferencia.EditaSeNecessario();
    Campo(transferencia, "ID_CLIENTE").SetValue(cliente.toInt());
    edClienteNovo->Mostra();
}

// Each check throws a validation error tied to the widget the clerk must use. Only a Yes to the
// confirmation closes the dialog as accepted.
void TFrmTransferenciaLote::btTransferirClick()
{
    TZfQuery& transferencia = *m_dm.QuTransferencia;
    if (Campo(transferencia, "ID_CLIENTE").AsInteger() <= 0)
        throw EZfValidateError(QStringLiteral("Informe o cliente que deseja transferir!"),
                               btAlterarCliente);
    if (Campo(transferencia, "DATA_TRANSFERENCIA").IsNull())
        throw EZfValidateError(QStringLiteral("Informe a data de transferência!"),
                               edDataTransferencia);
    // Written at once and not undone by cancelling the lot: the clerk sees whom it goes to.
    TZfQuery& lote = *m_dm.QuLote;
    const QString pergunta =
        QStringLiteral("Confirma a transferência do lote?\n\nLote: %1\nCliente atual: %2\n"
                       "Novo cliente: %3")
            .arg(fuNomeDoLote(Campo(lote, "QUADRA").AsInteger(), Campo(lote, "LOTE").AsInteger(),
                              Campo(lote, "CONTRATO").AsString()),
                 edClienteAtual->text(), edClienteNovo->text());
    if (CaixaMensagem(this, pergunta, QStringLiteral("Confirma?"), QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    accept();
}

bool TransfereCliente(TDmLote& dm, QWidget* dono)
{
    TZfQuery& lote = *dm.QuLote;
    TZfQuery& transferencia = *dm.QuTransferencia;
    // Read before anything changes, so the catch block can give the lot its former client back.
    const QVariant clienteAnterior = Campo(lote, "ID_CLIENTE").Value();
    // The server date at midnight is used for both the registration and the default transfer date.
    const QDateTime hoje(fuDataServidor(), QTime(0, 0));
    transferencia.Append();
    Campo(transferencia, "ID_LOTE").SetValue(Campo(lote, "ID").Value());
    Campo(transferencia, "ID_CLIENTE_ANTERIOR").SetValue(clienteAnterior);
    Campo(transferencia, "USUARIO_CADASTRO").SetValue(UsuarioLogado.Id);
    Campo(transferencia, "DATA_CADASTRO").SetValue(hoje);
    Campo(transferencia, "DATA_TRANSFERENCIA").SetValue(hoje);

    TFrmTransferenciaLote dialogo(dm, dono);
    dialogo.setWindowModality(Qt::ApplicationModal);
    // Any close other than accept removes the appended history row and reports that no transfer
    // took place.
    if (dialogo.exec() != QDialog::Accepted) {
        transferencia.Cancel();
        return false;
    }
    // The history row and the lot are posted to their caches first; GravaTransferencia then writes
    // those cached updates inside the transaction.
    try {
        transferencia.Post();
        lote.EditaSeNecessario();
        Campo(lote, "ID_CLIENTE").SetValue(Campo(transferencia, "ID_CLIENTE").Value());
        lote.Post();
        GravaTransferencia(dm);
    } catch (...) {
        // The history row leaves the cache and the lot gets its owner back;
        // the lot's other pending changes stay pending.
        transferencia.CancelUpdates();
        lote.EditaSeNecessario();
        Campo(lote, "ID_CLIENTE").SetValue(clienteAnterior);
        throw;
    }
    // Committed only after the transaction succeeded, marking the cached updates as applied.
    transferencia.CommitUpdates();
    lote.CommitUpdates();
    // The lot is left in edit mode after the commit, as it is in the catch block.
    lote.EditaSeNecessario();
    return true;
}
