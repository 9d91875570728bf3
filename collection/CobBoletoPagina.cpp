/*
 * Paints one boleto page from a parsed template. PintarPaginaBoleto creates a TPintor for the
 * painter and passes it the template elements in order, so later elements are drawn over earlier
 * ones. TPintor converts millimetres to device units from the device's logical resolution and
 * fills caption and value texts through PreencherTexto. It draws boxes, texts, lines, the logo and
 * the barcode from ElementosI25 with QPainter. Single-line texts are shrunk and cut to fit their
 * box; multi-line texts are wrapped inside it.
 */
#include "collection/CobBoletoPagina.h"

#include "collection/CobBoletoFontes.h"
#include "collection/CobBoletoModelo.h"
#include "collection/CobBoletoTexto.h"
#include "collection/CobCodigoBarrasI25.h"
#include "collection/CobException.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

namespace {

// Smallest share of its size that a one-line text may shrink to before it is cut with "…".
constexpr double EncolhimentoMinimo = 0.7;

// Holds the borrowed painter, the font family list and the scale for one page; each drawing method
// sets the pen, brush or font it needs and leaves it set afterwards.
class TPintor
{
public:
    // Example: at 1200 dpi the scale is 1200 / 25.4 ≈ 47.24 units per millimetre, so a 0.254 mm
    // bar is 12 units wide.
    TPintor(QPainter& painter, const TCobModelo& modelo)
        : FPainter(painter), FFamilias(FamiliasDaFonte(modelo.Fonte)),
          FEscala(painter.device()->logicalDpiX() / 25.4)
    {}

    void Elemento(const TCobElementoModelo& e, const TCobDadosBoleto& dados,
                  const TCobLinhaDados& titulo, const QImage& logo)
    {
        switch (e.Tipo) {
        case TCobElementoModelo::Campo:
            // Caption and value are both filled before drawing, so a bad field in either one
            // aborts the page with this element's template line.
            Campo(e, Preencher(e, e.Rotulo, dados, titulo), Preencher(e, e.Valor, dados, titulo));
            break;
        case TCobElementoModelo::Texto:
            Texto(Caixa(e), Preencher(e, e.Valor, dados, titulo), Fonte(e.Tamanho, e.Negrito), e,
                  QColor(QString::fromStdString(e.Cor)));
            break;
        case TCobElementoModelo::Linha:
            Linha(e);
            break;
        case TCobElementoModelo::Logo:
            Logo(e, logo);
            break;
        case TCobElementoModelo::CodigoBarras:
            CodigoBarras(e, Preencher(e, e.Valor, dados, titulo));
            break;
        }
    }

private:
    double Mm(double mm) const { return mm * FEscala; }
    QRectF Caixa(const TCobElementoModelo& e) const
    {
        return QRectF(Mm(e.X), Mm(e.Y), Mm(e.L), Mm(e.A));
    }

    // Field errors get the element's template line as a prefix; carriage returns are dropped, so a
    // Windows line break counts as a single \n.
    static QString Preencher(const TCobElementoModelo& e, const std::string& texto,
                             const TCobDadosBoleto& dados, const TCobLinhaDados& titulo)
    {
        try {
            QString resultado = QString::fromStdString(PreencherTexto(texto, dados, titulo));
            resultado.remove(QLatin1Char('\r'));
            return resultado;
        } catch (const ECobException& erro) {
            throw ECobException("Modelo do boleto, linha " + std::to_string(e.LinhaModelo) + ": " +
                                erro.what());
        }
    }

    QFont Fonte(double pontos, bool negrito) const
    {
        // QFont takes the whole family list, so later families can supply glyphs the first one
        // lacks.
        QFont fonte(FFamilias);
        fonte.setPointSizeF(pontos);
        fonte.setBold(negrito);
        // No ligatures: the text of the PDF must read back letter by letter ("fi", not "ﬁ").
        fonte.setStyleStrategy(QFont::PreferNoShaping);
        // Vector output: grid fitting only costs time.
        fonte.setHintingPreference(QFont::PreferNoHinting);
        return fonte;
    }

    static Qt::Alignment Horizontal(TCobAlinhamento alinhamento)
    {
        switch (alinhamento) {
        case TCobAlinhamento::Centro:
            return Qt::AlignHCenter;
        case TCobAlinhamento::Direita:
            return Qt::AlignRight;
        case TCobAlinhamento::Esquerda:
            break;
        }
        // Esquerda, and any value not listed above, falls through to left alignment.
        return Qt::AlignLeft;
    }

    void Campo(const TCobElementoModelo& e, const QString& rotulo, const QString& valor)
    {
        const QRectF caixa = Caixa(e);
        if (!e.Fundo.empty())
            FPainter.fillRect(caixa, QColor(QString::fromStdString(e.Fundo)));
        if (e.Borda) {
            // The box border is always 0.2 mm, whatever the element's Espessura.
            FPainter.setPen(QPen(Qt::black, Mm(0.2)));
            FPainter.setBrush(Qt::NoBrush);
            FPainter.drawRect(caixa);
        }
        // The caption sits 0.3 mm below the top edge, inset 0.8 mm on each side, and is one
        // caption-font line tall.
        const double margem = Mm(0.8);
        const QFont fonteRotulo = Fonte(e.TamanhoRotulo, false);
        const double alturaRotulo = QFontMetricsF(fonteRotulo, FPainter.device()).height();
        const QRectF areaRotulo(caixa.left() + margem, caixa.top() + Mm(0.3),
                                caixa.width() - 2 * margem, alturaRotulo);
        if (!rotulo.isEmpty()) {
            // A default element draws the caption on one line, left aligned, whatever the box's
            // own alignment and wrapping.
            TCobElementoModelo simples;
            Texto(areaRotulo, rotulo, fonteRotulo, simples, QColor(0x33, 0x33, 0x33));
        }
        // Without a caption the value takes the whole box less 0.3 mm at top and bottom; with one,
        // it starts right under the caption.
        const double topo = rotulo.isEmpty() ? caixa.top() + Mm(0.3) : areaRotulo.bottom();
        const QRectF areaValor(caixa.left() + margem, topo, caixa.width() - 2 * margem,
                               caixa.bottom() - topo - Mm(0.3));
        Texto(areaValor, valor, Fonte(e.Tamanho, e.Negrito), e, Qt::black);
    }

    // Several lines wrap at word boundaries from the top of the area and are clipped to it; one
    // line is centred vertically, shrunk to fit and cut with "…" when still too wide.
    void Texto(const QRectF& area, const QString& texto, QFont fonte, const TCobElementoModelo& e,
               const QColor& cor)
    {
        // Empty text draws nothing, so a value emptied by an optional part leaves the box blank.
        if (texto.isEmpty())
            return;
        FPainter.setPen(cor);
        if (e.VariasLinhas) {
            // Saving the state keeps the clip from reaching later elements.
            FPainter.save();
            FPainter.setClipRect(area);
            FPainter.setFont(fonte);
            FPainter.drawText(area, Horizontal(e.Alinhar) | Qt::AlignTop | Qt::TextWordWrap, texto);
            FPainter.restore();
            return;
        }
        QString linha = texto;
        // On the single-line path, line breaks become spaces.
        linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const double tamanho = fonte.pointSizeF();
        double largura = QFontMetricsF(fonte, FPainter.device()).horizontalAdvance(linha);
        // Example: 8 pt text 120 units wide in a 100-unit area becomes 8 × 100 / 120 × 0.98 ≈ 6.53
        // pt; at 200 units wide, the result of 3.92 pt is raised to the 5.6 pt floor and the text
        // is then elided.
        if (largura > area.width()) {
            // A little below the exact ratio: glyph advances do not scale exactly.
            fonte.setPointSizeF(
                std::max(tamanho * area.width() / largura * 0.98, tamanho * EncolhimentoMinimo));
            const QFontMetricsF metricas(fonte, FPainter.device());
            largura = metricas.horizontalAdvance(linha);
            if (largura > area.width())
                linha = metricas.elidedText(linha, Qt::ElideRight, area.width());
        }
        FPainter.setFont(fonte);
        FPainter.drawText(area, Horizontal(e.Alinhar) | Qt::AlignVCenter | Qt::TextSingleLine,
                          linha);
    }

    void Linha(const TCobElementoModelo& e)
    {
        // Line thickness comes from Espessura in millimetres; colour is always black.
        QPen caneta(Qt::black, Mm(e.Espessura));
        if (e.Tracejada) {
            caneta.setStyle(Qt::CustomDashLine);
            // A custom dash pattern is measured in pen widths: 4 widths of dash, then 3 of gap.
            caneta.setDashPattern({4, 3});
        }
        FPainter.setPen(caneta);
        FPainter.drawLine(QPointF(Mm(e.X), Mm(e.Y)), QPointF(Mm(e.X2), Mm(e.Y2)));
    }

    void Logo(const TCobElementoModelo& e, const QImage& logo)
    {
        const QRectF caixa = Caixa(e);
        if (!logo.isNull()) {
            QSizeF tamanho = logo.size();
            // The image is scaled to fit inside the box keeping its proportions, then left aligned
            // and vertically centred, so a wider box leaves space on the right.
            tamanho.scale(caixa.size(), Qt::KeepAspectRatio);
            const QRectF destino(caixa.left(), caixa.center().y() - tamanho.height() / 2,
                                 tamanho.width(), tamanho.height());
            FPainter.drawImage(destino, logo);
            return;
        }
        // No logo file: the bank's name in large bold letters fills the box.
        QFont fonte = Fonte(e.A / 25.4 * 72 * 0.62, true);
        fonte.setLetterSpacing(QFont::PercentageSpacing, 105);
        TCobElementoModelo centro = e;
        centro.Alinhar = TCobAlinhamento::Centro;
        // A 1 mm inset on each side keeps the name off the box edges.
        Texto(caixa.adjusted(Mm(1), 0, -Mm(1), 0), QString::fromStdString(e.Alternativo), fonte,
              centro, QColor(QString::fromStdString(e.Cor)));
    }

    void CodigoBarras(const TCobElementoModelo& e, const QString& digitos)
    {
        std::vector<bool> elementos;
        try {
            // Invalid digits are reported with this barcode element's template line.
            elementos = ElementosI25(digitos.toStdString());
        } catch (const ECobException& erro) {
            throw ECobException("Modelo do boleto, linha " + std::to_string(e.LinhaModelo) + ": " +
                                erro.what());
        }
        double x = Mm(e.X);
        const double estreita = Mm(e.Modulo);
        const double larga = Mm(e.Modulo * e.Razao);
        // Elements alternate bar and space, starting with a bar; only bars are filled, while
        // spaces just advance x. With module 0.254 mm and ratio 3, a wide element is 0.762 mm.
        bool barra = true;
        for (const bool largo : elementos) {
            const double largura = largo ? larga : estreita;
            if (barra)
                FPainter.fillRect(QRectF(x, Mm(e.Y), largura, Mm(e.A)), Qt::black);
            x += largura;
            barra = !barra;
        }
    }

    QPainter& FPainter;
    const QStringList FFamilias;
    const double FEscala; // device units per millimetre
};

} // namespace

void PintarPaginaBoleto(QPainter& painter, const TCobModelo& modelo, const TCobDadosBoleto& dados,
                        const TCobLinhaDados& titulo, const QImage& logo)
{
    // A fresh TPintor is made for each page; nothing is carried between pages except the borrowed
    // painter.
    TPintor pintor(painter, modelo);
    for (const TCobElementoModelo& e : modelo.Elementos)
        pintor.Elemento(e, dados, titulo, logo);
}
