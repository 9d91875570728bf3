/*
 * Tests the data export dialog and the grid view through their widgets, reading back the xlsx and
 * odt files they write. initTestCase builds the ZF_EXPORTA table with three rows, and init gives
 * every test a fresh query over it. File URLs are sent to TCapturaUrl, so the tests count which
 * files the export would open in another application and nothing is launched. NovoDialogo replaces
 * the file choice with paths inside a temporary folder. TFrmExporta and ExecutaQuandoModal drive
 * the consultation screen, reaching the grid and export dialogs while they are modal.
 */
#include "LeitorOffice.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/UZfForm.h"
#include "forms/ZfFramework.h"
#include "forms/ZfPastaArquivos.h"
#include "reports/UFrmZfExport.h"
#include "reports/UFrmZfGradeFireDac.h"
#include "reports/ZfSaidasFormulario.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// TStatusForm is a column type in gradeVolta_data, and QTest::addColumn and QFETCH need it
// registered as a Qt metatype.
Q_DECLARE_METATYPE(TStatusForm)

namespace {

// Records the files the export hands to the system's application.
class TCapturaUrl : public QObject
{
    Q_OBJECT

public:
    // Holds one entry for each open request, in order, so two exports to the same file give two
    // equal URLs. init clears it before each test.
    QList<QUrl> Abertas;

public Q_SLOTS:
    // The slot name must stay "abre", because initTestCase registers the handler by that string.
    void abre(const QUrl& url) { Abertas << url; }
};

// A consultation screen over the export table.
class TFrmExporta : public TZfForm
{
public:
    // Sets the query and the consultation type first and calls FormCreate() last, so the screen is
    // created over the test's query.
    explicit TFrmExporta(TZfQuery* query)
    {
        setWindowTitle(QStringLiteral("Exportação de Teste"));
        FormQuery = query;
        TipoFormulario = tfConsulta;
        FormCreate();
    }
};

// Days since 30/12/1899: how a spreadsheet stores a date.
double Serial(const QDate& data, const QTime& hora = QTime(0, 0))
{
    // The hour adds the fraction of a day it covers. For example, 10:15:30 is 36930000 ms, and
    // dividing by 86400000 adds about 0.4274.
    return QDate(1899, 12, 30).daysTo(data) + hora.msecsSinceStartOfDay() / 86400000.0;
}

// Returns the texts of the list's items in display order, so the tests can compare whole lists at
// once.
QStringList Itens(const QListWidget* lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->item(i)->text();
    return textos;
}

// Returns one character per button, in the order Adiciona, AdicionaTodos, Remove, RemoveTodos, Ok.
// For example, "11000" means only the two add buttons are enabled.
QString Habilitados(const TFrmZfExport& d)
{
    QString bits;
    for (const QPushButton* b :
         {d.btAdiciona, d.btAdicionaTodos, d.btRemove, d.btRemoveTodos, d.btOk})
        bits += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

} // namespace

class TstExportacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void abreComOsCamposVisiveis();
    void moveItens();
    void planilhaCelulaPorCelula();
    void novaPastaPedeOutroArquivo();
    void naoGravaPorCimaDoQueOUsuarioMudou_data();
    void naoGravaPorCimaDoQueOUsuarioMudou();
    void nomeDePlanilhaInvalido();
    void documentoComTituloETabela();
    void gradeVolta_data();
    void gradeVolta();
    void gradeExportaEF8AbreExportacao();
    void exportaComoATelaMostra();

private:
    // Builds and shows an export dialog over m_query. The caller owns the dialog, and it closes
    // when the pointer goes out of scope.
    std::unique_ptr<TFrmZfExport> NovoDialogo();
    // The path is always inside m_pasta, so files written by the tests never leave the temporary
    // folder.
    QString Arquivo(const QString& nome) const { return m_pasta.filePath(nome); }

    std::unique_ptr<TZfQuery> m_query;
    QTemporaryDir m_pasta;
    TCapturaUrl m_captura;
    // Holds the file name suggested on each file request, in order. Its size is the number of
    // times a file was requested.
    QStringList m_escolhas;
};

void TstExportacao::initTestCase()
{
    // Before any file is saved, the save dialogs start in the documents folder.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This check runs before any export in this process, because the tests below change the
    // remembered save folder. When there is no documents folder, the home folder is expected.
    QCOMPARE(fuPastaParaSalvar(), QFileInfo(documentos).isDir() ? documentos : QDir::homePath());
    TestDatabase::Prepara(QStringLiteral("tst_exportacao"));
    InstalaFramework();
    InstalaSaidasFormulario();
    UsuarioLogado.IdEmpresa = 1;
    // OCULTO is a column that init hides, so the dialog must not list it.
    ExecutaSQL(QStringLiteral(
        "CREATE TABLE ZF_EXPORTA (ID INT AUTO_INCREMENT PRIMARY KEY, NOME VARCHAR(40), "
        "VALOR DECIMAL(15,2), QTDE INT, VENCIMENTO DATE, REGISTRO DATETIME, OBS TEXT, "
        "OCULTO VARCHAR(5))"));
    // The rows cover a midnight REGISTRO (Ana), NULLs in several columns (Bruno) and a NULL
    // REGISTRO (Caio). OBS for Ana holds a line break.
    ExecutaSQL(QStringLiteral(
        "INSERT INTO ZF_EXPORTA (NOME, VALOR, QTDE, VENCIMENTO, REGISTRO, OBS, OCULTO) VALUES "
        "('Ana', 1234.5, 3, '2024-01-31', '2024-02-01 00:00:00', 'linha 1\nlinha 2', 'x'), "
        "('Bruno', -10.25, NULL, NULL, '2024-03-05 10:15:30', NULL, 'y'), "
        "('Caio', 0, 7, '2023-12-25', NULL, 'obs', 'z')"));
    // Qt finds the "abre" slot by name, and each QDesktopServices::openUrl on a file then goes to
    // m_captura.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_captura, "abre");
    QVERIFY(m_pasta.isValid());
}

void TstExportacao::cleanupTestCase()
{
    // Removes the handler so that no later code calls m_captura after the test object is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TstExportacao::init()
{
    m_query = std::make_unique<TZfQuery>();
    m_query->setObjectName(QStringLiteral("QuExporta"));
    m_query->SetSQL(QStringLiteral("SELECT * FROM ZF_EXPORTA ORDER BY ID"));
    // ID has no caption, so the dialog shows its field name. NOME takes the caption "Nome do
    // Cliente".
    m_query->ConfigItens.Add().Campo = QStringLiteral("ID");
    TZfItem& nome = m_query->ConfigItens.Add();
    nome.Campo = QStringLiteral("NOME");
    nome.Rotulo = QStringLiteral("Nome do Cliente");
    TZfItem& oculto = m_query->ConfigItens.Add();
    oculto.Campo = QStringLiteral("OCULTO");
    oculto.Visivel = false;
    // The format is applied to the money cells: the xlsx cell format, and "1.234,50" in the odt
    // table.
    m_query->DefineCampo(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,##0.00"));
    m_query->Loaded();
    m_query->Open();
    // Clears what the previous test recorded, so the counts in each test start from zero.
    m_captura.Abertas.clear();
    m_escolhas.clear();
}

void TstExportacao::cleanup()
{
    m_query.reset();
}

std::unique_ptr<TFrmZfExport> TstExportacao::NovoDialogo()
{
    auto dialogo = std::make_unique<TFrmZfExport>();
    dialogo->DataSet1 = m_query.get();
    // Records only the file name of the suggestion and returns "saidaN" without an extension, N
    // being the number of requests so far. The tests then expect the export to add .xlsx or .odt
    // itself.
    dialogo->EscolheArquivo = [this](const QString& sugestao, const QString&) {
        m_escolhas << QFileInfo(sugestao).fileName();
        return Arquivo(QStringLiteral("saida%1").arg(m_escolhas.size()));
    };
    dialogo->show();
    return dialogo;
}

void TstExportacao::abreComOsCamposVisiveis()
{
    auto d = NovoDialogo();
    QCOMPARE(d->windowTitle(), QStringLiteral("Exportação de dados"));
    QVERIFY(d->rbExcel->isChecked());
    QCOMPARE(d->lbNome->text(), QStringLiteral("Nome da Planilha:"));
    QCOMPARE(d->ckNovo->text(), QStringLiteral("Nova pasta"));
    QVERIFY(d->ckNovo->isChecked());
    QCOMPARE(d->edNome->text(), QStringLiteral("QuExporta"));
    QCOMPARE(Itens(d->lbCampos), (QStringList{"ID", "Nome do Cliente", "VALOR", "QTDE",
                                              "VENCIMENTO", "REGISTRO", "OBS"}));
    QVERIFY(Itens(d->lbExportar).isEmpty());
    // On opening, nothing is selected for export yet, so only the add buttons are enabled.
    QCOMPARE(Habilitados(*d), QStringLiteral("11000"));

    d->rbWord->click();
    QCOMPARE(d->lbNome->text(), QStringLiteral("Titulo:"));
    QCOMPARE(d->ckNovo->text(), QStringLiteral("Novo Documento"));
}

void TstExportacao::moveItens()
{
    auto d = NovoDialogo();
    // Selects ID, VALOR and QTDE.
    for (int i : {0, 2, 3})
        d->lbCampos->item(i)->setSelected(true);
    d->btAdiciona->click();
    // Walking from the last selected item back: they arrive reversed.
    QCOMPARE(Itens(d->lbExportar), (QStringList{"QTDE", "VALOR", "ID"}));
    QCOMPARE(Itens(d->lbCampos), (QStringList{"Nome do Cliente", "VENCIMENTO", "REGISTRO", "OBS"}));
    // After the move, the selection goes to the item now at the first removed position.
    QCOMPARE(d->lbCampos->selectedItems().size(), 1);
    QCOMPARE(d->lbCampos->selectedItems().first()->text(), QStringLiteral("Nome do Cliente"));
    // The selected item left in lbCampos and the non-empty lbExportar enable all five buttons.
    QCOMPARE(Habilitados(*d), QStringLiteral("11111"));

    // A double click moves the selected items of its list.
    d->lbExportar->clearSelection();
    // Item 1 is VALOR. The single click before the double click sets the current item where the
    // double click lands.
    d->lbExportar->item(1)->setSelected(true);
    const QRect area = d->lbExportar->visualItemRect(d->lbExportar->item(1));
    QTest::mouseClick(d->lbExportar->viewport(), Qt::LeftButton, {}, area.center());
    QTest::mouseDClick(d->lbExportar->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(Itens(d->lbExportar), (QStringList{"QTDE", "ID"}));
    // Items moved back are added at the end of lbCampos, not in their original place.
    QCOMPARE(Itens(d->lbCampos).last(), QStringLiteral("VALOR"));
    // The list became shorter: its last item is selected.
    QCOMPARE(d->lbExportar->selectedItems().first()->text(), QStringLiteral("ID"));

    // Add all appends in lbCampos order after the items already in lbExportar, so VALOR, moved
    // back earlier, comes last.
    d->btAdicionaTodos->click();
    QVERIFY(Itens(d->lbCampos).isEmpty());
    QCOMPARE(Itens(d->lbExportar), (QStringList{"QTDE", "ID", "Nome do Cliente", "VENCIMENTO",
                                                "REGISTRO", "OBS", "VALOR"}));
    QCOMPARE(Habilitados(*d), QStringLiteral("00111"));
    d->btRemoveTodos->click();
    QCOMPARE(Itens(d->lbCampos).size(), 7);
    QCOMPARE(Habilitados(*d), QStringLiteral("11000"));
}

void TstExportacao::planilhaCelulaPorCelula()
{
    auto d = NovoDialogo();
    // With an empty name, the suggested file is "Plan.xlsx" and the sheets become "Plan" plus the
    // counter.
    d->edNome->clear();
    // With Nova pasta unticked, the second OK adds a sheet to the file of the first export and
    // does not request a new file.
    d->ckNovo->setChecked(false);
    d->btAdicionaTodos->click();
    d->btOk->click();
    d->btOk->click();
    // The dialog stays open after exporting, which lets one dialog export several times.
    QVERIFY(d->isVisible());

    // One file asked for, written twice, opened after each export.
    QCOMPARE(m_escolhas, QStringList{QStringLiteral("Plan.xlsx")});
    const QString arquivo = Arquivo(QStringLiteral("saida1.xlsx"));
    QCOMPARE(m_captura.Abertas,
             (QList<QUrl>{QUrl::fromLocalFile(arquivo), QUrl::fromLocalFile(arquivo)}));
    const QList<TPlanilhaXlsx> planilhas = LePastaXlsx(arquivo);
    QCOMPARE(planilhas.size(), 2);
    QCOMPARE(planilhas[0].Nome, QStringLiteral("Plan1"));
    QCOMPARE(planilhas[1].Nome, QStringLiteral("Plan2"));
    QCOMPARE(d->ContPlan, 2);

    for (const TPlanilhaXlsx& p : planilhas) {
        const auto& c = p.Celulas;
        const QStringList cabecalho{"ID",         "Nome do Cliente", "VALOR", "QTDE",
                                    "VENCIMENTO", "REGISTRO",        "OBS"};
        for (int i = 0; i < cabecalho.size(); ++i) {
            // Builds A1 to G1, one column per exported field, with the header in row 1.
            const QString ref = QChar(u'A' + i) + QStringLiteral("1");
            QCOMPARE(c[ref].Valor, cabecalho[i]);
            QVERIFY2(c[ref].Negrito, qPrintable(ref));
        }
        QVERIFY(!c[QStringLiteral("B2")].Negrito);
        // Widths: the longer of the caption and the field's display width.
        QVERIFY(p.Larguras[2] >= 40 && p.Larguras[2] < 42); // NOME VARCHAR(40)
        QVERIFY(p.Larguras[4] >= 11 && p.Larguras[4] < 13); // QTDE INT: 11
        QVERIFY(p.Larguras[5] >= 10 && p.Larguras[5] < 12); // VENCIMENTO: its caption
        QVERIFY(p.Larguras[6] >= 19 && p.Larguras[6] < 21); // REGISTRO DATETIME: 19

        struct Esperada
        {
            const char* ref;
            const char* tipo;
            QString valor;
            const char* formato;
        };
        // Rows 2 to 4 are Ana, Bruno and Caio. An empty valor skips the value check: F3 is
        // compared as a number below, because its decimal string can vary.
        const Esperada esperadas[] = {
            {"A2", "n", "1", "General"},
            {"B2", "inlineStr", "Ana", "General"},
            {"C2", "n", "1234.5", "###,##0.00"},
            {"C3", "n", "-10.25", "###,##0.00"},
            {"C4", "n", "0", "###,##0.00"},
            {"D2", "n", "3", "General"},
            {"E2", "n", QString::number(Serial(QDate(2024, 1, 31))), "dd/mm/yyyy"},
            {"E4", "n", QString::number(Serial(QDate(2023, 12, 25))), "dd/mm/yyyy"},
            // Midnight is a date; a time of day keeps the time.
            {"F2", "n", QString::number(Serial(QDate(2024, 2, 1))), "dd/mm/yyyy"},
            {"F3", "n", "", "dd/mm/yyyy hh:mm:ss"},
            {"G2", "inlineStr", "linha 1\nlinha 2", "General"},
        };
        for (const Esperada& e : esperadas) {
            const QString ref = QLatin1String(e.ref);
            QVERIFY2(c.contains(ref), e.ref);
            QCOMPARE(c[ref].Tipo, QLatin1String(e.tipo));
            QCOMPARE(c[ref].Formato, QLatin1String(e.formato));
            if (!e.valor.isEmpty())
                QCOMPARE(c[ref].Valor, e.valor);
        }
        // The serial of 05/03/2024 plus the fraction for 10:15:30.
        QCOMPARE(c[QStringLiteral("F3")].Valor.toDouble(),
                 Serial(QDate(2024, 3, 5), QTime(10, 15, 30)));
        // Null values leave the cell empty.
        for (const char* vazia : {"D3", "E3", "F4", "G3"})
            QVERIFY2(!c.contains(QLatin1String(vazia)), vazia);
        // There are only three records, so no row 5 is written.
        QVERIFY(!c.contains(QStringLiteral("A5")));
    }
    // The rows of the screen did not move.
    QCOMPARE(m_query->RecNo(), 1);
}

void TstExportacao::novaPastaPedeOutroArquivo()
{
    auto d = NovoDialogo();
    d->edNome->setText(QStringLiteral("Lotes"));
    // Item 1 is "Nome do Cliente". Nova pasta is ticked by default, so each OK requests its own
    // file.
    d->lbCampos->item(1)->setSelected(true);
    d->btAdiciona->click();
    d->btOk->click();
    d->btOk->click();
    QCOMPARE(m_escolhas, (QStringList{"Lotes.xlsx", "Lotes.xlsx"}));
    const QList<TPlanilhaXlsx> primeira = LePastaXlsx(Arquivo(QStringLiteral("saida1.xlsx")));
    const QList<TPlanilhaXlsx> segunda = LePastaXlsx(Arquivo(QStringLiteral("saida2.xlsx")));
    QCOMPARE(primeira.size(), 1);
    // The sheet counter continues across files: the first file gets Lotes1 and the second gets
    // Lotes2.
    QCOMPARE(primeira[0].Nome, QStringLiteral("Lotes1"));
    QCOMPARE(segunda.size(), 1);
    QCOMPARE(segunda[0].Nome, QStringLiteral("Lotes2"));
    // A4 is the fourth row, which is Caio, the third record.
    QCOMPARE(segunda[0].Celulas[QStringLiteral("A4")].Valor, QStringLiteral("Caio"));

    // Cancelling the file choice writes nothing and counts no sheet.
    d->EscolheArquivo = [](const QString&, const QString&) {
        // An empty path stands for a cancelled file choice.
        return QString();
    };
    d->btOk->click();
    QCOMPARE(d->ContPlan, 2);
    QCOMPARE(m_captura.Abertas.size(), 2);
}

void TstExportacao::naoGravaPorCimaDoQueOUsuarioMudou_data()
{
    // The same overwrite guard is checked for the spreadsheet and for the document.
    QTest::addColumn<bool>("planilha");
    QTest::newRow("Excel") << true;
    QTest::newRow("Word") << false;
}

void TstExportacao::naoGravaPorCimaDoQueOUsuarioMudou()
{
    QFETCH(bool, planilha);
    auto d = NovoDialogo();
    if (!planilha)
        d->rbWord->click();
    d->edNome->setText(QStringLiteral("Lotes"));
    d->ckNovo->setChecked(false);
    d->btAdicionaTodos->click();
    d->btOk->click();
    // The Word option writes .odt files, and the Excel option writes .xlsx files.
    const QString extensao = planilha ? QStringLiteral(".xlsx") : QStringLiteral(".odt");
    const QString arquivo = Arquivo(QStringLiteral("saida1") + extensao);
    const auto conteudo = [](const QString& caminho) {
        QFile lido(caminho);
        // A missing or unreadable file reads as empty, so the comparisons still run when the file
        // is gone.
        return lido.open(QIODevice::ReadOnly) ? lido.readAll() : QByteArray();
    };
    // The user saved the file with work of their own after the export.
    {
        QFile editado(arquivo);
        // Appending bytes changes the file on disk after the first export. The block closes the
        // file before the next export checks it.
        QVERIFY(editado.open(QIODevice::Append));
        editado.write("notas do usuário");
    }
    const QByteArray doUsuario = conteudo(arquivo);

    TFechaMensagens mensagens;
    d->btOk->click();
    // Only the expected message is shown, with the path in native separators and the checkbox's
    // current text.
    QCOMPARE(mensagens.Textos(),
             QStringList{QStringLiteral("O arquivo \"%1\" mudou depois da última exportação (foi "
                                        "alterado, movido ou apagado fora do programa). Para não "
                                        "perder o que foi feito nele, marque \"%2\" ou escolha "
                                        "outro arquivo.")
                             .arg(QDir::toNativeSeparators(arquivo), d->ckNovo->text())});
    QCOMPARE(conteudo(arquivo), doUsuario);
    QCOMPARE(m_captura.Abertas.size(), 1);
    // The refused second export adds nothing. Word exports never add to ContPlan, which only
    // counts Excel sheets.
    QCOMPARE(d->ContPlan, planilha ? 1 : 0);

    // Ticked, the export asks for another file and leaves the user's alone.
    d->ckNovo->setChecked(true);
    d->btOk->click();
    QCOMPARE(m_escolhas.size(), 2);
    // The new file, saida2, is written, while the edited saida1 keeps the user's bytes.
    QVERIFY(QFileInfo::exists(Arquivo(QStringLiteral("saida2") + extensao)));
    QCOMPARE(conteudo(arquivo), doUsuario);
}

void TstExportacao::nomeDePlanilhaInvalido()
{
    auto d = NovoDialogo();
    // The sheet name is the text plus the counter, so the "/" in "Vendas/20241" makes the name
    // invalid.
    d->edNome->setText(QStringLiteral("Vendas/2024"));
    d->btAdicionaTodos->click();
    TFechaMensagens mensagens;
    d->btOk->click();
    QCOMPARE(mensagens.Mensagens().size(), 1);
    QVERIFY(mensagens.Textos().first().startsWith(
        QStringLiteral("O nome de planilha \"Vendas/20241\" não é válido")));
    QCOMPARE(d->ContPlan, 0);
    // Nothing is written and nothing is counted or opened.
    QVERIFY(m_captura.Abertas.isEmpty());
}

void TstExportacao::documentoComTituloETabela()
{
    auto d = NovoDialogo();
    d->rbWord->click();
    d->edNome->setText(QStringLiteral("Relação de clientes"));
    d->ckNovo->setChecked(false);
    // Indices 5, 2 and 1 are REGISTRO, VALOR and "Nome do Cliente". They arrive walked back from
    // the last in list order.
    for (int i : {5, 2, 1})
        d->lbCampos->item(i)->setSelected(true);
    d->btAdiciona->click(); // REGISTRO, VALOR, Nome do Cliente
    d->btOk->click();
    // With Novo Documento unticked, the second OK adds a new title and table to the same .odt.
    // Only one file is requested, and it is opened twice.
    d->edNome->setText(QStringLiteral("Segunda tabela"));
    d->btOk->click();

    QCOMPARE(m_escolhas, QStringList{QStringLiteral("Relação de clientes.odt")});
    const QString arquivo = Arquivo(QStringLiteral("saida1.odt"));
    QCOMPARE(m_captura.Abertas.size(), 2);
    const TDocumentoOdt doc = LeDocumentoOdt(arquivo);
    QVERIFY(doc.Paragrafos.contains(QStringLiteral("Relação de clientes")));
    QVERIFY(doc.Paragrafos.contains(QStringLiteral("Segunda tabela")));
    QCOMPARE(doc.Tabelas.size(), 2);
    // The table holds displayed text in Brazilian format. The midnight REGISTRO shows only the
    // date, and Caio's NULL REGISTRO is an empty cell.
    const QList<QStringList> esperada{
        {"REGISTRO", "VALOR", "Nome do Cliente"},
        {"01/02/2024", "1.234,50", "Ana"},
        {"05/03/2024 10:15:30", "-10,25", "Bruno"},
        {"", "0,00", "Caio"},
    };
    QCOMPARE(doc.Tabelas[0], esperada);
    QCOMPARE(doc.Tabelas[1], esperada);
    for (const QString& titulo : esperada.first())
        QVERIFY2(doc.TextosNegrito.contains(titulo), qPrintable(titulo));
    QVERIFY(!doc.TextosNegrito.contains(QStringLiteral("Ana")));
}

void TstExportacao::gradeVolta_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<TStatusForm>("status");
    // Each row gives the grid row to pick (1-based), whether to confirm, and the record and status
    // the screen should then show.
    QTest::newRow("Esc volta à linha de antes") << 3 << false << 2 << sfPesquisando;
    QTest::newRow("Ok na última") << 3 << true << 3 << sfUltimo;
    QTest::newRow("Ok na primeira") << 1 << true << 1 << sfPrimeiro;
    QTest::newRow("Ok no meio") << 2 << true << 2 << sfPesquisando;
}

void TstExportacao::gradeVolta()
{
    QFETCH(int, linha);
    QFETCH(bool, confirma);
    QFETCH(int, recNo);
    QFETCH(TStatusForm, status);
    TFrmExporta tela(m_query.get());
    // Pesquisar loads the rows and Proximo moves to record 2, so the grid opens with row index 1
    // current.
    tela.Pesquisar();
    tela.Proximo();
    QCOMPARE(tela.RegAtual(), 2);
    QString titulo;
    // Set up before tela.Planilha(), so the handler acts on the grid while it is modal.
    ExecutaQuandoModal([&](QWidget* modal) {
        auto* grade = qobject_cast<TFrmZfGradeFireDac*>(modal);
        titulo = modal->windowTitle();
        QVERIFY(grade);
        QCOMPARE(grade->Grade->model()->rowCount(), 3);
        QCOMPARE(grade->Grade->currentIndex().row(), 1);
        // Grid rows start at 0, and the data rows start at 1. OK keeps the picked record, and Esc
        // restores record 2.
        grade->Grade->selectRow(linha - 1);
        if (confirma)
            grade->btOk->click();
        else
            QTest::keyClick(grade, Qt::Key_Escape);
    });
    tela.Planilha();
    QCOMPARE(titulo, QStringLiteral("Visualização em Grade"));
    QCOMPARE(tela.RegAtual(), recNo);
    QCOMPARE(tela.StatusForm(), status);
}

void TstExportacao::gradeExportaEF8AbreExportacao()
{
    TFrmExporta tela(m_query.get());
    // Exporting is enabled only after a search has loaded rows.
    QVERIFY(!tela.AcExportar->isEnabled());
    tela.Pesquisar();
    QVERIFY(tela.AcExportar->isEnabled());

    TZfQuery* dados = nullptr;
    // Closes any modal that appears, so the test goes on even if a dialog other than the export
    // dialog opens.
    ExecutaQuandoModal([&](QWidget* modal) {
        if (auto* exportacao = qobject_cast<TFrmZfExport*>(modal))
            dados = exportacao->DataSet1;
        modal->close();
    });
    tela.AcExportar->trigger();
    QCOMPARE(dados, m_query.get());

    // "&Exportar" of the grid view opens the export over the same rows.
    dados = nullptr;
    // The outer handler runs on the grid and sets up the inner one before clicking btExportar. In
    // this way, the export dialog opened from within the grid is also reached.
    ExecutaQuandoModal([&](QWidget* grade) {
        ExecutaQuandoModal([&](QWidget* modal) {
            if (auto* exportacao = qobject_cast<TFrmZfExport*>(modal))
                dados = exportacao->DataSet1;
            modal->close();
        });
        qobject_cast<TFrmZfGradeFireDac*>(grade)->btExportar->click();
        grade->close();
    });
    tela.Planilha();
    QCOMPARE(dados, m_query.get());
}

// F8 on a screen: the grid's captions, the screen's title as the sheet's
// name, money as its cents, dates without a time of midnight, and the save
// dialog in the documents folder, then in the folder used last.
void TstExportacao::exportaComoATelaMostra()
{
    auto query = std::make_unique<TZfQuery>();
    query->setObjectName(QStringLiteral("QuPagamentos"));
    // A sum of floats read from the database, as a money column may hold it.
    query->SetSQL(QStringLiteral("SELECT ID, NOME, CAST(34589.50999999999 AS DOUBLE) AS PAGO, "
                                 "REGISTRO FROM ZF_EXPORTA ORDER BY ID"));
    query->DefineCampo(QStringLiteral("PAGO")).SetDisplayFormat(QStringLiteral("###,##0.00"));
    query->Loaded();
    TFrmExporta tela(query.get());
    tela.setWindowTitle(QStringLiteral("Pagamentos: 2024/2025"));
    // ID has no grid column, so it keeps its field name in the list. The other fields take the
    // grid captions.
    tela.DefineColunasGrade(
        {ColunaGrade(QStringLiteral("NOME"), QStringLiteral("Cliente"), 30),
         ColunaGrade(QStringLiteral("PAGO"), QStringLiteral("Valor Pago"), 12),
         ColunaGrade(QStringLiteral("REGISTRO"), QStringLiteral("Dt. Registro"), 12)});
    tela.Pesquisar();

    QStringList sugestoes;
    const QString outraPasta = Arquivo(QStringLiteral("escolhida"));
    QVERIFY(QDir().mkpath(outraPasta));
    QString nomePlanilha;
    QStringList itens;
    ExecutaQuandoModal([&](QWidget* modal) {
        auto* d = qobject_cast<TFrmZfExport*>(modal);
        QVERIFY(d);
        nomePlanilha = d->edNome->text();
        itens = Itens(d->lbCampos);
        // Returns the same path on both OKs. Nova pasta is ticked by default, so the second export
        // requests the file again and rewrites it.
        d->EscolheArquivo = [&](const QString& sugestao, const QString&) {
            sugestoes << sugestao;
            return QDir(outraPasta).filePath(QStringLiteral("pagamentos.xlsx"));
        };
        d->btAdicionaTodos->click();
        d->btOk->click();
        d->btOk->click();
        d->close();
    });
    // Read before the export, because saving changes the remembered folder.
    const QString pastaInicial = fuPastaParaSalvar();
    tela.AcExportar->trigger();

    // The characters of the title that a sheet name cannot hold are gone: "Pagamentos: 2024/2025"
    // becomes "Pagamentos 2024 2025".
    QCOMPARE(nomePlanilha, QStringLiteral("Pagamentos 2024 2025"));
    QCOMPARE(itens, (QStringList{"ID", "Cliente", "Valor Pago", "Dt. Registro"}));
    QCOMPARE(sugestoes.size(), 2);
    QCOMPARE(QFileInfo(sugestoes[0]).absolutePath(), pastaInicial);
    // The second request starts in the folder where the first file was saved, with the file name
    // taken from the sheet name.
    QCOMPARE(QFileInfo(sugestoes[1]).absolutePath(), outraPasta);
    QCOMPARE(QFileInfo(sugestoes[1]).fileName(), QStringLiteral("Pagamentos 2024 2025.xlsx"));

    const QList<TPlanilhaXlsx> planilhas =
        LePastaXlsx(QDir(outraPasta).filePath(QStringLiteral("pagamentos.xlsx")));
    QCOMPARE(planilhas.size(), 1);
    // The second export rewrote the file, so only its sheet remains, with counter 2.
    QCOMPARE(planilhas[0].Nome, QStringLiteral("Pagamentos 2024 20252"));
    const auto& c = planilhas[0].Celulas;
    QCOMPARE(c[QStringLiteral("B1")].Valor, QStringLiteral("Cliente"));
    QCOMPARE(c[QStringLiteral("C1")].Valor, QStringLiteral("Valor Pago"));
    // The number typing 34589,51 gives, not the float read (34589.50999999999).
    QVERIFY2(c[QStringLiteral("C2")].Valor.toDouble() == 34589.51,
             qPrintable(c[QStringLiteral("C2")].Valor));
    QCOMPARE(c[QStringLiteral("C2")].Formato, QStringLiteral("###,##0.00"));
    // Row 2 (Ana) has a midnight REGISTRO and gets a date format. Row 3 (Bruno) has a time and
    // keeps the time in its format.
    QCOMPARE(c[QStringLiteral("D2")].Formato, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(c[QStringLiteral("D3")].Formato, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

QTEST_MAIN(TstExportacao)
#include "tst_exportacao.moc"
