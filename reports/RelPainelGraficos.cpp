/*
 * Builds the panel's three charts with Qt Charts and paints any chart into an area of a paged
 * device. Each builder starts from NovoGrafico and scans its data for the largest value, which
 * sets the money scale and the axis range. It then fills bar sets or line series and attaches them
 * to a category x axis and to value axes. The chart takes the series and axes it is given.
 * PintaGrafico puts a chart into a temporary scene only for the render and takes it out again, so
 * the caller's unique_ptr keeps ownership.
 */
#include "reports/RelPainelGraficos.h"

#include "data/ZfFormato.h"
#include "forms/USysFuncs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QFont>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Shades far apart in lightness, so that a grey print keeps them apart.
const QColor Escuro(33, 62, 84);
const QColor Medio(110, 150, 176);
const QColor Claro(196, 214, 226);
const QColor Contorno(20, 20, 20);

// Laid out this wide, in the area's proportions, and scaled to the page: the fonts keep their
// size to the chart's.
constexpr double LarguraNoPapel = 900;

// The brush takes the given colour and pattern, and a thin dark outline keeps neighbouring bars of
// close shades apart.
QBarSet* Conjunto(const QString& nome, const QColor& cor, Qt::BrushStyle padrao)
{
    auto* conjunto = new QBarSet(nome);
    conjunto->setBrush(QBrush(cor, padrao));
    conjunto->setPen(QPen(Contorno, 0.8));
    return conjunto;
}

// A set of no bars that holds the place of another series' bars in each category, so that two
// series on two axes stand side by side instead of one over the other. Not in the legend.
QBarSet* LugarVazio()
{
    // With no brush and no pen it draws nothing. Its zero values only take up the set's slot in
    // each category.
    auto* lugar = new QBarSet(QString());
    lugar->setBrush(Qt::NoBrush);
    lugar->setPen(Qt::NoPen);
    return lugar;
}

std::unique_ptr<QChart> NovoGrafico(const QString& titulo)
{
    auto grafico = std::make_unique<QChart>();
    grafico->setTitle(titulo);
    QFont fonte = grafico->titleFont();
    fonte.setBold(true);
    fonte.setPointSizeF(10);
    grafico->setTitleFont(fonte);
    // Without animation, a chart rendered straight to paper is drawn in its final state.
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->setBackgroundRoundness(0);
    // Localized numbers give the axis labels the Brazilian separators.
    grafico->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    grafico->setLocalizeNumbers(true);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    return grafico;
}

// The money axis counts in reais, thousands or millions, whichever keeps its labels short.
struct TEscala
{
    double Divisor;
    QString Titulo;
};

// Example: a largest value of 250.000 is at least 100.000 and under 10.000.000, so amounts are
// divided by 1.000 and the axis tops near 250 under "R$ mil".
TEscala EscalaDinheiro(double maior)
{
    if (maior >= 10'000'000)
        return {1'000'000, QStringLiteral("R$ milhões")};
    if (maior >= 100'000)
        return {1'000, QStringLiteral("R$ mil")};
    return {1, QStringLiteral("R$")};
}

QValueAxis* EixoValores(const QString& titulo, double maior, const QString& formato)
{
    auto* eixo = new QValueAxis;
    eixo->setTitleText(titulo);
    eixo->setLabelFormat(formato);
    // An all-zero series would give an empty range, so the top is held at 1. applyNiceNumbers then
    // rounds the ends to tidy steps.
    eixo->setRange(0, maior > 0 ? maior : 1);
    eixo->applyNiceNumbers();
    eixo->setMinorTickCount(0);
    return eixo;
}

// Months stand upright: twelve or twenty-four of them side by side leave no room across.
QBarCategoryAxis* EixoCategorias(const QStringList& categorias, bool emPe = false)
{
    auto* eixo = new QBarCategoryAxis;
    eixo->append(categorias);
    // Whole, never "jan/..." or an ellipsis.
    eixo->setTruncateLabels(false);
    if (emPe)
        eixo->setLabelsAngle(-90);
    QFont fonte = eixo->labelsFont();
    fonte.setPointSizeF(7.5);
    eixo->setLabelsFont(fonte);
    return eixo;
}

void Prende(QChart& grafico, QAbstractSeries* serie, QAbstractAxis* x, QAbstractAxis* y)
{
    grafico.addSeries(serie);
    serie->attachAxis(x);
    serie->attachAxis(y);
}

} // namespace

QString fuMesAbreviado(const QDate& mes)
{
    // Takes the first three letters of fuMesPorExtenso's name for the month, then the year's last
    // two digits, zero-padded: 2005 gives "05".
    return fuMesPorExtenso(mes.month(), false).left(3) + QLatin1Char('/') +
           QString::number(mes.year() % 100).rightJustified(2, QLatin1Char('0'));
}

QString fuTextoDinheiro(double valor)
{
    return ZfFormato::FormataNumero(valor, QStringLiteral("###,##0.00"));
}

QString fuTextoQuantidade(int quantidade)
{
    return ZfFormato::FormataNumero(quantidade, QStringLiteral("###,##0"));
}

QString fuTextoPercentual(const std::optional<double>& percentual)
{
    // A missing percentage prints a dash, so a month with no base stays distinct from 0 %.
    if (!percentual)
        return QStringLiteral("-");
    return ZfFormato::FormataNumero(*percentual, QStringLiteral("##0.0")) + QStringLiteral(" %");
}

std::unique_ptr<QChart> GraficoRecebimentos(const std::vector<TPainelMes>& meses)
{
    auto grafico = NovoGrafico(QStringLiteral("Recebido e vencimentos por mês"));
    double maior = 0;
    for (const TPainelMes& mes : meses)
        maior = std::max({maior, mes.ValorVencimento, mes.ValorRecebido});
    const TEscala escala = EscalaDinheiro(maior);

    // The months to come are a series of their own, laid over the same categories: where one
    // series has a bar the other has none, so nothing overlaps.
    QBarSet* vencimento = Conjunto(QStringLiteral("Vencimentos"), Medio, Qt::SolidPattern);
    QBarSet* recebido = Conjunto(QStringLiteral("Recebido"), Escuro, Qt::SolidPattern);
    QBarSet* aVencer = Conjunto(QStringLiteral("A vencer"), Claro, Qt::SolidPattern);
    QStringList categorias;
    for (const TPainelMes& mes : meses) {
        categorias << fuMesAbreviado(mes.Mes);
        *vencimento << (mes.Futuro ? 0 : mes.ValorVencimento / escala.Divisor);
        *recebido << (mes.Futuro ? 0 : mes.ValorRecebido / escala.Divisor);
        *aVencer << (mes.Futuro ? mes.ValorVencimento / escala.Divisor : 0);
    }
    auto* passados = new QBarSeries;
    passados->append({vencimento, recebido});
    passados->setBarWidth(0.8);
    auto* futuros = new QBarSeries;
    futuros->append(aVencer);
    // The past series splits its 0.8 width between two sets, 0.4 each. The single set of the
    // future series gets the same 0.4, so every bar has the same width.
    futuros->setBarWidth(0.4);

    QBarCategoryAxis* x = EixoCategorias(categorias, true);
    QValueAxis* y = EixoValores(escala.Titulo, maior / escala.Divisor, QStringLiteral("%.0f"));
    grafico->addAxis(x, Qt::AlignBottom);
    grafico->addAxis(y, Qt::AlignLeft);
    Prende(*grafico, passados, x, y);
    Prende(*grafico, futuros, x, y);
    return grafico;
}

std::unique_ptr<QChart> GraficoAtraso(const std::vector<TPainelFaixaAtraso>& faixas)
{
    auto grafico = NovoGrafico(QStringLiteral("Parcelas vencidas em aberto por dias de atraso"));
    double maior = 0;
    int maisParcelas = 0;
    for (const TPainelFaixaAtraso& faixa : faixas) {
        maior = std::max(maior, faixa.Valor);
        maisParcelas = std::max(maisParcelas, faixa.Quantidade);
    }
    const TEscala escala = EscalaDinheiro(maior);

    // Value against the left axis, the count against the right one: two series side by side.
    QBarSet* valor = Conjunto(QStringLiteral("Valor em atraso"), Medio, Qt::SolidPattern);
    QBarSet* parcelas = Conjunto(QStringLiteral("Parcelas"), Escuro, Qt::SolidPattern);
    // Each series pairs its real set with an empty placeholder, in opposite order. In every
    // category the value bar takes the left slot and the count bar the right one, while each
    // series keeps its own y axis.
    QBarSet* lugarDasParcelas = LugarVazio();
    QBarSet* lugarDoValor = LugarVazio();
    QStringList categorias;
    for (const TPainelFaixaAtraso& faixa : faixas) {
        categorias << faixa.Rotulo();
        *valor << faixa.Valor / escala.Divisor;
        *parcelas << faixa.Quantidade;
        *lugarDasParcelas << 0;
        *lugarDoValor << 0;
    }
    auto* valores = new QBarSeries;
    valores->append({valor, lugarDasParcelas});
    valores->setBarWidth(0.7);
    auto* quantidades = new QBarSeries;
    quantidades->append({lugarDoValor, parcelas});
    quantidades->setBarWidth(0.7);
    QBarCategoryAxis* x = EixoCategorias(categorias);
    QValueAxis* y = EixoValores(escala.Titulo, maior / escala.Divisor, QStringLiteral("%.0f"));
    // The count axis runs from zero to the largest count, or to 1 when every count is zero.
    QValueAxis* y2 = EixoValores(QStringLiteral("parcelas"), maisParcelas, QStringLiteral("%.0f"));
    grafico->addAxis(x, Qt::AlignBottom);
    grafico->addAxis(y, Qt::AlignLeft);
    grafico->addAxis(y2, Qt::AlignRight);
    Prende(*grafico, valores, x, y);
    Prende(*grafico, quantidades, x, y2);
    // The placeholders have empty names, so hiding markers with empty labels leaves only the two
    // real sets in the legend.
    for (QLegendMarker* marcador : grafico->legend()->markers())
        marcador->setVisible(!marcador->label().isEmpty());
    return grafico;
}

std::unique_ptr<QChart> GraficoInadimplencia(const std::vector<TPainelInadimplencia>& meses)
{
    auto grafico = NovoGrafico(QStringLiteral("Inadimplência por mês (valor em atraso sobre o "
                                              "valor vencido)"));
    QStringList categorias;
    double maior = 0;
    for (const TPainelInadimplencia& mes : meses) {
        categorias << fuMesAbreviado(mes.Mes);
        // Months without a percentage count as 0 for the scale. The axis still reaches at least
        // 10, so a low rate doesn't fill the whole height.
        maior = std::max(maior, mes.Percentual().value_or(0));
    }
    QBarCategoryAxis* x = EixoCategorias(categorias);
    QValueAxis* y =
        EixoValores(QStringLiteral("%"), std::max(10.0, maior), QStringLiteral("%.0f %"));
    grafico->addAxis(x, Qt::AlignBottom);
    grafico->addAxis(y, Qt::AlignLeft);

    const QPen linha(Escuro, 2.2);
    auto* pontos = new QScatterSeries;
    pontos->setName(QStringLiteral("Inadimplência"));
    pontos->setMarkerSize(8);
    pontos->setColor(Escuro);
    pontos->setBorderColor(Contorno);
    // trecho is the line segment being built. A month without a percentage clears it, so the next
    // valid month starts a new series and the gap shows as a break. Example: values for months 0,
    // 1, 3 and 4 but none for 2 give two segments, 0–1 and 3–4.
    QLineSeries* trecho = nullptr;
    for (std::size_t i = 0; i < meses.size(); ++i) {
        const std::optional<double> percentual = meses[i].Percentual();
        if (!percentual) {
            trecho = nullptr;
            continue;
        }
        if (!trecho) {
            trecho = new QLineSeries;
            trecho->setPen(linha);
            Prende(*grafico, trecho, x, y);
        }
        // x is the month's index, which the category axis places on that month's category.
        trecho->append(static_cast<double>(i), *percentual);
        pontos->append(static_cast<double>(i), *percentual);
    }
    // All points share one scatter series, so a month standing alone between two gaps still shows
    // as a marker. The legend is hidden because the segments have no names.
    Prende(*grafico, pontos, x, y);
    grafico->legend()->setVisible(false);
    return grafico;
}

void PintaGrafico(QChart& grafico, QPainter& painter, const QRectF& area)
{
    // An empty area would divide by zero in the height below.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // Example: an area 180 × 80 mm gives a layout of 900 × 400. render then scales this to the
    // area, so fonts shrink with the chart.
    const QSizeF tamanho(LarguraNoPapel, LarguraNoPapel * area.height() / area.width());
    QGraphicsScene cena;
    // A scene deletes its items when destroyed, so the chart is removed before the scene goes out
    // of scope.
    cena.addItem(&grafico);
    grafico.resize(tamanho);
    // The chart lays itself out on posted events.
    QCoreApplication::sendPostedEvents();
    cena.render(&painter, area, QRectF(QPointF(0, 0), tamanho));
    cena.removeItem(&grafico);
}
