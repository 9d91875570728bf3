/*
 * Builds the read-only installment search screen. The constructor creates the data module and
 * opens the situation list that the situation filter offers. It then makes QuTitulos the form
 * query, builds the filters and the grid, and adds a footer below the grid with the totals of the
 * two value columns. AtualizaRodape refreshes that footer on every open, close and data change of
 * the result, and runs once more at construction so the footer has values before any search.
 */
#include "sales/UConTitulos.h"

#include "data/DMPrincipal.h"
#include "data/ZfFormato.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFiltroUtils.h"
#include "forms/ZfRodapeGrade.h"
#include "sales/UDmConTitulos.h"

#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A date filter takes a range of values typed as dates, at most ten characters each.
void FiltroDeDatas(TZfFiltro* filtro)
{
    filtro->SetTipoCampo(TTipoCampo::Data);
    filtro->SetOperador(TOperador::Intervalo);
    filtro->SetMaxLength(10);
}

QString Total(double soma)
{
    return ZfFormato::FormataNumero(std::round(soma * 10000.0) / 10000.0,
                                    QStringLiteral("###,###,##0.00"));
}

} // namespace

TConTitulos::TConTitulos(QWidget* parent) : TZfForm(parent)
{
    setObjectName(QStringLiteral("ConTitulos"));
    setWindowTitle(QStringLiteral("Consulta de Títulos"));
    Dm = new TDmConTitulos(this);
    // Opened before MontaFiltros, because the situation filter takes its choices from this query's
    // rows.
    AbreQuery(*Dm->QuTituloSituacao);
    FormQuery = Dm->QuTitulos;
    TipoFormulario = tfConsulta;
    // Only the company's own installments are listed.
    CampoEmpresa = QStringLiteral("T.ID_EMPRESA");
    MontaFiltros();
    FormCreate();

    const Qt::Alignment centro = Qt::AlignCenter;
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 5, centro),
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 5, centro),
        ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 3, centro),
        ColunaGrade(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 8),
        ColunaGrade(QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 12),
        ColunaGrade(QStringLiteral("NOME"), QStringLiteral("Nome do Cliente"), 45),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento"), 12),
        ColunaGrade(QStringLiteral("DATA_BAIXA"), QStringLiteral("Dt. Baixa"), 12),
        ColunaGrade(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 20),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Titulo"), 10, direita),
        ColunaGrade(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 10, direita),
    });

    // The footer is tied to the grid and placed right below it. That placement only happens when
    // the data tab's layout is a vertical box; otherwise the footer is not inserted into any
    // layout.
    RodapeTitulos = new TZfRodapeGrade(GridZfForm, TsDados);
    if (auto* dados = qobject_cast<QVBoxLayout*>(TsDados->layout()))
        dados->insertWidget(dados->indexOf(GridZfForm) + 1, RodapeTitulos);
    TZfQuery* titulos = Dm->QuTitulos;
    // The totals are recomputed on each open, close and data change of the result, so they follow
    // the rows listed.
    for (auto sinal : {&TZfQuery::AfterOpen, &TZfQuery::AfterClose, &TZfQuery::DataSetChanged})
        connect(titulos, sinal, this, &TConTitulos::AtualizaRodape);
    AtualizaRodape();
    resize(1100, 600);
}

// Each filter names the column of QuTitulos's statement that it restricts, qualified by its
// table's alias there (T installment, L lot, C client). The captions are added to the filter area
// in the order of these calls.
void TConTitulos::MontaFiltros()
{
    FcDataBaixa = NovoFiltro(TsFiltros, "FcDataBaixa", QStringLiteral("T.DATA_BAIXA"),
                             QStringLiteral("Data Pagamento"));
    FiltroDeDatas(FcDataBaixa);
    AdicionaFiltro(QStringLiteral("Data Pagamento:"), FcDataBaixa);
    FcContrato = NovoFiltro(TsFiltros, "FcContrato", QStringLiteral("L.CONTRATO"),
                            QStringLiteral("Contrato"));
    FcContrato->SetMaxLength(10);
    AdicionaFiltro(QStringLiteral("Contrato:"), FcContrato);
    FcQuadra =
        NovoFiltro(TsFiltros, "FcQuadra", QStringLiteral("L.QUADRA"), QStringLiteral("Quadra"));
    FcQuadra->SetTipoCampo(TTipoCampo::Numerico);
    AdicionaFiltro(QStringLiteral("Quadra:"), FcQuadra);
    FcLote = NovoFiltro(TsFiltros, "FcLote", QStringLiteral("L.LOTE"), QStringLiteral("Lote"));
    FcLote->SetTipoCampo(TTipoCampo::Numerico);
    AdicionaFiltro(QStringLiteral("Lote:"), FcLote);
    FcDataVencimento =
        NovoFiltro(TsFiltros, "FcDataVencimento", QStringLiteral("T.DATA_VENCIMENTO"),
                   QStringLiteral("Data Vencimento"));
    FiltroDeDatas(FcDataVencimento);
    AdicionaFiltro(QStringLiteral("Data Vencimento:"), FcDataVencimento);
    FcCPF_CNPJ = NovoFiltro(TsFiltros, "FcCPF_CNPJ", QStringLiteral("C.CPF_CNPJ"),
                            QStringLiteral("CPF/CNPJ"));
    FcCPF_CNPJ->SetMaxLength(20);
    AdicionaFiltro(QStringLiteral("CPF/CNPJ:"), FcCPF_CNPJ);
    FcNome =
        NovoFiltro(TsFiltros, "FcNome", QStringLiteral("C.NOME"), QStringLiteral("Nome Cliente"));
    // The client name matches when the typed text appears anywhere in it.
    FcNome->SetOperador(TOperador::Contendo);
    FcNome->SetMaxLength(60);
    AdicionaFiltro(QStringLiteral("Nome Cliente:"), FcNome);
    FcSituacao = NovoFiltro(TsFiltros, "FcSituacao", QStringLiteral("T.ID_TITULO_SITUACAO"),
                            QStringLiteral("Situação"));
    FcSituacao->SetTipoCampo(TTipoCampo::Numerico);
    FcSituacao->SetOperador(TOperador::Entre);
    // Choices come from QuTituloSituacao, and the value applied is its CODIGO column, the
    // situation's ID.
    FcSituacao->SetListSource(Dm->QuTituloSituacao, QStringLiteral("CODIGO"));
    AdicionaFiltro(QStringLiteral("Situação:"), FcSituacao);
}

void TConTitulos::AtualizaRodape()
{
    const TZfQuery& titulos = *Dm->QuTitulos;
    double valor = 0;
    double pago = 0;
    // Read row by row: the grid's current row does not move.
    if (titulos.Active()) {
        const TZfField& campoValor = titulos.FieldByName(QStringLiteral("VALOR_TITULO"));
        const TZfField& campoPago = titulos.FieldByName(QStringLiteral("VALOR_PAGO"));
        for (int linha = 0; linha < titulos.RecordCount(); ++linha) {
            valor += campoValor.ValorNaLinha(linha).toDouble();
            pago += campoPago.ValorNaLinha(linha).toDouble();
        }
    }
    // The footer cell is found by the grid model's column for the field rather than by a fixed
    // position.
    RodapeTitulos->DefineTexto(ModeloGrade()->ColunaDoCampo(QStringLiteral("VALOR_TITULO")),
                               Total(valor));
    RodapeTitulos->DefineTexto(ModeloGrade()->ColunaDoCampo(QStringLiteral("VALOR_PAGO")),
                               Total(pago));
}
