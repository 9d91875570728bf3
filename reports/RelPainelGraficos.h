#pragma once

#include "reports/ZfPainelRecebiveis.h"

#include <QString>

#include <memory>
#include <vector>

class QChart;
class QPainter;
class QRectF;

// The charts of the receivables panel, the same on the screen and on paper. Series differ in
// shade and pattern as well as in colour, so that they read in grey print; numbers and months
// are written the Brazilian way ("1.234,56", "dez/26").

// Received per month against what fell due, the last twelve months, and what falls due in the
// next twelve (bars).
std::unique_ptr<QChart> GraficoRecebimentos(const std::vector<TPainelMes>& meses);
// Overdue open installments by days late: value (bars), the count under each range.
std::unique_ptr<QChart> GraficoAtraso(const std::vector<TPainelFaixaAtraso>& faixas);
// Delinquency rate per month (line); a month with nothing due breaks the line.
std::unique_ptr<QChart> GraficoInadimplencia(const std::vector<TPainelInadimplencia>& meses);

// Paints the chart into an area of a page (printer or PDF), laid out at a screen-like size and
// scaled to the area.
void PintaGrafico(QChart& grafico, QPainter& painter, const QRectF& area);

// "dez/26".
QString fuMesAbreviado(const QDate& mes);
// "1.234,56", "12", "12,5 %".
QString fuTextoDinheiro(double valor);
QString fuTextoQuantidade(int quantidade);
QString fuTextoPercentual(const std::optional<double>& percentual);
