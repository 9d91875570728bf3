/*
 * Lists the boletos ready for a bank remittance file, with their total and the pending bank
 * instructions, and generates the file. The form is a query-kind TZfForm over Dm->QuBoleto.
 * MontaRodape adds the read-only output directory above the grid and the total below it.
 * MontaInstrucoes adds the instructions grid and the counts. Signals of FormQuery keep the total,
 * the counts and the instructions in step with every open, close and change. AcGerarRemessaExecute
 * writes the file through the data module behind a progress screen, then reopens the list and
 * reports any boletos left out.
 */
#include "banking/UFrmRemessaBancaria.h"

#include "banking/UDmBoleto.h"
#include "banking/UDmRemessaBancaria.h"
#include "banking/ZfProgressoTela.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfFormato.h"
#include "data/ZfQueryModel.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TFrmRemessaBancaria::TFrmRemessaBancaria(QWidget* parent) : TZfForm(parent)
{
    setObjectName(QStringLiteral("FrmRemessaBancaria"));
    setWindowTitle(QStringLiteral("Remessa Bancária"));
    Dm = new TDmRemessaBancaria(this);
    FormQuery = Dm->QuBoleto;
    TipoFormulario = tfConsulta;

    FormCreate();
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // Captions and widths in characters for the main grid over FormQuery.
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 6, direita),
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 6, direita),
        ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 6, direita),
        ColunaGrade(QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 16),
        ColunaGrade(QStringLiteral("NOME_SACADO"), QStringLiteral("Sacado"), 36),
        ColunaGrade(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Dt. Emissão"), 12),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento"), 14),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Titulo"), 12, direita),
        ColunaGrade(QStringLiteral("MEU_NUMERO_BANCO"), QStringLiteral("Meu Número"), 12),
        ColunaGrade(QStringLiteral("NOSSO_NUMERO_BANCO"), QStringLiteral("Nosso Número"), 16),
    });

    AcGerarRemessa = new QAction(style()->standardIcon(QStyle::SP_ArrowUp),
                                 QStringLiteral("Gerar Remessa"), this);
    AcGerarRemessa->setObjectName(QStringLiteral("AcGerarRemessa"));
    sToolBar1->addSeparator();
    sToolBar1->addAction(AcGerarRemessa);
    // Runs through ExecutaAcao, like the actions of the other screens.
    connect(AcGerarRemessa, &QAction::triggered, this,
            [this] { ExecutaAcao([this] { AcGerarRemessaExecute(); }); });
    // MontaRodape runs before MontaInstrucoes, so lbContagens is still null when MontaRodape first
    // calls AtualizaRodape.
    MontaRodape();
    MontaInstrucoes();

    // The directory comes from the reloaded bank configuration; with no configuration row it stays
    // blank.
    Dm->DmBoleto->ReabreConfiguracao();
    if (!Dm->QuBancoConfiguracao->IsEmpty())
        edDiretorio->setText(
            Dm->QuBancoConfiguracao->FieldByName(QStringLiteral("CAMINHO_REMESSA")).AsString());
    // Called after every FormQuery signal is connected, so any opening here already updates the
    // instructions, the total and the counts.
    PesquisarAoAbrir();
    resize(1150, 560);
}

void TFrmRemessaBancaria::MontaRodape()
{
    // TsDados is expected to have a vertical layout; both new rows are inserted relative to where
    // GridZfForm sits in it.
    auto* dados = qobject_cast<QVBoxLayout*>(TsDados->layout());
    auto* diretorio = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Diretório Geração da  Remessa:"), TsDados);
    edDiretorio = new QLineEdit(TsDados);
    edDiretorio->setObjectName(QStringLiteral("edDiretorio"));
    edDiretorio->setReadOnly(true);
    // Read-only and reachable only by clicking, so Tab skips it.
    edDiretorio->setFocusPolicy(Qt::ClickFocus);
    rotulo->setBuddy(edDiretorio);
    diretorio->addWidget(rotulo);
    diretorio->addWidget(edDiretorio, 1);
    // Inserted at the grid's own index, so the directory row lands just above the grid.
    dados->insertLayout(dados->indexOf(GridZfForm), diretorio);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(QStringLiteral("Total Valor Titulo:"), TsDados));
    lbTotalValorTitulo = new QLabel(TsDados);
    lbTotalValorTitulo->setObjectName(QStringLiteral("lbTotalValorTitulo"));
    lbTotalValorTitulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbTotalValorTitulo->setMinimumWidth(120);
    QFont negrito = lbTotalValorTitulo->font();
    negrito.setBold(true);
    lbTotalValorTitulo->setFont(negrito);
    rodape->addWidget(lbTotalValorTitulo);
    // The grid's index plus one places the total just below the grid.
    dados->insertLayout(dados->indexOf(GridZfForm) + 1, rodape);

    // The total is recomputed on open, close, any data change and row removal, so it tracks the
    // rows listed.
    for (auto sinal : {&TZfQuery::AfterOpen, &TZfQuery::AfterClose, &TZfQuery::DataSetChanged})
        connect(FormQuery, sinal, this, &TFrmRemessaBancaria::AtualizaRodape);
    connect(FormQuery, &TZfQuery::RowRemoved, this, &TFrmRemessaBancaria::AtualizaRodape);
    AtualizaRodape();
}

void TFrmRemessaBancaria::MontaInstrucoes()
{
    auto* dados = qobject_cast<QVBoxLayout*>(TsDados->layout());
    auto* grupo = new QGroupBox(QStringLiteral("Instruções ao Banco"), TsDados);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    GridInstrucoes = new QTableView(grupo);
    GridInstrucoes->setObjectName(QStringLiteral("GridInstrucoes"));
    auto* modelo = new TZfQueryModel(Dm->QuInstrucao, GridInstrucoes);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    modelo->DefineColunas({
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 6, direita),
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 6, direita),
        ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 6, direita),
        ColunaGrade(QStringLiteral("NOSSO_NUMERO_BANCO"), QStringLiteral("Nosso Número"), 16),
        ColunaGrade(QStringLiteral("NOME_SACADO"), QStringLiteral("Sacado"), 30),
        ColunaGrade(QStringLiteral("INSTRUCAO"), QStringLiteral("Instrução"), 22),
        ColunaGrade(QStringLiteral("NOVO_VENCIMENTO"), QStringLiteral("Novo Vencimento"), 14),
        ColunaGrade(QStringLiteral("NOVO_VALOR"), QStringLiteral("Novo Valor"), 12, direita),
    });
    GridInstrucoes->setModel(modelo);
    GridInstrucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridInstrucoes->horizontalHeader()->setStretchLastSection(true);
    GridInstrucoes->verticalHeader()->hide();
    GridInstrucoes->setMaximumHeight(170);
    layoutGrupo->addWidget(GridInstrucoes);
    dados->addWidget(grupo);

    lbContagens = new QLabel(TsDados);
    lbContagens->setObjectName(QStringLiteral("lbContagens"));
    dados->addWidget(lbContagens);
    // The instructions follow every search of the registrations.
    connect(FormQuery, &TZfQuery::AfterOpen, this, [this] {
        // Connected after the footer's AfterOpen handler, and Qt calls slots in the order they
        // were connected. This handler therefore runs second, and its AtualizaRodape sees the
        // instructions already reopened.
        Dm->QuInstrucao->Close();
        // The instructions are filtered by the signed-in user's company.
        Dm->QuInstrucao->ParamByName(QStringLiteral("ID_EMPRESA"))
            .SetValue(UsuarioLogado.IdEmpresa);
        AbreQuery(*Dm->QuInstrucao, QStringLiteral("BOLETO_INSTRUCAO"));
        AtualizaRodape();
    });
    AtualizaRodape();
}

QString TFrmRemessaBancaria::TotalValorTitulo() const
{
    // Sums VALOR_TITULO over every row as a double, and a closed query gives 0. For example,
    // 100.50 and 49.50 give 150.00, shown with thousands grouping and two decimals.
    double total = 0;
    if (FormQuery->Active()) {
        const TZfField& valor = FormQuery->FieldByName(QStringLiteral("VALOR_TITULO"));
        for (int linha = 0; linha < FormQuery->RecordCount(); ++linha)
            total += valor.ValorNaLinha(linha).toDouble();
    }
    return ZfFormato::FormataNumero(total, QStringLiteral("###,##0.00"));
}

void TFrmRemessaBancaria::AtualizaRodape()
{
    lbTotalValorTitulo->setText(TotalValorTitulo());
    // Null during MontaRodape's first call, before MontaInstrucoes creates the label.
    if (!lbContagens)
        return;
    // A closed query counts as zero rows.
    const auto conta = [](const TZfQuery& q) {
        return q.Active() ? q.RecordCount() : 0;
    };
    lbContagens->setText(QStringLiteral("Registros: %1    Instruções: %2")
                             .arg(conta(*FormQuery))
                             .arg(conta(*Dm->QuInstrucao)));
}

void TFrmRemessaBancaria::AcGerarRemessaExecute()
{
    TRemessaGerada gerada;
    {
        // The braces end the progress screen's life before the list is reopened and the notice
        // appears.
        TProgressoTela progresso(this);
        gerada = Dm->GerarArquivoRemessa(*FormQuery, &progresso);
    }
    // The sent boletos leave the list at once: a second press never sends them again. Those
    // left out stay, and the notice says why and how to send them.
    AbreQuery(*FormQuery, QStringLiteral("BOLETO"));
    // Refreshed after the reopening so the status bar matches the new rows.
    RefreshStatusBar();
    // When this text is empty only the success line is shown; otherwise the reasons follow after a
    // blank line.
    const QString foraDaRemessa = gerada.AvisoForaDaRemessa();
    MostraAviso(foraDaRemessa.isEmpty()
                    ? QStringLiteral("Arquivo gerado com sucesso!")
                    : QStringLiteral("Arquivo gerado com sucesso!\n\n") + foraDaRemessa);
}
