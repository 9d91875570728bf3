/*
 * Query screen listing boletos and their state at the bank. The constructor sets the TZfForm up as
 * a consultation over TDmBoletosNoBanco's QuBoleto, adds a state combo plus due-date and contract
 * filters, and defines the grid. MontaHistorico then adds a totals line and a history grid fed by
 * QuEvento, and MontaAcoes adds three toolbar actions. Opening, closing or changing the query
 * refreshes the totals and history, and moving the current row refreshes the history. Each action
 * goes through Altera, which needs a selected boleto, runs the change in a bank transaction,
 * reopens the query at the same row and shows a notice.
 */
#include "banking/UConBoletosNoBanco.h"

#include "banking/UDmBoletosNoBanco.h"
#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "data/ZfSQLTexto.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFiltro.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

namespace {

// Paints the rows of rejected boletos in red, so that they stand out.
class TDelegateRejeitados : public QStyledItemDelegate
{
public:
    TDelegateRejeitados(int colunaEstado, QObject* dono)
        : QStyledItemDelegate(dono), m_colunaEstado(colunaEstado)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // Every cell reads the state text from its own row's state column, so the whole row is
        // painted.
        const QString estado = indice.sibling(indice.row(), m_colunaEstado).data().toString();
        // The comparison is on displayed text, so the state column must hold the name
        // fuNomeEstadoBanco gives, not the numeric code.
        if (estado != fuNomeEstadoBanco(EstadoBanco::Rejeitado))
            return;
        opcao->backgroundBrush = QColor(255, 220, 220);
        opcao->palette.setColor(QPalette::Text, QColor(160, 0, 0));
        opcao->palette.setColor(QPalette::HighlightedText, QColor(255, 235, 235));
        opcao->palette.setColor(QPalette::Highlight, QColor(170, 20, 20));
        opcao->font.setBold(true);
    }

private:
    int m_colunaEstado;
};

TZfFiltro* NovoFiltro(const char* nome, const QString& rotulo, const QString& campo,
                      TTipoCampo tipo, QWidget* dono)
{
    auto* filtro = new TZfFiltro(dono);
    filtro->setObjectName(QString::fromLatin1(nome));
    filtro->SetCampo(campo);
    filtro->SetCampoRotulo(rotulo);
    filtro->SetTipoCampo(tipo);
    return filtro;
}

} // namespace

TConBoletosNoBanco::TConBoletosNoBanco(QWidget* parent) : TZfForm(parent)
{
    setObjectName(QStringLiteral("ConBoletosNoBanco"));
    setWindowTitle(QStringLiteral("Boletos no Banco"));
    TipoFormulario = tfConsulta;
    Dm = new TDmBoletosNoBanco(this);
    FormQuery = Dm->QuBoleto;
    CampoEmpresa = QStringLiteral("B.ID_EMPRESA");

    QFormLayout* formulario = TsFiltros->findChild<QFormLayout*>();
    cbEstado = new QComboBox(TsFiltros);
    cbEstado->setObjectName(QStringLiteral("cbEstado"));
    cbEstado->addItem(QStringLiteral("Todos"), -1);
    cbEstado->addItem(fuNomeEstadoBanco(QVariant()), 0);
    for (int estado = EstadoBanco::Enviado; estado <= EstadoBanco::Baixado; ++estado)
        cbEstado->addItem(fuNomeEstadoBanco(estado), estado);
    formulario->addRow(QStringLiteral("Estado no Banco:"), cbEstado);
    FcPeriodo = NovoFiltro("FcPeriodo", QStringLiteral("Vencimento"),
                           QStringLiteral("B.DATA_VENCIMENTO"), TTipoCampo::Data, TsFiltros);
    // The due-date filter is a range rather than a single date.
    FcPeriodo->SetOperador(TOperador::Intervalo);
    AdicionaFiltro(QStringLiteral("Vencimento:"), FcPeriodo);
    FcContrato = NovoFiltro("FcContrato", QStringLiteral("Contrato"), QStringLiteral("L.CONTRATO"),
                            TTipoCampo::Texto, TsFiltros);
    AdicionaFiltro(QStringLiteral("Contrato:"), FcContrato);

    // The search hook adds the state condition to the SQL before each search.
    AntesPesquisar = [this](TZfCustomForm&) {
        ZfCustomFormAntesPesquisar();
    };
    AposLimpar = [this](TZfCustomForm&) {
        cbEstado->setCurrentIndex(0);
    };

    FormCreate();
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 10),
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 6, direita),
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 6, direita),
        ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 6, direita),
        ColunaGrade(QStringLiteral("NOSSO_NUMERO_BANCO"), QStringLiteral("Nosso Número"), 16),
        ColunaGrade(QStringLiteral("NOME_SACADO"), QStringLiteral("Sacado"), 24),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento"), 12),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor"), 10, direita),
        ColunaGrade(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 10),
        ColunaGrade(QStringLiteral("ESTADO"), QStringLiteral("Estado no Banco"), 14),
        ColunaGrade(QStringLiteral("INSTRUCAO"), QStringLiteral("Instrução"), 22),
        ColunaGrade(QStringLiteral("MOTIVOS"), QStringLiteral("Motivos do Banco"), 40),
    });
    // 9 is the zero-based position of ESTADO in the list above, where CONTRATO is 0; reordering
    // the columns means changing it.
    GridZfForm->setItemDelegate(new TDelegateRejeitados(9, GridZfForm));
    MontaHistorico();
    MontaAcoes();
    PesquisarAoAbrir();
    // Sets the size that MostraFilha keeps when the screen opens as a child window.
    resize(1250, 640);
}

void TConBoletosNoBanco::MontaHistorico()
{
    // The history goes into the layout that holds the grid; if that is not a box layout, neither
    // the totals nor the history are placed.
    auto* dados = qobject_cast<QBoxLayout*>(GridZfForm->parentWidget()->layout());
    lbTotais = new QLabel(this);
    lbTotais->setObjectName(QStringLiteral("lbTotais"));
    lbTotais->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrito = lbTotais->font();
    negrito.setBold(true);
    lbTotais->setFont(negrito);

    auto* grupo = new QGroupBox(QStringLiteral("Histórico no Banco"), this);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    GridHistorico = new QTableView(grupo);
    GridHistorico->setObjectName(QStringLiteral("GridHistorico"));
    auto* modelo = new TZfQueryModel(Dm->QuEvento, GridHistorico);
    modelo->DefineColunas({
        ColunaGrade(QStringLiteral("DATA_EVENTO"), QStringLiteral("Data"), 16),
        ColunaGrade(QStringLiteral("ARQUIVO"), QStringLiteral("Arquivo"), 16),
        ColunaGrade(QStringLiteral("CODIGO"), QStringLiteral("Código"), 6),
        ColunaGrade(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40),
        ColunaGrade(QStringLiteral("ESTADO"), QStringLiteral("Estado"), 14),
        ColunaGrade(QStringLiteral("MOTIVOS"), QStringLiteral("Motivos"), 50),
    });
    GridHistorico->setModel(modelo);
    GridHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridHistorico->horizontalHeader()->setStretchLastSection(true);
    GridHistorico->verticalHeader()->hide();
    GridHistorico->setMinimumHeight(150);
    layoutGrupo->addWidget(GridHistorico);
    if (dados) {
        // The totals line goes just below the grid, and the history group just below the totals.
        dados->insertWidget(dados->indexOf(GridZfForm) + 1, lbTotais);
        dados->insertWidget(dados->indexOf(lbTotais) + 1, grupo);
    }
    for (auto sinal : {&TZfQuery::AfterOpen, &TZfQuery::AfterClose, &TZfQuery::DataSetChanged})
        connect(FormQuery, sinal, this, [this] {
            AtualizaRodape();
            MostraHistorico();
        });
    // Moving between rows only changes the history; the totals cover the whole query.
    connect(GridZfForm->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { MostraHistorico(); });
    // Fills the totals line once, before any search has run.
    AtualizaRodape();
}

void TConBoletosNoBanco::MontaAcoes()
{
    // Creates the action, stores it in the named member through the reference, puts it on the
    // toolbar, and calls the member function through ExecutaAcao on each trigger.
    const auto acao = [this](QAction*& destino, const char* nome, const QString& texto,
                             QStyle::StandardPixmap icone, void (TConBoletosNoBanco::*executa)()) {
        destino = new QAction(style()->standardIcon(icone), texto, this);
        destino->setObjectName(QString::fromLatin1(nome));
        sToolBar1->addAction(destino);
        connect(destino, &QAction::triggered, this,
                [this, executa] { ExecutaAcao([this, executa] { (this->*executa)(); }); });
    };
    sToolBar1->addSeparator();
    acao(AcReenviarRegistro, "AcReenviarRegistro", QStringLiteral("Reenviar Registro"),
         QStyle::SP_BrowserReload, &TConBoletosNoBanco::AcReenviarRegistroExecute);
    acao(AcCancelarBoleto, "AcCancelarBoleto", QStringLiteral("Cancelar Boleto"),
         QStyle::SP_DialogCancelButton, &TConBoletosNoBanco::AcCancelarBoletoExecute);
    acao(AcPedirBaixa, "AcPedirBaixa", QStringLiteral("Pedir Baixa"), QStyle::SP_ArrowDown,
         &TConBoletosNoBanco::AcPedirBaixaExecute);
}

void TConBoletosNoBanco::ZfCustomFormAntesPesquisar()
{
    // The combo's item data picks the condition; an empty one leaves the search SQL as it is, and
    // otherwise the condition is joined on with AND.
    const QString estado = TDmBoletosNoBanco::CondicaoEstado(cbEstado->currentData().toInt());
    if (!estado.isEmpty())
        FormQuery->SQLPesquisa =
            AdicionaCondicaoSQL(FormQuery->SQLPesquisa, estado, false, QStringLiteral("AND"));
}

QString TConBoletosNoBanco::TextoTotais() const
{
    const TDmBoletosNoBanco::TTotais totais = Dm->Totais();
    // Example: 3 boletos worth 1500 with none rejected give "3 boleto(s), valor " followed by 1500
    // formatted with grouping and two decimals; one rejected adds "; 1 rejeitado(s) pelo banco".
    QString texto = QStringLiteral("%1 boleto(s), valor %2")
                        .arg(totais.Boletos)
                        .arg(ZfFormato::FormataNumero(totais.Valor, QStringLiteral("###,##0.00")));
    if (totais.Rejeitados)
        texto += QStringLiteral("; %1 rejeitado(s) pelo banco").arg(totais.Rejeitados);
    return texto;
}

void TConBoletosNoBanco::AtualizaRodape()
{
    lbTotais->setText(TextoTotais());
}

int TConBoletosNoBanco::BoletoAtual() const
{
    // 0 stands for no boleto when the query is closed or empty; callers test for it.
    if (!FormQuery->Active() || FormQuery->IsEmpty())
        return 0;
    return FormQuery->FieldByName(QStringLiteral("ID_BOLETO")).AsInteger();
}

void TConBoletosNoBanco::MostraHistorico()
{
    const int boleto = BoletoAtual();
    // With no boleto, the history query is closed.
    if (boleto)
        Dm->AbreHistorico(boleto);
    else
        Dm->QuEvento->Close();
}

void TConBoletosNoBanco::Altera(const std::function<void(int)>& alteracao, const QString& aviso)
{
    const int boleto = BoletoAtual();
    if (!boleto)
        throw EZfErro(QStringLiteral("Selecione um boleto!"));
    // An exception from the change leaves this method at once, so the query is not reopened and no
    // notice is shown.
    ExecutaTransacaoBanco([&] { alteracao(boleto); });
    // The row number is kept across the reopen and restored only while it is still in range: row 7
    // comes back if at least 7 rows remain, otherwise the position after reopening stays.
    const int linha = FormQuery->RecNo();
    ReabreQuery(*FormQuery);
    if (linha > 0 && linha <= FormQuery->RecordCount())
        FormQuery->SetRecNo(linha);
    // Refreshes the history for the boleto that is current after the reopen.
    MostraHistorico();
    MostraAviso(aviso);
}

void TConBoletosNoBanco::AcReenviarRegistroExecute()
{
    Altera([](int boleto) { ReenviaRegistro(boleto); },
           QStringLiteral("O registro vai ao banco na próxima remessa, com os dados atuais do "
                          "cliente."));
}

void TConBoletosNoBanco::AcCancelarBoletoExecute()
{
    // Set inside the transaction through the captured reference, and read only after Altera has
    // returned.
    bool pediuBaixa = false;
    Altera(
        [&pediuBaixa](int boleto) {
            const TCancelamentoBoletos feito =
                CancelaBoletos({boleto}, QStringLiteral("cancelado pelo usuário"));
            // When no boleto was cancelled this throws inside the transaction, so Altera neither
            // reopens the query nor shows its notice.
            if (feito.Cancelados == 0)
                throw EZfErro(QStringLiteral("Só se cancela um boleto em aberto."));
            pediuBaixa = feito.BaixasPedidas > 0;
        },
        QStringLiteral("Boleto cancelado com sucesso!"));
    // A second notice follows the success one when the cancellation also queued a baixa request.
    if (pediuBaixa)
        MostraAviso(QStringLiteral("O pedido de baixa vai ao banco na próxima remessa."));
}

void TConBoletosNoBanco::AcPedirBaixaExecute()
{
    Altera([](int boleto) { PedeBaixaNoBanco(boleto); },
           QStringLiteral("O pedido de baixa vai ao banco na próxima remessa."));
}
