/*
 * Lists the reports registered for a screen and previews or prints the chosen one over that
 * screen's data. quRelatorios selects RELATORIO rows joined to FORMULARIO whose name matches
 * FFormulario case-insensitively. It is opened in showEvent, so FFormulario must be set before the
 * dialog is shown. The grid's current row sets quRelatorios' RecNo, and its AfterScroll fills
 * edNomeArquivo with the report's NOME. Executa creates the screen named by NOME, passes it the
 * printer and QueryImpressao's statement, and runs its preview or printing.
 * ExecutaImpressaoFormulario fills all of this from a TZfForm before running the dialog.
 */
#include "reports/UFrmZfImpressaoFireDac.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "data/ZfSQLTexto.h"
#include "forms/USysFuncs.h"
#include "forms/UZfForm.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfRegistroTelas.h"
#include "reports/UFrmRelPrevia.h"
#include "reports/UZfQuickRep.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Base caption of the report group box; DefineTituloPagina appends to it.
const QString TituloPagina = QStringLiteral("Relatórios Disponíveis");

// "HP LaserJet ON servidor" is shown as "HP LaserJet".
QString NomeImpressora(const QString& nome)
{
    // Only the text before the first " ON " is kept; a name without it comes back whole.
    const qsizetype on = nome.indexOf(QStringLiteral(" ON "));
    return on >= 0 ? nome.left(on) : nome;
}

} // namespace

// The printer belongs to the dialog and is kept across reports, so a choice made in
// ConfiguraImpressora holds for every later preview or print while the dialog lives.
TFrmZfImpressaoFireDac::TFrmZfImpressaoFireDac(QWidget* parent)
    : QDialog(parent), m_impressora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FrmZfImpressaoFireDac"));
    setWindowTitle(QStringLiteral("Impressão de Relatórios"));
    QueryImpressao = new TZfQuery(this);
    QueryImpressao->setObjectName(QStringLiteral("QueryImpressao"));
    quRelatorios = new TZfQuery(this);
    quRelatorios->setObjectName(QStringLiteral("quRelatorios"));
    quRelatorios->SetSQL(QStringLiteral("SELECT\n"
                                        "  R.*,\n"
                                        "  F.TITULO AS TITULO_FORMULARIO\n"
                                        "FROM\n"
                                        "  RELATORIO R\n"
                                        "  JOIN FORMULARIO F ON F.ID_FORMULARIO=R.ID_FORMULARIO\n"
                                        "WHERE\n"
                                        "  UPPER(F.NOME) = UPPER(:NOME_FORMULARIO)"));
    quRelatorios->Loaded();

    pgRelatorios = new QGroupBox(TituloPagina, this);
    GridRelatorios = new QTableView(pgRelatorios);
    GridRelatorios->setObjectName(QStringLiteral("GridRelatorios"));
    m_modelo = new TZfQueryModel(quRelatorios, this);
    m_modelo->DefineColunas(
        {ColunaGrade(QStringLiteral("ID_RELATORIO"), QStringLiteral("Relatório"), 9),
         ColunaGrade(QStringLiteral("TITULO"), QStringLiteral("Título do Relatório"), 45)});
    GridRelatorios->setModel(m_modelo);
    GridRelatorios->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRelatorios->setSelectionMode(QAbstractItemView::SingleSelection);
    GridRelatorios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRelatorios->horizontalHeader()->setStretchLastSection(true);
    GridRelatorios->verticalHeader()->hide();
    // Grid rows are 0-based and RecNo 1-based; the Active check ignores selection changes made
    // while the list is closed.
    connect(GridRelatorios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && quRelatorios->Active())
                    quRelatorios->SetRecNo(atual.row() + 1);
            });
    // edNomeArquivo follows the current report's NOME and is cleared when the list has no rows.
    connect(quRelatorios, &TZfQuery::AfterScroll, this, [this] {
        edNomeArquivo->setText(quRelatorios->IsEmpty()
                                   ? QString()
                                   : quRelatorios->FieldByName(QStringLiteral("NOME")).AsString());
    });
    // A double click on a report runs the same preview as btVisualizar.
    connect(GridRelatorios, &QTableView::doubleClicked, this,
            [this] { ExecutaAcao([this] { Visualizar(); }); });

    edNomeArquivo = new QLineEdit(this);
    edNomeArquivo->setObjectName(QStringLiteral("edNomeArquivo"));
    edNomeArquivo->setReadOnly(true);
    lbImpressora = new QLabel(this);
    lbImpressora->setObjectName(QStringLiteral("lbImpressora"));
    btImpressora = new QPushButton(QStringLiteral("&Impressora..."), this);
    btImpressora->setObjectName(QStringLiteral("btImpressora"));
    ckRegistroAtual = new QCheckBox(
        QStringLiteral("Visualizar/Imprimir Apenas o Registro Atual do Formulário"), this);
    ckRegistroAtual->setObjectName(QStringLiteral("ckRegistroAtual"));
    btVisualizar = new QPushButton(QStringLiteral("&Visualizar..."), this);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    btImprimir = new QPushButton(QStringLiteral("Im&primir..."), this);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // None of these buttons becomes the default for Enter when it takes focus.
    for (QPushButton* botao : {btImpressora, btVisualizar, btImprimir, btFechar})
        botao->setAutoDefault(false);

    auto* pagina = new QVBoxLayout(pgRelatorios);
    pagina->addWidget(GridRelatorios);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nome Arquivo:"), edNomeArquivo);
    auto* impressora = new QHBoxLayout;
    impressora->addWidget(lbImpressora, 1);
    impressora->addWidget(btImpressora);
    campos->addRow(QStringLiteral("Impressora:"), impressora);
    pagina->addLayout(campos);
    pagina->addWidget(ckRegistroAtual);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btVisualizar);
    botoes->addWidget(btImprimir);
    botoes->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgRelatorios);
    layout->addLayout(botoes);
    resize(620, 420);

    connect(btImpressora, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { ConfiguraImpressora(); }); });
    connect(btVisualizar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Visualizar(); }); });
    connect(btImprimir, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Imprimir(); }); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Runs before quRelatorios is open, so both report buttons start disabled until showEvent
    // opens the list.
    AtualizaImpressora();
    AtualizaBotoes();
}

TFrmZfImpressaoFireDac::~TFrmZfImpressaoFireDac() = default;

void TFrmZfImpressaoFireDac::DefineTituloPagina(const QString& complemento)
{
    pgRelatorios->setTitle(TituloPagina + complemento);
}

void TFrmZfImpressaoFireDac::AtualizaImpressora()
{
    const QPrinterInfo padrao = QPrinterInfo::printerInfo(m_impressora->printerName());
    // Any installed printer counts; the flag also decides in AtualizaBotoes whether btImprimir can
    // be enabled.
    m_temImpressora = !QPrinterInfo::availablePrinterNames().isEmpty();
    if (!m_temImpressora) {
        lbImpressora->setText(QStringLiteral("Não há impressora instalada"));
        btImpressora->setEnabled(false);
        return;
    }
    // On the first call, or with a printer that has no name, the system default printer is taken.
    if (m_impressora->printerName().isEmpty())
        m_impressora->setPrinterName(QPrinterInfo::defaultPrinterName());
    lbImpressora->setText(NomeImpressora(m_impressora->printerName()));
    btImpressora->setEnabled(true);
    Q_UNUSED(padrao);
}

void TFrmZfImpressaoFireDac::AtualizaBotoes()
{
    // Preview and print both need an open list with at least one report.
    const bool temRelatorio = quRelatorios->Active() && !quRelatorios->IsEmpty();
    // The preview needs no printer here: it also saves PDF.
    btVisualizar->setEnabled(temRelatorio);
    btImprimir->setEnabled(temRelatorio && m_temImpressora);
}

void TFrmZfImpressaoFireDac::ConfiguraImpressora()
{
    // The dialog's result is not checked: the label is refreshed whether the user confirmed or
    // cancelled.
    QPrintDialog dialogo(m_impressora.get(), this);
    dialogo.exec();
    AtualizaImpressora();
}

void TFrmZfImpressaoFireDac::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The list is opened only once, on the first show with a form name; later shows just refresh
    // the buttons. The first report is selected, and AfterScroll is emitted by hand so
    // edNomeArquivo is filled, or cleared when no report is found.
    if (!FFormulario.isEmpty() && !quRelatorios->Active()) {
        quRelatorios->ParamByName(QStringLiteral("NOME_FORMULARIO")).SetValue(FFormulario);
        AbreQuery(*quRelatorios, QStringLiteral("RELATORIO"));
        if (!quRelatorios->IsEmpty())
            GridRelatorios->selectRow(0);
        Q_EMIT quRelatorios->AfterScroll();
    }
    AtualizaBotoes();
}

void TFrmZfImpressaoFireDac::keyPressEvent(QKeyEvent* evento)
{
    const int tecla = evento->key();
    // Up, Down, Home and End steer the report grid from any other widget. With 3 reports and row 1
    // current, Down gives min(2, 2) = 2 and Up gives max(0, 0) = 0; with no current row (-1), Up
    // and Down both land on row 0.
    const bool navega = tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Home ||
                        tecla == Qt::Key_End;
    if (navega && !GridRelatorios->hasFocus() && quRelatorios->Active() &&
        !quRelatorios->IsEmpty()) {
        int linha = GridRelatorios->currentIndex().row();
        const int ultima = quRelatorios->RecordCount() - 1;
        if (tecla == Qt::Key_Up)
            linha = std::max(0, linha - 1);
        else if (tecla == Qt::Key_Down)
            linha = std::min(ultima, linha + 1);
        else if (tecla == Qt::Key_Home)
            linha = 0;
        else
            linha = ultima;
        GridRelatorios->selectRow(linha);
        // The key is consumed here, so the dialog's default handling never sees it.
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFrmZfImpressaoFireDac::Visualizar()
{
    Executa(true);
}

void TFrmZfImpressaoFireDac::Imprimir()
{
    Executa(false);
}

void TFrmZfImpressaoFireDac::Executa(bool visualizar)
{
    // Does nothing when no report is listed.
    if (!quRelatorios->Active() || quRelatorios->IsEmpty())
        return;
    const QString nome = quRelatorios->FieldByName(QStringLiteral("NOME")).AsString();
    // The screen named by the report's NOME is owned here and destroyed when the call ends. It
    // must be a TFrmRelPrevia; otherwise EZfErro names that NOME.
    std::unique_ptr<QWidget> tela(CriaTela(nome, this));
    auto* previa = qobject_cast<TFrmRelPrevia*>(tela.get());
    if (!previa)
        throw EZfErro(QStringLiteral("%1 não é um relatório.").arg(nome));
    // Only a TZfQuickRep report gets the chosen printer and the screen's statement, narrowed by
    // ppCondExibSoRegAtual when ckRegistroAtual is checked, and is prepared here.
    if (auto* rep = qobject_cast<TZfQuickRep*>(&previa->Relatorio())) {
        rep->IndiceImpressora = m_impressora->printerName();
        QString sql = QueryImpressao->SQL();
        if (ckRegistroAtual->isChecked())
            sql = fuAcrescentaCondicao(sql, QLatin1Char(' ') + ppCondExibSoRegAtual, true);
        rep->DefineSQLImpressao(sql, *QueryImpressao);
        rep->Prepara();
    }
    if (visualizar) {
        previa->exec();
    } else {
        // A report not prepared above is prepared with its filter, passing this dialog, before it
        // is printed.
        if (!previa->Relatorio().Preparado())
            previa->Relatorio().PreparaComFiltro(this);
        previa->Imprime(*m_impressora);
    }
    // The screen is destroyed before the printer label and flag are refreshed.
    tela.reset();
    AtualizaImpressora();
}

void ExecutaImpressaoFormulario(TZfForm& form)
{
    // The dialog is parented to the form and lives only for this call.
    TFrmZfImpressaoFireDac dialogo(&form);
    dialogo.FFormulario = form.objectName();
    const QString titulo = form.windowTitle();
    // The caption gets the part of the form's title after the first '-': "Cadastro - Lotes"
    // appends " Lotes", space included.
    const qsizetype traco = titulo.indexOf(QLatin1Char('-'));
    dialogo.DefineTituloPagina(traco >= 0 ? titulo.mid(traco + 1) : titulo);
    // Without a FormQuery, QueryImpressao keeps no statement and ppCondExibSoRegAtual stays empty.
    if (TZfQuery* query = form.FormQuery) {
        // Key fields with their values, joined by " AND "; Executa appends this when
        // ckRegistroAtual is checked.
        dialogo.ppCondExibSoRegAtual =
            query->getCamposChavesComValores(QStringLiteral(" AND "), true, false);
        const QString sql =
            form.StatusForm_Anterior() == sfNovo
                ? AdicionaCondicaoSQL(query->SQLDesign(), dialogo.ppCondExibSoRegAtual, true,
                                      QStringLiteral("AND"))
                : query->SQL();
        dialogo.QueryImpressao->SetSQL(sql);
        dialogo.QueryImpressao->SQLPesquisa = query->SQLPesquisa;
        dialogo.QueryImpressao->AliasName = query->AliasName;
        dialogo.QueryImpressao->TableName = query->TableName;
        dialogo.QueryImpressao->SetIndexFieldNames(query->IndexFieldNames());
        // Parameters are copied by name, and only those the new statement also declares; the
        // others are skipped.
        for (int i = 0; i < query->ParamCount(); ++i)
            if (TZfParam* p = dialogo.QueryImpressao->FindParam(query->Params(i).Name()))
                p->SetValue(query->Params(i).Value());
    }
    dialogo.exec();
}
