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

namespace {

enum TColunaPrevia
{
    ColLote,
    ColVencimento,
    ColValorAtual,
    ColValorNovo,
    ColObservacao
};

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
    edMesReferencia->setInputMask(QStringLiteral("99/9999"));
    edMesReferencia->setText(fuTextoMes(fuDataServidor()));
    edMesReferencia->setMaximumWidth(
        edMesReferencia->fontMetrics().horizontalAdvance(QStringLiteral("00/00000")) + 16);
    ckAniversariantes = new QCheckBox(
        QStringLiteral("Somente contratos com aniversário no mês de referência"), this);
    ckAniversariantes->setObjectName(QStringLiteral("ckAniversariantes"));
    ckAniversariantes->setChecked(true);
    auto* reajuste = new QGroupBox(QStringLiteral("Reajuste"), this);
    auto* campos = new QFormLayout(reajuste);
    campos->addRow(QStringLiteral("Índice:"), cbIndice);
    campos->addRow(QStringLiteral("Mês de referência:"), edMesReferencia);
    campos->addRow(ckAniversariantes);

    auto* lotes = new QGroupBox(QStringLiteral("Lotes"), this);
    pnFiltro = lotes;
    pnFiltro->setObjectName(QStringLiteral("pnFiltro"));
    auto* filtros = new QFormLayout(lotes);
    FcContrato = NovoFiltro(lotes, "FcContrato", "CONTRATO", TTipoCampo::Texto);
    FcQuadra = NovoFiltro(lotes, "FcQuadra", "QUADRA", TTipoCampo::Numerico);
    FcLote = NovoFiltro(lotes, "FcLote", "LOTE", TTipoCampo::Numerico);
    FcCPF_CNPJ = NovoFiltro(lotes, "FcCPF_CNPJ", "CPF_CNPJ", TTipoCampo::Texto);
    FcNome = NovoFiltro(lotes, "FcNome", "NOME", TTipoCampo::Texto);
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

void TFrmReajusteParcelas::LimpaPrevia()
{
    m_previa.clear();
    tvPrevia->clear();
    lbResumo->clear();
    btAplicar->setEnabled(false);
}

void TFrmReajusteParcelas::btVisualizarClick()
{
    LimpaPrevia();
    const TPedidoReajuste pedido = Pedido();
    m_previa = fuPreviaReajuste(pedido);
    m_pedido = pedido;
    MostraPrevia();
}

void TFrmReajusteParcelas::MostraPrevia()
{
    int aplicaveis = 0;
    for (const TPreviaReajusteLote& lote : m_previa) {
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
        if (lote.Fator != lote.FatorAcumulado)
            fator += QStringLiteral(" (acumulado %1)").arg(fuTextoFator(lote.FatorAcumulado));
        item->setText(ColObservacao, lote.Impedimento.isEmpty()
                                         ? fator + QStringLiteral(" - total do lote")
                                         : lote.Impedimento);
        QFont negrito = item->font(ColLote);
        negrito.setBold(true);
        for (int coluna = ColLote; coluna <= ColObservacao; ++coluna)
            item->setFont(coluna, negrito);
        if (!lote.Impedimento.isEmpty())
            item->setForeground(ColObservacao, QColor(170, 0, 0));
        else
            ++aplicaveis;
        for (const TParcelaReajuste& parcela : lote.Parcelas)
            Parcela(item, parcela, QString());
        for (const TParcelaReajuste& parcela : lote.ComBoletoEmAberto)
            Parcela(item, parcela,
                    QStringLiteral("Boleto em aberto: não reajustada (cancele e emita de novo)"))
                ->setForeground(ColObservacao, QColor(170, 0, 0));
        item->setExpanded(lote.Impedimento.isEmpty());
    }
    lbResumo->setText(QStringLiteral("%1 de %2 - %3 lote(s), %4 a reajustar.")
                          .arg(m_pedido.Indice, fuTextoMes(m_pedido.MesReferencia))
                          .arg(m_previa.size())
                          .arg(aplicaveis));
    btAplicar->setEnabled(aplicaveis > 0);
}

void TFrmReajusteParcelas::btAplicarClick()
{
    std::vector<int> lotes;
    for (const TPreviaReajusteLote& lote : m_previa)
        if (lote.Impedimento.isEmpty())
            lotes.push_back(lote.IdLote);
    if (lotes.empty())
        throw EZfErro(QStringLiteral("Visualize o reajuste antes de aplicá-lo."));
    if (CaixaMensagem(
            this,
            QStringLiteral("Reajustar as parcelas de %1 lote(s) pelo %2 de referência %3?")
                .arg(lotes.size())
                .arg(m_pedido.Indice, fuTextoMes(m_pedido.MesReferencia)),
            QStringLiteral("Confirma?"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return;
    TResultadoReajuste resultado;
    {
        TProgressoTela progresso(this);
        resultado = AplicaReajuste(m_pedido.Indice, m_pedido.MesReferencia, lotes, &progresso);
    }
    QString texto = QStringLiteral("%1 lote(s) reajustado(s).").arg(resultado.Aplicados.size());
    if (!resultado.Recusados.isEmpty())
        texto +=
            QStringLiteral("\n\nNão reajustados:\n") + resultado.Recusados.join(QLatin1Char('\n'));
    LimpaPrevia();
    CaixaMensagem(this, texto, QStringLiteral("Reajuste de Parcelas"),
                  resultado.Recusados.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
}
