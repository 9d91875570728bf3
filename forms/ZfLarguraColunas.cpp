/*
 * Widens table columns to fit their caption and the text of up to LinhasMedidas rows, capped at a
 * number of characters; AcompanhaLarguraDoConteudo reruns this whenever the model is reset, gains
 * rows or changes layout.
 */
#include "forms/ZfLarguraColunas.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// Rows measured: enough to see the widths a column holds, few enough to be
// quick on a large result.
constexpr int LinhasMedidas = 300;
// The cell's margins and its grid line.
constexpr int Margem = 14;

} // namespace

void AjustaLarguraAoConteudo(QTableView* grade, int maximoCaracteres)
{
    const QAbstractItemModel* modelo = grade->model();
    if (!modelo)
        return;
    const QFontMetrics metricas = grade->fontMetrics();
    // The cap is the width of '0' times maximoCaracteres plus Margem; with a '0' 7 pixels wide and
    // 60 characters, that is 434 pixels.
    const int maximo = maximoCaracteres * metricas.horizontalAdvance(QLatin1Char('0')) + Margem;
    const int linhas = std::min(modelo->rowCount(), LinhasMedidas);
    QHeaderView* cabecalho = grade->horizontalHeader();
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        if (grade->isColumnHidden(coluna))
            continue;
        // Starts from the header's size hint, so the caption counts like a cell.
        int largura = cabecalho->sectionSizeHint(coluna);
        for (int linha = 0; linha < linhas; ++linha)
            largura = std::max(largura, metricas.horizontalAdvance(
                                            modelo->index(linha, coluna).data().toString()) +
                                            Margem);
        largura = std::min(largura, maximo);
        // Only widens; a column already wider keeps its width.
        if (largura > grade->columnWidth(coluna))
            grade->setColumnWidth(coluna, largura);
    }
}

void AcompanhaLarguraDoConteudo(QTableView* grade, int maximoCaracteres)
{
    const QAbstractItemModel* modelo = grade->model();
    if (!modelo)
        return;
    const auto ajusta = [grade, maximoCaracteres] {
        AjustaLarguraAoConteudo(grade, maximoCaracteres);
    };
    // The grid is the context of each connection, so the connections end when the grid is deleted.
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, ajusta);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, grade, ajusta);
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, grade, ajusta);
}
