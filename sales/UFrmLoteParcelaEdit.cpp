/*
 * Edits the lot's current installment (the current row of QuTitulo) and lists the boletos issued
 * for it. The constructor opens the situation lookups and filters QuBoletoEmitidos to this
 * installment, then builds the widgets and copies the row into them. On save, GravaParcela writes
 * the widgets back into the row, ValidaParcela checks it, the row is posted and the lot totals are
 * refreshed. Cancel discards the row's pending edit. The boleto grid and the QuBoletoEmitidos
 * cursor follow each other both ways, so "Cancelar Boleto" acts on the selected row.
 */
#include "sales/UFrmLoteParcelaEdit.h"

#include "base/ZfException.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfEditNumerico.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfLarguraColunas.h"
#include "forms/ZfModalResult.h"
#include "sales/ParcelasLote.h"
#include "sales/UDmLote.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Grouped format used only for the computed total; the editable values use plain "0.00" in
// TextoValor.
const QString FormatoValor = QStringLiteral("###,##0.00");

TZfField& Campo(const TZfQuery& query, const char* nome)
{
    return query.FieldByName(QString::fromLatin1(nome));
}

// A null column shows as blank rather than 0,00, so that ValorDoEdit writes it back as null when
// left untouched.
QString TextoValor(const TZfField& campo)
{
    return campo.IsNull() ? QString()
                          : ZfFormato::FormataNumero(campo.AsFloat(), QStringLiteral("0.00"));
}

// A null column gives an invalid QDate (an empty edit); only the date part is shown, and any
// stored time is dropped from view.
void MostraData(TZfDateEdit* edit, const TZfField& campo)
{
    edit->SetData(campo.IsNull() ? QDate() : campo.AsDateTime().date());
}

// There are three outcomes: a parsed number; blank text as a null QVariant, so the column is
// cleared; any other text as a validation error focused on the edit. The const_cast exists only
// because the exception takes a non-const widget.
QVariant ValorDoEdit(const TZfEditNumerico* edit)
{
    double valor = 0;
    if (edit->Valor(valor))
        return valor;
    if (!edit->text().trimmed().isEmpty())
        throw EZfValidateError(QStringLiteral("Valor inválido: %1").arg(edit->text()),
                               const_cast<TZfEditNumerico*>(edit));
    return QVariant();
}

// The typed date into the column; the time of an unchanged date is kept.
void GravaData(TZfField& campo, TZfDateEdit* edit, const QString& rotulo)
{
    // Text that is not a valid date is rejected; an empty edit is allowed and clears the column
    // below.
    const QDate data = edit->Data();
    if (!data.isValid() && !edit->Vazia())
        throw EZfValidateError(QStringLiteral("Data inválida em \"%1\"").arg(rotulo), edit);
    // If the stored value holds the same day with a time of 14:30, the column is left untouched
    // and keeps that time.
    if (!campo.IsNull() && campo.AsDateTime().date() == data)
        return;
    // A changed date is stored at midnight of the typed day.
    campo.SetValue(data.isValid() ? QVariant(data.startOfDay()) : QVariant());
}

} // namespace

TFrmLoteParcelaEdit::TFrmLoteParcelaEdit(TDmLote& dm, QWidget* owner) : TZfFormEdit(owner), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmLoteParcelaEdit"));
    setWindowTitle(QStringLiteral("Parcelas"));
    // FormQuery points the base form at the installment row that this dialog edits.
    FormQuery = m_dm.QuTitulo;

    TZfQuery& boletos = *m_dm.QuBoletoEmitidos;
    // The lookups are opened only when closed and are otherwise reused as they are.
    // QuTituloSituacao must be open before MontaLayout fills the situation combo from it.
    if (!m_dm.QuBoletoSituacao->Active())
        AbreQuery(*m_dm.QuBoletoSituacao);
    if (!m_dm.QuTituloSituacao->Active())
        AbreQuery(*m_dm.QuTituloSituacao);
    // Close, set the parameter, then reopen, so the grid lists only the boletos of the current
    // installment's ID.
    boletos.Close();
    boletos.ParamByName(QStringLiteral("ID_TITULO")).SetValue(Campo(*m_dm.QuTitulo, "ID").Value());
    boletos.Open();

    // The widgets must exist before MostraParcela fills them.
    MontaLayout();
    MostraParcela();
    resize(640, 560);
}

void TFrmLoteParcelaEdit::MontaLayout()
{
    // Numeric edits round to two decimals, matching the money columns.
    const auto numero = [this](const char* nome) {
        auto* edit = new TZfEditNumerico(this);
        edit->setObjectName(QLatin1String(nome));
        edit->SetRound(true);
        edit->SetRoundingDecimals(2);
        return edit;
    };
    // Read-only, right-aligned edits for values the user does not type: the installment number,
    // the interest and the computed total.
    const auto somenteLeitura = [this](const char* nome) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(nome));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    const auto data = [this](const char* nome) {
        auto* edit = new TZfDateEdit(this);
        edit->setObjectName(QLatin1String(nome));
        return edit;
    };
    edParcela = somenteLeitura("edParcela");
    cbSituacao = new QComboBox(this);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    const TZfQuery& situacoes = *m_dm.QuTituloSituacao;
    // The combo is filled once, with each situation's ID as item data, so MostraParcela can select
    // by ID with findData.
    for (int linha = 0; linha < situacoes.RecordCount(); ++linha)
        cbSituacao->addItem(Campo(situacoes, "DESCRICAO").TextoNaLinha(linha),
                            Campo(situacoes, "ID").ValorNaLinha(linha));
    edValorTitulo = numero("edValorTitulo");
    edJuros = somenteLeitura("edJuros");
    edDesconto = numero("edDesconto");
    edValorTotal = somenteLeitura("edValorTotal");
    edValorPago = numero("edValorPago");
    edDataVencimento = data("edDataVencimento");
    edDataEmissao = data("edDataEmissao");
    edDataBaixa = data("edDataBaixa");
    edDataCancelamento = data("edDataCancelamento");
    edMensagem = new QLineEdit(this);
    edMensagem->setObjectName(QStringLiteral("edMensagem"));
    // The boleto message is capped at 250 characters.
    edMensagem->setMaxLength(250);

    auto* grupoParcela = new QGroupBox(QStringLiteral("Informações da Parcela"), Conteudo);
    auto* colunas = new QHBoxLayout(grupoParcela);
    auto* esquerda = new QFormLayout;
    esquerda->addRow(QStringLiteral("Nº da Parcela:"), edParcela);
    esquerda->addRow(QStringLiteral("Situação:"), cbSituacao);
    esquerda->addRow(QStringLiteral("Valor Parcela:"), edValorTitulo);
    esquerda->addRow(QStringLiteral("Juros:"), edJuros);
    esquerda->addRow(QStringLiteral("Desconto:"), edDesconto);
    esquerda->addRow(QStringLiteral("Valor Total:"), edValorTotal);
    auto* direita = new QFormLayout;
    direita->addRow(QStringLiteral("Valor Pago:"), edValorPago);
    direita->addRow(QStringLiteral("Data Vencimento:"), edDataVencimento);
    direita->addRow(QStringLiteral("Data Emissão:"), edDataEmissao);
    direita->addRow(QStringLiteral("Data Pagamento:"), edDataBaixa);
    direita->addRow(QStringLiteral("Data Cancelamento:"), edDataCancelamento);
    colunas->addLayout(esquerda);
    colunas->addLayout(direita);
    auto* linhaMensagem = new QFormLayout;
    linhaMensagem->addRow(QStringLiteral("Mensagem Boleto:"), edMensagem);

    auto* grupoBoletos = new QGroupBox(QStringLiteral("Boletos Gerados"), Conteudo);
    GridBoletos = new QTableView(grupoBoletos);
    GridBoletos->setObjectName(QStringLiteral("GridBoletos"));
    auto* modelo = new TZfQueryModel(m_dm.QuBoletoEmitidos, GridBoletos);
    const Qt::Alignment direitaAlinhada = Qt::AlignRight | Qt::AlignVCenter;
    modelo->DefineColunas({
        ColunaGrade(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Dt. Emissão"), 12),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento"), 12),
        ColunaGrade(QStringLiteral("NOSSO_NUMERO_BANCO"), QStringLiteral("Nosso Número"), 20),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor"), 12, direitaAlinhada),
        ColunaGrade(QStringLiteral("LK_BOLETO_SITUACAO"), QStringLiteral("Situação"), 16),
    });
    GridBoletos->setModel(modelo);
    GridBoletos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridBoletos->setSelectionMode(QAbstractItemView::SingleSelection);
    GridBoletos->horizontalHeader()->setStretchLastSection(true);
    GridBoletos->verticalHeader()->hide();
    AcompanhaLarguraDoConteudo(GridBoletos);
    // Query cursor to grid: when the model's current row moves, the grid selects that row.
    connect(modelo, &TZfQueryModel::LinhaAtualMudou, GridBoletos,
            [this](int linha) { GridBoletos->selectRow(linha); });
    connect(GridBoletos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // Grid to query cursor: RecNo is 1-based, so row 0 is record 1. The check skips a
                // move when the query is already there, which stops the two connections from
                // re-triggering each other.
                if (atual.isValid() && m_dm.QuBoletoEmitidos->RecNo() != atual.row() + 1)
                    m_dm.QuBoletoEmitidos->SetRecNo(atual.row() + 1);
            });
    btCancelarBoleto = new QPushButton(QStringLiteral("Cancelar Boleto"), grupoBoletos);
    btCancelarBoleto->setObjectName(QStringLiteral("btCancelarBoleto"));
    auto* layoutBoletos = new QVBoxLayout(grupoBoletos);
    layoutBoletos->addWidget(GridBoletos);
    layoutBoletos->addWidget(btCancelarBoleto, 0, Qt::AlignRight);

    auto* layout = new QVBoxLayout(Conteudo);
    layout->addWidget(grupoParcela);
    layout->addLayout(linhaMensagem);
    layout->addWidget(grupoBoletos, 1);

    connect(btCancelarBoleto, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { CancelarBoleto(); }); });
    // The total is recomputed on each keystroke in the value or discount edit.
    for (TZfEditNumerico* edit : {edValorTitulo, edDesconto})
        connect(edit, &QLineEdit::textChanged, this, [this] { AtualizaTotal(); });
}

void TFrmLoteParcelaEdit::MostraParcela()
{
    const TZfQuery& titulo = *m_dm.QuTitulo;
    edParcela->setText(Campo(titulo, "PARCELA").AsString());
    // findData returns -1 for a situation missing from the list, which leaves the combo empty;
    // GravaParcela then clears the column.
    cbSituacao->setCurrentIndex(cbSituacao->findData(Campo(titulo, "ID_TITULO_SITUACAO").Value()));
    edValorTitulo->setText(TextoValor(Campo(titulo, "VALOR_TITULO")));
    edJuros->setText(TextoValor(Campo(titulo, "VALOR_JUROS")));
    edDesconto->setText(TextoValor(Campo(titulo, "VALOR_DESCONTO")));
    edValorPago->setText(TextoValor(Campo(titulo, "VALOR_PAGO")));
    MostraData(edDataVencimento, Campo(titulo, "DATA_VENCIMENTO"));
    MostraData(edDataEmissao, Campo(titulo, "DATA_EMISSAO"));
    MostraData(edDataBaixa, Campo(titulo, "DATA_BAIXA"));
    MostraData(edDataCancelamento, Campo(titulo, "DATA_CANCELAMENTO"));
    edMensagem->setText(Campo(titulo, "MENSAGEM").AsString());
    AtualizaTotal();
}

// Text that does not parse counts as 0, since Valor leaves the variable untouched. Interest comes
// from the stored column, not the edit. For example, 100,00 + 5,00 − 10,00 shows 95,00.
void TFrmLoteParcelaEdit::AtualizaTotal()
{
    double valor = 0;
    double desconto = 0;
    edValorTitulo->Valor(valor);
    edDesconto->Valor(desconto);
    const double juros = Campo(*m_dm.QuTitulo, "VALOR_JUROS").AsFloat();
    edValorTotal->setText(ZfFormato::FormataNumero(valor + juros - desconto, FormatoValor));
}

void TFrmLoteParcelaEdit::GravaParcela()
{
    TZfQuery& titulo = *m_dm.QuTitulo;
    // The row is put into edit mode first. If a ValorDoEdit or GravaData check throws, the columns
    // already written stay in the edit buffer until the row is saved or cancelled.
    titulo.EditaSeNecessario();
    const QVariant situacao = cbSituacao->currentData();
    if (situacao.isValid())
        Campo(titulo, "ID_TITULO_SITUACAO").SetValue(situacao);
    else
        Campo(titulo, "ID_TITULO_SITUACAO").Clear();
    Campo(titulo, "VALOR_TITULO").SetValue(ValorDoEdit(edValorTitulo));
    Campo(titulo, "VALOR_DESCONTO").SetValue(ValorDoEdit(edDesconto));
    Campo(titulo, "VALOR_PAGO").SetValue(ValorDoEdit(edValorPago));
    GravaData(Campo(titulo, "DATA_VENCIMENTO"), edDataVencimento,
              QStringLiteral("Data Vencimento"));
    GravaData(Campo(titulo, "DATA_EMISSAO"), edDataEmissao, QStringLiteral("Data Emissão"));
    GravaData(Campo(titulo, "DATA_BAIXA"), edDataBaixa, QStringLiteral("Data Pagamento"));
    GravaData(Campo(titulo, "DATA_CANCELAMENTO"), edDataCancelamento,
              QStringLiteral("Data Cancelamento"));
    const QString mensagem = edMensagem->text();
    // An empty message is stored as null, not as an empty string.
    Campo(titulo, "MENSAGEM").SetValue(mensagem.isEmpty() ? QVariant() : QVariant(mensagem));
}

void TFrmLoteParcelaEdit::AcSalvarExecute()
{
    TZfQuery& titulo = *m_dm.QuTitulo;
    GravaParcela();
    // A validation error thrown here stops the save before Post, so the dialog stays open with the
    // buffer still in edit.
    ValidaParcela(titulo, cbSituacao->currentText());
    // Redisplays the row as stored, so the user sees the values as they were rounded and
    // normalized.
    MostraParcela();
    // Post runs only when the row is in edit or insert state.
    if (titulo.State() == dsEdit || titulo.State() == dsInsert)
        titulo.Post();
    // The lot totals are recomputed from the installments after the row is posted; FCanClose must
    // be set before done() so the base form lets the dialog close.
    m_dm.AtualizaTotais();
    FCanClose = true;
    done(mrOk);
}

void TFrmLoteParcelaEdit::AcCancelarExecute()
{
    // Only what this dialog changed goes back: earlier changes of the
    // installment (a new plan, a settlement) stay in the lot's cache.
    m_dm.QuTitulo->Cancel();
    // The totals are recomputed again after the cancel, so they match the restored values.
    m_dm.AtualizaTotais();
    FCanClose = true;
    done(mrCancel);
}

void TFrmLoteParcelaEdit::CancelarBoleto()
{
    // The message depends on CancelaBoleto's result: true adds the note that the write-off request
    // goes to the bank in the next remittance.
    MostraAviso(CancelaBoleto(*m_dm.QuBoletoEmitidos)
                    ? QStringLiteral("Boleto cancelado com sucesso!\n\nO pedido de baixa vai ao "
                                     "banco na próxima remessa.")
                    : QStringLiteral("Boleto cancelado com sucesso!"));
}
