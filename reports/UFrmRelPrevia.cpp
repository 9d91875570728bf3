/*
 * A print preview dialog that owns a TZfRelatorio. The preview's printer, and any printer passed
 * to Imprime, get A4 pages in the report's orientation with 10 mm margins. paintRequested goes to
 * Pinta, which paints the whole report and shows a progress window for large reports. Two toolbar
 * actions save the report as PDF or as a spreadsheet, and exec prepares the report before opening
 * maximised.
 */
#include "reports/UFrmRelPrevia.h"

#include "data/ZfQuery.h"
#include "forms/UFrmZfProgresso.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfPastaArquivos.h"
#include "reports/RelPlanilha.h"
#include "reports/ZfRelatorio.h"

#include <QAction>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace {

// Reports of fewer rows paint too fast for a progress window to help.
constexpr int LinhasParaProgresso = 2000;

// Shared by the preview's own printer and the one given to Imprime, so the preview and the
// printout lay out the same pages.
void ConfiguraPagina(QPrinter& impressora, const TZfRelatorio& relatorio)
{
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setPageOrientation(relatorio.Definicao().Orientacao);
    impressora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

} // namespace

TFrmRelPrevia::TFrmRelPrevia(std::unique_ptr<TZfRelatorio> relatorio, QWidget* parent)
    : QPrintPreviewDialog(parent), m_relatorio(std::move(relatorio))
{
    setObjectName(QStringLiteral("FrmRelPrevia"));
    setWindowTitle(m_relatorio->Definicao().Titulo);
    ConfiguraPagina(*printer(), *m_relatorio);
    // The preview asks for a repaint through paintRequested whenever it needs one, and each
    // request repaints the whole report.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &TFrmRelPrevia::Pinta);

    AcSalvarPDF = new QAction(QStringLiteral("Salvar PDF..."), this);
    AcSalvarPDF->setObjectName(QStringLiteral("AcSalvarPDF"));
    connect(AcSalvarPDF, &QAction::triggered, this,
            [this] { ExecutaAcao([this] { SalvaPDF(); }); });
    AcSalvarPlanilha = new QAction(QStringLiteral("Salvar Planilha..."), this);
    AcSalvarPlanilha->setObjectName(QStringLiteral("AcSalvarPlanilha"));
    connect(AcSalvarPlanilha, &QAction::triggered, this,
            [this] { ExecutaAcao([this] { SalvaPlanilha(); }); });
    // The actions go on the first toolbar found in the dialog; if none is found they still exist
    // but are not shown.
    if (auto* barra = findChild<QToolBar*>()) {
        barra->addSeparator();
        barra->addAction(AcSalvarPDF);
        barra->addAction(AcSalvarPlanilha);
    }
}

TFrmRelPrevia::~TFrmRelPrevia() = default;

int TFrmRelPrevia::exec()
{
    if (!m_relatorio->Preparado())
        m_relatorio->PreparaComFiltro(parentWidget());
    // Without a window manager to maximise it, the window still fills the screen.
    if (const QScreen* tela = screen())
        setGeometry(tela->availableGeometry());
    // The state is set as well as the geometry, so window managers that honour it maximise the
    // window properly.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QPrintPreviewDialog::exec();
}

void TFrmRelPrevia::Imprime(QPrinter& impressora)
{
    ConfiguraPagina(impressora, *m_relatorio);
    Pinta(&impressora);
}

void TFrmRelPrevia::Pinta(QPrinter* impressora)
{
    ExecutaAcao([this, impressora] {
        // With LinhasParaProgresso at 2000, a report of 1999 rows gets no window and one of 2000
        // rows gets one.
        const int linhas = m_relatorio->Query()->RecordCount();
        std::unique_ptr<TFrmZfProgresso> progresso;
        int feitas = 0;
        TRelProgresso avanca;
        if (linhas >= LinhasParaProgresso) {
            progresso = std::make_unique<TFrmZfProgresso>(this);
            progresso->SetProcesso(QStringLiteral("Gerando o relatório..."));
            progresso->ProcessoEmAndamento(linhas);
            // The callback gets a running count of rows read, while Incrementa wants steps: calls
            // with 500 and then 1200 add 500 and then 700. It refers to locals, so it is valid
            // only during this Pinta call.
            avanca = [&](int lidas, int) {
                progresso->Incrementa(lidas - feitas);
                feitas = lidas;
            };
        }
        // Below the threshold avanca stays empty and no progress is reported.
        m_relatorio->Pinta(*impressora, avanca);
    });
}

void TFrmRelPrevia::SalvaPDF()
{
    const QString arquivo = fuEscolheArquivoParaSalvar(
        this, QStringLiteral("Salvar PDF"),
        m_relatorio->Definicao().Titulo + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    // An empty name means the user cancelled, and nothing is written.
    if (!arquivo.isEmpty())
        m_relatorio->GravaPDF(arquivo);
}

void TFrmRelPrevia::SalvaPlanilha()
{
    const QString arquivo =
        fuEscolheArquivoParaSalvar(this, QStringLiteral("Salvar Planilha"),
                                   m_relatorio->Definicao().Titulo + QStringLiteral(".xlsx"),
                                   QStringLiteral("Planilha (*.xlsx)"));
    if (!arquivo.isEmpty())
        GravaRelatorioXlsx(*m_relatorio, arquivo);
}
