#include "banking/UFrmRemessaBancaria.h"

#include "banking/UDmBoleto.h"
#include "banking/UDmRemessaBancaria.h"
#include "banking/ZfProgressoTela.h"
#include "data/DMPrincipal.h"
#include "data/ZfFormato.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"

#include <QAction>
#include <QHBoxLayout>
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
    connect(AcGerarRemessa, &QAction::triggered, this,
            [this] { ExecutaAcao([this] { AcGerarRemessaExecute(); }); });
    MontaRodape();

    Dm->DmBoleto->ReabreConfiguracao();
    if (!Dm->QuBancoConfiguracao->IsEmpty())
        edDiretorio->setText(
            Dm->QuBancoConfiguracao->FieldByName(QStringLiteral("CAMINHO_REMESSA")).AsString());
    PesquisarAoAbrir();
    resize(1150, 560);
}

void TFrmRemessaBancaria::MontaRodape()
{
    auto* dados = qobject_cast<QVBoxLayout*>(TsDados->layout());
    auto* diretorio = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Diretório Geração da  Remessa:"), TsDados);
    edDiretorio = new QLineEdit(TsDados);
    edDiretorio->setObjectName(QStringLiteral("edDiretorio"));
    edDiretorio->setReadOnly(true);
    edDiretorio->setFocusPolicy(Qt::ClickFocus);
    rotulo->setBuddy(edDiretorio);
    diretorio->addWidget(rotulo);
    diretorio->addWidget(edDiretorio, 1);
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
    dados->insertLayout(dados->indexOf(GridZfForm) + 1, rodape);

    for (auto sinal : {&TZfQuery::AfterOpen, &TZfQuery::AfterClose, &TZfQuery::DataSetChanged})
        connect(FormQuery, sinal, this, &TFrmRemessaBancaria::AtualizaRodape);
    connect(FormQuery, &TZfQuery::RowRemoved, this, &TFrmRemessaBancaria::AtualizaRodape);
    AtualizaRodape();
}

QString TFrmRemessaBancaria::TotalValorTitulo() const
{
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
}

void TFrmRemessaBancaria::AcGerarRemessaExecute()
{
    {
        TProgressoTela progresso(this);
        Dm->GerarArquivoRemessa(*FormQuery, &progresso);
    }
    // The sent boletos leave the list at once: a second press never sends them again. Those
    // the layout left out stay in it.
    AbreQuery(*FormQuery, QStringLiteral("BOLETO"));
    RefreshStatusBar();
    if (Dm->BoletosForaDaRemessa.isEmpty())
        MostraAviso(QStringLiteral("Arquivo gerado com sucesso!"));
    else
        MostraAviso(QStringLiteral("Arquivo gerado com sucesso, mas estes boletos ficaram fora "
                                   "da remessa e continuam na lista:\n\n") +
                    Dm->BoletosForaDaRemessa.join(QStringLiteral("\n\n")));
}
