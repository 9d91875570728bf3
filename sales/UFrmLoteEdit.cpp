/*
 * Edits one lot and opens only while DmLote is set and a FormQuery exists. It uses that module's
 * queries and the form's lot row. The header binds contract, block, lot, situation, client,
 * purchase values and readjustment settings to the lot row. Three tabs show the installments
 * (QuTitulo), the transfers, and the readjustments with their installments. SegueGrade keeps each
 * grid's selected row and its query's current record in step in both directions. The buttons open
 * the installment dialogs or run immediate writes for deleting installments, transfers, boletos
 * and undoing a readjustment, then reopen what those writes changed.
 */
#include "sales/UFrmLoteEdit.h"

#include "banking/ZfReajuste.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/UZfForm.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfDBCheckBox.h"
#include "forms/ZfDBComboBox.h"
#include "forms/ZfDBDateEdit.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfDBLookupComboBox.h"
#include "forms/ZfDBNumero.h"
#include "forms/ZfDBSpinEdit.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfLarguraColunas.h"
#include "forms/ZfRegistroTelas.h"
#include "forms/ZfSelecao.h"
#include "sales/BoletosLote.h"
#include "sales/DocumentosLote.h"
#include "sales/EmailBoletosLote.h"
#include "sales/ParcelasLote.h"
#include "sales/UDmLote.h"
#include "sales/UFrmAplicarValores.h"
#include "sales/UFrmBaixarParcelas.h"
#include "sales/UFrmGerarParcelas.h"
#include "sales/UFrmTransferenciaLote.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

const Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;

QTableView* NovaGrade(QWidget* pai, const char* nome, TZfQueryModel* modelo,
                      const std::vector<TZfColunaGrade>& colunas)
{
    // Read-only, one row at a time. The model is reparented to the grid so both share a lifetime.
    auto* grade = new QTableView(pai);
    grade->setObjectName(QLatin1String(nome));
    modelo->setParent(grade);
    modelo->DefineColunas(colunas);
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setStretchLastSection(true);
    const int largura = grade->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (std::size_t i = 0; i < colunas.size(); ++i)
        grade->setColumnWidth(
            static_cast<int>(i),
            std::max(colunas[i].LarguraCaracteres * largura + 12,
                     grade->fontMetrics().horizontalAdvance(colunas[i].Titulo) + 16));
    AcompanhaLarguraDoConteudo(grade);
    return grade;
}

TZfDBEdit* SomenteLeitura(QWidget* pai, const char* nome, TZfQuery* query, const char* campo)
{
    // Shows a field without letting it be typed into; NoFocus also keeps Tab from stopping on it.
    auto* edit = new TZfDBEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->SetDataField(query, QLatin1String(campo));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Calls acao for a double click on the grid's empty area, where the view
// itself reports none (there is no cell under the mouse).
class TDuploCliqueForaDasLinhas : public QObject
{
public:
    TDuploCliqueForaDasLinhas(QTableView* grade, std::function<void()> acao)
        : QObject(grade), m_grade(grade), m_acao(std::move(acao))
    {
        grade->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(evento);
            // Only double clicks where no cell lies under the mouse are taken and consumed here.
            // Clicks on a cell go on to QTableView's doubleClicked, so the action never runs twice
            // for one click.
            if (!m_grade->indexAt(mouse->position().toPoint()).isValid()) {
                m_acao();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QTableView* m_grade;
    std::function<void()> m_acao;
};

} // namespace

TFrmLoteEdit::TFrmLoteEdit(QWidget* owner) : TZfFormEdit(owner)
{
    setObjectName(QStringLiteral("FrmLoteEdit"));
    setWindowTitle(QStringLiteral("Cadastro de Lotes"));
    m_dm = DmLote;
    // Without the lot module or the form's query there is no lot to bind to.
    if (!m_dm || !FormQuery)
        throw EZfErro(QStringLiteral("O lote só é editado pelo cadastro de lotes."));

    // The layout is set on Conteudo before MontaCabecalho, which fetches it through pai->layout()
    // and adds the header to it.
    auto* layout = new QVBoxLayout(Conteudo);
    MontaCabecalho(Conteudo);
    PageLote = new QTabWidget(Conteudo);
    PageLote->setObjectName(QStringLiteral("PageLote"));
    auto* parcelamento = new QWidget(PageLote);
    parcelamento->setObjectName(QStringLiteral("TsParcelamento"));
    MontaParcelamento(parcelamento);
    PageLote->addTab(parcelamento, QStringLiteral("Parcelamento"));
    auto* historico = new QWidget(PageLote);
    historico->setObjectName(QStringLiteral("TsHistorico"));
    MontaTransferencias(historico);
    PageLote->addTab(historico, QStringLiteral("Histórico de Transferência"));
    auto* reajustes = new QWidget(PageLote);
    reajustes->setObjectName(QStringLiteral("TsReajustes"));
    MontaReajustes(reajustes);
    PageLote->addTab(reajustes, QStringLiteral("Reajustes"));
    layout->addWidget(PageLote, 1);

    // Runs after every grid exists, because it selects a row in GridParcelas.
    IniciaDialogo();
    resize(1200, 680);
}

void TFrmLoteEdit::MontaCabecalho(QWidget* pai)
{
    TZfQuery* lote = FormQuery;
    const auto edit = [&](const char* nome, const char* campo) {
        auto* controle = new TZfDBEdit(pai);
        controle->setObjectName(QLatin1String(nome));
        controle->SetDataField(lote, QLatin1String(campo));
        return controle;
    };
    const auto numero = [&](const char* nome, const char* campo) {
        auto* controle = new TZfDBNumero(pai);
        controle->setObjectName(QLatin1String(nome));
        controle->SetDataField(lote, QLatin1String(campo));
        return controle;
    };
    edContrato = edit("edContrato", "CONTRATO");
    edContrato->setMaxLength(10);
    edQuadra = edit("edQuadra", "QUADRA");
    edLote = edit("edLote", "LOTE");
    cbSituacao = new TZfDBLookupComboBox(pai);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    cbSituacao->SetListSource(m_dm->QuSituacaoLote, QStringLiteral("ID"),
                              QStringLiteral("DESCRICAO"));
    cbSituacao->SetDataField(lote, QStringLiteral("SITUACAO_LOTE"));
    edCliente = SomenteLeitura(pai, "edCliente", lote, "NOME");
    btAlterarCliente = new QPushButton(QStringLiteral("..."), pai);
    btAlterarCliente->setObjectName(QStringLiteral("btAlterarCliente"));
    btAlterarCliente->setToolTip(QStringLiteral("Escolher o cliente"));
    // Sized to its text plus 40 pixels.
    btAlterarCliente->setFixedWidth(
        btAlterarCliente->fontMetrics().horizontalAdvance(btAlterarCliente->text()) + 40);
    btVerCliente = new QPushButton(QStringLiteral("Ver Dados Cliente"), pai);
    btVerCliente->setObjectName(QStringLiteral("sBitBtn1"));
    btTransferencia = new QPushButton(QStringLiteral("Transferência de Cliente"), pai);
    btTransferencia->setObjectName(QStringLiteral("btTransferencia"));

    auto* cabecalho = new QGridLayout;
    cabecalho->addWidget(new QLabel(QStringLiteral("Nº do Contrato:"), pai), 0, 0);
    cabecalho->addWidget(edContrato, 0, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Quadra:"), pai), 0, 2);
    cabecalho->addWidget(edQuadra, 0, 3);
    cabecalho->addWidget(new QLabel(QStringLiteral("Lote:"), pai), 0, 4);
    cabecalho->addWidget(edLote, 0, 5);
    cabecalho->addWidget(new QLabel(QStringLiteral("Situação:"), pai), 0, 6);
    cabecalho->addWidget(cbSituacao, 0, 7);
    cabecalho->addWidget(new QLabel(QStringLiteral("Cliente:"), pai), 1, 0);
    auto* linhaCliente = new QHBoxLayout;
    linhaCliente->addWidget(edCliente, 1);
    linhaCliente->addWidget(btAlterarCliente);
    linhaCliente->addWidget(btVerCliente);
    linhaCliente->addWidget(btTransferencia);
    // The client row spans columns 1 to 7, and column 7 takes the spare width.
    cabecalho->addLayout(linhaCliente, 1, 1, 1, 7);
    cabecalho->setColumnStretch(7, 1);

    edDataCompra = new TZfDBDateEdit(pai);
    edDataCompra->setObjectName(QStringLiteral("edDataCompra"));
    edDataCompra->SetDataField(lote, QStringLiteral("DATA_COMPRA"));
    edValorEntrada = numero("edValorEntrada", "VALOR_ENTRADA");
    edValorCompra = numero("edValorCompra", "VALOR_ORIGINAL");
    // Worked out by the totals: shown with the money format, never typed.
    edValorPago = numero("edValorPago", "VALOR_PAGO");
    edTotalParcelas = numero("edTotalParcelas", "VALOR_ATUAL");
    // Both totals are display-only: read-only and skipped by Tab.
    for (TZfDBNumero* valor : {edValorPago, edTotalParcelas}) {
        valor->setReadOnly(true);
        valor->setFocusPolicy(Qt::NoFocus);
    }
    auto* compra = new QGroupBox(QStringLiteral("Informações da Compra"), pai);
    auto* gc = new QGridLayout(compra);
    gc->addWidget(new QLabel(QStringLiteral("Data Compra:"), compra), 0, 0);
    gc->addWidget(edDataCompra, 0, 1);
    gc->addWidget(new QLabel(QStringLiteral("Valor da Entrada:"), compra), 0, 2);
    gc->addWidget(edValorEntrada, 0, 3);
    gc->addWidget(new QLabel(QStringLiteral("Valor Compra:"), compra), 0, 4);
    gc->addWidget(edValorCompra, 0, 5);
    gc->addWidget(new QLabel(QStringLiteral("Valor Pago:"), compra), 1, 2);
    gc->addWidget(edValorPago, 1, 3);
    gc->addWidget(new QLabel(QStringLiteral("Total Parcelas:"), compra), 1, 4);
    gc->addWidget(edTotalParcelas, 1, 5);

    // The yearly readjustment of the contract.
    cbIndiceReajuste = new TZfDBComboBox(compra);
    cbIndiceReajuste->setObjectName(QStringLiteral("cbIndiceReajuste"));
    // "Nenhum" carries an empty value, and each index carries its own name as its value.
    cbIndiceReajuste->AdicionaItem(QStringLiteral("Nenhum"), QString());
    for (const char* indice : {"IGP-M", "IPCA"})
        cbIndiceReajuste->AdicionaItem(QLatin1String(indice), QLatin1String(indice));
    cbIndiceReajuste->SetDataField(lote, QStringLiteral("INDICE_REAJUSTE"));
    edMesAniversario = new TZfDBSpinEdit(compra);
    edMesAniversario->setObjectName(QStringLiteral("edMesAniversario"));
    // 0 is the minimum and is shown as "Mês da compra"; 1 to 12 name a month.
    edMesAniversario->setRange(0, 12);
    edMesAniversario->setSpecialValueText(QStringLiteral("Mês da compra"));
    edMesAniversario->SetDataField(lote, QStringLiteral("MES_ANIVERSARIO"));
    ckReajusteNegativo = new TZfDBCheckBox(QStringLiteral("Permite reajuste negativo"), compra);
    ckReajusteNegativo->setObjectName(QStringLiteral("ckReajusteNegativo"));
    ckReajusteNegativo->SetDataField(lote, QStringLiteral("REAJUSTE_NEGATIVO"));
    gc->addWidget(new QLabel(QStringLiteral("Índice de Reajuste:"), compra), 2, 0);
    gc->addWidget(cbIndiceReajuste, 2, 1);
    gc->addWidget(new QLabel(QStringLiteral("Mês Aniversário:"), compra), 2, 2);
    gc->addWidget(edMesAniversario, 2, 3);
    gc->addWidget(ckReajusteNegativo, 2, 4, 1, 2);

    // Relies on the QVBoxLayout the constructor set on this widget.
    auto* layout = qobject_cast<QVBoxLayout*>(pai->layout());
    layout->addLayout(cabecalho);
    layout->addWidget(compra);

    connect(btAlterarCliente, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btAlterarClienteClick(); }); });
    connect(btVerCliente, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { sBitBtn1Click(); }); });
    connect(btTransferencia, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btTransferenciaClick(); }); });
}

void TFrmLoteEdit::MontaParcelamento(QWidget* pagina)
{
    TZfQuery* lote = FormQuery;
    edPrimeiraParcela = SomenteLeitura(pagina, "edPrimeiraParcela", lote, "DATA_PRIMEIRA_PARCELA");
    edUltimaParcela = SomenteLeitura(pagina, "edUltimaParcela", lote, "DATA_ULTIMA_PARCELA");
    edQuantidadeParcelas =
        SomenteLeitura(pagina, "edQuantidadeParcelas", lote, "QUANTIDADE_PARCELAS");
    const auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, pagina);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btGerarParcelas = botao("sBitBtn2", QStringLiteral("Gerar Parcelas"));
    btAplicarValores = botao("btAplicarValores", QStringLiteral("Alterar Valores"));
    btBaixarParcelas = botao("btBaixarParcelas", QStringLiteral("Baixar Parcelas"));
    btExcluirParcelas = botao("btExcluirParcelas", QStringLiteral("Excluir Parcelas"));
    btGerarBoleto = botao("btGerarBoleto", QStringLiteral("Gerar Boleto"));
    btGerarNegociacao = botao("btGerarNegociacao", QStringLiteral("Gerar Negociação"));
    btEnviarEmail = botao("btEnviarEmail", QStringLiteral("Enviar por e-mail"));
    btInformePagamentos = botao("btInformePagamentos", QStringLiteral("Informe de Pagamentos"));
    btDeclaracaoQuitacao = botao("btDeclaracaoQuitacao", QStringLiteral("Declaração de Quitação"));
    ckCarne = new QCheckBox(QStringLiteral("Carnê (um só PDF)"), pagina);
    ckCarne->setObjectName(QStringLiteral("ckCarne"));
    ckCarne->setToolTip(QStringLiteral("Os boletos das parcelas marcadas num só PDF, na ordem dos "
                                       "vencimentos"));

    auto* modelo = new TZfQueryModel(m_dm->QuTitulo);
    // The check-box column for marking installments; clicks on it are handled by
    // GridParcelasMouseUp.
    TZfColunaGrade selecao = ColunaGrade(QStringLiteral("SELECAO"), QStringLiteral("Selecione"), 1);
    selecao.CheckBox = true;
    selecao.Alinhamento = Qt::AlignCenter;
    GridParcelas = NovaGrade(
        pagina, "GridParcelas", modelo,
        {selecao, ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 6, Direita),
         ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Data Vencimento"), 12),
         ColunaGrade(QStringLiteral("DATA_BAIXA"), QStringLiteral("Data Baixa"), 12),
         ColunaGrade(QStringLiteral("VALOR_DESCONTO"), QStringLiteral("Desconto"), 10, Direita),
         ColunaGrade(QStringLiteral("VALOR_JUROS"), QStringLiteral("Juros"), 10, Direita),
         ColunaGrade(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 14, Direita),
         ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Titulo"), 13, Direita),
         ColunaGrade(QStringLiteral("CK_VALOR_TOTAL"), QStringLiteral("Valor Total"), 13, Direita),
         ColunaGrade(QStringLiteral("LK_TITULO_SITUACAO"), QStringLiteral("Situação"), 20),
         ColunaGrade(QStringLiteral("LK_BOLETO_EM_ABERTO"), QStringLiteral("Boleto em Aberto"),
                     15)});
    SegueGrade(GridParcelas, modelo);
    GridParcelas->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupParcelas = new QMenu(GridParcelas);
    PopupParcelas->setObjectName(QStringLiteral("PopupParcelas"));
    // Each menu action calls its member function through ExecutaAcao, the same as the buttons.
    const auto item = [this](const char* nome, const QString& texto, void (TFrmLoteEdit::*acao)()) {
        QAction* a = PopupParcelas->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this,
                [this, acao] { ExecutaAcao([this, acao] { (this->*acao)(); }); });
    };
    item("S1", QStringLiteral("Selecionar Todas"), &TFrmLoteEdit::S1Click);
    item("S2", QStringLiteral("Selecionar as próximas 12 parcelas"), &TFrmLoteEdit::S2Click);
    item("Selecionarasprximas12parcelas1", QStringLiteral("Selecionar as próximas 24 parcelas"),
         &TFrmLoteEdit::Selecionarasprximas12parcelas1Click);
    PopupParcelas->addSeparator();
    item("D1", QStringLiteral("Desmarcar Todas"), &TFrmLoteEdit::D1Click);

    auto* datas = new QHBoxLayout;
    const auto rotulo = [&](const QString& texto, QWidget* campo) {
        datas->addWidget(new QLabel(texto, pagina));
        datas->addWidget(campo);
    };
    rotulo(QStringLiteral("Primeira Parcela:"), edPrimeiraParcela);
    rotulo(QStringLiteral("Última Parcela:"), edUltimaParcela);
    rotulo(QStringLiteral("Quantidade Parcelas:"), edQuantidadeParcelas);
    datas->addStretch(1);
    auto* operacoes = new QHBoxLayout;
    for (QPushButton* b : {btGerarParcelas, btAplicarValores, btBaixarParcelas, btExcluirParcelas})
        operacoes->addWidget(b);
    operacoes->addStretch(1);
    auto* lateral = new QVBoxLayout;
    lateral->addWidget(btGerarBoleto);
    lateral->addWidget(btGerarNegociacao);
    lateral->addWidget(ckCarne);
    lateral->addWidget(btEnviarEmail);
    lateral->addSpacing(12);
    lateral->addWidget(btInformePagamentos);
    lateral->addWidget(btDeclaracaoQuitacao);
    lateral->addStretch(1);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(GridParcelas, 1);
    corpo->addLayout(lateral);
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(datas);
    layout->addLayout(operacoes);
    layout->addLayout(corpo, 1);

    const auto liga = [this](QPushButton* b, void (TFrmLoteEdit::*acao)()) {
        connect(b, &QPushButton::clicked, this,
                [this, acao] { ExecutaAcao([this, acao] { (this->*acao)(); }); });
    };
    liga(btGerarParcelas, &TFrmLoteEdit::sBitBtn2Click);
    liga(btAplicarValores, &TFrmLoteEdit::btAplicarValoresClick);
    liga(btBaixarParcelas, &TFrmLoteEdit::btBaixarParcelasClick);
    liga(btExcluirParcelas, &TFrmLoteEdit::btExcluirParcelasClick);
    liga(btInformePagamentos, &TFrmLoteEdit::btInformePagamentosClick);
    liga(btDeclaracaoQuitacao, &TFrmLoteEdit::btDeclaracaoQuitacaoClick);
    liga(btEnviarEmail, &TFrmLoteEdit::btEnviarEmailClick);
    // Both boleto buttons run one handler; the button pressed chooses the mode.
    for (QPushButton* b : {btGerarBoleto, btGerarNegociacao})
        connect(b, &QPushButton::clicked, this, [this, b] {
            ExecutaAcao([this, b] { btGerarBoletoClick(b == btGerarNegociacao); });
        });
    // A double click on a row and one on the empty area both open the installment.
    connect(GridParcelas, &QTableView::doubleClicked, this,
            [this] { ExecutaAcao([this] { GridParcelasDblClick(); }); });
    new TDuploCliqueForaDasLinhas(GridParcelas,
                                  [this] { ExecutaAcao([this] { GridParcelasDblClick(); }); });
    // Passes row and column; only column 0 toggles the mark.
    connect(GridParcelas, &QTableView::clicked, this, [this](const QModelIndex& indice) {
        ExecutaAcao([this, indice] { GridParcelasMouseUp(indice.row(), indice.column()); });
    });
    connect(GridParcelas, &QWidget::customContextMenuRequested, this, [this](const QPoint& ponto) {
        // The request's point is in viewport coordinates, so it is mapped from the viewport to the
        // screen.
        PopupParcelas->popup(GridParcelas->viewport()->mapToGlobal(ponto));
    });
}

void TFrmLoteEdit::MontaTransferencias(QWidget* pagina)
{
    auto* modelo = new TZfQueryModel(m_dm->QuTransferencia);
    GridTransferencias = NovaGrade(
        pagina, "GridTransferencias", modelo,
        {ColunaGrade(QStringLiteral("DATA_TRANSFERENCIA"), QStringLiteral("Dt. Transferência"), 12),
         ColunaGrade(QStringLiteral("LK_NOME_CLIENTE_ANTERIOR"), QStringLiteral("Cliente Anterior"),
                     50),
         ColunaGrade(QStringLiteral("LK_NOME_CLIENTE"), QStringLiteral("Cliente Transferido"),
                     60)});
    SegueGrade(GridTransferencias, modelo);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(GridTransferencias);
}

void TFrmLoteEdit::MontaReajustes(QWidget* pagina)
{
    auto* modelo = new TZfQueryModel(m_dm->QuReajuste);
    GridReajustes = NovaGrade(
        pagina, "GridReajustes", modelo,
        {ColunaGrade(QStringLiteral("DATA_REAJUSTE"), QStringLiteral("Data"), 16),
         ColunaGrade(QStringLiteral("INDICE"), QStringLiteral("Índice"), 6),
         ColunaGrade(QStringLiteral("MES_REFERENCIA"), QStringLiteral("Referência"), 8),
         ColunaGrade(QStringLiteral("MESES"), QStringLiteral("Meses"), 17),
         ColunaGrade(QStringLiteral("FATOR"), QStringLiteral("Fator"), 9, Direita),
         ColunaGrade(QStringLiteral("VALOR_ANTES"), QStringLiteral("Parcelas Antes"), 13, Direita),
         ColunaGrade(QStringLiteral("VALOR_DEPOIS"), QStringLiteral("Parcelas Depois"), 13,
                     Direita),
         ColunaGrade(QStringLiteral("TOTAL_LOTE_DEPOIS"), QStringLiteral("Total do Lote"), 13,
                     Direita),
         ColunaGrade(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 16),
         ColunaGrade(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 18)});
    SegueGrade(GridReajustes, modelo);
    auto* parcelas = new TZfQueryModel(m_dm->QuReajusteParcela);
    GridReajusteParcelas = NovaGrade(
        pagina, "GridReajusteParcelas", parcelas,
        {ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 6, Direita),
         ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 12),
         ColunaGrade(QStringLiteral("VALOR_ANTES"), QStringLiteral("Valor Antes"), 13, Direita),
         ColunaGrade(QStringLiteral("VALOR_DEPOIS"), QStringLiteral("Valor Depois"), 13, Direita)});
    SegueGrade(GridReajusteParcelas, parcelas);
    // This grid keeps its last column at its computed width.
    GridReajusteParcelas->horizontalHeader()->setStretchLastSection(false);
    btDesfazerReajuste = new QPushButton(QStringLiteral("Desfazer Último Reajuste"), pagina);
    btDesfazerReajuste->setObjectName(QStringLiteral("btDesfazerReajuste"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btDesfazerReajuste);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(GridReajustes, 3);
    layout->addWidget(new QLabel(QStringLiteral("Parcelas do reajuste escolhido:"), pagina));
    layout->addWidget(GridReajusteParcelas, 2);
    layout->addLayout(botoes);
    connect(btDesfazerReajuste, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btDesfazerReajusteClick(); }); });
}

void TFrmLoteEdit::SegueGrade(QTableView* grade, TZfQueryModel* modelo)
{
    TZfQuery* query = modelo->Query();
    // Model to grid: the row is selected only when it differs, so the selection change this causes
    // does not move the record again.
    connect(modelo, &TZfQueryModel::LinhaAtualMudou, grade, [grade](int linha) {
        if (linha >= 0 && grade->currentIndex().row() != linha)
            grade->selectRow(linha);
    });
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [query](const QModelIndex& atual) {
                // Grid to query: row 4 is record 5. The record is moved only when the query is
                // active and on another record, which stops the two directions feeding each other.
                if (atual.isValid() && query->Active() && query->RecNo() != atual.row() + 1)
                    ExecutaAcao([&] { query->SetRecNo(atual.row() + 1); });
            });
}

void TFrmLoteEdit::IniciaDialogo()
{
    TZfQuery& titulo = *m_dm->QuTitulo;
    // Opened only when not open yet, so rows already loaded are kept.
    for (TZfQuery* detalhe : {m_dm->QuTitulo, m_dm->QuTransferencia})
        if (!detalhe->Active())
            detalhe->Open();
    // Starts on the first installment in situation 1; when there is none, on the first row. An
    // empty query is left as it is.
    if (!titulo.IsEmpty() && !titulo.Locate(QStringLiteral("ID_TITULO_SITUACAO"), 1))
        titulo.First();
    // RecNo counts from 1, so record 1 selects row 0; a RecNo of 0 selects nothing.
    if (titulo.RecNo() > 0)
        GridParcelas->selectRow(titulo.RecNo() - 1);
    // A lot that already belongs to a client changes hands only by a transfer.
    m_escolheCliente = FormQuery->FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger() <= 0;
    // Transfer is offered only when the lot already has a client.
    btTransferencia->setEnabled(!m_escolheCliente);
    HabilitaBotoesCliente();
    m_dm->AtualizaTotais();
    m_dm->AbreReajustes();
    m_dm->AbreBoletosEmAberto();
}

void TFrmLoteEdit::HabilitaBotoesCliente()
{
    btAlterarCliente->setEnabled(m_escolheCliente);
    btVerCliente->setEnabled(FormQuery->FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger() > 0);
}

void TFrmLoteEdit::ExecutaDialogo(QDialog& dialogo)
{
    // Blocks the whole application until the dialog closes.
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.exec();
}

void TFrmLoteEdit::btAlterarClienteClick()
{
    // The company's clients are read when a client is to be chosen, not with every search.
    m_dm->AbreClientes();
    TZfLocalizaRegistro busca(this);
    const QString escolhido = busca.fuResultadoPesquisa(*m_dm->QuLkCliente, QStringLiteral("NOME"),
                                                        QStringLiteral("ID_CLIENTE"));
    // An empty result means nothing was chosen.
    if (!escolhido.isEmpty())
        DefineCliente(escolhido.toInt());
}

void TFrmLoteEdit::DefineCliente(const QVariant& idCliente)
{
    // Checked here as well as by the disabled button.
    if (!m_escolheCliente)
        throw EZfErro(QStringLiteral("O lote já tem cliente: use a transferência de cliente."));
    TZfQuery& cliente = *m_dm->QuCliente;
    // Reopened for this company and client; its rows decide whether the client is attached.
    cliente.Close();
    cliente.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    cliente.ParamByName(QStringLiteral("ID_CLIENTE")).SetValue(idCliente);
    cliente.Open();
    // Only a client of the signed-in user's company is attached; one deleted
    // meanwhile leaves the lot without a client, its name and document empty.
    FormQuery->EditaSeNecessario();
    FormQuery->FieldByName(QStringLiteral("ID_CLIENTE"))
        .SetValue(cliente.IsEmpty() ? QVariant() : idCliente);
    // The client's name and document are worked out with the row: shown again here.
    edCliente->Mostra();
    // Ver Dados Cliente becomes available once a client is set. m_escolheCliente stays true, so
    // another client can still be chosen before the save.
    HabilitaBotoesCliente();
}

void TFrmLoteEdit::sBitBtn1Click()
{
    AbreFormCliente(FormQuery->FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger());
}

void TFrmLoteEdit::sBitBtn2Click()
{
    // A new lot is posted into the cache first, so that the installments belong to it.
    if (Form)
        Form->FormQueryAutoPost();
    TFrmGerarParcelas dialogo(*m_dm, this);
    ExecutaDialogo(dialogo);
}

void TFrmLoteEdit::btAplicarValoresClick()
{
    TFrmAplicarValores dialogo(*m_dm, this);
    ExecutaDialogo(dialogo);
}

void TFrmLoteEdit::btBaixarParcelasClick()
{
    // The clerk ticks what was paid first: the dialog settles those.
    if (fuParcelasMarcadas(*m_dm->QuTitulo).empty())
        throw EZfErro(QStringLiteral("Marque as parcelas que deseja baixar."));
    TFrmBaixarParcelas dialogo(*m_dm, this);
    ExecutaDialogo(dialogo);
}

void TFrmLoteEdit::btExcluirParcelasClick()
{
    // Written at once and not undone by cancelling the dialog: asked first.
    if (CaixaMensagem(this, QStringLiteral("Excluir todas as parcelas do lote?"),
                      QStringLiteral("Confirma?"), QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The delete is written at once through ExecutaGravacaoImediata.
    ExecutaGravacaoImediata([this] { ExcluiParcelas(*m_dm); });
}

void TFrmLoteEdit::btTransferenciaClick()
{
    // The client's name is worked out with the row: shown again, transferred or not.
    const auto mostra = qScopeGuard([this] { edCliente->Mostra(); });
    ExecutaGravacaoImediata([this] {
        // The transfer cancelled the lot's open boletos.
        if (TransfereCliente(*m_dm, this))
            m_dm->AbreBoletosEmAberto();
    });
}

void TFrmLoteEdit::btGerarBoletoClick(bool negociacao)
{
    // The open boletos are read again when the method ends, whether or not generation succeeded.
    const auto mostra = qScopeGuard([this] { m_dm->AbreBoletosEmAberto(); });
    // The nosso número and interest shown in the grid are the stored ones.
    ExecutaGravacaoImediata(
        [&] { GeraBoletosDoLote(*m_dm, negociacao, ckCarne->isChecked(), this); });
}

void TFrmLoteEdit::btEnviarEmailClick()
{
    EnviaBoletosDoLotePorEmail(*m_dm, this);
}

void TFrmLoteEdit::btInformePagamentosClick()
{
    MostraInformePagamentos(*m_dm, this);
}

void TFrmLoteEdit::btDeclaracaoQuitacaoClick()
{
    MostraDeclaracaoQuitacao(*m_dm, this);
}

void TFrmLoteEdit::btDesfazerReajusteClick()
{
    // The installments are read again from the database afterwards: nothing
    // typed may be waiting in them.
    if (m_dm->QuTitulo->UpdatesPending() || FormQuery->UpdateStatus() == usInserted)
        throw EZfErro(QStringLiteral("Salve o lote antes de desfazer o reajuste."));
    // With no readjustment listed there is nothing to undo.
    if (m_dm->QuReajuste->IsEmpty())
        throw EZfErro(QStringLiteral("O lote não tem reajuste a desfazer."));
    if (CaixaMensagem(this,
                      QStringLiteral("Desfazer o último reajuste do lote? As parcelas voltam aos "
                                     "valores de antes dele."),
                      QStringLiteral("Confirma?"), QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The lot ID is read before the write.
    const int idLote = FormQuery->FieldByName(QStringLiteral("ID")).AsInteger();
    ExecutaGravacaoImediata([&] {
        DesfazUltimoReajuste(idLote);
        // After the undo, the installments, totals and readjustments are read again in that order,
        // inside the same immediate write.
        ReabreQuery(*m_dm->QuTitulo);
        m_dm->AtualizaTotais();
        m_dm->AbreReajustes();
    });
}

void TFrmLoteEdit::GridParcelasDblClick()
{
    TZfQuery& titulo = *m_dm->QuTitulo;
    // An empty list has no installment to open.
    if (titulo.IsEmpty())
        throw EZfErro(QStringLiteral("Selecione uma parcela!"));
    // The installment is put into edit before the modal form opens, and an error there cancels
    // that edit before it is passed on.
    titulo.Edit();
    try {
        AbreFormularioModal(QStringLiteral("FrmLoteParcelaEdit"), this);
    } catch (...) {
        titulo.Cancel();
        throw;
    }
    // Closed without F5 or F6 (the question answered): nothing half-edited stays.
    if (titulo.State() == dsEdit)
        titulo.Cancel();
    // A boleto may have been cancelled there.
    m_dm->AbreBoletosEmAberto();
}

void TFrmLoteEdit::GridParcelasMouseUp(int linha, int coluna)
{
    TZfQuery& titulo = *m_dm->QuTitulo;
    // Only the check-box column, and only rows that exist.
    if (coluna != 0 || linha < 0 || linha >= titulo.RecordCount())
        return;
    // Row 0 is record 1.
    titulo.SetRecNo(linha + 1);
    titulo.Edit();
    TZfField& selecao = titulo.FieldByName(QStringLiteral("SELECAO"));
    // "1" becomes "0", and any other value, including empty or NULL, becomes "1".
    selecao.SetValue(selecao.AsString() == QLatin1String("1") ? QStringLiteral("0")
                                                              : QStringLiteral("1"));
    // Posted at once, so each click leaves the installment out of edit.
    titulo.Post();
}

void TFrmLoteEdit::S1Click()
{
    // Marks every installment.
    prMarcaTodos(*m_dm->QuTitulo, QStringLiteral("SELECAO"), true);
}

void TFrmLoteEdit::S2Click()
{
    // Marks the next 12 installments.
    prMarcaProximos(*m_dm->QuTitulo, QStringLiteral("SELECAO"), true, 12);
}

void TFrmLoteEdit::Selecionarasprximas12parcelas1Click()
{
    // Marks the next 24 installments.
    prMarcaProximos(*m_dm->QuTitulo, QStringLiteral("SELECAO"), true, 24);
}

void TFrmLoteEdit::D1Click()
{
    // Clears the mark on every installment.
    prMarcaTodos(*m_dm->QuTitulo, QStringLiteral("SELECAO"), false);
}
