#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A column of a spreadsheet sheet: its caption (the header row, in bold), its
// width in characters and, for numbers, the number format ("#,##0.00";
// empty: general).
struct TZfColunaXlsx
{
    QString Titulo;
    double Largura = 10;
    QString FormatoNumero;
};

// How one cell is shown apart from its column: bold, and for a number a
// format of its own (empty: the column's).
struct TZfEstiloXlsx
{
    bool Negrito = false;
    QString FormatoNumero;
};

// Writes an .xlsx workbook one sheet after the other, row by row, so that the
// memory used does not grow with the rows. Values keep their kind: numbers
// are number cells, rounded to the decimals of their number format (money
// read as a float is stored as its exact cents), a QDate a date cell
// ("dd/mm/yyyy"), a QDateTime a date and time cell ("dd/mm/yyyy hh:mm:ss"),
// or a date cell when it holds midnight, texts are text cells and a null
// value leaves the cell empty. Nothing is on disk before Fecha.
//
// Errors are EZfErro with a Portuguese message.
class TZfPastaXlsx
{
public:
    explicit TZfPastaXlsx(const QString& arquivo);
    ~TZfPastaXlsx();
    TZfPastaXlsx(const TZfPastaXlsx&) = delete;
    TZfPastaXlsx& operator=(const TZfPastaXlsx&) = delete;

    // Rows a sheet holds below its header.
    static constexpr int MaximoLinhas = 1048575;

    // Starts a sheet named nome (at most 31 characters, none of []:*?/\)
    // with its header row.
    void NovaPlanilha(const QString& nome, const std::vector<TZfColunaXlsx>& colunas);
    // The next row of the current sheet, one value per column.
    void AcrescentaLinha(const QVariantList& valores);
    // Starts the next row of the current sheet, empty; EscreveCelula fills it.
    void NovaLinha();
    // Writes one cell of the current row.
    void EscreveCelula(int coluna, const QVariant& valor, const TZfEstiloXlsx& estilo = {});
    // Writes the file.
    void Fecha();

private:
    lxw_format* Formato(const QString& numero, bool negrito);
    const QString& FormatoNumero(int coluna, const TZfEstiloXlsx& estilo) const;

    QString m_arquivo;
    lxw_workbook* m_pasta = nullptr;
    lxw_worksheet* m_planilha = nullptr;
    lxw_format* m_negrito = nullptr;
    lxw_format* m_data = nullptr;
    lxw_format* m_dataHora = nullptr;
    std::map<std::pair<QString, bool>, lxw_format*> m_formatos;
    std::vector<QString> m_formatosColuna;
    int m_linha = 0;
};

// A sheet name made from a title (a screen's, a report's): without the
// characters a sheet name cannot hold, cut to maximo characters.
QString fuNomeDePlanilha(const QString& titulo, int maximo = 31);
