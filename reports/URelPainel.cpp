/*
 * Prints the receivables panel: three chart blocks, each a chart drawn at paint time beside a
 * table of its figures, followed by the contracts owing most, which are the rows of the report's
 * own query. AntesAbrir clears the panel and fixes the server date as the query's HOJE parameter.
 * AposAbrir reads the three series for the signed-in user's company at that same date and builds
 * the opening blocks, so the charts, the tables and the rows share one date.
 */
#include "reports/URelPainel.h"

#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "reports/RelPainelGraficos.h"

#include <QChart>

#include <memory>

namespace {

using TFabricaGrafico = std::function<std::unique_ptr<QChart>()>;

// The chart is made when the page is painted: a chart lives in one scene at a time.
std::function<void(QPainter&, const QRectF&)> Pintura(TFabricaGrafico fabrica)
{
    // The factory is moved into the returned function; each paint builds a new chart and drops it
    // once it is drawn.
    return [fabrica = std::move(fabrica)](QPainter& painter, const QRectF& area) {
        std::unique_ptr<QChart> grafico = fabrica();
        PintaGrafico(*grafico, painter, area);
    };
}

TRelColuna Coluna(const char* titulo, double largura, Qt::Alignment alinhamento = Qt::AlignRight)
{
    // The field name is left empty because figure tables are filled with ready text, not from
    // query fields.
    return {QString::fromUtf8(titulo), {}, largura, alinhamento, {}, false};
}

TRelBloco BlocoRecebimentos(const std::vector<TPainelMes>& meses)
{
    TRelFigura figura;
    // The months are copied into the factory, so the chart can still be drawn after this function
    // returns.
    figura.Pinta = Pintura([meses] { return GraficoRecebimentos(meses); });
    figura.AlturaMm = 100;
    figura.Colunas = {Coluna("Mês", 8, Qt::AlignLeft), Coluna("Vencimentos", 12),
                      Coluna("Recebido", 12)};
    double vencidos = 0;
    double recebido = 0;
    double aVencer = 0;
    for (const TPainelMes& mes : meses) {
        QString nome = fuMesAbreviado(mes.Mes);
        // Future months add only to the amount falling due and print no received value; past
        // months add to both past totals. Example: a past month with 1.000,00 due and 800,00
        // received, plus a future one of 500,00, give totals of 1.000,00 and 800,00, then 500,00.
        if (mes.Futuro) {
            aVencer += mes.ValorVencimento;
            nome += QStringLiteral(" (a vencer)");
        } else {
            vencidos += mes.ValorVencimento;
            recebido += mes.ValorRecebido;
        }
        figura.Linhas.push_back({nome, fuTextoDinheiro(mes.ValorVencimento),
                                 mes.Futuro ? QString() : fuTextoDinheiro(mes.ValorRecebido)});
    }
    figura.Linhas.push_back(
        {QStringLiteral("Últimos 12 meses"), fuTextoDinheiro(vencidos), fuTextoDinheiro(recebido)});
    figura.Linhas.push_back(
        {QStringLiteral("Próximos 12 meses"), fuTextoDinheiro(aVencer), QString()});
    TRelBloco bloco;
    bloco.Titulo = QStringLiteral("Recebido e vencimentos por mês");
    bloco.Figura = std::move(figura);
    return bloco;
}

TRelBloco BlocoAtraso(const std::vector<TPainelFaixaAtraso>& faixas)
{
    TRelFigura figura;
    figura.Pinta = Pintura([faixas] { return GraficoAtraso(faixas); });
    figura.AlturaMm = 72;
    figura.Colunas = {Coluna("Atraso", 10, Qt::AlignLeft), Coluna("Parcelas", 7),
                      Coluna("Valor", 12)};
    int parcelas = 0;
    double valor = 0;
    for (const TPainelFaixaAtraso& faixa : faixas) {
        parcelas += faixa.Quantidade;
        valor += faixa.Valor;
        figura.Linhas.push_back(
            {faixa.Rotulo(), fuTextoQuantidade(faixa.Quantidade), fuTextoDinheiro(faixa.Valor)});
    }
    // The total row sums the installment counts and the values of all bands.
    figura.Linhas.push_back(
        {QStringLiteral("Total"), fuTextoQuantidade(parcelas), fuTextoDinheiro(valor)});
    TRelBloco bloco;
    bloco.Titulo = QStringLiteral("Parcelas vencidas em aberto por dias de atraso");
    bloco.Figura = std::move(figura);
    return bloco;
}

TRelBloco BlocoInadimplencia(const std::vector<TPainelInadimplencia>& meses)
{
    TRelFigura figura;
    figura.Pinta = Pintura([meses] { return GraficoInadimplencia(meses); });
    figura.AlturaMm = 72;
    figura.Colunas = {Coluna("Mês", 7, Qt::AlignLeft), Coluna("Vencido", 12),
                      Coluna("Em atraso", 12), Coluna("Inadimplência", 9)};
    // Each month's rate comes from Percentual(), and this table has no total row.
    for (const TPainelInadimplencia& mes : meses)
        figura.Linhas.push_back({fuMesAbreviado(mes.Mes), fuTextoDinheiro(mes.ValorVencido),
                                 fuTextoDinheiro(mes.ValorEmAtraso),
                                 fuTextoPercentual(mes.Percentual())});
    TRelBloco bloco;
    bloco.Titulo = QStringLiteral("Inadimplência por mês: valor em atraso ao fim do mês sobre o "
                                  "valor vencido no mês");
    bloco.Figura = std::move(figura);
    return bloco;
}

} // namespace

TRelPainel::TRelPainel(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelPainel"));
    DefineSQL(SQLMaioresDevedores());
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Painel de Recebíveis");
    d.Orientacao = QPageLayout::Landscape;
    d.Colunas = {
        {QStringLiteral("Contrato"), QStringLiteral("CONTRATO"), 9, Qt::AlignLeft, {}, true},
        {QStringLiteral("Quadra"), QStringLiteral("QUADRA"), 6, Qt::AlignHCenter, {}, false},
        {QStringLiteral("Lote"), QStringLiteral("LOTE"), 6, Qt::AlignHCenter, {}, false},
        {QStringLiteral("Cliente"), QStringLiteral("NOME"), 30, Qt::AlignLeft, {}, false},
        {QStringLiteral("Parcelas em atraso"), QStringLiteral("PARCELAS"), 9, Qt::AlignHCenter,
         QStringLiteral("###,##0"), false},
        {QStringLiteral("Valor em atraso"), QStringLiteral("VALOR_EM_ATRASO"), 11, Qt::AlignRight,
         QStringLiteral("###,##0.00"), false},
        {QStringLiteral("Dias de atraso"), QStringLiteral("DIAS_ATRASO"), 8, Qt::AlignHCenter,
         QStringLiteral("###,##0"), false},
    };
}

void TRelPainel::AntesAbrir()
{
    // Reset so nothing from an earlier preparation lingers; the server date is read once and
    // passed as :HOJE.
    m_painel = {};
    m_painel.Hoje = fuDataServidor();
    Query()->ParamByName(QStringLiteral("HOJE")).SetValue(m_painel.Hoje);
}

void TRelPainel::AposAbrir()
{
    const int empresa = UsuarioLogado.IdEmpresa;
    const QDate hoje = m_painel.Hoje;
    // The series use the same date the query received, so the charts and the rows agree.
    m_painel.Meses = fuRecebimentosEVencimentos(empresa, hoje);
    m_painel.Faixas = fuAtrasoPorFaixa(empresa, hoje);
    m_painel.Inadimplencia = fuInadimplenciaPorMes(empresa, hoje);

    TRelDefinicao& d = Layout();
    d.Subtitulo = QStringLiteral("Posição em ") + hoje.toString(QStringLiteral("dd/MM/yyyy"));
    TRelBloco devedores;
    devedores.Titulo = QStringLiteral("Os dez contratos que mais devem (parcelas vencidas em "
                                      "aberto)");
    // The debtors block has a title and a reserved height but no figure; it comes last, right
    // before the report's rows.
    devedores.ReservaMm = 50;
    d.Abertura = {BlocoRecebimentos(m_painel.Meses), BlocoAtraso(m_painel.Faixas),
                  BlocoInadimplencia(m_painel.Inadimplencia), devedores};
}
