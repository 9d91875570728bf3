/*
 * Shows and keeps the monthly percentages of one readjustment index for the signed-in user's
 * company. QuIndice reads MES and PERCENTUAL for the chosen index, the latest month first, and
 * Reabre closes and reopens it after each change of index, save, delete or import. Moving the
 * grid's current row moves the query's record and copies its month and percentage into the edit
 * boxes. Gravar and Excluir then take their month from the box. Each handler runs inside
 * ExecutaAcao, which receives the validation errors these handlers throw.
 */
#include "sales/UFrmIndiceReajuste.h"

#include "banking/ZfIndiceReajuste.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmIndiceReajuste::TFrmIndiceReajuste(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmIndiceReajuste"));
    setWindowTitle(QStringLiteral("Índices de Reajuste"));

    QuIndice = new TZfQuery(this);
    QuIndice->setObjectName(QStringLiteral("QuIndice"));
    // PERCENTUAL is read back as text with its decimal point replaced by a comma, so the grid and
    // edPercentual show it in the same comma form the clerk types.
    QuIndice->SetSQL(QStringLiteral("SELECT MES, REPLACE(CAST(PERCENTUAL AS CHAR), '.', ',') "
                                    "AS PERCENTUAL\n"
                                    "  FROM INDICE_REAJUSTE\n"
                                    " WHERE ID_EMPRESA = :ID_EMPRESA AND INDICE = :INDICE\n"
                                    " ORDER BY MES DESC"));
    // The grid shows MES as month and year only.
    QuIndice->DefineCampo(QStringLiteral("MES")).SetDisplayFormat(QStringLiteral("mm/yyyy"));
    QuIndice->Loaded();

    cbIndice = new QComboBox(this);
    cbIndice->setObjectName(QStringLiteral("cbIndice"));
    // The combo is filled before the currentIndexChanged connection exists. Its change from no
    // item to the first one therefore triggers no Reabre, and the single first load comes at the
    // end of the constructor.
    cbIndice->addItems(fuIndicesReajuste());

    auto* modelo = new TZfQueryModel(QuIndice);
    modelo->DefineColunas({ColunaGrade(QStringLiteral("MES"), QStringLiteral("Mês"), 10),
                           ColunaGrade(QStringLiteral("PERCENTUAL"), QStringLiteral("Variação (%)"),
                                       12, Qt::AlignRight | Qt::AlignVCenter)});
    GridIndices = new QTableView(this);
    GridIndices->setObjectName(QStringLiteral("GridIndices"));
    // Parented to the grid, so the model is destroyed with it.
    modelo->setParent(GridIndices);
    GridIndices->setModel(modelo);
    GridIndices->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridIndices->setSelectionMode(QAbstractItemView::SingleSelection);
    GridIndices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridIndices->setAlternatingRowColors(true);
    GridIndices->verticalHeader()->hide();
    GridIndices->horizontalHeader()->setStretchLastSection(true);
    // The first column is sized to the sample text "00/00000000" in the grid's font.
    GridIndices->setColumnWidth(
        0, GridIndices->fontMetrics().horizontalAdvance(QStringLiteral("00/00000000")));

    edMes = new QLineEdit(this);
    edMes->setObjectName(QStringLiteral("edMes"));
    // The mask only forces digits into the MM/AAAA shape. fuMesDeTexto still decides whether they
    // make a real month; for example, 13/2020 passes the mask but must still be accepted there.
    edMes->setInputMask(QStringLiteral("99/9999"));
    edPercentual = new QLineEdit(this);
    edPercentual->setObjectName(QStringLiteral("edPercentual"));
    edPercentual->setPlaceholderText(QStringLiteral("0,0000"));
    btGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btGravar->setObjectName(QStringLiteral("btGravar"));
    btExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btExcluir->setObjectName(QStringLiteral("btExcluir"));
    btImportar = new QPushButton(QStringLiteral("Importar CSV..."), this);
    btImportar->setObjectName(QStringLiteral("btImportar"));

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Índice:"), this));
    topo->addWidget(cbIndice);
    topo->addStretch(1);
    topo->addWidget(btImportar);
    auto* edicao = new QHBoxLayout;
    edicao->addWidget(new QLabel(QStringLiteral("Mês (MM/AAAA):"), this));
    edicao->addWidget(edMes);
    edicao->addWidget(new QLabel(QStringLiteral("Variação (%):"), this));
    edicao->addWidget(edPercentual);
    edicao->addWidget(btGravar);
    edicao->addWidget(btExcluir);
    edicao->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(GridIndices, 1);
    layout->addLayout(edicao);

    connect(cbIndice, &QComboBox::currentIndexChanged, this,
            [this] { ExecutaAcao([this] { Reabre(); }); });
    connect(btGravar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btGravarClick(); }); });
    connect(btExcluir, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btExcluirClick(); }); });
    connect(btImportar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btImportarClick(); }); });
    // A row in the view is 0-based and RecNo is 1-based, so row 2 is record 3. The record is moved
    // only when it differs, and the boxes are filled afterwards either way.
    connect(GridIndices->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && QuIndice->RecNo() != atual.row() + 1)
                    ExecutaAcao([&] { QuIndice->SetRecNo(atual.row() + 1); });
                MostraLinhaAtual();
            });
    // The first load runs after all the connections, so the grid's first current row also fills
    // the edit boxes.
    Reabre();
    resize(560, 520);
}

void TFrmIndiceReajuste::Reabre()
{
    // Closed first, so the new company and index parameters take effect when AbreQuery opens it
    // again.
    QuIndice->Close();
    QuIndice->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    QuIndice->ParamByName(QStringLiteral("INDICE")).SetValue(cbIndice->currentText());
    AbreQuery(*QuIndice);
}

void TFrmIndiceReajuste::MostraLinhaAtual()
{
    // On an inactive or empty query the boxes keep whatever text they had.
    if (!QuIndice->Active() || QuIndice->IsEmpty())
        return;
    edMes->setText(fuTextoMes(QuIndice->FieldByName(QStringLiteral("MES")).AsDate()));
    edPercentual->setText(QuIndice->FieldByName(QStringLiteral("PERCENTUAL")).AsString());
}

void TFrmIndiceReajuste::btGravarClick()
{
    // An unfilled or impossible month fails here, before anything is written, and the error points
    // the user to edMes.
    const QDate mes = fuMesDeTexto(edMes->text());
    if (!mes.isValid())
        throw EZfValidateError(QStringLiteral("Informe o mês do índice (MM/AAAA)."), edMes);
    // The percentage goes on as the typed text; its conversion and checking belong to
    // GravaIndiceMensal.
    GravaIndiceMensal(cbIndice->currentText(), mes, edPercentual->text());
    Reabre();
}

void TFrmIndiceReajuste::btExcluirClick()
{
    const QDate mes = fuMesDeTexto(edMes->text());
    if (!mes.isValid())
        throw EZfValidateError(QStringLiteral("Informe o mês a excluir (MM/AAAA)."), edMes);
    // "No" is the default button, so pressing Enter cancels the delete.
    if (CaixaMensagem(
            this,
            QStringLiteral("Excluir o %1 de %2?").arg(cbIndice->currentText(), fuTextoMes(mes)),
            QStringLiteral("Confirma?"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return;
    ExcluiIndiceMensal(cbIndice->currentText(), mes);
    Reabre();
}

void TFrmIndiceReajuste::btImportarClick()
{
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Importar índices"), QString(),
        QStringLiteral("Arquivos CSV (*.csv *.txt);;Todos os arquivos (*)"));
    // A cancelled file dialog returns an empty name, and then nothing is imported.
    if (!arquivo.isEmpty())
        ImportaArquivo(arquivo);
}

void TFrmIndiceReajuste::ImportaArquivo(const QString& arquivo)
{
    // The import goes into the index that is selected now. The grid is reloaded before the summary
    // appears, so the new rows are already shown behind it.
    const TImportacaoIndices importacao = ImportaIndicesCSV(cbIndice->currentText(), arquivo);
    Reabre();
    // The first arg call takes the three strings for %1 to %3, and the two numeric args fill %4
    // and %5. For example, 3 new and 1 altered months read "3 mês(es) novo(s), 1 alterado(s)".
    CaixaMensagem(this,
                  QStringLiteral("%1 importado de %2 a %3: %4 mês(es) novo(s), %5 alterado(s).")
                      .arg(cbIndice->currentText(), fuTextoMes(importacao.Primeiro),
                           fuTextoMes(importacao.Ultimo))
                      .arg(importacao.Novos)
                      .arg(importacao.Alterados),
                  QStringLiteral("Índices de Reajuste"), QMessageBox::Information);
}
