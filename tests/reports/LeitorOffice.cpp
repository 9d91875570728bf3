/*
 * Reads back .xlsx and .odt files for tests: the unzip program pulls single XML entries out of the
 * archive and QXmlStreamReader walks them. For a workbook, LePastaXlsx maps relationship ids to
 * sheet paths, decodes styles.xml into bold flags and format codes indexed by style number, and
 * loads the shared texts once. It then hands both lists to LePlanilha for each sheet listed in
 * workbook.xml. LeDocumentoOdt makes one pass over content.xml, splitting its text into
 * paragraphs, table cells and bold runs. Unzip failures and XML errors in a sheet or in
 * content.xml throw std::runtime_error.
 */
#include "LeitorOffice.h"

#include <QProcess>
#include <QSet>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

// Runs unzip -p, which writes the entry's bytes to standard output. A process that cannot start,
// crashes, exits nonzero or runs past 30 seconds throws std::runtime_error with unzip's error
// output. LeTextosCompartilhados relies on that throw to notice an absent entry.
QByteArray Entrada(const QString& arquivo, const QString& entrada)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, entrada});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("%1 sem %2: %3")
                .arg(arquivo, entrada, QString::fromLocal8Bit(unzip.readAllStandardError()))
                .toStdString());
    return unzip.readAllStandardOutput();
}

QString Atributo(const QXmlStreamReader& xml, const char* nome)
{
    return xml.attributes().value(QLatin1String(nome)).toString();
}

// Number formats built into the spreadsheet format, as the writer uses them.
QString FormatoEmbutido(int id)
{
    // Ids not listed come back as "builtin N", e.g. id 10 gives "builtin 10", which keeps the id
    // visible in a failed comparison.
    static const QMap<int, QString> embutidos = {
        {0, QStringLiteral("General")},       {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},          {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},      {14, QStringLiteral("m/d/yyyy")},
        {22, QStringLiteral("m/d/yyyy h:mm")}};
    return embutidos.value(id, QStringLiteral("builtin %1").arg(id));
}

struct Estilo
{
    bool Negrito = false;
    QString Formato;
};

// Collects everything in one pass and resolves afterwards, because an xf refers to fonts and
// formats by index. The n-th <font> is font n, bold when a <b> lies inside it. Only xf elements
// inside cellXfs count, so the result's index is a cell's s attribute. Example: an xf with
// numFmtId 164 and fontId 1, where numFmt 164 is "0.00%" and the second font holds <b>, yields
// {true, "0.00%"}. An out-of-range font reads as not bold.
QList<Estilo> LeEstilos(const QByteArray& conteudo)
{
    QMap<int, QString> formatos;
    QList<bool> fontesNegrito;
    QList<Estilo> estilos;
    QList<QPair<int, int>> xfs; // numFmtId, fontId
    QXmlStreamReader xml(conteudo);
    bool emFonte = false;
    bool emCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto nome = xml.name();
        if (xml.isStartElement()) {
            if (nome == QLatin1String("numFmt"))
                formatos[Atributo(xml, "numFmtId").toInt()] = Atributo(xml, "formatCode");
            else if (nome == QLatin1String("font")) {
                emFonte = true;
                fontesNegrito << false;
            } else if (nome == QLatin1String("b") && emFonte)
                fontesNegrito.last() = true;
            else if (nome == QLatin1String("cellXfs"))
                emCellXfs = true;
            else if (nome == QLatin1String("xf") && emCellXfs)
                xfs << qMakePair(Atributo(xml, "numFmtId").toInt(),
                                 Atributo(xml, "fontId").toInt());
        } else if (xml.isEndElement()) {
            if (nome == QLatin1String("font"))
                emFonte = false;
            else if (nome == QLatin1String("cellXfs"))
                emCellXfs = false;
        }
    }
    for (const auto& [numFmt, fonte] : xfs)
        estilos << Estilo{fontesNegrito.value(fonte),
                          formatos.contains(numFmt) ? formatos[numFmt] : FormatoEmbutido(numFmt)};
    return estilos;
}

// Each <si> starts an entry and every <t> inside it is appended, so rich text split into runs
// comes back as one string. The entry's position is the number an "s" cell stores in <v>.
QStringList LeTextosCompartilhados(const QString& arquivo)
{
    QStringList textos;
    QByteArray conteudo;
    try {
        conteudo = Entrada(arquivo, QStringLiteral("xl/sharedStrings.xml"));
    } catch (const std::runtime_error&) {
        return textos; // a workbook written row by row keeps its texts in the cells
    }
    QXmlStreamReader xml(conteudo);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            textos << QString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            textos.last() += xml.readElementText();
    }
    return textos;
}

// Stores each cell under its reference when </c> closes it. A cell without t counts as a number
// ("n"). For type "s", <v> indexes the shared texts: v=3 gives compartilhados[3], or an empty
// string when out of range. Inline strings arrive through <t>, appended run by run.
TPlanilhaXlsx LePlanilha(const QByteArray& conteudo, const QList<Estilo>& estilos,
                         const QStringList& compartilhados)
{
    TPlanilhaXlsx planilha;
    QXmlStreamReader xml(conteudo);
    QString referencia;
    TCelulaXlsx celula;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto nome = xml.name();
            if (nome == QLatin1String("col")) {
                // A <col> with min=2, max=4 and width=12.5 gives columns 2, 3 and 4 the width
                // 12.5.
                for (int c = Atributo(xml, "min").toInt(); c <= Atributo(xml, "max").toInt(); ++c)
                    planilha.Larguras[c] = Atributo(xml, "width").toDouble();
            } else if (nome == QLatin1String("c")) {
                referencia = Atributo(xml, "r");
                // Reset so nothing of the previous cell carries over, in particular Valor, which
                // <t> appends to.
                celula = TCelulaXlsx();
                celula.Tipo =
                    Atributo(xml, "t").isEmpty() ? QStringLiteral("n") : Atributo(xml, "t");
                // A style index beyond the list gives a default Estilo, whose empty format becomes
                // "General" below.
                const Estilo estilo = estilos.value(Atributo(xml, "s").toInt());
                celula.Negrito = estilo.Negrito;
                celula.Formato =
                    estilo.Formato.isEmpty() ? QStringLiteral("General") : estilo.Formato;
            } else if (nome == QLatin1String("v")) {
                const QString valor = xml.readElementText();
                celula.Valor =
                    celula.Tipo == QLatin1String("s") ? compartilhados.value(valor.toInt()) : valor;
            } else if (nome == QLatin1String("t")) {
                celula.Valor += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            planilha.Celulas[referencia] = celula;
        }
    }
    // A parse error makes atEnd() true and ends the loop, so the error is checked only here.
    if (xml.hasError())
        throw std::runtime_error(xml.errorString().toStdString());
    return planilha;
}

} // namespace

// Sheets come in workbook.xml order. Each r:id resolves through workbook.xml.rels to a path under
// xl/, e.g. Target worksheets/sheet1.xml reads the entry xl/worksheets/sheet1.xml.
QList<TPlanilhaXlsx> LePastaXlsx(const QString& arquivo)
{
    QMap<QString, QString> alvos;
    QXmlStreamReader relacoes(Entrada(arquivo, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relacoes.atEnd())
        if (relacoes.readNext() == QXmlStreamReader::StartElement &&
            relacoes.name() == QLatin1String("Relationship"))
            alvos[Atributo(relacoes, "Id")] = Atributo(relacoes, "Target");

    const QList<Estilo> estilos = LeEstilos(Entrada(arquivo, QStringLiteral("xl/styles.xml")));
    const QStringList compartilhados = LeTextosCompartilhados(arquivo);
    QList<TPlanilhaXlsx> planilhas;
    QXmlStreamReader pasta(Entrada(arquivo, QStringLiteral("xl/workbook.xml")));
    while (!pasta.atEnd()) {
        if (pasta.readNext() != QXmlStreamReader::StartElement ||
            pasta.name() != QLatin1String("sheet"))
            continue;
        const QString alvo = alvos.value(Atributo(pasta, "r:id"));
        TPlanilhaXlsx planilha =
            LePlanilha(Entrada(arquivo, QStringLiteral("xl/") + alvo), estilos, compartilhados);
        planilha.Nome = Atributo(pasta, "name");
        planilhas << planilha;
    }
    return planilhas;
}

// Relies on bold styles being declared before the text using them, as content.xml puts its
// automatic styles ahead of the body. Paragraphs and spans push their text:style-name on a stack,
// and a run of characters counts as bold when any style on the stack is bold. As a result, a bold
// paragraph style marks the text of its spans too. A paragraph goes to Paragrafos outside tables;
// inside one it is appended to the current cell.
TDocumentoOdt LeDocumentoOdt(const QString& arquivo)
{
    TDocumentoOdt documento;
    QXmlStreamReader xml(Entrada(arquivo, QStringLiteral("content.xml")));
    QSet<QString> estilosNegrito;
    QString estilo;
    QList<QString> pilhaEstilos;
    // A depth, not a flag, so text in nested tables also stays out of Paragrafos.
    int profundidadeTabela = 0;
    QString paragrafo;
    QString celula;
    bool emParagrafo = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto nome = xml.name();
        if (xml.isStartElement()) {
            if (nome == QLatin1String("style")) {
                estilo = Atributo(xml, "style:name");
            } else if (nome == QLatin1String("text-properties") &&
                       Atributo(xml, "fo:font-weight") == QLatin1String("bold")) {
                estilosNegrito << estilo;
            } else if (nome == QLatin1String("table")) {
                ++profundidadeTabela;
                documento.Tabelas << QList<QStringList>();
            } else if (nome == QLatin1String("table-row")) {
                documento.Tabelas.last() << QStringList();
            } else if (nome == QLatin1String("table-cell")) {
                celula.clear();
            } else if (nome == QLatin1String("p") || nome == QLatin1String("h")) {
                emParagrafo = true;
                paragrafo.clear();
                pilhaEstilos << Atributo(xml, "text:style-name");
            } else if (nome == QLatin1String("span")) {
                pilhaEstilos << Atributo(xml, "text:style-name");
            }
        } else if (xml.isCharacters() && emParagrafo) {
            paragrafo += xml.text();
            for (const QString& s : pilhaEstilos)
                if (estilosNegrito.contains(s)) {
                    documento.TextosNegrito << xml.text().toString();
                    break;
                }
        } else if (xml.isEndElement()) {
            if (nome == QLatin1String("span")) {
                pilhaEstilos.removeLast();
            } else if (nome == QLatin1String("p") || nome == QLatin1String("h")) {
                pilhaEstilos.removeLast();
                emParagrafo = false;
                // Paragraphs of one cell are joined with no separator: "a" then "b" give "ab".
                if (profundidadeTabela > 0)
                    celula += paragrafo;
                else
                    documento.Paragrafos << paragrafo;
            } else if (nome == QLatin1String("table-cell")) {
                documento.Tabelas.last().last() << celula;
            } else if (nome == QLatin1String("table")) {
                --profundidadeTabela;
            }
        }
    }
    if (xml.hasError())
        throw std::runtime_error(xml.errorString().toStdString());
    return documento;
}
