/*
 * Writes .xlsx workbooks through libxlsxwriter in constant-memory mode, so cells must arrive in
 * row order. NovaPlanilha writes the header on row 0 and resets the row counter. NovaLinha or
 * AcrescentaLinha then advances it, and EscreveCelula writes into the current row, choosing the
 * cell kind from the QVariant's type. Numbers are rounded to the decimals of their number format,
 * and each pair of number format and bold gets one lxw_format, kept in m_formatos and reused.
 * Fecha hands the workbook to workbook_close, which writes the file; a workbook never closed is
 * freed unsaved by the destructor.
 */
#include "reports/ZfPastaXlsx.h"

#include "base/ZfException.h"

#include <QDate>
#include <QDateTime>

#include <xlsxwriter.h>

#include <cmath>

namespace {

// The longest text a spreadsheet cell holds; EscreveCelula cuts longer texts to it.
constexpr int LimiteTexto = 32767;

QString Erro(lxw_error erro)
{
    return QString::fromUtf8(lxw_strerror(erro));
}

// Only whole seconds go over: the milliseconds of hora are dropped. The default hora of midnight
// gives a date-only value.
lxw_datetime ParaXlsx(const QDate& data, const QTime& hora = QTime(0, 0))
{
    return lxw_datetime{data.year(), data.month(),  data.day(),
                        hora.hour(), hora.minute(), static_cast<double>(hora.second())};
}

// Only these integer and floating types become number cells; a bool or a QString holding digits
// falls through to text in EscreveCelula.
bool Numerico(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The number as the format shows it: a float read from the database
// (34589.50999999999) becomes the number typing its cents gives (34589.51),
// which a spreadsheet shows and adds as such. Without decimals, as is.
double ArredondaAoFormato(double valor, const QString& formato)
{
    // Decimals are counted in the first section only, the one for positive numbers. Example:
    // "#,##0.00;-#,##0.00" gives section "#,##0.00" and two places, so escala is 100;
    // 34589.50999999999 times 100 rounds to 3458951, and dividing by 100 gives 34589.51.
    const QString secao = formato.section(QLatin1Char(';'), 0, 0);
    const qsizetype ponto = secao.indexOf(QLatin1Char('.'));
    // A format without a decimal point, the empty general format included, leaves the value
    // untouched.
    if (ponto < 0)
        return valor;
    int casas = 0;
    for (qsizetype i = ponto + 1; i < secao.size(); ++i)
        if (secao[i] == QLatin1Char('0') || secao[i] == QLatin1Char('#'))
            ++casas;
    const double escala = std::pow(10.0, casas);
    const double arredondado = std::round(valor * escala) / escala;
    // A very large value can overflow to infinity when scaled; in that case the unrounded value is
    // kept.
    return std::isfinite(arredondado) ? arredondado : valor;
}

// The dates a spreadsheet date cell holds.
bool DataRepresentavel(const QDate& data)
{
    // Dates outside this range, and invalid ones, are written by EscreveCelula as text instead.
    return data.isValid() && data.year() >= 1900 && data.year() <= 9999;
}

} // namespace

// Each forbidden character becomes a space, simplified() collapses the runs of whitespace, and the
// result is cut to maximo and trimmed again, since the cut can end on a space. Example: "Lotes:
// Quadra/A" becomes "Lotes Quadra A". A title made only of forbidden characters yields an empty
// name, which NovaPlanilha refuses.
QString fuNomeDePlanilha(const QString& titulo, int maximo)
{
    static const QString proibidos = QStringLiteral("[]:*?/\\");
    QString nome;
    for (const QChar c : titulo)
        nome += proibidos.contains(c) ? QLatin1Char(' ') : c;
    return nome.simplified().left(maximo).trimmed();
}

TZfPastaXlsx::TZfPastaXlsx(const QString& arquivo) : m_arquivo(arquivo)
{
    lxw_workbook_options opcoes{};
    // In constant-memory mode libxlsxwriter flushes a row once a later row is written, so a row
    // cannot be gone back to; NovaLinha only ever moves forward.
    opcoes.constant_memory = LXW_TRUE;
    m_pasta = workbook_new_opt(arquivo.toUtf8().constData(), &opcoes);
    if (!m_pasta)
        throw EZfErro(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(arquivo));
    // These three formats belong to the workbook and are shared by every sheet: bold for headers
    // and bold text, plus the two date formats.
    m_negrito = workbook_add_format(m_pasta);
    format_set_bold(m_negrito);
    m_data = workbook_add_format(m_pasta);
    format_set_num_format(m_data, "dd/mm/yyyy");
    m_dataHora = workbook_add_format(m_pasta);
    format_set_num_format(m_dataHora, "dd/mm/yyyy hh:mm:ss");
}

// Fecha sets m_pasta to null before closing, so this frees only a workbook that Fecha never took.
TZfPastaXlsx::~TZfPastaXlsx()
{
    // A workbook not closed by Fecha is dropped: an error stopped the writing.
    if (m_pasta)
        lxw_workbook_free(m_pasta);
}

void TZfPastaXlsx::NovaPlanilha(const QString& nome, const std::vector<TZfColunaXlsx>& colunas)
{
    const QByteArray nomeUtf8 = nome.toUtf8();
    // An empty name is refused here, in addition to what workbook_validate_sheet_name rejects: too
    // long, forbidden characters, or a name already used in this workbook.
    if (nome.isEmpty() ||
        workbook_validate_sheet_name(m_pasta, nomeUtf8.constData()) != LXW_NO_ERROR)
        throw EZfErro(QStringLiteral("O nome de planilha \"%1\" não é válido: use até 31 "
                                     "caracteres, sem []:*?/\\, e um nome ainda não usado.")
                          .arg(nome));
    m_planilha = workbook_add_worksheet(m_pasta, nomeUtf8.constData());
    if (!m_planilha)
        throw EZfErro(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(nome));
    // Row 0 holds the header, so a counter of 0 means no data row yet; the first NovaLinha makes
    // it 1. The column formats of the previous sheet are dropped.
    m_linha = 0;
    m_formatosColuna.clear();
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const auto coluna = static_cast<lxw_col_t>(i);
        const TZfColunaXlsx& c = colunas[i];
        // The width is capped at 255, the widest a column can be; a null format leaves the
        // column's cells on the default.
        worksheet_set_column(m_planilha, coluna, coluna, std::min(c.Largura, 255.0), nullptr);
        worksheet_write_string(m_planilha, 0, coluna, c.Titulo.toUtf8().constData(), m_negrito);
        // Entry i is column i's number format, which FormatoNumero falls back to for cells without
        // a format of their own.
        m_formatosColuna.push_back(c.FormatoNumero);
    }
}

// Null means the default format. Otherwise the map's operator[] inserts a null entry for a new
// pair, and that entry is filled on first use; "#,##0.00" in bold and "#,##0.00" not bold are thus
// two separate formats, each created once.
lxw_format* TZfPastaXlsx::Formato(const QString& numero, bool negrito)
{
    if (numero.isEmpty() && !negrito)
        return nullptr;
    auto& existente = m_formatos[{numero, negrito}];
    if (!existente) {
        existente = workbook_add_format(m_pasta);
        if (!numero.isEmpty())
            format_set_num_format(existente, numero.toUtf8().constData());
        if (negrito)
            format_set_bold(existente);
    }
    return existente;
}

// A cell's own format comes first, then its column's. A column beyond those declared in
// NovaPlanilha gets the empty general format, returned by reference to a static so that it
// outlives the call.
const QString& TZfPastaXlsx::FormatoNumero(int coluna, const TZfEstiloXlsx& estilo) const
{
    static const QString Geral;
    if (!estilo.FormatoNumero.isEmpty())
        return estilo.FormatoNumero;
    return static_cast<std::size_t>(coluna) < m_formatosColuna.size()
               ? m_formatosColuna[static_cast<std::size_t>(coluna)]
               : Geral;
}

void TZfPastaXlsx::NovaLinha()
{
    if (!m_planilha)
        throw EZfErro(QStringLiteral("A planilha não foi iniciada."));
    // The counter counts data rows below the header, so the last allowed row is index 1048575, the
    // last row a sheet has.
    if (m_linha >= MaximoLinhas)
        throw EZfErro(
            QStringLiteral("Uma planilha comporta no máximo %L1 registros.").arg(MaximoLinhas));
    ++m_linha;
}

void TZfPastaXlsx::AcrescentaLinha(const QVariantList& valores)
{
    // Value i goes to column i; values beyond the declared columns are still written, with the
    // general format.
    NovaLinha();
    for (int coluna = 0; coluna < valores.size(); ++coluna)
        EscreveCelula(coluna, valores[coluna]);
}

void TZfPastaXlsx::EscreveCelula(int coluna, const QVariant& valor, const TZfEstiloXlsx& estilo)
{
    if (valor.isNull() || !valor.isValid())
        return;
    const auto linha = static_cast<lxw_row_t>(m_linha);
    const auto col = static_cast<lxw_col_t>(coluna);
    // NaN and infinite numbers fail this check and fall through to be written as text.
    if (Numerico(valor) && std::isfinite(valor.toDouble())) {
        const QString& formato = FormatoNumero(coluna, estilo);
        worksheet_write_number(m_planilha, linha, col,
                               ArredondaAoFormato(valor.toDouble(), formato),
                               Formato(formato, estilo.Negrito));
        return;
    }
    // Date cells always use the shared date format; the style's bold and number format do not
    // apply to them.
    if (valor.typeId() == QMetaType::QDate && DataRepresentavel(valor.toDate())) {
        lxw_datetime data = ParaXlsx(valor.toDate());
        worksheet_write_datetime(m_planilha, linha, col, &data, m_data);
        return;
    }
    if (valor.typeId() == QMetaType::QDateTime && DataRepresentavel(valor.toDateTime().date())) {
        const QDateTime momento = valor.toDateTime();
        lxw_datetime data = ParaXlsx(momento.date(), momento.time());
        // A time of exactly 00:00:00 is shown with the date-only format.
        worksheet_write_datetime(m_planilha, linha, col, &data,
                                 momento.time() == QTime(0, 0) ? m_data : m_dataHora);
        return;
    }
    // Anything else, and dates a spreadsheet cannot hold, go as their text.
    QString texto = valor.typeId() == QMetaType::QDate
                        ? valor.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                        : valor.toString();
    if (texto.size() > LimiteTexto)
        texto.truncate(LimiteTexto);
    // Empty texts leave the cell empty.
    if (!texto.isEmpty())
        worksheet_write_string(m_planilha, linha, col, texto.toUtf8().constData(),
                               estilo.Negrito ? m_negrito : nullptr);
}

void TZfPastaXlsx::Fecha()
{
    // m_pasta is cleared before closing because workbook_close releases the workbook even when it
    // fails; the error text comes from lxw_strerror.
    lxw_workbook* pasta = m_pasta;
    m_pasta = nullptr;
    if (const lxw_error erro = workbook_close(pasta); erro != LXW_NO_ERROR)
        throw EZfErro(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
                          .arg(m_arquivo, Erro(erro)));
}
