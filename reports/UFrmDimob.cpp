/*
 * Runs the DIMOB screen: it reads the declaration for the chosen year and rectification through
 * fuDimob into m_dimob, and shows the sales and problems. Verifica is the one reading path, used
 * by the constructor, every choice change, the Verificar button and a saved declarant edit. It
 * always ends in Mostra, which repaints the grid, totals and problem list from m_dimob and enables
 * Gravar only while no problem remains. Grava reads again before writing, so the file comes from
 * current data rather than from the last screen. Button and field handlers run through
 * ExecutaAcao.
 */
#include "reports/UFrmDimob.h"

#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/USysFuncs.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "reports/UFrmDeclaranteDimob.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The column order must match the header labels set on gdVendas, since both index the same
// columns.
enum TColunaVenda
{
    ColLote,
    ColComprador,
    ColDocumento,
    ColContrato,
    ColData,
    ColValor,
    ColRecebido,
    // TotalColunas is the count of columns before it (seven), used to size the grid.
    TotalColunas
};

// The default file is dimob_<ano>.txt in the user's home folder.
QString ArquivoPadrao(int ano)
{
    return QDir::home().filePath(QStringLiteral("dimob_%1.txt").arg(ano));
}

// Numeric cells are right-aligned so values line up by their last digit.
QTableWidgetItem* Celula(const QString& texto, bool numero = false)
{
    auto* celula = new QTableWidgetItem(texto);
    if (numero)
        celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return celula;
}

} // namespace

TFrmDimob::TFrmDimob(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDimob"));
    setWindowTitle(QStringLiteral("DIMOB"));

    edAno = new QSpinBox(this);
    edAno->setObjectName(QStringLiteral("edAno"));
    edAno->setRange(1900, 9999);
    // Typing a year reads the declaration once, not at every digit.
    edAno->setKeyboardTracking(false);
    // The declaration is filed for the year that ended.
    edAno->setValue(fuDataServidor().year() - 1);
    ckRetificadora = new QCheckBox(QStringLiteral("Declaração retificadora"), this);
    ckRetificadora->setObjectName(QStringLiteral("ckRetificadora"));
    edRecibo = new QLineEdit(this);
    edRecibo->setObjectName(QStringLiteral("edRecibo"));
    edRecibo->setMaxLength(10);
    edRecibo->setEnabled(false);
    edRecibo->setPlaceholderText(QStringLiteral("nº do recibo"));
    edRecibo->setToolTip(QStringLiteral("Número do recibo da declaração que esta retifica"));
    // The box is 16 zero-widths wide although it holds at most 10 characters.
    edRecibo->setFixedWidth(edRecibo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    btDeclarante = new QPushButton(QStringLiteral("Dados do Declarante..."), this);
    btDeclarante->setObjectName(QStringLiteral("btDeclarante"));
    // With autoDefault off, Enter in a field does not press these buttons.
    btDeclarante->setAutoDefault(false);
    auto* verificar = new QPushButton(QStringLiteral("Verificar"), this);
    verificar->setObjectName(QStringLiteral("btVerificar"));
    verificar->setAutoDefault(false);

    auto* declaracao = new QGroupBox(QStringLiteral("Declaração"), this);
    auto* escolhas = new QHBoxLayout(declaracao);
    escolhas->addWidget(new QLabel(QStringLiteral("Ano:"), declaracao));
    escolhas->addWidget(edAno);
    escolhas->addSpacing(12);
    escolhas->addWidget(ckRetificadora);
    escolhas->addWidget(edRecibo);
    escolhas->addStretch(1);
    escolhas->addWidget(verificar);
    escolhas->addWidget(btDeclarante);

    lbVendas = new QLabel(this);
    lbVendas->setObjectName(QStringLiteral("lbVendas"));
    gdVendas = new QTableWidget(0, TotalColunas, this);
    gdVendas->setObjectName(QStringLiteral("gdVendas"));
    gdVendas->setHorizontalHeaderLabels({QStringLiteral("Lote"), QStringLiteral("Comprador"),
                                         QStringLiteral("CPF/CNPJ"), QStringLiteral("Contrato"),
                                         QStringLiteral("Data"), QStringLiteral("Valor"),
                                         QStringLiteral("Recebido no Ano")});
    gdVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdVendas->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdVendas->setAlternatingRowColors(true);
    gdVendas->verticalHeader()->setVisible(false);
    gdVendas->horizontalHeader()->setSectionResizeMode(ColComprador, QHeaderView::Stretch);
    const int zero = gdVendas->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in zero-widths; Comprador takes no fixed width because it stretches over
    // whatever is left.
    for (const auto& [coluna, largura] : {std::pair{ColLote, 14},
                                          {ColDocumento, 20},
                                          {ColContrato, 18},
                                          {ColData, 12},
                                          {ColValor, 15},
                                          {ColRecebido, 17}})
        gdVendas->setColumnWidth(coluna, zero * largura);

    lbProblemas = new QLabel(this);
    lbProblemas->setObjectName(QStringLiteral("lbProblemas"));
    lsProblemas = new QListWidget(this);
    lsProblemas->setObjectName(QStringLiteral("lsProblemas"));
    lsProblemas->setWordWrap(true);

    edArquivo = new QLineEdit(ArquivoPadrao(edAno->value()), this);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    auto* btArquivo = new QPushButton(QStringLiteral("..."), this);
    btArquivo->setObjectName(QStringLiteral("btArquivo"));
    btArquivo->setToolTip(QStringLiteral("Escolher o arquivo"));
    btArquivo->setAutoDefault(false);
    btArquivo->setFixedWidth(btArquivo->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    btGravar = new QPushButton(QStringLiteral("Gravar Arquivo"), this);
    btGravar->setObjectName(QStringLiteral("btGravar"));
    btGravar->setAutoDefault(false);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btFechar"));
    fechar->setAutoDefault(false);
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(new QLabel(QStringLiteral("Arquivo:"), this));
    arquivo->addWidget(edArquivo, 1);
    arquivo->addWidget(btArquivo);
    arquivo->addWidget(btGravar);
    arquivo->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(declaracao);
    layout->addWidget(lbVendas);
    layout->addWidget(gdVendas, 3);
    layout->addWidget(lbProblemas);
    layout->addWidget(lsProblemas, 2);
    layout->addLayout(arquivo);
    // The starting size is also counted in zero-widths, 150 across and 70 down.
    resize(zero * 150, zero * 70);

    // A new year replaces the file path with that year's default, dropping a path chosen earlier,
    // then reads the declaration again.
    connect(edAno, &QSpinBox::valueChanged, this, [this](int ano) {
        edArquivo->setText(ArquivoPadrao(ano));
        ExecutaAcao([this] { Verifica(); });
    });
    // Unchecking keeps the receipt text but disables its box; either way the declaration is read
    // again.
    connect(ckRetificadora, &QCheckBox::toggled, this, [this](bool retificadora) {
        edRecibo->setEnabled(retificadora);
        ExecutaAcao([this] { Verifica(); });
    });
    // The receipt is reread only when editing ends (Enter or leaving the box), not at each
    // keystroke.
    connect(edRecibo, &QLineEdit::editingFinished, this,
            [this] { ExecutaAcao([this] { Verifica(); }); });
    connect(verificar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Verifica(); }); });
    connect(btDeclarante, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { EditaDeclarante(); }); });
    connect(btArquivo, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { EscolheArquivo(); }); });
    connect(btGravar, &QPushButton::clicked, this, [this] { ExecutaAcao([this] { Grava(); }); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    // The first reading fills the grid before the dialog is shown.
    Verifica();
}

void TFrmDimob::Verifica()
{
    // m_dimob is replaced whole. The receipt text is passed whatever the state of the
    // rectification checkbox.
    m_dimob = fuDimob(edAno->value(), ckRetificadora->isChecked(), edRecibo->text());
    Mostra();
}

void TFrmDimob::Mostra()
{
    // The row count is set first, so rows left from a longer earlier result are dropped before the
    // loop fills the rest.
    gdVendas->setRowCount(static_cast<int>(m_dimob.Vendas.size()));
    int linha = 0;
    for (const TVendaDimob& venda : m_dimob.Vendas) {
        // When the file writes the contract differently, the cell shows both, such as "123 →
        // 0123"; otherwise it shows only the contract.
        const QString contrato =
            venda.ContratoArquivo == venda.Contrato
                ? venda.Contrato
                : QStringLiteral("%1 → %2").arg(venda.Contrato, venda.ContratoArquivo);
        // Block and lot are shown as "Q 3 L 12" for block 3, lot 12.
        gdVendas->setItem(linha, ColLote,
                          Celula(QStringLiteral("Q %1 L %2").arg(venda.Quadra).arg(venda.Lote)));
        gdVendas->setItem(linha, ColComprador, Celula(venda.CompradorNome));
        gdVendas->setItem(linha, ColDocumento, Celula(fuFormataCPFCNPJ(venda.CompradorDocumento)));
        gdVendas->setItem(linha, ColContrato, Celula(contrato));
        gdVendas->setItem(linha, ColData,
                          Celula(venda.DataContrato.toString(QStringLiteral("dd/MM/yyyy"))));
        gdVendas->setItem(linha, ColValor, Celula(fuTextoValor(venda.Valor), true));
        gdVendas->setItem(linha, ColRecebido, Celula(fuTextoValor(venda.RecebidoNoAno), true));
        ++linha;
    }
    // %1 appears twice, and the first arg fills both with the year; the next fills %2 with the
    // count, and the last fills %3 and %4 with the two totals.
    lbVendas->setText(
        QStringLiteral("Vendas contratadas em %1: %2    Valor total: %3    "
                       "Recebido em %1: %4")
            .arg(m_dimob.Ano)
            .arg(m_dimob.Vendas.size())
            .arg(fuTextoValor(m_dimob.TotalValor()), fuTextoValor(m_dimob.TotalRecebido())));

    lsProblemas->clear();
    for (const TProblemaDimob& problema : m_dimob.Problemas)
        lsProblemas->addItem(problema.Texto());
    lbProblemas->setText(
        m_dimob.Problemas.empty()
            ? QStringLiteral("Nenhum problema: o arquivo pode ser gravado.")
            : QStringLiteral("Problemas a corrigir antes de gravar o arquivo (%1). Os dados do "
                             "declarante se corrigem em \"Dados do Declarante...\".")
                  .arg(m_dimob.Problemas.size()));
    // Gravar follows the problem list, so it is enabled only after a reading with no problem.
    btGravar->setEnabled(m_dimob.Problemas.empty());
}

void TFrmDimob::Grava()
{
    // A path made only of spaces counts as empty.
    const QString caminho = edArquivo->text().trimmed();
    if (caminho.isEmpty())
        throw EZfValidateError(QStringLiteral("Informe o arquivo da DIMOB."), edArquivo);
    // The reading is repeated here so declarant or sales changes made since the last screen are
    // checked before writing.
    Verifica();
    if (!m_dimob.Problemas.empty())
        throw EZfErro(QStringLiteral("Corrija os problemas listados antes de gravar o arquivo."));
    GravaArquivoDimob(m_dimob, caminho);
    // The message gives the year, the number of sales written and the path in the platform's own
    // separators.
    CaixaMensagem(this,
                  QStringLiteral("DIMOB de %1 gravada com %2 venda(s) no arquivo %3.")
                      .arg(m_dimob.Ano)
                      .arg(m_dimob.Vendas.size())
                      .arg(QDir::toNativeSeparators(caminho)),
                  QStringLiteral("DIMOB"), QMessageBox::Information);
}

void TFrmDimob::EditaDeclarante()
{
    // The declarant dialog is modal and a child of this one. The declaration is reread only on
    // Accepted, because only then was anything saved.
    TFrmDeclaranteDimob dialogo(this);
    if (dialogo.exec() == QDialog::Accepted)
        Verifica();
}

void TFrmDimob::EscolheArquivo()
{
    // The chooser starts at the current path; a cancelled choice returns an empty string and
    // leaves the path as it was.
    const QString arquivo =
        QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo da DIMOB"), edArquivo->text(),
                                     QStringLiteral("Arquivos de texto (*.txt)"));
    if (!arquivo.isEmpty())
        edArquivo->setText(arquivo);
}
