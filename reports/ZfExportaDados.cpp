/*
 * Copies a query's rows into an xlsx sheet or into a table in a QTextDocument. Both exports first
 * turn the chosen field indexes into field pointers with Campos. They then walk the rows through
 * PercorreLinhas, reading each value by row index, so the query's cursor is never moved.
 * GravaDocumentoOdt writes the finished document as ODF.
 */
#include "reports/ZfExportaDados.h"

#include "base/ZfException.h"
#include "data/ZfField.h"
#include "data/ZfQuery.h"
#include "forms/UFrmZfProgresso.h"
#include "reports/ZfPastaXlsx.h"

#include <QApplication>
#include <QDateTime>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <functional>
#include <memory>

namespace {

// Repaints the progress window every this many rows.
constexpr int PassoProgresso = 200;

// Runs the loop over the query's rows with the progress window shown.
void PercorreLinhas(TZfQuery& query, const QString& titulo, const std::function<void(int)>& linha)
{
    // While the loop runs, the global FrmZfProgresso points at this window, which is parented to
    // the active window.
    auto progresso = std::make_unique<TFrmZfProgresso>(QApplication::activeWindow());
    FrmZfProgresso = progresso.get();
    // finaliza runs both after an exception and on normal exit, so the global pointer never
    // outlives the window.
    const auto finaliza = [&] {
        progresso.reset();
        FrmZfProgresso = nullptr;
    };
    try {
        progresso->setWindowTitle(titulo);
        const int total = query.RecordCount();
        // The bar moves every 200 rows; for 450 rows it advances at 200 and 400, and the last 50
        // are not reported.
        progresso->ProcessoEmAndamento(total);
        for (int i = 0; i < total; ++i) {
            linha(i);
            if ((i + 1) % PassoProgresso == 0)
                progresso->Incrementa(PassoProgresso);
        }
    } catch (...) {
        finaliza();
        throw;
    }
    finaliza();
}

// The spreadsheet value of a field: numbers and dates keep their kind; a
// date and time at midnight is a date.
QVariant ValorPlanilha(const TZfField& campo, int linha)
{
    // A null value becomes an empty QVariant, which leaves the cell empty.
    const QVariant valor = campo.ValorNaLinha(linha);
    if (valor.isNull())
        return QVariant();
    switch (campo.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
        return valor;
    case ftDate:
        return valor.toDate();
    case ftDateTime: {
        const QDateTime momento = valor.toDateTime();
        // A value exactly at 00:00:00 is exported as a plain date.
        if (momento.time() == QTime(0, 0))
            return momento.date();
        const QTime hora = momento.time();
        // The time is rebuilt without milliseconds.
        return QDateTime(momento.date(), QTime(hora.hour(), hora.minute(), hora.second()));
    }
    case ftMemo:
        return valor.toString();
    default:
        // Strings, booleans and every other type go out as the field's display text.
        return campo.TextoNaLinha(linha);
    }
}

std::vector<const TZfField*> Campos(const TZfQuery& query,
                                    const std::vector<TZfCampoExportado>& escolhidos)
{
    std::vector<const TZfField*> campos;
    for (const TZfCampoExportado& escolhido : escolhidos) {
        // The index is checked against the query's field list; an out-of-range one throws and
        // names the index.
        if (escolhido.Indice < 0 || escolhido.Indice >= query.FieldCount())
            throw EZfErro(QStringLiteral("Campo %1 não encontrado").arg(escolhido.Indice));
        // These pointers refer to the query's own fields and stay valid only while its field list
        // is unchanged.
        campos.push_back(&query.Fields(escolhido.Indice));
    }
    return campos;
}

QString Titulo(const TZfField& campo, const TZfCampoExportado& escolhido)
{
    return escolhido.Titulo.isEmpty() ? campo.DisplayLabel() : escolhido.Titulo;
}

} // namespace

int LarguraExibicao(const TZfField& campo)
{
    switch (campo.DataType()) {
    case ftString:
        // A string with no known size gets 20 characters.
        return campo.Size() > 0 ? campo.Size() : 20;
    case ftSmallint:
        return 6;
    case ftInteger:
        return 11;
    case ftLargeint:
        return 15;
    case ftFloat:
        // The width is two more than the precision, so precision 12 gives 14; without a precision
        // it is 10.
        return campo.Precision() > 0 ? campo.Precision() + 2 : 10;
    case ftDate:
        return 10;
    case ftDateTime:
        return 19;
    case ftBoolean:
        return 5;
    default:
        return 10;
    }
}

void ExportaParaPlanilha(TZfPastaXlsx& pasta, const QString& nomePlanilha, TZfQuery& query,
                         const std::vector<TZfCampoExportado>& campos)
{
    const std::vector<const TZfField*> lista = Campos(query, campos);
    std::vector<TZfColunaXlsx> colunas;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const TZfField* campo = lista[i];
        TZfColunaXlsx coluna;
        coluna.Titulo = Titulo(*campo, campos[i]);
        // For example, a caption of 14 characters over a ftInteger field (width 11) makes the
        // column 14 wide.
        coluna.Largura = std::max<qsizetype>(coluna.Titulo.size(), LarguraExibicao(*campo));
        if (campo->IsNumeric())
            coluna.FormatoNumero = campo->DisplayFormat();
        colunas.push_back(coluna);
    }
    pasta.NovaPlanilha(nomePlanilha, colunas);
    PercorreLinhas(query, QStringLiteral("Exportando para a planilha..."), [&](int linha) {
        QVariantList valores;
        valores.reserve(static_cast<qsizetype>(lista.size()));
        for (const TZfField* campo : lista)
            valores.append(ValorPlanilha(*campo, linha));
        pasta.AcrescentaLinha(valores);
    });
}

void ExportaParaDocumento(QTextDocument& documento, const QString& titulo, TZfQuery& query,
                          const std::vector<TZfCampoExportado>& campos)
{
    const std::vector<const TZfField*> lista = Campos(query, campos);
    QTextCursor cursor(&documento);
    cursor.movePosition(QTextCursor::End);
    // When appending to existing content, a new block keeps the title from running onto the last
    // line.
    if (!documento.isEmpty())
        cursor.insertBlock();
    QTextCharFormat formatoTitulo;
    formatoTitulo.setFontWeight(QFont::Bold);
    formatoTitulo.setFontPointSize(14);
    cursor.insertText(titulo, formatoTitulo);
    // A block with default formats stops the bold 14-point style from carrying on; the second
    // block leaves an empty line before the table.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertBlock();

    QTextTableFormat formatoTabela;
    formatoTabela.setBorder(1);
    formatoTabela.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    formatoTabela.setBorderCollapse(true);
    formatoTabela.setCellPadding(3);
    formatoTabela.setCellSpacing(0);
    formatoTabela.setHeaderRowCount(1);
    const int colunas = static_cast<int>(lista.size());
    // The table has one row per record plus the header, sized from RecordCount; record i goes into
    // row i + 1.
    QTextTable* tabela = cursor.insertTable(query.RecordCount() + 1, colunas, formatoTabela);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    for (int c = 0; c < colunas; ++c)
        tabela->cellAt(0, c).firstCursorPosition().insertText(
            Titulo(*lista[static_cast<std::size_t>(c)], campos[static_cast<std::size_t>(c)]),
            negrito);
    const QTextCharFormat normal;
    PercorreLinhas(query, QStringLiteral("Exportando para o documento..."), [&](int linha) {
        for (int c = 0; c < colunas; ++c)
            tabela->cellAt(linha + 1, c)
                .firstCursorPosition()
                .insertText(lista[static_cast<std::size_t>(c)]->TextoNaLinha(linha), normal);
    });
}

void GravaDocumentoOdt(QTextDocument& documento, const QString& arquivo)
{
    QTextDocumentWriter escritor(arquivo, QByteArrayLiteral("odf"));
    // A failed write throws and names the file.
    if (!escritor.write(&documento))
        throw EZfErro(QStringLiteral("Não foi possível gravar o documento \"%1\".").arg(arquivo));
}
