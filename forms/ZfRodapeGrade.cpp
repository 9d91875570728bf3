/*
 * Paints a strip of footer cells under a QTableView's columns. The constructor connects header
 * resize, move and geometry changes and horizontal scrolling to a repaint. paintEvent works out
 * each cell's rectangle from the header at every paint, so only the column, text and alignment are
 * stored.
 */
#include "forms/ZfRodapeGrade.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

TZfRodapeGrade::TZfRodapeGrade(QTableView* grade, QWidget* parent) : QWidget(parent), m_grade(grade)
{
    setObjectName(QStringLiteral("RodapeGrade"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto redesenha = [this] {
        update();
    };
    QHeaderView* cabecalho = grade->horizontalHeader();
    connect(cabecalho, &QHeaderView::sectionResized, this, redesenha);
    connect(cabecalho, &QHeaderView::sectionMoved, this, redesenha);
    connect(cabecalho, &QHeaderView::geometriesChanged, this, redesenha);
    connect(grade->horizontalScrollBar(), &QScrollBar::valueChanged, this, redesenha);
}

void TZfRodapeGrade::DefineTexto(int coluna, const QString& texto, Qt::Alignment alinhamento)
{
    // Replaces any text already set for the column.
    m_celulas.insert(coluna, {texto, alinhamento});
    update();
}

QString TZfRodapeGrade::Texto(int coluna) const
{
    return m_celulas.value(coluna).texto;
}

void TZfRodapeGrade::Limpa()
{
    m_celulas.clear();
    update();
}

QSize TZfRodapeGrade::sizeHint() const
{
    // Height is one line of the font plus 10 pixels; the Expanding policy lets the width grow past
    // 100.
    return {100, fontMetrics().height() + 10};
}

void TZfRodapeGrade::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    pintor.fillRect(rect(), palette().window());
    // The grid is held by a QPointer, so once it is deleted only the background is painted.
    if (!m_grade)
        return;
    QFont negrito = font();
    negrito.setBold(true);
    pintor.setFont(negrito);
    const QHeaderView* cabecalho = m_grade->horizontalHeader();
    // Where the grid's cells start, in this strip's coordinates.
    const int origem =
        m_grade->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    for (auto celula = m_celulas.cbegin(); celula != m_celulas.cend(); ++celula) {
        const int coluna = celula.key();
        if (cabecalho->isSectionHidden(coluna))
            continue;
        // sectionViewportPosition already takes scrolling and moved columns into account; with
        // origem 30 and a section at viewport x 120, the cell starts at x 150.
        const QRect area(origem + cabecalho->sectionViewportPosition(coluna), 1,
                         cabecalho->sectionSize(coluna), height() - 2);
        pintor.setPen(palette().mid().color());
        pintor.drawRect(area.adjusted(0, 0, -1, -1));
        pintor.setPen(palette().text().color());
        // The text is inset 4 pixels on each side, inside the drawn border.
        pintor.drawText(area.adjusted(4, 0, -4, 0), static_cast<int>(celula->alinhamento),
                        celula->texto);
    }
}
