/*
 * The data-export dialog. Each show runs Prepara, which lists the visible fields of DataSet1 in
 * lbCampos, each item carrying its field index. The move buttons and double clicks shift items
 * between the two lists, and Ok runs Exporta with the fields in lbExportar. ParaExcel and ParaWord
 * remember the last file, its SHA-256 and what was written (the sheets' names and fields, or the
 * QTextDocument). With ckNovo unticked, the next export rewrites that file with the earlier
 * content plus the new part, but only after checking that its hash still matches. EscolheArquivo
 * is an assignable member, so the save path can be chosen without a dialog.
 */
#include "reports/UFrmZfExport.h"

#include "base/ZfException.h"
#include "data/ZfField.h"
#include "data/ZfQuery.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfPastaArquivos.h"
#include "reports/ZfExportaDados.h"
#include "reports/ZfPastaXlsx.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString NomeDeArquivo(QString nome)
{
    // Each of these characters becomes a hyphen before trimming: "Vendas 01/02" gives "Vendas
    // 01-02".
    static const QString proibidos = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : nome)
        if (proibidos.contains(c))
            c = QLatin1Char('-');
    return nome.trimmed();
}

// The SHA-256 of the file as it is on disk; empty when it cannot be read.
QByteArray Resumo(const QString& arquivo)
{
    QFile conteudo(arquivo);
    if (!conteudo.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the opened file to its end into the hash.
    hash.addData(&conteudo);
    return hash.result();
}

// Adding to the file writes it whole again: what the user typed into it
// since this dialog wrote it would be lost, so that is refused.
void ExigeComoGravado(const QString& arquivo, const QByteArray& gravado, const QString& novo)
{
    // A missing or unreadable file hashes as empty and differs from a stored hash, so a moved or
    // deleted file is refused as well.
    if (Resumo(arquivo) == gravado)
        return;
    throw EZfErro(QStringLiteral("O arquivo \"%1\" mudou depois da última exportação (foi "
                                 "alterado, movido ou apagado fora do programa). Para não perder o "
                                 "que foi feito nele, marque \"%2\" ou escolha outro arquivo.")
                      .arg(QDir::toNativeSeparators(arquivo), novo));
}

QString EscolheComDialogo(QWidget* dono, const QString& sugestao, const QString& filtro)
{
    return QFileDialog::getSaveFileName(dono, QStringLiteral("Salvar como"), sugestao, filtro);
}

} // namespace

TFrmZfExport::TFrmZfExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZfExport"));
    setWindowTitle(QStringLiteral("Exportação de dados"));
    // A caller may replace this to supply the path itself.
    EscolheArquivo = [this](const QString& sugestao, const QString& filtro) {
        return EscolheComDialogo(this, sugestao, filtro);
    };

    auto* grupoDestino = new QGroupBox(QStringLiteral("Aplicativo de destino: "), this);
    rbExcel = new QRadioButton(QStringLiteral("&Excel"), grupoDestino);
    rbWord = new QRadioButton(QStringLiteral("&Word"), grupoDestino);
    rbExcel->setChecked(true);
    auto* destino = new QHBoxLayout(grupoDestino);
    destino->addWidget(rbExcel);
    destino->addWidget(rbWord);
    destino->addStretch(1);

    lbNome = new QLabel(this);
    edNome = new QLineEdit(this);
    lbNome->setBuddy(edNome);
    ckNovo = new QCheckBox(this);
    ckNovo->setChecked(true);

    const auto lista = [this] {
        auto* nova = new QListWidget(this);
        nova->setSelectionMode(QAbstractItemView::ExtendedSelection);
        nova->setMinimumSize(200, 240);
        return nova;
    };
    lbCampos = lista();
    lbExportar = lista();
    const auto botao = [this](const QString& texto) {
        auto* novo = new QPushButton(texto, this);
        // These buttons are not auto-default, so pressing Enter in edNome triggers none of them.
        novo->setAutoDefault(false);
        return novo;
    };
    btAdiciona = botao(QStringLiteral(">"));
    btAdicionaTodos = botao(QStringLiteral(">>"));
    btRemove = botao(QStringLiteral("<"));
    btRemoveTodos = botao(QStringLiteral("<<"));
    btOk = botao(QStringLiteral("&Ok"));
    btCancelar = botao(QStringLiteral("&Cancelar"));
    for (QPushButton* movimento : {btAdiciona, btAdicionaTodos, btRemove, btRemoveTodos})
        movimento->setFixedWidth(40);

    // Object names are set from one table of pairs instead of one call per widget.
    const std::pair<QObject*, const char*> nomes[] = {{rbExcel, "rbExcel"},
                                                      {rbWord, "rbWord"},
                                                      {lbNome, "lbNome"},
                                                      {edNome, "edNome"},
                                                      {ckNovo, "ckNovo"},
                                                      {lbCampos, "lbCampos"},
                                                      {lbExportar, "lbExportar"},
                                                      {btAdiciona, "btAdiciona"},
                                                      {btAdicionaTodos, "btAdicionaTodos"},
                                                      {btRemove, "btRemove"},
                                                      {btRemoveTodos, "btRemoveTodos"},
                                                      {btOk, "btOk"},
                                                      {btCancelar, "btCancelar"}};
    for (const auto& [objeto, nome] : nomes)
        objeto->setObjectName(QLatin1String(nome));

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grupoDestino);
    auto* linhaNome = new QHBoxLayout();
    linhaNome->addWidget(lbNome);
    linhaNome->addWidget(edNome, 1);
    linhaNome->addWidget(ckNovo);
    principal->addLayout(linhaNome);

    auto* listas = new QGridLayout();
    listas->addWidget(new QLabel(QStringLiteral("Campos da tabela:"), this), 0, 0);
    listas->addWidget(new QLabel(QStringLiteral("Campos a exportar:"), this), 0, 2);
    listas->addWidget(lbCampos, 1, 0);
    auto* movimentos = new QVBoxLayout();
    movimentos->addStretch(1);
    for (QPushButton* movimento : {btAdiciona, btAdicionaTodos, btRemove, btRemoveTodos})
        movimentos->addWidget(movimento);
    movimentos->addStretch(1);
    listas->addLayout(movimentos, 1, 1);
    listas->addWidget(lbExportar, 1, 2);
    principal->addLayout(listas, 1);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    botoes->addWidget(btOk);
    botoes->addWidget(btCancelar);
    principal->addLayout(botoes);

    // Only rbExcel is connected: in the group the two buttons switch together, and toggled fires
    // on both check and uncheck.
    connect(rbExcel, &QRadioButton::toggled, this, [this] { AplicaDestino(); });
    connect(btAdiciona, &QPushButton::clicked, this,
            [this] { MoveSelecionados(lbCampos, lbExportar); });
    connect(btAdicionaTodos, &QPushButton::clicked, this,
            [this] { MoveTodos(lbCampos, lbExportar); });
    connect(btRemove, &QPushButton::clicked, this,
            [this] { MoveSelecionados(lbExportar, lbCampos); });
    connect(btRemoveTodos, &QPushButton::clicked, this,
            [this] { MoveTodos(lbExportar, lbCampos); });
    connect(lbCampos, &QListWidget::itemDoubleClicked, this,
            [this] { MoveSelecionados(lbCampos, lbExportar); });
    connect(lbExportar, &QListWidget::itemDoubleClicked, this,
            [this] { MoveSelecionados(lbExportar, lbCampos); });
    connect(btOk, &QPushButton::clicked, this, [this] { ExecutaAcao([this] { Exporta(); }); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // With both lists empty, VerBotoes disables all four move buttons and Ok until Prepara fills
    // lbCampos.
    AplicaDestino();
    VerBotoes();
}

TFrmZfExport::~TFrmZfExport() = default;

void TFrmZfExport::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Runs after the base handler on every show, so a DataSet1 set after construction but before
    // exec is used. Because it clears both lists, showing the dialog again drops the chosen
    // fields.
    Prepara();
}

void TFrmZfExport::AplicaDestino()
{
    const bool planilha = rbExcel->isChecked();
    lbNome->setText(planilha ? QStringLiteral("Nome da Planilha:") : QStringLiteral("Titulo:"));
    ckNovo->setText(planilha ? QStringLiteral("Nova pasta") : QStringLiteral("Novo Documento"));
}

void TFrmZfExport::Prepara()
{
    AplicaDestino();
    lbCampos->clear();
    lbExportar->clear();
    if (DataSet1) {
        // The name is filled only when empty, so a name the user typed survives another show.
        if (edNome->text().isEmpty())
            edNome->setText(NomeTela.isEmpty() ? DataSet1->objectName()
                                               : fuNomeDePlanilha(NomeTela, 28));
        for (int i = 0; i < DataSet1->FieldCount(); ++i) {
            const TZfField& campo = DataSet1->Fields(i);
            // Hidden fields are skipped, but i stays the index in the full field list, so the
            // stored indices can have gaps.
            if (!campo.Visible())
                continue;
            auto* item = new QListWidgetItem(
                Titulos.value(campo.FieldName().toUpper(), campo.DisplayLabel()), lbCampos);
            item->setData(Qt::UserRole, i);
        }
    }
    VerBotoes();
}

void TFrmZfExport::VerBotoes()
{
    const bool temOrigem = lbCampos->count() > 0;
    const bool temDestino = lbExportar->count() > 0;
    btAdiciona->setEnabled(temOrigem);
    btAdicionaTodos->setEnabled(temOrigem);
    btRemove->setEnabled(temDestino);
    btRemoveTodos->setEnabled(temDestino);
    btOk->setEnabled(temDestino);
}

// Walking from the last item to the first, the selected items go to the end
// of the other list (several of them therefore arrive in reverse order).
void TFrmZfExport::MoveSelecionados(QListWidget* origem, QListWidget* destino)
{
    // Since the loop runs downward, primeiro ends as the lowest selected index, or -1 when nothing
    // is selected. With A,B,C,D and B and D selected, D moves and then B, the other list ends
    // ...D,B, this list keeps A,C and C becomes selected.
    int primeiro = -1;
    for (int i = origem->count() - 1; i >= 0; --i) {
        if (!origem->item(i)->isSelected())
            continue;
        primeiro = i;
        QListWidgetItem* item = origem->takeItem(i);
        item->setSelected(false);
        destino->addItem(item);
    }
    SelecionaItem(origem, primeiro);
}

void TFrmZfExport::MoveTodos(QListWidget* origem, QListWidget* destino)
{
    while (origem->count() > 0) {
        QListWidgetItem* item = origem->takeItem(0);
        item->setSelected(false);
        destino->addItem(item);
    }
    // Position 0 on the now-empty list selects nothing; the call still gives the focus back and
    // updates the buttons.
    SelecionaItem(origem, 0);
}

// The list the items left keeps the focus, with the item now at the position
// of the first one moved (or its last item) selected.
void TFrmZfExport::SelecionaItem(QListWidget* lista, int posicao)
{
    lista->setFocus();
    lista->clearSelection();
    if (lista->count() > 0 && posicao >= 0) {
        // Clamped to the last row: in A,B,C,D with C and D moved, position 2 becomes row 1, so B
        // is selected.
        const int linha = std::min(posicao, lista->count() - 1);
        lista->setCurrentRow(linha, QItemSelectionModel::ClearAndSelect);
    }
    VerBotoes();
}

std::vector<TZfCampoExportado> TFrmZfExport::CamposEscolhidos() const
{
    std::vector<TZfCampoExportado> campos;
    for (int i = 0; i < lbExportar->count(); ++i)
        campos.push_back(
            {lbExportar->item(i)->data(Qt::UserRole).toInt(), lbExportar->item(i)->text()});
    return campos;
}

void TFrmZfExport::Exporta()
{
    // Both a missing data set and an inactive one are refused before any file is chosen.
    if (!DataSet1 || !DataSet1->Active())
        throw EZfErro(QStringLiteral("Não há dados para exportar."));
    if (rbExcel->isChecked())
        ParaExcel(*DataSet1, CamposEscolhidos(), ckNovo->isChecked(), edNome->text());
    else
        ParaWord(*DataSet1, CamposEscolhidos(), ckNovo->isChecked(), edNome->text());
}

QString TFrmZfExport::Arquivo(const QString& nome, const QString& extensao, const QString& filtro)
{
    QString base = NomeDeArquivo(nome);
    // A name made only of spaces is empty after NomeDeArquivo trims it, and then becomes
    // "Exportacao".
    if (base.isEmpty())
        base = QStringLiteral("Exportacao");
    QString arquivo = EscolheArquivo(QDir(fuPastaParaSalvar()).filePath(base + extensao), filtro);
    // The comparison ignores case, so "dados.XLSX" is kept as is while "dados" becomes
    // "dados.xlsx".
    if (!arquivo.isEmpty() && !arquivo.endsWith(extensao, Qt::CaseInsensitive))
        arquivo += extensao;
    LembraPastaSalva(arquivo);
    return arquivo;
}

void TFrmZfExport::Abre(const QString& arquivo)
{
    // When no application opens the file, the user is told where it was written; the file itself
    // stays.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)))
        MostraAviso(QStringLiteral("O arquivo foi gravado em \"%1\", mas nenhum aplicativo "
                                   "pôde abri-lo.")
                        .arg(QDir::toNativeSeparators(arquivo)));
}

// The whole workbook is written again at each export: its earlier sheets come
// from the same rows, which do not change while the dialog is open. Refused
// when the file is no longer as the dialog wrote it.
void TFrmZfExport::ParaExcel(TZfQuery& dados, const std::vector<TZfCampoExportado>& campos,
                             bool novaPasta, const QString& nome)
{
    // Sheet names are base plus ContPlan+1: named "Vendas" with ContPlan 0, the sheet is "Vendas1"
    // and the next export adds "Vendas2".
    const QString base = nome.isEmpty() ? QStringLiteral("Plan") : nome;
    QString arquivo = m_arquivoPasta;
    // Works on copies, so a cancelled choice or a failed write leaves the remembered file, hash
    // and sheets unchanged.
    std::vector<PlanilhaGravada> planilhas = m_planilhas;
    if (novaPasta || arquivo.isEmpty()) {
        arquivo = Arquivo(base, QStringLiteral(".xlsx"),
                          QStringLiteral("Pasta de trabalho do Excel (*.xlsx)"));
        if (arquivo.isEmpty())
            return;
        // A new workbook starts without the earlier sheets.
        planilhas.clear();
    } else {
        // The refusal message names the checkbox by its current text, "Nova pasta".
        ExigeComoGravado(arquivo, m_resumoPasta, ckNovo->text());
    }
    // ContPlan is not reset for a new workbook, so after two exports a new workbook's first sheet
    // is "Plan3".
    planilhas.push_back({base + QString::number(ContPlan + 1), campos});
    {
        // The workbook object ends with these braces, so it is closed and released before the file
        // is hashed and opened.
        TZfPastaXlsx pasta(arquivo);
        for (const PlanilhaGravada& planilha : planilhas)
            ExportaParaPlanilha(pasta, planilha.Nome, dados, planilha.Campos);
        pasta.Fecha();
    }
    ++ContPlan;
    m_arquivoPasta = arquivo;
    // This hash is what ExigeComoGravado compares against on the next export into the same file.
    m_resumoPasta = Resumo(arquivo);
    m_planilhas = std::move(planilhas);
    Abre(arquivo);
}

void TFrmZfExport::ParaWord(TZfQuery& dados, const std::vector<TZfCampoExportado>& campos,
                            bool novoDocumento, const QString& titulo)
{
    QString arquivo = m_arquivoDocumento;
    std::unique_ptr<QTextDocument> documento;
    // Before any document has been written, the user is asked for a file even with "Novo
    // Documento" unticked.
    if (novoDocumento || !m_documento) {
        arquivo =
            Arquivo(titulo, QStringLiteral(".odt"), QStringLiteral("Documento de texto (*.odt)"));
        if (arquivo.isEmpty())
            return;
        documento = std::make_unique<QTextDocument>();
    } else {
        ExigeComoGravado(arquivo, m_resumoDocumento, ckNovo->text());
        // The new part is added to a clone, so m_documento stays as last written if this export
        // fails.
        documento.reset(m_documento->clone());
    }
    // The title and the table are added after whatever the document already holds.
    ExportaParaDocumento(*documento, titulo, dados, campos);
    GravaDocumentoOdt(*documento, arquivo);
    m_arquivoDocumento = arquivo;
    m_resumoDocumento = Resumo(arquivo);
    m_documento = std::move(documento);
    Abre(arquivo);
}

void ExportaDados(TZfQuery& dados, QWidget* dono, const QString& nomeTela,
                  const QHash<QString, QString>& titulos)
{
    // The dialog lives on the stack for the length of exec, and dados must outlive it because
    // DataSet1 points to it.
    TFrmZfExport dialogo(dono);
    dialogo.DataSet1 = &dados;
    dialogo.NomeTela = nomeTela;
    dialogo.Titulos = titulos;
    dialogo.exec();
}
