/*
 * Builds the return-events query screen. The constructor makes the data module's QuTitulo the
 * form's query, places the period, contract, block and lot filters on the form's own filter
 * layout, and puts the CPF/CNPJ and name filters in a nested box. It then defines the grid columns
 * and adds a total-paid label under the grid. Before each search, ZfCustomFormAntesPesquisar
 * appends the client and settlement conditions to FormQuery->SQLPesquisa by hand. After a clear,
 * the nested filters and the tri-state checkbox are reset here, and the footer is refreshed each
 * time the query opens or closes.
 */
#include "banking/UConRetornoBancario.h"

#include "banking/UDmConRetornoBancario.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"
#include "data/ZfSQLTexto.h"
#include "forms/ZfFiltro.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QTableView>

TConRetornoBancario::TConRetornoBancario(QWidget* parent) : TZfForm(parent)
{
    setObjectName(QStringLiteral("ConRetornoBancario"));
    setWindowTitle(QStringLiteral("Consulta de Retorno Bancário"));
    TipoFormulario = tfConsulta;
    Dm = new TDmConRetornoBancario(this);
    FormQuery = Dm->QuTitulo;
    CampoEmpresa = QStringLiteral("T.ID_EMPRESA");

    // findChild returns the first QFormLayout under TsFiltros, and every row that is not a nested
    // client filter is added to it.
    QFormLayout* formulario = TsFiltros->findChild<QFormLayout*>();
    // The client filters sit in a box of their own, so that the form does not
    // apply them on the event's columns: the screen applies them once, through
    // the client of the lot.
    auto* clientes = new QWidget(TsFiltros);
    // Zero margins keep the nested client rows aligned with the outer rows instead of indented
    // inside the box.
    auto* layoutClientes = new QFormLayout(clientes);
    layoutClientes->setContentsMargins(0, 0, 0, 0);
    layoutClientes->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The period is a range over T.DATA_BAIXA, and the T. and L. prefixes name the search query's
    // aliases. CPF_CNPJ and NOME are bare because they only ever appear inside the CLIENTE
    // subquery built before the search.
    FcPeriodo = NovoFiltro("FcPeriodo", QStringLiteral("Periodo"), QStringLiteral("T.DATA_BAIXA"),
                           TTipoCampo::Data, TsFiltros);
    FcPeriodo->SetOperador(TOperador::Intervalo);
    AdicionaFiltro(QStringLiteral("Periodo:"), FcPeriodo);
    FcCPF_CNPJ = NovoFiltro("FcCPF_CNPJ", QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"),
                            TTipoCampo::Texto, clientes);
    layoutClientes->addRow(QStringLiteral("CPF/CNPJ:"), FcCPF_CNPJ);
    FcNome = NovoFiltro("FcNome", QStringLiteral("Nome Cliente"), QStringLiteral("NOME"),
                        TTipoCampo::Texto, clientes);
    // Contendo makes the name match anywhere in the client's name rather than as a whole value.
    FcNome->SetOperador(TOperador::Contendo);
    layoutClientes->addRow(QStringLiteral("Nome Cliente:"), FcNome);
    // A row with only a widget spans both columns, so the box's own labels sit under the outer
    // labels.
    formulario->addRow(clientes);
    FcContrato = NovoFiltro("FcContrato", QStringLiteral("Contrato"), QStringLiteral("L.CONTRATO"),
                            TTipoCampo::Texto, TsFiltros);
    AdicionaFiltro(QStringLiteral("Contrato:"), FcContrato);
    FcQuadra = NovoFiltro("FcQuadra", QStringLiteral("Quadra"), QStringLiteral("L.QUADRA"),
                          TTipoCampo::Numerico, TsFiltros);
    AdicionaFiltro(QStringLiteral("Quadra:"), FcQuadra);
    FcLote = NovoFiltro("FcLote", QStringLiteral("Lote"), QStringLiteral("L.LOTE"),
                        TTipoCampo::Numerico, TsFiltros);
    AdicionaFiltro(QStringLiteral("Lote:"), FcLote);
    ckBaixados = new QCheckBox(QStringLiteral("Baixados"), TsFiltros);
    ckBaixados->setObjectName(QStringLiteral("ckBaixados"));
    // The three states map to three searches: checked lists settled events only, unchecked lists
    // the rest (IMPORTADO 0 or NULL), and grayed adds no condition; grayed is the starting and
    // cleared state.
    ckBaixados->setTristate(true);
    ckBaixados->setCheckState(Qt::PartiallyChecked);
    formulario->addRow(QString(), ckBaixados);

    AntesPesquisar = [this](TZfCustomForm&) {
        ZfCustomFormAntesPesquisar();
    };
    AposLimpar = [this](TZfCustomForm&) {
        // These controls are not in the form's own filter rows, so they are cleared here to return
        // to the starting state.
        FcCPF_CNPJ->Clear();
        FcNome->Clear();
        ckBaixados->setCheckState(Qt::PartiallyChecked);
    };

    FormCreate();
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // IMPORTADO is shown as a check box rather than its raw value.
    auto baixado = ColunaGrade(QStringLiteral("IMPORTADO"), QStringLiteral("Baixado"), 7);
    baixado.CheckBox = true;
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 7, direita),
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 7, direita),
        ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 7, direita),
        ColunaGrade(QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 16),
        ColunaGrade(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 10),
        ColunaGrade(QStringLiteral("SACADO"), QStringLiteral("Sacado"), 28),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento"), 14),
        ColunaGrade(QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("Dt. Pagamento"), 14),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Titulo"), 11, direita),
        ColunaGrade(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 11, direita),
        ColunaGrade(QStringLiteral("VALOR_JUROS"), QStringLiteral("Juros"), 9, direita),
        ColunaGrade(QStringLiteral("VALOR_DESCONTO"), QStringLiteral("Desconto"), 9, direita),
        ColunaGrade(QStringLiteral("VALOR_TARIFA"), QStringLiteral("Tarifa"), 8, direita),
        ColunaGrade(QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("Valor Líquido"), 11, direita),
        ColunaGrade(QStringLiteral("MEU_NUMERO"), QStringLiteral("Meu Nùmero"), 14),
        ColunaGrade(QStringLiteral("NOSSO_NUMERO_BANCO"), QStringLiteral("Nosso Número"), 18),
        baixado,
        ColunaGrade(QStringLiteral("ARQUIVO_RETORNO"), QStringLiteral("Nome do Arquivo"), 18),
    });

    lbTotalPago = new QLabel(this);
    lbTotalPago->setObjectName(QStringLiteral("lbTotalPago"));
    lbTotalPago->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label goes right below the grid only when the grid's parent uses a box layout; otherwise
    // it is never placed in a layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(GridZfForm->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(GridZfForm) + 1, lbTotalPago);
    // Refreshing on both open and close keeps the footer from showing the sum of an earlier
    // search.
    connect(FormQuery, &TZfQuery::AfterOpen, this, [this] { AtualizaRodape(); });
    connect(FormQuery, &TZfQuery::AfterClose, this, [this] { AtualizaRodape(); });
    // Sets the footer text once before any search has run.
    AtualizaRodape();
}

// Creates and configures a filter owned by dono but does not lay it out; each caller adds it to a
// layout itself.
TZfFiltro* TConRetornoBancario::NovoFiltro(const char* nome, const QString& rotulo,
                                           const QString& campo, TTipoCampo tipo, QWidget* dono)
{
    auto* filtro = new TZfFiltro(dono);
    filtro->setObjectName(QString::fromLatin1(nome));
    filtro->SetCampo(campo);
    filtro->SetCampoRotulo(rotulo);
    filtro->SetTipoCampo(tipo);
    return filtro;
}

void TConRetornoBancario::ZfCustomFormAntesPesquisar()
{
    QStringList condicoes;
    // Each filled client filter becomes its own subquery on the lot's client, for example
    // "L.ID_CLIENTE IN (SELECT ID FROM CLIENTE WHERE <filter SQL>)". A filter whose SQL is empty
    // or only spaces adds nothing.
    for (TZfFiltro* cliente : {FcCPF_CNPJ, FcNome})
        if (const QString c = cliente->GetSQL().trimmed(); !c.isEmpty())
            condicoes << QStringLiteral("L.ID_CLIENTE IN (SELECT ID FROM CLIENTE WHERE ") + c +
                             QLatin1Char(')');
    // A grayed check box falls through both branches and adds no condition.
    if (ckBaixados->checkState() == Qt::Checked)
        condicoes << QStringLiteral("T.IMPORTADO = 1");
    else if (ckBaixados->checkState() == Qt::Unchecked)
        condicoes << QStringLiteral("(T.IMPORTADO = 0 OR T.IMPORTADO IS NULL)");
    // Each condition is appended to the current search text with AND, in the order built above.
    for (const QString& c : condicoes)
        FormQuery->SQLPesquisa =
            AdicionaCondicaoSQL(FormQuery->SQLPesquisa, c, false, QStringLiteral("AND"));
}

QString TConRetornoBancario::TextoRodape() const
{
    // The pattern keeps two decimals and groups thousands, and the sum itself comes from the data
    // module.
    return ZfFormato::FormataNumero(Dm->TotalPago(), QStringLiteral("###,##0.00"));
}

void TConRetornoBancario::AtualizaRodape()
{
    lbTotalPago->setText(QStringLiteral("Valor Pago: ") + TextoRodape());
}
