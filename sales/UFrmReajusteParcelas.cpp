/*
 * Builds the "Reajuste de Parcelas" screen and runs it in two steps. "Visualizar" turns the index,
 * reference month, anniversary option and lot filters into a request, gets a preview from
 * fuPreviaReajuste, keeps it in m_previa and draws it as a tree with a summary line. "Aplicar
 * Reajuste" stays disabled until the preview has at least one lot with no impediment; it confirms
 * the factors and hands that same stored preview to AplicaReajuste. Changing the index, month or
 * anniversary option clears the preview. The preview is also cleared after applying and when
 * applying fails with EZfErro, so a new one must be made before applying again.
 */
#include "sales/UFrmReajusteParcelas.h"

#include "banking/ZfDadosLote.h"
#include "banking/ZfFatorReajuste.h"
#include "banking/ZfIndiceReajuste.h"
#include "banking/ZfProgressoTela.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFiltroUtils.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Values double as column indexes for setText, setColumnWidth and alignment, and MostraPrevia
// loops from ColLote to ColObservacao, so the members must stay contiguous with ColObservacao
// last, the column the header stretches.
enum TColunaPrevia
{
    ColLote,
    ColVencimento,
    ColValorAtual,
    ColValorNovo,
    ColObservacao
};

// The filters are parented to the lots group, and Pedido passes that group to MontaSQLFiltros to
// build the lot condition.
TZfFiltro* NovoFiltro(QWidget* pai, const char* nome, const char* campo, TTipoCampo tipo)
{
    auto* filtro = new TZfFiltro(pai);
    filtro->setObjectName(QLatin1String(nome));
    filtro->SetCampo(QLatin1String(campo));
    filtro->SetTipoCampo(tipo);
    return filtro;
}

QString Data(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Adds one installment row under a lot row and returns it so the caller can colour the row, as
// MostraPrevia does for installments with an open boleto.
QTreeWidgetItem* Parcela(QTreeWidgetItem* lote, const TParcelaReajuste& parcela,
                         const QString& observacao)
{
    auto* item = new QTreeWidgetItem(lote);
    item->setText(ColLote, QStringLiteral("Parcela %1").arg(parcela.Parcela));
    item->setText(ColVencimento, Data(parcela.Vencimento));
    item->setText(ColValorAtual, fuTextoValor(parcela.ValorAntes));
    item->setText(ColValorNovo, fuTextoValor(parcela.ValorDepois));
    item->setText(ColObservacao, observacao);
    for (int coluna : {ColValorAtual, ColValorNovo})
        item->setTextAlignment(coluna, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Joins the formatted factors with ", "; three factors give "a, b, c". btAplicarClick refuses an
// empty list before it gets here.
QString TextoFatores(const std::vector<std::int64_t>& fatores)
{
    QStringList textos;
    for (std::int64_t fator : fatores)
        textos << fuTextoFator(fator);
    return textos.join(QStringLiteral(", "));
}

// A count line, then one line per applied lot with its installment count, factor and old and new
// totals. The "Não reajustados" heading appears only when there is at least one refusal, followed
// by one line per refusal.
QString TextoResultado(const TResultadoReajuste& resultado)
{
    QString texto = QStringLiteral("%1 lote(s) reajustado(s).").arg(resultado.Aplicados.size());
    for (const TPreviaReajusteLote& lote : resultado.Aplicados)
        texto += QLatin1Char('\n') + fuNomeDoLote(lote.Quadra, lote.Lote, lote.Contrato) +
                 QStringLiteral(": %1 parcela(s), fator %2, total de %3 para %4.")
                     .arg(lote.Parcelas.size())
                     .arg(fuTextoFator(lote.Fator), fuTextoValor(lote.TotalAntes),
                          fuTextoValor(lote.TotalDepois));
    if (!resultado.Recusados.empty())
        texto += QStringLiteral("\n\nNão reajustados:");
    for (const TReajusteRecusado& recusado : resultado.Recusados)
        texto += QLatin1Char('\n') + recusado.Texto();
    return texto;
}

} // namespace

TFrmReajusteParcelas::TFrmReajusteParcelas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmReajusteParcelas"));
    setWindowTitle(QStringLiteral("Reajuste de Parcelas"));

    cbIndice = new QComboBox(this);
    cbIndice->setObjectName(QStringLiteral("cbIndice"));
    cbIndice->addItems(fuIndicesReajuste());
    edMesReferencia = new QLineEdit(this);
    edMesReferencia->setObjectName(QStringLiteral("edMesReferencia"));
    // The mask accepts digits only, two for the month and four for the year. Pedido still rejects
    // text that fuMesDeTexto does not turn into a valid month.
    edMesReferencia->setInputMask(QStringLiteral("99/9999"));
    edMesReferencia->setText(fuTextoMes(fuDataServidor()));
    // Width is that of a sample string in the field's own font plus padding, so the field follows
    // the font size.
    edMesReferencia->setMaximumWidth(
        edMesReferencia->fontMetrics().horizontalAdvance(QStringLiteral("00/00000")) + 16);
    ckAniversariantes = new QCheckBox(
        QStringLiteral("Somente contratos com aniversário no mês de referência"), this);
    ckAniversariantes->setObjectName(QStringLiteral("ckAniversariantes"));
    // Checked by default, so a first preview covers only contracts with their anniversary in the
    // month.
    ckAniversariantes->setChecked(true);
    auto* reajuste = new QGroupBox(QStringLiteral("Reajuste"), this);
    auto* campos = new QFormLayout(reajuste);
    campos->addRow(QStringLiteral("Índice:"), cbIndice);
    campos->addRow(QStringLiteral("Mês de referência:"), edMesReferencia);
    campos->addRow(ckAniversariantes);

    auto* lotes = new QGroupBox(QStringLiteral("Lotes"), this);
    // pnFiltro is the lots group box that parents every filter; Pedido builds the SQL condition
    // from it.
    pnFiltro = lotes;
    pnFiltro->setObjectName(QStringLiteral("pnFiltro"));
    auto* filtros = new QFormLayout(lotes);
    FcContrato = NovoFiltro(lotes, "FcContrato", "CONTRATO", TTipoCampo::Texto);
    FcQuadra = NovoFiltro(lotes, "FcQuadra", "QUADRA", TTipoCampo::Numerico);
    FcLote = NovoFiltro(lotes, "FcLote", "LOTE", TTipoCampo::Numerico);
    FcCPF_CNPJ = NovoFiltro(lotes, "FcCPF_CNPJ", "CPF_CNPJ", TTipoCampo::Texto);
    FcNome = NovoFiltro(lotes, "FcNome", "NOME", TTipoCampo::Texto);
    // Only the name filter matches by containment; the other filters keep the operator TZfFiltro
    // starts with.
    FcNome->SetOperador(TOperador::Contendo);
    filtros->addRow(QStringLiteral("Contrato:"), FcContrato);
    filtros->addRow(QStringLiteral("Quadra:"), FcQuadra);
    filtros->addRow(QStringLiteral("Lote:"), FcLote);
    filtros->addRow(QStringLiteral("CPF/CNPJ:"), FcCPF_CNPJ);
    filtros->addRow(QStringLiteral("Nome Cliente:"), FcNome);

    btVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    btAplicar = new QPushButton(QStringLiteral("Aplicar Reajuste"), this);
    btAplicar->setObjectName(QStringLiteral("btAplicar"));
    // Enabled only by MostraPrevia, and only when at least one lot can be readjusted.
    btAplicar->setEnabled(false);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(btVisualizar);
    botoes->addWidget(btAplicar);
    botoes->addStretch(1);

    auto* topo = new QHBoxLayout;
    topo->addWidget(reajuste);
    topo->addWidget(lotes, 1);
    topo->addLayout(botoes);

    tvPrevia = new QTreeWidget(this);
    tvPrevia->setObjectName(QStringLiteral("tvPrevia"));
    tvPrevia->setHeaderLabels({QStringLiteral("Lote / Parcela"), QStringLiteral("Vencimento"),
                               QStringLiteral("Valor Atual"), QStringLiteral("Valor Reajustado"),
                               QStringLiteral("Observação")});
    tvPrevia->setAlternatingRowColors(true);
    tvPrevia->setUniformRowHeights(true);
    // Widths are given as multiples of the width of '0'; with an 8-pixel zero, the lot column gets
    // 512 pixels.
    const int zero = tvPrevia->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    tvPrevia->setColumnWidth(ColLote, zero * 64);
    tvPrevia->setColumnWidth(ColVencimento, zero * 12);
    tvPrevia->setColumnWidth(ColValorAtual, zero * 15);
    tvPrevia->setColumnWidth(ColValorNovo, zero * 17);
    tvPrevia->header()->setStretchLastSection(true);
    lbResumo = new QLabel(this);
    lbResumo->setObjectName(QStringLiteral("lbResumo"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(tvPrevia, 1);
    layout->addWidget(lbResumo);

    // Both handlers throw on bad input or failure and leave the exception to ExecutaAcao.
    connect(btVisualizar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btVisualizarClick(); }); });
    connect(btAplicar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btAplicarClick(); }); });
    // A preview stands for the choices it was made with.
    connect(cbIndice, &QComboBox::currentIndexChanged, this, [this] { LimpaPrevia(); });
    connect(edMesReferencia, &QLineEdit::textEdited, this, [this] { LimpaPrevia(); });
    connect(ckAniversariantes, &QCheckBox::toggled, this, [this] { LimpaPrevia(); });
    resize(1100, 640);
}

// Throws a validation error tied to the month field when the month is invalid; otherwise copies
// the other choices into the request unchecked.
TPedidoReajuste TFrmReajusteParcelas::Pedido() const
{
    TPedidoReajuste pedido;
    pedido.Indice = cbIndice->currentText();
    pedido.MesReferencia = fuMesDeTexto(edMesReferencia->text());
    if (!pedido.MesReferencia.isValid())
        throw EZfValidateError(QStringLiteral("Informe o mês de referência (MM/AAAA)."),
                               edMesReferencia);
    pedido.SoAniversariantes = ckAniversariantes->isChecked();
    pedido.Condicao = MontaSQLFiltros(pnFiltro);
    return pedido;
}

// Called before each preview, after applying and on each change of choice; it keeps btAplicar
// disabled whenever the tree is empty.
void TFrmReajusteParcelas::LimpaPrevia()
{
    m_previa = TPreviaReajuste();
    tvPrevia->clear();
    lbResumo->clear();
    btAplicar->setEnabled(false);
}

void TFrmReajusteParcelas::btVisualizarClick()
{
    // Cleared first, so that if Pedido or fuPreviaReajuste throws, no earlier preview stays shown
    // or applicable.
    LimpaPrevia();
    m_previa = fuPreviaReajuste(Pedido());
    MostraPrevia();
}

// Each lot gets a bold row with its totals and factor, then child rows for its impediment reason,
// its installments to readjust and, in red, those kept back by an open boleto. While drawing, it
// counts the lots with no impediment.
void TFrmReajusteParcelas::MostraPrevia()
{
    int aplicaveis = 0;
    for (const TPreviaReajusteLote& lote : m_previa.Lotes) {
        auto* item = new QTreeWidgetItem(tvPrevia);
        item->setText(ColLote, QStringLiteral("Quadra %1, Lote %2 - Contrato %3 - %4")
                                   .arg(lote.Quadra)
                                   .arg(lote.Lote)
                                   .arg(lote.Contrato, lote.Cliente));
        item->setText(ColValorAtual, fuTextoValor(lote.TotalAntes));
        item->setText(ColValorNovo, fuTextoValor(lote.TotalDepois));
        for (int coluna : {ColValorAtual, ColValorNovo})
            item->setTextAlignment(coluna, Qt::AlignRight | Qt::AlignVCenter);
        QString fator = QStringLiteral("Fator %1").arg(fuTextoFator(lote.Fator));
        // The accumulated factor is added only when it differs from the lot's own factor.
        if (lote.Fator != lote.FatorAcumulado)
            fator += QStringLiteral(" (acumulado %1)").arg(fuTextoFator(lote.FatorAcumulado));
        item->setText(ColObservacao, lote.Impedimento.isEmpty()
                                         ? fator + QStringLiteral(" - total do lote")
                                         : QStringLiteral("Fora do reajuste"));
        QFont negrito = item->font(ColLote);
        negrito.setBold(true);
        // Relies on the columns being contiguous from ColLote to ColObservacao.
        for (int coluna = ColLote; coluna <= ColObservacao; ++coluna)
            item->setFont(coluna, negrito);
        if (lote.Impedimento.isEmpty()) {
            ++aplicaveis;
        } else {
            item->setForeground(ColObservacao, QColor(170, 0, 0));
            // The reason on a line of its own, across the columns, to be read whole.
            auto* motivo = new QTreeWidgetItem(item);
            motivo->setText(ColLote, lote.Impedimento);
            motivo->setForeground(ColLote, QColor(170, 0, 0));
            motivo->setFirstColumnSpanned(true);
        }
        for (const TParcelaReajuste& parcela : lote.Parcelas)
            Parcela(item, parcela, QString());
        for (const TParcelaReajuste& parcela : lote.ComBoletoEmAberto)
            Parcela(item, parcela,
                    QStringLiteral("Boleto em aberto: não reajustada (cancele e emita de novo)"))
                ->setForeground(ColObservacao, QColor(170, 0, 0));
        item->setExpanded(true);
    }
    // With 5 lots of which 3 have no impediment, the summary ends "5 lote(s): 3 a reajustar, 2
    // fora do reajuste."
    const std::size_t deFora = m_previa.Lotes.size() - static_cast<std::size_t>(aplicaveis);
    // The first arg call fills %1 to %5 and the next three fill %6, %7 and %8. The period shown
    // runs from twelve months before the reference month to the month before it.
    lbResumo->setText(
        QStringLiteral("%1 de %2, fator %3 (%4 a %5) - %6 lote(s): %7 a reajustar, %8 fora do "
                       "reajuste.")
            .arg(m_previa.Indice, fuTextoMes(m_previa.MesReferencia),
                 fuTextoFator(m_previa.FatorAcumulado),
                 fuTextoMes(m_previa.MesReferencia.addMonths(-12)),
                 fuTextoMes(m_previa.MesReferencia.addMonths(-1)))
            .arg(m_previa.Lotes.size())
            .arg(aplicaveis)
            .arg(deFora));
    btAplicar->setEnabled(aplicaveis > 0);
}

void TFrmReajusteParcelas::btAplicarClick()
{
    // The factors come from the stored preview, not from the screen's current choices; an empty
    // list is treated as no preview to apply.
    const std::vector<std::int64_t> fatores = m_previa.FatoresAplicados();
    if (fatores.empty())
        throw EZfErro(QStringLiteral("Visualize o reajuste antes de aplicá-lo."));
    const auto aplicaveis =
        std::count_if(m_previa.Lotes.begin(), m_previa.Lotes.end(),
                      [](const TPreviaReajusteLote& lote) { return lote.Impedimento.isEmpty(); });
    // The first arg fills %1 and the second fills %2 to %6, with the index placed at both %2
    // marks. No is the default button, and any answer but Yes leaves the preview untouched.
    if (CaixaMensagem(
            this,
            QStringLiteral("Reajustar as parcelas de %1 lote(s) pelo %2 de referência %3?\n\n"
                           "Fator a aplicar: %4 (%2 acumulado de %5 a %6).")
                .arg(aplicaveis)
                .arg(m_previa.Indice, fuTextoMes(m_previa.MesReferencia), TextoFatores(fatores),
                     fuTextoMes(m_previa.MesReferencia.addMonths(-12)),
                     fuTextoMes(m_previa.MesReferencia.addMonths(-1))),
            QStringLiteral("Confirma?"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return;
    TResultadoReajuste resultado;
    try {
        // The progress window exists only while AplicaReajuste runs and is destroyed when the try
        // block is left, including on an exception.
        TProgressoTela progresso(this);
        resultado = AplicaReajuste(m_previa, &progresso);
    } catch (const EZfErro&) {
        // The preview no longer stands for what would be applied.
        LimpaPrevia();
        throw;
    }
    // Clearing after success means the same preview cannot be applied twice.
    LimpaPrevia();
    // The icon becomes a warning when any lot was refused.
    CaixaMensagem(this, TextoResultado(resultado), QStringLiteral("Reajuste de Parcelas"),
                  resultado.Recusados.empty() ? QMessageBox::Information : QMessageBox::Warning);
}
