#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The layout of a banded report: its columns, its optional group with header
// and footer, and its summary. Widths are relative (characters); the painter
// spreads them over the page.

struct TRelColuna
{
    QString Titulo;
    QString Campo;
    double Largura = 10;
    Qt::Alignment Alinhamento = Qt::AlignLeft;
    // Display mask ("###,##0.00", "dd/mm/yyyy"); empty: the field's own display text.
    QString Mascara;
    bool Negrito = false;
};

enum class TRelAgregado
{
    Contagem,
    Soma
};

// A count or a sum printed in a group footer or in the summary. A count with
// a field counts the rows where it is not null. With Coluna
// (a column's field) the value stands under that column, its label just
// before it; otherwise label and value follow each other from the left.
struct TRelTotal
{
    QString Rotulo;
    TRelAgregado Agregado = TRelAgregado::Soma;
    QString Campo;
    QString Mascara;
    QString Coluna;
};

struct TRelGrupo
{
    // A new group starts whenever one of these fields changes.
    QStringList CamposQuebra;
    // Label and field pairs of the group header.
    std::vector<std::pair<QString, QString>> Cabecalho;
    // The column captions stand in each group header instead of the page's column header.
    bool TitulosNoCabecalho = false;
    std::vector<TRelTotal> Rodape;
};

class QPainter;
class QRectF;

// A chart with the table of its figures beside it: the chart at the left, the table at the
// right (its caption row bold; columns with their captions, relative widths and alignments, the
// texts as printed).
struct TRelFigura
{
    std::function<void(QPainter& painter, const QRectF& area)> Pinta;
    double AlturaMm = 80;
    std::vector<TRelColuna> Colunas;
    std::vector<QStringList> Linhas;
};

// A block of text of a document-like report (a statement, a declaration),
// across the page: an optional bold caption, label and value lines, and a
// paragraph wrapped over as many lines as it needs. A signature block draws
// the line to sign over its paragraph, centred. A figure comes after the caption.
struct TRelBloco
{
    QString Titulo;
    std::vector<std::pair<QString, QString>> Linhas;
    QString Paragrafo;
    Qt::Alignment Alinhamento = Qt::AlignLeft;
    bool Assinatura = false;
    std::optional<TRelFigura> Figura;
    // Room the block wants below it on its page (the rows it introduces): a block that would
    // end a page without that room starts the next one.
    double ReservaMm = 0;
};

struct TRelDefinicao
{
    QString Titulo;
    QString Subtitulo;
    QPageLayout::Orientation Orientacao = QPageLayout::Portrait;
    std::vector<TRelColuna> Colunas;
    std::optional<TRelGrupo> Grupo;
    // Caption of the summary band; the band is printed when it has a caption or totals.
    QString TituloResumo;
    std::vector<TRelTotal> Resumo;
    // Blocks under the first page header, before the column captions, and
    // after the summary. A report without columns prints no column captions.
    std::vector<TRelBloco> Abertura;
    std::vector<TRelBloco> Fecho;

    // Position of the column showing the field, or -1.
    int IndiceColuna(const QString& campo) const;
};
