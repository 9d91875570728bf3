/*
 * Builds the Painel window, a bar with the position date and its controls over a two-by-two grid
 * of three charts and the debtors table. Atualiza reads one TPainelRecebiveis snapshot into
 * m_painel for the signed-in user's company and the server's date, then swaps in newly built
 * charts and refills the grid from that same snapshot. The constructor calls it once, and
 * "Atualizar" (F5) and the return-run signal call it again. Each grid row keeps its lot id in the
 * contract cell, where AbreLoteDaLinha reads it to open the lot form, and Imprime hands a new
 * TRelPainel to the preview window.
 */
#include "reports/UFrmPainel.h"

#include "banking/ZfAvisoRetorno.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfRegistroTelas.h"
#include "reports/RelPainelGraficos.h"
#include "reports/UFrmRelPrevia.h"
#include "reports/URelPainel.h"
#include "reports/ZfPreferenciaPainel.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column order of gdDevedores: the values are used directly as column indices and TotalColunas as
// the column count, so the header labels in the constructor must stay in this same order.
enum TColunaDevedor
{
    ColContrato,
    ColQuadra,
    ColLote,
    ColCliente,
    ColParcelas,
    ColValor,
    ColDias,
    TotalColunas
};

// The view is owned by dono and named so it can be found by object name; the minimum size keeps
// the charts legible in the grid.
QChartView* VistaGrafico(const char* nome, QWidget* dono)
{
    auto* vista = new QChartView(dono);
    vista->setObjectName(QString::fromLatin1(nome));
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumSize(420, 260);
    return vista;
}

// The view takes the new chart and lets the old one go.
void TrocaGrafico(QChartView& vista, std::unique_ptr<QChart> grafico)
{
    // The old chart is fetched before setChart. The view releases the previous chart without
    // deleting it, so without the delete each refresh would leak one chart.
    QChart* antigo = vista.chart();
    vista.setChart(grafico.release());
    delete antigo;
}

// Vertical centring is added to every alignment, so left, centred and right cells all sit in the
// middle of the row.
QTableWidgetItem* Celula(const QString& texto, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto* celula = new QTableWidgetItem(texto);
    celula->setTextAlignment(alinhamento | Qt::AlignVCenter);
    return celula;
}

} // namespace

TFrmPainel::TFrmPainel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPainel"));
    setWindowTitle(QStringLiteral("Painel"));

    lbPosicao = new QLabel(this);
    lbPosicao->setObjectName(QStringLiteral("lbPosicao"));
    // One bold font at 1.2 times the label's size, reused below for the debtors' title.
    QFont negrito = lbPosicao->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.2);
    lbPosicao->setFont(negrito);
    ckAbrirAoEntrar = new QCheckBox(QStringLiteral("Abrir ao entrar"), this);
    ckAbrirAoEntrar->setObjectName(QStringLiteral("ckAbrirAoEntrar"));
    ckAbrirAoEntrar->setToolTip(
        QStringLiteral("Abre o painel sempre que você entrar no sistema, em qualquer estação"));
    btAtualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    btAtualizar->setObjectName(QStringLiteral("btAtualizar"));
    btAtualizar->setShortcut(QKeySequence(Qt::Key_F5));
    btImprimir = new QPushButton(QStringLiteral("Imprimir..."), this);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    btImprimir->setShortcut(QKeySequence(Qt::Key_F7));

    gfRecebimentos = VistaGrafico("gfRecebimentos", this);
    gfAtraso = VistaGrafico("gfAtraso", this);
    gfInadimplencia = VistaGrafico("gfInadimplencia", this);

    auto* devedores = new QWidget(this);
    auto* tituloDevedores = new QLabel(
        QStringLiteral("Os dez contratos que mais devem (duplo clique abre o lote)"), devedores);
    tituloDevedores->setFont(negrito);
    // Starts with no rows; MostraDevedores inserts one per debtor.
    gdDevedores = new QTableWidget(0, TotalColunas, devedores);
    gdDevedores->setObjectName(QStringLiteral("gdDevedores"));
    gdDevedores->setHorizontalHeaderLabels(
        {QStringLiteral("Contrato"), QStringLiteral("Quadra"), QStringLiteral("Lote"),
         QStringLiteral("Cliente"), QStringLiteral("Parcelas"), QStringLiteral("Valor em atraso"),
         QStringLiteral("Dias de atraso")});
    gdDevedores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdDevedores->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdDevedores->setSelectionMode(QAbstractItemView::SingleSelection);
    gdDevedores->verticalHeader()->setVisible(false);
    gdDevedores->horizontalHeader()->setSectionResizeMode(ColCliente, QHeaderView::Stretch);
    auto* colunaDevedores = new QVBoxLayout(devedores);
    colunaDevedores->setContentsMargins(0, 0, 0, 0);
    colunaDevedores->addWidget(tituloDevedores);
    colunaDevedores->addWidget(gdDevedores, 1);

    auto* barra = new QHBoxLayout;
    barra->addWidget(lbPosicao, 1);
    barra->addWidget(ckAbrirAoEntrar);
    barra->addWidget(btAtualizar);
    barra->addWidget(btImprimir);
    auto* grade = new QGridLayout;
    grade->addWidget(gfRecebimentos, 0, 0);
    grade->addWidget(gfAtraso, 0, 1);
    grade->addWidget(gfInadimplencia, 1, 0);
    grade->addWidget(devedores, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addLayout(grade, 1);

    // Every handler runs its work inside ExecutaAcao rather than directly in the slot.
    connect(btAtualizar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Atualiza(); }); });
    connect(btImprimir, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Imprime(); }); });
    connect(gdDevedores, &QTableWidget::cellDoubleClicked, this,
            [this](int linha, int) { ExecutaAcao([this, linha] { AbreLoteDaLinha(linha); }); });
    // Each toggle writes the preference at once; the lambda needs nothing from this window.
    connect(ckAbrirAoEntrar, &QCheckBox::toggled, this,
            [](bool abre) { ExecutaAcao([abre] { GravaAbrePainelAoEntrar(abre); }); });
    // After the return run's own message, not in the middle of the run.
    connect(
        &AvisoRetorno(), &TAvisoRetorno::RetornoGravado, this,
        [this] { ExecutaAcao([this] { Atualiza(); }); }, Qt::QueuedConnection);

    {
        // Blocks toggled while the saved choice is loaded, so loading it does not write it
        // straight back; the block ends with the braces.
        const QSignalBlocker semGravar(ckAbrirAoEntrar);
        ckAbrirAoEntrar->setChecked(fuAbrePainelAoEntrar());
    }
    resize(1280, 800);
    // The figures are read before the window is first shown, so building the window already
    // queries the database.
    Atualiza();
}

void TFrmPainel::Atualiza()
{
    // The whole snapshot is replaced in one read, so the label, the three charts and the grid all
    // show the same figures and the same date.
    m_painel = fuLePainelRecebiveis(UsuarioLogado.IdEmpresa, fuDataServidor());
    lbPosicao->setText(QStringLiteral("Painel de Recebíveis - posição em ") +
                       m_painel.Hoje.toString(QStringLiteral("dd/MM/yyyy")));
    TrocaGrafico(*gfRecebimentos, GraficoRecebimentos(m_painel.Meses));
    TrocaGrafico(*gfAtraso, GraficoAtraso(m_painel.Faixas));
    TrocaGrafico(*gfInadimplencia, GraficoInadimplencia(m_painel.Inadimplencia));
    MostraDevedores();
}

void TFrmPainel::MostraDevedores()
{
    // Clears the previous rows and their items, so a refresh replaces the list instead of
    // appending to it.
    gdDevedores->setRowCount(0);
    for (const TPainelDevedor& devedor : m_painel.MaioresDevedores) {
        const int linha = gdDevedores->rowCount();
        gdDevedores->insertRow(linha);
        QTableWidgetItem* contrato = Celula(devedor.Contrato);
        // The lot id rides in the contract cell's UserRole; AbreLoteDaLinha reads it from there.
        contrato->setData(Qt::UserRole, devedor.IdLote);
        gdDevedores->setItem(linha, ColContrato, contrato);
        gdDevedores->setItem(linha, ColQuadra,
                             Celula(QString::number(devedor.Quadra), Qt::AlignHCenter));
        gdDevedores->setItem(linha, ColLote,
                             Celula(QString::number(devedor.Lote), Qt::AlignHCenter));
        gdDevedores->setItem(linha, ColCliente, Celula(devedor.Cliente));
        gdDevedores->setItem(linha, ColParcelas,
                             Celula(fuTextoQuantidade(devedor.Parcelas), Qt::AlignHCenter));
        gdDevedores->setItem(linha, ColValor,
                             Celula(fuTextoDinheiro(devedor.Valor), Qt::AlignRight));
        gdDevedores->setItem(linha, ColDias,
                             Celula(fuTextoQuantidade(devedor.DiasAtraso), Qt::AlignHCenter));
    }
    // Columns first fit their contents, then Cliente is set to stretch again so it takes whatever
    // width is left.
    gdDevedores->resizeColumnsToContents();
    gdDevedores->horizontalHeader()->setSectionResizeMode(ColCliente, QHeaderView::Stretch);
}

void TFrmPainel::AbreLoteDaLinha(int linha)
{
    const QTableWidgetItem* contrato = gdDevedores->item(linha, ColContrato);
    // A row with no contract cell, such as an out-of-range row, opens nothing.
    if (!contrato)
        return;
    QWidget* lotes = AbreFormularioPorNome(QStringLiteral("FRMLOTE"), true);
    // AbreLote is resolved by name at run time, so the lot form must keep an invokable AbreLote
    // taking one int.
    QMetaObject::invokeMethod(lotes, "AbreLote", Q_ARG(int, contrato->data(Qt::UserRole).toInt()));
}

void TFrmPainel::Imprime()
{
    // The preview owns the report and shows it modally; the panel's figures are read by the report
    // itself, not taken from m_painel.
    TFrmRelPrevia previa(std::make_unique<TRelPainel>(), this);
    // Its rows are only the contracts: the spreadsheet would hold none of the charts' figures.
    previa.AcSalvarPlanilha->setVisible(false);
    previa.exec();
}
