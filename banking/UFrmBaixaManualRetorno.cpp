/*
 * Query form where the clerk finds return events and types block, lot and installment straight
 * into the grid, or picks them with LocalizarParcela. Baixar then settles them. The data module
 * owns the query and does the work; the form builds the grid, asks the confirmations and shows the
 * outcome. The configuration is checked before any action or column exists.
 */
#include "banking/UFrmBaixaManualRetorno.h"

#include "banking/UDmBaixaManualRetorno.h"
#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"

#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>

TFrmBaixaManualRetorno::TFrmBaixaManualRetorno(const QString& condicao, const QString& acao,
                                               const QString& sucesso, QWidget* parent)
    : TZfForm(parent), m_sucesso(sucesso)
{
    TipoFormulario = tfConsulta;
    // The condition goes to the data module unchanged; the derived form passes an empty one.
    Dm = new TDmBaixaManualRetorno(condicao, this);
    FormQuery = Dm->QuTitulo;
    CampoEmpresa = QStringLiteral("T.ID_EMPRESA");
    // A configuration failure here throws out of the constructor, before actions and grid are set
    // up.
    Dm->VerificaConfiguracao();

    acBaixar = new QAction(acao, this);
    acBaixar->setObjectName(QStringLiteral("acBaixar"));
    sToolBar1->addAction(acBaixar);
    connect(acBaixar, &QAction::triggered, this, [this] { ExecutaAcao([this] { Baixar(); }); });
    acLocalizarParcela = new QAction(QStringLiteral("Localizar Parcela"), this);
    acLocalizarParcela->setObjectName(QStringLiteral("acLocalizarParcela"));
    sToolBar1->addAction(acLocalizarParcela);
    connect(acLocalizarParcela, &QAction::triggered, this,
            [this] { ExecutaAcao([this] { LocalizarParcela(); }); });

    FormCreate();
    // Only the last three columns (block, lot and installment) are made editable, each on a copy
    // of the column description.
    const auto editavel = [](TZfColunaGrade coluna) {
        coluna.SomenteLeitura = false;
        return coluna;
    };
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 16),
        ColunaGrade(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 10),
        ColunaGrade(QStringLiteral("SACADO"), QStringLiteral("Sacado"), 30),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento"), 14),
        ColunaGrade(QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("Dt. Pagamento"), 14),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Vl. Titulo"), 11, direita),
        ColunaGrade(QStringLiteral("VALOR_PAGO"), QStringLiteral("Vl. Pago"), 11, direita),
        ColunaGrade(QStringLiteral("MEU_NUMERO"), QStringLiteral("Meu Número"), 14),
        ColunaGrade(QStringLiteral("NOSSO_NUMERO_BANCO"), QStringLiteral("Nosso Numero"), 18),
        editavel(ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 7, direita)),
        editavel(ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 7, direita)),
        editavel(ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 7, direita)),
    });
    // The grid is where the clerk types: no edit dialog behind a double click.
    disconnect(GridZfForm, &QTableView::doubleClicked, this, nullptr);
    // Typing any key starts editing, so the clerk can fill a cell without a double click first.
    GridZfForm->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // Cell selection keeps a current index per cell, which the Enter handling moves.
    GridZfForm->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridZfForm->installEventFilter(this);
}

bool TFrmBaixaManualRetorno::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter moves to the next cell and wraps to the first column of the next row. With 12 columns,
    // row 2 column 11 goes to row 3 column 0. On the last cell of the last row nothing moves.
    // Enter is consumed even then.
    if (objeto == GridZfForm && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const QModelIndex atual = GridZfForm->currentIndex();
            const QAbstractItemModel* modelo = GridZfForm->model();
            if (atual.isValid()) {
                const bool ultimaColuna = atual.column() + 1 >= modelo->columnCount();
                const int linha = ultimaColuna ? atual.row() + 1 : atual.row();
                const int coluna = ultimaColuna ? 0 : atual.column() + 1;
                if (linha < modelo->rowCount())
                    GridZfForm->setCurrentIndex(modelo->index(linha, coluna));
            }
            return true;
        }
    }
    return TZfForm::eventFilter(objeto, evento);
}

void TFrmBaixaManualRetorno::Baixar()
{
    // Each question counts as confirmed only on Yes; No is the default button.
    const int baixadas = Dm->Baixar([this](const QString& pergunta) {
        return CaixaMensagem(this, pergunta, QStringLiteral("Atenção!"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
    });
    // The success text shows only when at least one installment was settled.
    CaixaMensagem(this, baixadas > 0 ? m_sucesso : QStringLiteral("Nenhuma parcela foi baixada."),
                  QStringLiteral("glebrano"), QMessageBox::Information);
}

void TFrmBaixaManualRetorno::LocalizarParcela()
{
    // A lot and installment can be picked only for a line of an opened, non-empty search.
    if (!FormQuery->Active() || FormQuery->IsEmpty())
        throw EZfErro(QStringLiteral("Pesquise os pagamentos e escolha a linha do pagamento."));
    Dm->AbreLotes();
    TZfLocalizaRegistro lotes(this);
    lotes.setWindowTitle(QStringLiteral("Localizar Lote"));
    if (lotes.fuResultadoPesquisa(*Dm->QuLkLote, QStringLiteral("CONTRATO"), QStringLiteral("ID"))
            .isEmpty())
        return;
    // The installments are opened only after a lot was chosen. Cancelling either search returns
    // without touching the chosen line.
    Dm->AbreParcelasDoLote();
    TZfLocalizaRegistro parcelas(this);
    parcelas.setWindowTitle(QStringLiteral("Localizar Parcela"));
    if (parcelas
            .fuResultadoPesquisa(*Dm->QuLkParcela, QStringLiteral("PARCELA"), QStringLiteral("ID"))
            .isEmpty())
        return;
    Dm->UsaParcelaEscolhida();
}
