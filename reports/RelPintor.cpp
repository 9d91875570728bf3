/*
 * Paints a banded report on a paged device such as a printer or a PDF. Pinta sets up the painter
 * and spreads the relative column widths over the page. It then draws the first page header and
 * the opening blocks, pulls bands from TRelCalculo one by one, and starts a new page whenever the
 * next band's estimated height would pass the bottom. It ends with the closing blocks. m_y is the
 * running vertical position shared by every painting method. Each item is measured first with
 * AlturaBloco, AlturaFigura or AlturaBanda; painting then advances m_y. m_painter is set only
 * while Pinta runs.
 */
#include "reports/RelPintor.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>

namespace {

const QString FonteRelatorio = QStringLiteral("DejaVu Sans");

QFont Fonte(double pontos, bool negrito = false, bool italico = false)
{
    QFont fonte(FonteRelatorio);
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    fonte.setItalic(italico);
    return fonte;
}

} // namespace

// Fonts are built once here; their metrics are taken against the painter's device at paint time.
TRelPintor::TRelPintor(const TRelDefinicao& definicao, const TRelCabecalho& cabecalho)
    : m_definicao(definicao), m_cabecalho(cabecalho), m_fonte(Fonte(7.5)),
      m_negrito(Fonte(7.5, true)), m_titulo(Fonte(11, true)), m_subtitulo(Fonte(9, true, true)),
      m_textoBloco(Fonte(9.5)), m_negritoBloco(Fonte(9.5, true))
{}

double TRelPintor::AlturaLinha(const QFont& fonte) const
{
    // A line is the font's height on the device plus a quarter, which leaves space between rows.
    return QFontMetricsF(fonte, m_painter->device()).height() * 1.25;
}

void TRelPintor::Texto(const QRectF& area, const QString& texto, Qt::Alignment alinhamento,
                       const QFont& fonte)
{
    m_painter->setFont(fonte);
    // Text wider than the area is cut with an ellipsis at the right, so a cell never runs into the
    // next column. Vertical centring is always added.
    const QString cabe =
        QFontMetricsF(fonte, m_painter->device()).elidedText(texto, Qt::ElideRight, area.width());
    m_painter->drawText(area, (alinhamento | Qt::AlignVCenter).toInt(), cabe);
}

void TRelPintor::Linha(double y)
{
    m_painter->drawLine(QPointF(0, y), QPointF(m_largura, y));
}

int TRelPintor::Pinta(QPagedPaintDevice& dispositivo, TRelCalculo& calculo,
                      const TRelProgresso& progresso)
{
    QPainter painter;
    if (!painter.begin(&dispositivo))
        return 0;
    m_painter = &painter;
    // Millimetres go through the device's logical DPI: at 300 dpi one millimetre is about 11.8
    // units.
    m_pontosPorMm = dispositivo.logicalDpiX() / 25.4;
    m_largura = dispositivo.width();
    m_altura = dispositivo.height();

    double soma = 0;
    for (const TRelColuna& coluna : m_definicao.Colunas)
        soma += coluna.Largura;
    double x = 0;
    m_xColunas.clear();
    m_larguras.clear();
    for (const TRelColuna& coluna : m_definicao.Colunas) {
        // Example: widths 5, 5 and 10 on a page 2000 units wide give 500, 500 and 1000, starting
        // at x 0, 500 and 1000. If every width is 0, every column is 0 wide.
        const double largura = soma > 0 ? m_largura * coluna.Largura / soma : 0;
        m_xColunas.push_back(x);
        m_larguras.push_back(largura);
        x += largura;
    }

    m_pagina = 0;
    m_emGrupo = false;
    // The first page header leaves out the column captions; they come after the opening blocks
    // below.
    CabecalhoPagina(false);
    for (const TRelBloco& bloco : m_definicao.Abertura) {
        // An opening block that would pass the bottom starts a new page, also without captions.
        if (m_y + AlturaBloco(bloco) > m_altura)
            NovaPagina(dispositivo, false);
        PintaBloco(bloco);
    }
    const bool titulosNoGrupo = m_definicao.Grupo && m_definicao.Grupo->TitulosNoCabecalho;
    if (!titulosNoGrupo && !m_definicao.Colunas.empty())
        TitulosColunas();
    TRelBanda banda;
    // Starting at -1 makes the first band report. After that, progress is reported each time the
    // rows read cross a multiple of 200: 1 to 199 rows are bucket 0, and 200 starts bucket 1.
    int avisado = -1;
    while (calculo.Proxima(banda)) {
        const double altura = AlturaBanda(banda);
        // The height is checked before painting, so a band is never split across pages.
        if (m_y + altura > m_altura) {
            NovaPagina(dispositivo);
            // A group that goes on shows its header again.
            if (m_emGrupo && banda.Tipo != TRelTipoBanda::CabecalhoGrupo)
                PintaCabecalhoGrupo(m_grupoAtual);
        }
        PintaBanda(banda);
        if (progresso && calculo.LinhasLidas() / 200 != avisado) {
            avisado = calculo.LinhasLidas() / 200;
            progresso(calculo.LinhasLidas(), calculo.TotalLinhas());
        }
    }
    PintaFecho(dispositivo);
    // The final call reports total over total, even when the last bucket was already reported.
    if (progresso)
        progresso(calculo.TotalLinhas(), calculo.TotalLinhas());
    painter.end();
    m_painter = nullptr;
    // CabecalhoPagina adds one per page, so this is the number of pages painted.
    return m_pagina;
}

void TRelPintor::NovaPagina(QPagedPaintDevice& dispositivo, bool comTitulos)
{
    dispositivo.newPage();
    CabecalhoPagina(comTitulos);
}

void TRelPintor::CabecalhoPagina(bool comTitulos)
{
    ++m_pagina;
    m_y = 0;
    const double linhaTitulo = AlturaLinha(m_titulo);
    const double linhaFonte = AlturaLinha(m_fonte);
    double xTexto = 0;
    if (!m_cabecalho.Logo.isNull()) {
        const double altura = Mm(14);
        // The logo is drawn 14 mm tall with its proportions kept, and the titles start 3 mm to its
        // right.
        const double largura = altura * m_cabecalho.Logo.width() / m_cabecalho.Logo.height();
        m_painter->drawImage(QRectF(0, 0, largura, altura), m_cabecalho.Logo);
        xTexto = largura + Mm(3);
    }
    // Names and titles use the left three quarters of the page; the page number and the date-time
    // use the right quarter.
    const double larguraTexto = m_largura * 0.75 - xTexto;
    const double direita = m_largura * 0.75;
    const double larguraDireita = m_largura - direita;

    Texto(QRectF(direita, 0, larguraDireita, linhaFonte),
          QStringLiteral("Página: %1").arg(m_pagina), Qt::AlignRight, m_fonte);
    Texto(QRectF(direita, linhaFonte, larguraDireita, linhaFonte), m_cabecalho.DataHora,
          Qt::AlignRight, Fonte(7.5, true, true));

    double y = 0;
    if (!m_cabecalho.Nome.isEmpty()) {
        Texto(QRectF(xTexto, y, larguraTexto, linhaTitulo), m_cabecalho.Nome, Qt::AlignLeft,
              m_titulo);
        y += linhaTitulo;
    }
    if (!m_cabecalho.Titulo.isEmpty()) {
        Texto(QRectF(xTexto, y, larguraTexto, linhaTitulo), m_cabecalho.Titulo, Qt::AlignLeft,
              Fonte(10, true));
        y += linhaTitulo;
    }
    if (!m_cabecalho.Subtitulo.isEmpty()) {
        Texto(QRectF(xTexto, y, larguraTexto, AlturaLinha(m_subtitulo)), m_cabecalho.Subtitulo,
              Qt::AlignLeft, m_subtitulo);
        y += AlturaLinha(m_subtitulo);
    }
    // The header is made at least as tall as the logo and the two right-hand lines, so the rule
    // below clears them.
    if (!m_cabecalho.Logo.isNull())
        y = std::max(y, Mm(14));
    y = std::max(y, 2 * linhaFonte);
    for (const QString& linha : m_cabecalho.LinhasCentrais) {
        Texto(QRectF(0, y, m_largura, AlturaLinha(m_negrito)), linha, Qt::AlignHCenter,
              Fonte(9, true));
        y += AlturaLinha(Fonte(9, true));
    }
    // The rule sits 1 mm under the header, and bands start 1.5 mm under the rule.
    y += Mm(1);
    m_painter->setPen(QPen(Qt::black, Mm(0.3)));
    Linha(y);
    m_y = y + Mm(1.5);
    // Captions repeat here only when asked for, when the report has columns, and when the groups
    // don't print their own captions.
    const bool titulosNoGrupo = m_definicao.Grupo && m_definicao.Grupo->TitulosNoCabecalho;
    if (comTitulos && !titulosNoGrupo && !m_definicao.Colunas.empty())
        TitulosColunas();
}

double TRelPintor::AlturaBloco(const TRelBloco& bloco) const
{
    const double linha = AlturaLinha(m_textoBloco);
    // This estimate decides page breaks only. It adds 3 mm of gaps, the title, one line per label
    // pair, the wrapped paragraph plus 1 mm, 18 mm for a signature, the figure, and the room the
    // block asks for below it, which PintaBloco leaves unpainted.
    double altura = Mm(3);
    if (!bloco.Titulo.isEmpty())
        altura += AlturaLinha(m_negritoBloco);
    altura += linha * static_cast<double>(bloco.Linhas.size());
    if (!bloco.Paragrafo.isEmpty())
        altura += QFontMetricsF(m_textoBloco, m_painter->device())
                      .boundingRect(QRectF(0, 0, m_largura, 1e9), Qt::TextWordWrap, bloco.Paragrafo)
                      .height() +
                  Mm(1);
    if (bloco.Assinatura)
        altura += Mm(18);
    if (bloco.Figura)
        altura += AlturaFigura(*bloco.Figura);
    return altura + Mm(bloco.ReservaMm);
}

double TRelPintor::AlturaFigura(const TRelFigura& figura) const
{
    const double tabela =
        AlturaLinha(m_negrito) + AlturaLinha(m_fonte) * static_cast<double>(figura.Linhas.size());
    // The figure takes the taller of the chart and its table (caption row plus one line per row),
    // plus a 2 mm gap.
    return std::max(Mm(figura.AlturaMm), tabela) + Mm(2);
}

void TRelPintor::PintaFigura(const TRelFigura& figura)
{
    const double altura = AlturaFigura(figura) - Mm(2);
    // The chart takes the left 60 % of the page, and the table starts 4 mm to its right.
    const double larguraGrafico = m_largura * 0.6;
    if (figura.Pinta) {
        // save and restore keep the chart's pen, font and transform changes out of the report's
        // painting.
        m_painter->save();
        figura.Pinta(*m_painter, QRectF(0, m_y, larguraGrafico, Mm(figura.AlturaMm)));
        m_painter->restore();
    }
    double soma = 0;
    for (const TRelColuna& coluna : figura.Colunas)
        soma += coluna.Largura;
    const double xTabela = larguraGrafico + Mm(4);
    const double larguraTabela = m_largura - xTabela;
    const auto celulas = [&](const QStringList& textos, const QFont& fonte, double y) {
        double x = xTabela;
        for (std::size_t i = 0; i < figura.Colunas.size(); ++i) {
            const TRelColuna& coluna = figura.Colunas[i];
            const double largura = soma > 0 ? larguraTabela * coluna.Largura / soma : 0;
            // A row with fewer texts than columns leaves the last cells blank; extra texts are not
            // drawn.
            if (qsizetype(i) < textos.size())
                Texto(QRectF(x + Mm(0.5), y, largura - Mm(1), AlturaLinha(fonte)),
                      textos[qsizetype(i)], coluna.Alinhamento, fonte);
            x += largura;
        }
    };
    QStringList titulos;
    for (const TRelColuna& coluna : figura.Colunas)
        titulos << coluna.Titulo;
    double y = m_y;
    celulas(titulos, m_negrito, y);
    y += AlturaLinha(m_negrito);
    m_painter->setPen(QPen(Qt::black, Mm(0.15)));
    m_painter->drawLine(QPointF(xTabela, y), QPointF(m_largura, y));
    for (const QStringList& linha : figura.Linhas) {
        celulas(linha, m_fonte, y);
        y += AlturaLinha(m_fonte);
    }
    // m_y moves by the whole figure height, so a short table still leaves room for the chart.
    m_y += altura + Mm(2);
}

void TRelPintor::PintaBloco(const TRelBloco& bloco)
{
    m_y += Mm(2);
    if (!bloco.Titulo.isEmpty()) {
        const double altura = AlturaLinha(m_negritoBloco);
        Texto(QRectF(0, m_y, m_largura, altura), bloco.Titulo, Qt::AlignLeft, m_negritoBloco);
        m_y += altura;
    }
    if (bloco.Figura)
        PintaFigura(*bloco.Figura);
    const QFontMetricsF metrica(m_textoBloco, m_painter->device());
    // Every label gets the width of the widest one plus 2 mm, so the values line up.
    double larguraRotulos = 0;
    for (const auto& [rotulo, valor] : bloco.Linhas)
        larguraRotulos = std::max(larguraRotulos, metrica.horizontalAdvance(rotulo) + Mm(2));
    const double linha = AlturaLinha(m_textoBloco);
    for (const auto& [rotulo, valor] : bloco.Linhas) {
        Texto(QRectF(Mm(2), m_y, larguraRotulos, linha), rotulo, Qt::AlignLeft, m_textoBloco);
        Texto(QRectF(Mm(2) + larguraRotulos, m_y, m_largura - larguraRotulos - Mm(2), linha), valor,
              Qt::AlignLeft, m_negritoBloco);
        m_y += linha;
    }
    if (bloco.Assinatura) {
        // The signature line stands 14 mm lower to leave room to sign. It is half the page wide
        // and centred.
        m_y += Mm(14);
        const double largura = m_largura * 0.5;
        m_painter->setPen(QPen(Qt::black, Mm(0.2)));
        m_painter->drawLine(QPointF((m_largura - largura) / 2, m_y),
                            QPointF((m_largura + largura) / 2, m_y));
        m_y += Mm(1);
    }
    if (!bloco.Paragrafo.isEmpty()) {
        // A signature's paragraph is always centred under the line, whatever alignment the block
        // has.
        const Qt::Alignment alinhamento = bloco.Assinatura ? Qt::AlignHCenter : bloco.Alinhamento;
        // The paragraph is measured with the same flags used to draw it, so m_y moves by exactly
        // the height painted.
        const QRectF area = metrica.boundingRect(
            QRectF(0, m_y, m_largura, 1e9), (alinhamento | Qt::AlignTop).toInt() | Qt::TextWordWrap,
            bloco.Paragrafo);
        m_painter->setFont(m_textoBloco);
        m_painter->drawText(QRectF(0, m_y, m_largura, area.height()),
                            (alinhamento | Qt::AlignTop).toInt() | Qt::TextWordWrap,
                            bloco.Paragrafo);
        m_y += area.height() + Mm(1);
    }
}

void TRelPintor::PintaFecho(QPagedPaintDevice& dispositivo)
{
    for (const TRelBloco& bloco : m_definicao.Fecho) {
        if (m_y + AlturaBloco(bloco) > m_altura)
            NovaPagina(dispositivo, false);
        PintaBloco(bloco);
    }
}

void TRelPintor::TitulosColunas()
{
    // A caption wider than its column wraps onto a second line instead of being cut.
    const QFontMetricsF metrica(m_negrito, m_painter->device());
    bool quebra = false;
    for (std::size_t i = 0; i < m_definicao.Colunas.size(); ++i)
        quebra = quebra ||
                 metrica.horizontalAdvance(m_definicao.Colunas[i].Titulo) > m_larguras[i] - Mm(1);
    const double altura = AlturaLinha(m_negrito) * (quebra ? 1.8 : 1);
    m_painter->setFont(m_negrito);
    for (std::size_t i = 0; i < m_definicao.Colunas.size(); ++i) {
        const TRelColuna& coluna = m_definicao.Colunas[i];
        m_painter->drawText(QRectF(m_xColunas[i] + Mm(0.5), m_y, m_larguras[i] - Mm(1), altura),
                            (coluna.Alinhamento | Qt::AlignBottom).toInt() | Qt::TextWordWrap,
                            coluna.Titulo);
    }
    m_y += altura;
    m_painter->setPen(QPen(Qt::black, Mm(0.15)));
    Linha(m_y);
    m_y += Mm(0.8);
}

double TRelPintor::AlturaBanda(const TRelBanda& banda) const
{
    // These heights are checked before a band is painted, to decide the page break.
    const double linha = AlturaLinha(m_fonte);
    switch (banda.Tipo) {
    case TRelTipoBanda::CabecalhoGrupo: {
        const bool titulos = m_definicao.Grupo && m_definicao.Grupo->TitulosNoCabecalho;
        // With room for the first detail, so that a header never ends a page.
        return linha * (titulos ? 3 : 2) + Mm(3);
    }
    case TRelTipoBanda::Detalhe:
        return linha;
    case TRelTipoBanda::RodapeGrupo:
        return linha + Mm(3);
    case TRelTipoBanda::Resumo:
        return linha * 2 + Mm(4);
    }
    // The switch covers every band type, so this return only gives the function a value on every
    // path.
    return linha;
}

void TRelPintor::PintaBanda(const TRelBanda& banda)
{
    switch (banda.Tipo) {
    case TRelTipoBanda::CabecalhoGrupo:
        // The header is copied so that it can be painted again at the top of a continuation page
        // while its group is open.
        m_grupoAtual = banda;
        m_emGrupo = true;
        PintaCabecalhoGrupo(banda);
        break;
    case TRelTipoBanda::Detalhe:
        PintaDetalhe(banda);
        break;
    case TRelTipoBanda::RodapeGrupo:
        // Once the group is closed, its header no longer repeats on later pages.
        m_emGrupo = false;
        PintaTotais(banda);
        break;
    case TRelTipoBanda::Resumo:
        PintaTotais(banda);
        break;
    }
}

void TRelPintor::PintaCabecalhoGrupo(const TRelBanda& banda)
{
    const double altura = AlturaLinha(m_negrito);
    m_y += Mm(1);
    m_painter->fillRect(QRectF(0, m_y, m_largura, altura), QColor(235, 235, 235));
    double x = Mm(1);
    for (const auto& [rotulo, valor] : banda.Campos) {
        const QFontMetricsF normal(m_fonte, m_painter->device());
        const QFontMetricsF negrito(m_negrito, m_painter->device());
        const double lRotulo = normal.horizontalAdvance(rotulo + QLatin1Char(' '));
        Texto(QRectF(x, m_y, lRotulo, altura), rotulo, Qt::AlignLeft, m_fonte);
        x += lRotulo;
        const double lValor = negrito.horizontalAdvance(valor) + Mm(5);
        // The value's box is cut to the room left on the line, and never below zero, so a last
        // pair that doesn't fit is elided instead of running off the page.
        Texto(QRectF(x, m_y, std::max(0.0, std::min(lValor, m_largura - x)), altura), valor,
              Qt::AlignLeft, m_negrito);
        x += lValor;
    }
    m_y += altura;
    if (m_definicao.Grupo && m_definicao.Grupo->TitulosNoCabecalho)
        TitulosColunas();
}

void TRelPintor::PintaDetalhe(const TRelBanda& banda)
{
    const double altura = AlturaLinha(m_fonte);
    // The loop stops at the shorter of the columns and the texts, so missing texts leave the last
    // cells blank.
    for (std::size_t i = 0; i < m_definicao.Colunas.size() && i < std::size_t(banda.Textos.size());
         ++i) {
        const TRelColuna& coluna = m_definicao.Colunas[i];
        Texto(QRectF(m_xColunas[i] + Mm(0.5), m_y, m_larguras[i] - Mm(1), altura),
              banda.Textos[static_cast<qsizetype>(i)], coluna.Alinhamento,
              coluna.Negrito ? m_negrito : m_fonte);
    }
    m_y += altura;
}

void TRelPintor::PintaTotais(const TRelBanda& banda)
{
    const double altura = AlturaLinha(m_negrito);
    m_y += Mm(1);
    m_painter->setPen(QPen(Qt::black, Mm(0.15)));
    Linha(m_y);
    m_y += Mm(0.5);
    if (banda.Tipo == TRelTipoBanda::Resumo && !banda.Titulo.isEmpty()) {
        Texto(QRectF(0, m_y, m_largura, altura), banda.Titulo, Qt::AlignLeft, m_negrito);
        m_y += altura;
    }
    const QFontMetricsF metrica(m_negrito, m_painter->device());
    double x = Mm(1);
    for (const TRelTotalCalculado& total : banda.Totais) {
        // A total tied to a column prints its value inside that column, with the column's
        // alignment. Its label is right-aligned in the space just left of the column.
        if (total.Coluna >= 0) {
            const auto i = static_cast<std::size_t>(total.Coluna);
            const TRelColuna& coluna = m_definicao.Colunas[i];
            if (!total.Rotulo.isEmpty()) {
                const double lRotulo = metrica.horizontalAdvance(total.Rotulo) + Mm(1);
                Texto(QRectF(m_xColunas[i] - lRotulo, m_y, lRotulo, altura), total.Rotulo,
                      Qt::AlignRight, m_negrito);
            }
            Texto(QRectF(m_xColunas[i] + Mm(0.5), m_y, m_larguras[i] - Mm(1), altura), total.Texto,
                  coluna.Alinhamento, m_negrito);
            continue;
        }
        // Totals without a column follow one another from the left as "label value", 6 mm apart.
        const QString texto = total.Rotulo + QLatin1Char(' ') + total.Texto;
        const double largura = metrica.horizontalAdvance(texto) + Mm(2);
        Texto(QRectF(x, m_y, largura, altura), texto, Qt::AlignLeft, m_negrito);
        x += largura + Mm(6);
    }
    m_y += altura + Mm(1);
}
