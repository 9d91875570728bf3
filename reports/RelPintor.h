#pragma once

#include "reports/RelBandas.h"
#include "reports/RelDefinicao.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QRectF;

// What the page header shows besides the page number.
struct TRelCabecalho
{
    QImage Logo;
    // Company or establishment, bold, at the left.
    QString Nome;
    QString Titulo;
    QString Subtitulo;
    // Title lines centred under the header (period reports).
    QStringList LinhasCentrais;
    // Print date and time (or city and time), at the right.
    QString DataHora;
};

// Rows painted so far and in all; the caller may repaint a progress bar.
using TRelProgresso = std::function<void(int feitas, int total)>;

// Paints a report's bands on pages of a printer or PDF writer: page header,
// column header, bands, a new page whenever the next band does not fit (the
// current group's header is repeated on it). The bands are read one at a time,
// so memory does not grow with the report.
class TRelPintor
{
public:
    TRelPintor(const TRelDefinicao& definicao, const TRelCabecalho& cabecalho);

    // Paints every band; returns the number of pages.
    int Pinta(QPagedPaintDevice& dispositivo, TRelCalculo& calculo,
              const TRelProgresso& progresso = {});

private:
    double Mm(double milimetros) const { return milimetros * m_pontosPorMm; }
    double AlturaLinha(const QFont& fonte) const;
    void NovaPagina(QPagedPaintDevice& dispositivo, bool comTitulos = true);
    void CabecalhoPagina(bool comTitulos);
    double AlturaBloco(const TRelBloco& bloco) const;
    void PintaBloco(const TRelBloco& bloco);
    double AlturaFigura(const TRelFigura& figura) const;
    void PintaFigura(const TRelFigura& figura);
    void PintaFecho(QPagedPaintDevice& dispositivo);
    void TitulosColunas();
    double AlturaBanda(const TRelBanda& banda) const;
    void PintaBanda(const TRelBanda& banda);
    void PintaCabecalhoGrupo(const TRelBanda& banda);
    void PintaDetalhe(const TRelBanda& banda);
    void PintaTotais(const TRelBanda& banda);
    void Texto(const QRectF& area, const QString& texto, Qt::Alignment alinhamento,
               const QFont& fonte);
    void Linha(double y);

    const TRelDefinicao& m_definicao;
    const TRelCabecalho& m_cabecalho;
    QPainter* m_painter = nullptr;
    double m_pontosPorMm = 1;
    double m_largura = 0;
    double m_altura = 0;
    double m_y = 0;
    int m_pagina = 0;
    std::vector<double> m_xColunas;
    std::vector<double> m_larguras;
    QFont m_fonte;
    QFont m_negrito;
    QFont m_titulo;
    QFont m_subtitulo;
    QFont m_textoBloco;
    QFont m_negritoBloco;
    TRelBanda m_grupoAtual;
    bool m_emGrupo = false;
};
