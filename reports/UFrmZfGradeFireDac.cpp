/*
 * Shows a TZfQuery's rows in a read-only grid dialog and lets the user pick the current record.
 * The constructor builds the grid and the Ok/Exportar buttons. fuExibeGrade puts a fresh
 * TZfQueryModel over the data set, sizes the columns and selects the current record. While the
 * dialog runs, it keeps the data set's RecNo in step with the grid's current row, and on cancel it
 * moves back to the record it started on. Grid rows are 0-based and RecNo is 1-based, so row r
 * always maps to RecNo r + 1.
 */
#include "reports/UFrmZfGradeFireDac.h"

#include "data/ZfField.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/ZfErrorDisplay.h"
#include "reports/UFrmZfExport.h"
#include "reports/ZfExportaDados.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Widest column, in characters, the grid opens with.
constexpr int LarguraMaxima = 40;

} // namespace

TFrmZfGradeFireDac::TFrmZfGradeFireDac(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZfGradeFireDac"));
    setWindowTitle(QStringLiteral("Visualização em Grade"));
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setAlternatingRowColors(true);
    // Rows keep one fixed height, the font's line height plus 6 pixels, and the user cannot resize
    // them.
    Grade->verticalHeader()->setDefaultSectionSize(Grade->fontMetrics().height() + 6);
    Grade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btExportar = new QPushButton(QStringLiteral("&Exportar"), this);
    btExportar->setObjectName(QStringLiteral("btExportar"));
    // Without auto-default, focusing a button does not make it the default for Enter.
    for (QPushButton* botao : {btOk, btExportar}) {
        botao->setAutoDefault(false);
        botao->setMinimumWidth(95);
    }

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Grade, 1);
    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    botoes->addWidget(btOk);
    botoes->addWidget(btExportar);
    principal->addLayout(botoes);

    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    // A double click acts as pressing Ok, so it accepts the dialog on the clicked row.
    connect(Grade, &QTableView::doubleClicked, btOk, &QPushButton::click);
}

bool TFrmZfGradeFireDac::fuExibeGrade(TZfQuery& dados)
{
    // RecNo is 1-based; 0 or less means there was no current record, and then no row is
    // preselected or restored.
    const int linhaAnterior = dados.RecNo();
    auto* modelo = new TZfQueryModel(&dados, Grade);
    Grade->setModel(modelo);
    // Each width is max(label length, LarguraExibicao) capped at LarguraMaxima characters, times
    // the average char width, plus 12 pixels; a field not found takes 10 characters. With a
    // 7-pixel char, label "Valor" (5) and display width 12 give 12 * 7 + 12 = 96 px, while a
    // display width of 60 is cut to 40 * 7 + 12 = 292 px.
    const int caractere = Grade->fontMetrics().averageCharWidth();
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const TZfField* campo = dados.FindField(modelo->Coluna(c).Campo);
        const int largura =
            campo ? std::max<qsizetype>(campo->DisplayLabel().size(), LarguraExibicao(*campo)) : 10;
        Grade->setColumnWidth(c, std::min(largura, LarguraMaxima) * caractere + 12);
    }
    // The preselection is made before the row-change connection below, so it does not call
    // SetRecNo.
    if (linhaAnterior > 0)
        Grade->selectRow(linhaAnterior - 1);
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&dados](const QModelIndex& atual) {
                // Moves the data set only when the new row differs from its current record; row 4
                // goes to RecNo 5.
                if (atual.isValid() && atual.row() + 1 != dados.RecNo())
                    ExecutaAcao([&dados, &atual] { dados.SetRecNo(atual.row() + 1); });
            });
    // This connection is made per call and removed once exec returns, since the lambda holds dados
    // by reference.
    const auto conexaoExportar = connect(btExportar, &QPushButton::clicked, this,
                                         [this, &dados] { ExportaDados(dados, this); });
    const bool confirmou = exec() == QDialog::Accepted;
    disconnect(conexaoExportar);
    // On cancel the original record is restored, but only while the data set is still open and
    // still has at least that many records.
    if (!confirmou && linhaAnterior > 0 && dados.Active() && linhaAnterior <= dados.RecordCount())
        dados.SetRecNo(linhaAnterior);
    return confirmou;
}
