/*
 * Lists the signed-in user's company's lots from QuLote of a TDmLote, limited by the L.ID_EMPRESA
 * column. The constructor creates the data module and also stores it in DmLote, which TFrmLoteEdit
 * requires before it will open. Before a search, the client filters become subqueries on CLIENTE.
 * Before a save, the contract is normalised, duplicates and the client are checked, and the price
 * may be confirmed. When the key is updated, the installments held at the bank are read. At commit
 * those are passed on, with the pending audit written. The quick-locate bar moves among the rows
 * already loaded without searching again.
 */
#include "sales/UFrmLote.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "data/ZfSQLTexto.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFiltroUtils.h"
#include "sales/ParcelasLote.h"
#include "sales/UDmLote.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The installments of the lot already stored.
QVariantList ParcelasGravadas(const TZfQuery& titulo)
{
    // Collects the non-null ID of every loaded row, so installments not yet stored are left out.
    // An inactive query gives an empty list.
    QVariantList ids;
    if (!titulo.Active())
        return ids;
    const TZfField& id = titulo.FieldByName(QStringLiteral("ID"));
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (!id.ValorNaLinha(linha).isNull())
            ids << id.ValorNaLinha(linha);
    return ids;
}

} // namespace

TFrmLote::TFrmLote(QWidget* parent) : TZfForm(parent)
{
    setObjectName(QStringLiteral("FrmLote"));
    setWindowTitle(QStringLiteral("Cadastro de Lotes"));
    Dm = new TDmLote(this);
    // DmLote is the module TFrmLoteEdit picks up; it is set as soon as the module exists.
    DmLote = Dm;
    // The situation combo of the edit dialog lists QuSituacaoLote's rows.
    AbreQuery(*Dm->QuSituacaoLote);
    AbreQuery(*Dm->QuTituloSituacao);
    FormQuery = Dm->QuLote;
    // Qualified with the L alias, the alias the other filter and grid columns of this form use for
    // the lot.
    CampoEmpresa = QStringLiteral("L.ID_EMPRESA");

    MontaFiltros();
    AntesPesquisar = [this](TZfCustomForm&) {
        ZfCustomFormAntesPesquisar();
    };
    AntesSalvar = [this](TZfCustomForm&) {
        ZfCustomFormAntesSalvar();
    };
    AposLimpar = [this](TZfCustomForm&) {
        ZfCustomFormAposLimpar();
    };
    AposAlterar = [this](TZfCustomForm&) {
        // After Alterar the locate boxes are emptied with their signals blocked, so no locate
        // runs.
        EsvaziaLocalizacao();
    };
    AposAtualizarChave = [this](TZfCustomForm&) {
        // Read when the key is updated, before the save, and kept until AntesCommit uses it.
        m_parcelasNoBanco = fuParcelasNoBanco(ParcelasGravadas(*Dm->QuTitulo));
    };
    AntesCommit = [this](TZfCustomForm&) {
        // Bank changes are queued first, then the pending audit is written, both inside the
        // commit.
        AcompanhaParcelasNoBanco();
        Dm->GravaAuditoriaPendente();
    };
    AposSalvar = [this](TZfCustomForm&) {
        // Once the save is done or cancelled, any audit still pending is dropped.
        Dm->DescartaAuditoriaPendente();
    };
    AposCancelar = [this](TZfCustomForm&) {
        Dm->DescartaAuditoriaPendente();
    };

    // Runs after the hooks and filters are set. MontaLocalizacao follows because it places its bar
    // just before GridZfForm in TsDados' layout.
    FormCreate();
    MontaLocalizacao();
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 12),
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 8, direita),
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 8, direita),
        ColunaGrade(QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 16),
        ColunaGrade(QStringLiteral("NOME"), QStringLiteral("Nome Cliente"), 50),
    });
    resize(900, 560);
}

TFrmLote::~TFrmLote()
{
    // Cleared only while the global still points at this form's module, so a module installed by
    // another form is left alone.
    if (DmLote == Dm)
        DmLote = nullptr;
}

void TFrmLote::MontaFiltros()
{
    FcContrato = NovoFiltro(TsFiltros, "FcContrato", QStringLiteral("L.CONTRATO"),
                            QStringLiteral("Contrato"));
    FcContrato->SetMaxLength(10);
    AdicionaFiltro(QStringLiteral("Contrato:"), FcContrato);
    FcQuadra =
        NovoFiltro(TsFiltros, "FcQuadra", QStringLiteral("L.QUADRA"), QStringLiteral("Quadra"));
    FcQuadra->SetTipoCampo(TTipoCampo::Numerico);
    AdicionaFiltro(QStringLiteral("Quadra:"), FcQuadra);
    FcLote = NovoFiltro(TsFiltros, "FcLote", QStringLiteral("L.LOTE"), QStringLiteral("Lote"));
    FcLote->SetTipoCampo(TTipoCampo::Numerico);
    AdicionaFiltro(QStringLiteral("Lote:"), FcLote);

    // The client filters name columns of CLIENTE: they are not the base's,
    // the search hook turns them into a condition on the lot's client.
    auto* grupo = new QGroupBox(QStringLiteral("Cliente"), TsFiltros);
    pnFiltroCliente = grupo;
    pnFiltroCliente->setObjectName(QStringLiteral("pnFiltroCliente"));
    auto* campos = new QFormLayout(pnFiltroCliente);
    FcCPF_CNPJ = NovoFiltro(pnFiltroCliente, "FcCPF_CNPJ", QStringLiteral("CPF_CNPJ"),
                            QStringLiteral("CPF/CNPJ"));
    FcCPF_CNPJ->SetMaxLength(20);
    campos->addRow(QStringLiteral("CPF/CNPJ:"), FcCPF_CNPJ);
    FcNome = NovoFiltro(pnFiltroCliente, "FcNome", QStringLiteral("NOME"),
                        QStringLiteral("Nome Cliente"));
    FcNome->SetOperador(TOperador::Contendo);
    FcNome->SetMaxLength(60);
    campos->addRow(QStringLiteral("Nome Cliente:"), FcNome);
    // Inserted before the layout's last item; with four items the group goes in at index 3.
    if (auto* layout = qobject_cast<QVBoxLayout*>(TsFiltros->layout()))
        layout->insertWidget(layout->count() - 1, pnFiltroCliente);
}

void TFrmLote::MontaLocalizacao()
{
    auto* barra = new QWidget(TsDados);
    barra->setObjectName(QStringLiteral("pnLocalizacao"));
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(4, 4, 4, 4);
    // Each box relocates on every text change. Only boxes wider than 200 get stretch 1, so of the
    // five only the name box (400) grows with the bar.
    const auto caixa = [&](const char* nome, const QString& rotulo, int largura) {
        auto* edit = new QLineEdit(barra);
        edit->setObjectName(QLatin1String(nome));
        edit->setPlaceholderText(rotulo);
        edit->setToolTip(rotulo);
        edit->setMaximumWidth(largura);
        layout->addWidget(edit, largura > 200 ? 1 : 0);
        connect(edit, &QLineEdit::textChanged, this,
                [this] { ExecutaAcao([this] { LocalizaRapido(); }); });
        return edit;
    };
    layout->addWidget(new QLabel(QStringLiteral("Localizar:"), barra));
    edLocContrato = caixa("edLocContrato", QStringLiteral("Contrato"), 110);
    edLocQuadra = caixa("edLocQuadra", QStringLiteral("Quadra"), 70);
    edLocLote = caixa("edLocLote", QStringLiteral("Lote"), 70);
    edLocCPF_CNPJ = caixa("edLocCPF_CNPJ", QStringLiteral("CPF/CNPJ"), 140);
    edLocNome = caixa("edLocNome", QStringLiteral("Nome Cliente"), 400);
    btLimpaLocalizacao = new QToolButton(barra);
    btLimpaLocalizacao->setObjectName(QStringLiteral("btLimpaLocalizacao"));
    btLimpaLocalizacao->setText(QStringLiteral("Limpar"));
    layout->addWidget(btLimpaLocalizacao);
    connect(btLimpaLocalizacao, &QToolButton::clicked, this,
            [this] { ExecutaAcao([this] { LimpaLocalizacao(); }); });
    if (auto* dados = qobject_cast<QVBoxLayout*>(TsDados->layout()))
        dados->insertWidget(dados->indexOf(GridZfForm), barra);
}

void TFrmLote::LocalizaRapido()
{
    // Nothing is loaded, so there is nothing to locate in.
    if (!FormQuery->Active() || FormQuery->IsEmpty())
        return;
    const std::pair<QLineEdit*, const char*> caixas[] = {
        {edLocContrato, "CONTRATO"}, {edLocQuadra, "QUADRA"}, {edLocLote, "LOTE"},
        {edLocCPF_CNPJ, "CPF_CNPJ"}, {edLocNome, "NOME"},
    };
    QStringList campos;
    QVariantList valores;
    for (const auto& [caixa, campo] : caixas)
        if (!caixa->text().trimmed().isEmpty()) {
            campos << QString::fromLatin1(campo);
            valores << caixa->text();
        }
    // All boxes empty: back to the first row.
    if (campos.isEmpty()) {
        FormQuery->First();
        return;
    }
    // With Quadra "3" and Nome "JO", the fields are "QUADRA;NOME" and the value is a two-item
    // list, both matched as prefixes. A single filled box passes its value alone, not a one-item
    // list.
    FormQuery->Locate(campos.join(QLatin1Char(';')),
                      campos.size() == 1 ? valores.first() : QVariant(valores), loPartialKey);
}

void TFrmLote::EsvaziaLocalizacao()
{
    for (QLineEdit* caixa : {edLocContrato, edLocQuadra, edLocLote, edLocCPF_CNPJ, edLocNome}) {
        // Blocked so that clearing each box does not set off a locate of its own.
        const QSignalBlocker bloqueio(caixa);
        caixa->clear();
    }
}

void TFrmLote::AbreLote(int id)
{
    ExecutaAcao([this, id] {
        Limpar();
        // The search is by ID alone. With zero or several rows found the results stay listed and
        // no dialog opens.
        FormQuery->SQLPesquisa = QStringLiteral("L.ID = ") + fuQuotedStr(QString::number(id));
        Pesquisar();
        if (TotalRegistros() == 1)
            Alterar();
    });
}

void TFrmLote::LimpaLocalizacao()
{
    EsvaziaLocalizacao();
    if (FormQuery->Active())
        FormQuery->First();
}

void TFrmLote::ZfCustomFormAntesPesquisar()
{
    QStringList condicoes;
    for (TZfFiltro* filtro : {FcCPF_CNPJ, FcNome})
        if (filtro->fuSQL_Valido() == tSQLValido) {
            const QString condicao = filtro->GetSQL().trimmed();
            if (!condicao.isEmpty())
                condicoes << QStringLiteral("L.ID_CLIENTE IN (SELECT ID FROM CLIENTE WHERE ") +
                                 condicao + QLatin1Char(')');
        }
    if (!condicoes.isEmpty())
        FormQuery->SQLPesquisa =
            AdicionaCondicaoSQL(FormQuery->SQLPesquisa, condicoes.join(QStringLiteral(" AND ")),
                                false, QStringLiteral("AND"));
}

void TFrmLote::ZfCustomFormAntesSalvar()
{
    TZfQuery& lote = *FormQuery;
    // A contract typed and erased is no contract: stored as NULL, which the
    // unique key allows for any number of lots.
    TZfField& contrato = lote.FieldByName(QStringLiteral("CONTRATO"));
    // Example: a contract of "   " becomes NULL, while an untouched NULL is left as it is.
    if (!contrato.IsNull() && contrato.AsString().trimmed().isEmpty())
        contrato.Clear();
    // Over the whole table, as the contract and the block and lot identify a
    // lot for every company. A lot without contract has none to repeat.
    if (!lote.FieldByName(QStringLiteral("CONTRATO")).AsString().trimmed().isEmpty() &&
        fuExisteDuplicidade(lote, QStringLiteral("CONTRATO"), StatusForm()))
        throw EZfErro(QStringLiteral("Contrato já cadastrado!"));
    // Block and lot are checked on every save, with or without a contract.
    if (fuExisteDuplicidade2(lote, QStringLiteral("QUADRA"), QStringLiteral("LOTE"), StatusForm()))
        throw EZfErro(QStringLiteral("Quadra e Lote já cadastrado!"));
    const int situacao = lote.FieldByName(QStringLiteral("SITUACAO_LOTE")).AsInteger();
    // Situations 2 and 3 need a client; an ID_CLIENTE that reads as 0 is refused.
    if ((situacao == 2 || situacao == 3) &&
        lote.FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger() == 0)
        throw EZfErro(QStringLiteral("Informe o cliente!"));
    // Asked last, so the question never comes for a lot the checks above would refuse anyway.
    ConfirmaValorDaCompra(lote);
}

void TFrmLote::ConfirmaValorDaCompra(const TZfQuery& lote)
{
    // Asked when this edit touched the price, the down payment or the plan: a yearly
    // readjustment moves the installments away from the price on purpose.
    bool mudou = false;
    for (const char* campo : {"VALOR_ORIGINAL", "VALOR_ENTRADA", "VALOR_ATUAL"})
        mudou = mudou || lote.FieldByName(QLatin1String(campo)).Mudou();
    const QString diferenca = fuDiferencaDoPreco(lote);
    // With no change to these figures, or no difference reported, the save goes on without a
    // question.
    if (!mudou || diferenca.isEmpty())
        return;
    // "No" is the default; EZfAbort stops the save.
    if (CaixaMensagem(QApplication::activeWindow(),
                      QStringLiteral("A entrada mais as parcelas não somam o valor da compra do "
                                     "lote:\n\n%1\n\nSalvar o lote assim mesmo?")
                          .arg(diferenca),
                      QStringLiteral("Atenção!"), QMessageBox::Warning,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        throw EZfAbort();
}

void TFrmLote::AcompanhaParcelasNoBanco()
{
    // The list is cleared after being queued, so a later commit does not send the same changes
    // again.
    EnfileiraAlteracoes(m_parcelasNoBanco);
    m_parcelasNoBanco.clear();
    // Uses the stored installment IDs as they stand at commit.
    CancelaBoletosDeParcelasFechadas(ParcelasGravadas(*Dm->QuTitulo));
}

void TFrmLote::ZfCustomFormAposLimpar()
{
    // Reopened on every clear of the form.
    AbreQuery(*Dm->QuBoletoSituacao);
    // Read again when a client is next to be chosen.
    Dm->QuLkCliente->Close();
    // The client filters live outside the form's own filter panel, so they are cleared here by
    // name.
    LimpaFiltros(pnFiltroCliente);
}
