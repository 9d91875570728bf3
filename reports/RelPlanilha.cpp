/*
 * Exports a prepared report to an .xlsx workbook. EscrevePlanilha opens one sheet whose columns
 * take their captions and widths from the report definition. It then pulls bands one at a time
 * from a TRelCalculo and writes each band on a new row, by band type. Detail values get an integer
 * or money format, and totals are written bold. GravaRelatorioXlsx checks that the report is
 * prepared, then has GravaComNomeTemporario supply the path the workbook is written to.
 */
#include "reports/RelPlanilha.h"

#include "base/ZfException.h"
#include "reports/RelBandas.h"
#include "reports/ZfPastaXlsx.h"
#include "reports/ZfRelatorio.h"

#include <algorithm>
#include <set>

namespace {

const QString Dinheiro = QStringLiteral("#,##0.00");
const QString Inteiro = QStringLiteral("0");
// Used for labels, group headers and counts.
const TZfEstiloXlsx Negrito{true, {}};

// Only the first ';' section decides: "#,##0.00;(#,##0.00)" gives true and "0" gives false.
bool MascaraComDecimais(const QString& mascara)
{
    return mascara.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char('.'));
}

// Only double and float values can get the money format; every other value gets the integer mask.
bool Fracionario(const QVariant& valor)
{
    return valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float;
}

void EscreveTotal(TZfPastaXlsx& pasta, const TRelTotalCalculado& total, int coluna)
{
    // A count is written as an integer; any other aggregate is written from the sum's exact value,
    // with the money format.
    if (total.Agregado == TRelAgregado::Contagem)
        pasta.EscreveCelula(coluna, static_cast<qlonglong>(total.Contagem), Negrito);
    else
        pasta.EscreveCelula(coluna, total.Soma.Valor(), {true, Dinheiro});
}

// Totals placed under a column go there, their label just before it; the
// others from the left, label then value. When those would fall on a cell of
// the first kind ("Qtd. Parcelas:" and its count where "Total:" stands),
// they take a row of their own, so that no figure is written over.
void EscreveTotais(TZfPastaXlsx& pasta, const TRelBanda& banda)
{
    // Cells the column-placed totals will occupy: their own column and, when labelled, the column
    // before it.
    std::set<int> sobColunas;
    for (const TRelTotalCalculado& total : banda.Totais) {
        if (total.Coluna < 0)
            continue;
        sobColunas.insert(total.Coluna);
        if (!total.Rotulo.isEmpty() && total.Coluna > 0)
            sobColunas.insert(total.Coluna - 1);
    }
    // Free totals take columns 0 and 1, then 2 and 3, and so on. Example: with a labelled total in
    // column 2 (label in 1), the first free pair at 0 and 1 collides, so encontram becomes true.
    int livre = 0;
    bool encontram = false;
    for (const TRelTotalCalculado& total : banda.Totais) {
        if (total.Coluna >= 0)
            continue;
        encontram = encontram || sobColunas.count(livre) || sobColunas.count(livre + 1);
        pasta.EscreveCelula(livre, total.Rotulo, Negrito);
        EscreveTotal(pasta, total, livre + 1);
        livre += 2;
    }
    // The free totals stay on the current row; the column totals then move to the next row.
    if (encontram)
        pasta.NovaLinha();
    for (const TRelTotalCalculado& total : banda.Totais) {
        if (total.Coluna < 0)
            continue;
        if (!total.Rotulo.isEmpty() && total.Coluna > 0)
            pasta.EscreveCelula(total.Coluna - 1, total.Rotulo, Negrito);
        EscreveTotal(pasta, total, total.Coluna);
    }
}

void EscreveDetalhe(TZfPastaXlsx& pasta, const TRelDefinicao& definicao, const TRelBanda& banda)
{
    // Requires definicao.Colunas and banda.Textos to have at least as many entries as
    // banda.Valores, since index i reads all three.
    for (qsizetype i = 0; i < banda.Valores.size(); ++i) {
        const QVariant& valor = banda.Valores[i];
        const QString& mascara = definicao.Colunas[static_cast<std::size_t>(i)].Mascara;
        // Without a mask the display text tells: a decimal comma.
        const bool comDecimais =
            Fracionario(valor) && (mascara.isEmpty() ? banda.Textos[i].contains(QLatin1Char(','))
                                                     : MascaraComDecimais(mascara));
        // The value's index is its sheet column.
        pasta.EscreveCelula(static_cast<int>(i), valor, {false, comDecimais ? Dinheiro : Inteiro});
    }
}

void EscrevePlanilha(const TZfRelatorio& relatorio, TZfPastaXlsx& pasta)
{
    const TRelDefinicao& definicao = relatorio.Definicao();
    std::vector<TZfColunaXlsx> colunas;
    for (const TRelColuna& coluna : definicao.Colunas)
        colunas.push_back({coluna.Titulo, std::max(10.0, coluna.Largura * 1.2), {}});
    const QString nome = fuNomeDePlanilha(definicao.Titulo);
    // Falls back to "Plan1" when no usable sheet name comes out of the title.
    pasta.NovaPlanilha(nome.isEmpty() ? QStringLiteral("Plan1") : nome, colunas);

    TRelCalculo calculo(definicao, *relatorio.Query());
    TRelBanda banda;
    // Each band starts a new row, so memory does not grow with the report.
    while (calculo.Proxima(banda)) {
        pasta.NovaLinha();
        switch (banda.Tipo) {
        case TRelTipoBanda::CabecalhoGrupo: {
            QStringList partes;
            // Pairs are written as "label value" and joined by two spaces into one bold cell in
            // column 0.
            for (const auto& [rotulo, valor] : banda.Campos)
                partes << rotulo + QLatin1Char(' ') + valor;
            pasta.EscreveCelula(0, partes.join(QStringLiteral("  ")), Negrito);
            break;
        }
        case TRelTipoBanda::Detalhe:
            EscreveDetalhe(pasta, definicao, banda);
            break;
        case TRelTipoBanda::RodapeGrupo:
            EscreveTotais(pasta, banda);
            break;
        case TRelTipoBanda::Resumo:
            // The summary title gets a row of its own above the totals.
            if (!banda.Titulo.isEmpty()) {
                pasta.EscreveCelula(0, banda.Titulo, Negrito);
                pasta.NovaLinha();
            }
            EscreveTotais(pasta, banda);
            break;
        }
    }
}

} // namespace

void GravaRelatorioXlsx(const TZfRelatorio& relatorio, const QString& arquivo)
{
    // Throws before any file is touched.
    if (!relatorio.Preparado())
        throw EZfErro(QStringLiteral("O relatório não foi preparado."));
    // Exceptions thrown while writing leave the lambda without returning true.
    GravaComNomeTemporario(arquivo, [&](const QString& temporario) {
        TZfPastaXlsx pasta(temporario);
        EscrevePlanilha(relatorio, pasta);
        pasta.Fecha();
        return true;
    });
}
