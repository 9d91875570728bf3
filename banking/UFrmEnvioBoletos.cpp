/*
 * Lists the company's open boletos with the outcome of their latest e-mail, and lets the clerk
 * queue and send them. Pesquisa binds the filter widgets to QuBoletos and reopens it.
 * BoletosEscolhidos turns the grid selection into boleto ids, taking every row when nothing is
 * selected. btEnviarClick hands those ids to PedeEnvioEmail and opens the background progress
 * window; when that run ends it searches again, so the grid shows the new states. Every button
 * runs its work through ExecutaAcao, and so does the first search made in the constructor.
 */
#include "banking/UFrmEnvioBoletos.h"

#include "banking/UFrmProgressoEmail.h"
#include "banking/ZfFilaEmail.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "data/ZfQueryModel.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfRegistroTelas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

TFrmEnvioBoletos::TFrmEnvioBoletos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmEnvioBoletos"));
    setWindowTitle(QStringLiteral("Envio de Boletos"));
    QuBoletos = new TZfQuery(this);
    QuBoletos->setObjectName(QStringLiteral("QuBoletos"));
    // The e-mail is the client's when it is not blank, otherwise the one on the boleto. Only the
    // BOLETO_EMAIL row with the highest ID for each boleto is joined, so the state columns
    // describe the last attempt. The end date is inclusive, because DATA_EMISSAO must be below
    // :ATE plus one day. :SITUACAO 'T' keeps everything, and 'N' keeps boletos never e-mailed or
    // whose last state is not 'S'. Any other letter must equal the last state, and an empty
    // :CONTRATO turns the contract filter off.
    QuBoletos->SetSQL(QStringLiteral(
        "SELECT B.ID_BOLETO, L.CONTRATO, L.QUADRA, L.LOTE, T.PARCELA, B.NOME_SACADO,\n"
        "       COALESCE(NULLIF(TRIM(C.EMAIL), ''), B.EMAIL) AS EMAIL,\n"
        "       B.DATA_EMISSAO, B.DATA_VENCIMENTO, B.VALOR_TITULO,\n"
        "       CASE E.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'E' THEN 'Enviando'\n"
        "                       WHEN 'S' THEN 'Enviado' WHEN 'F' THEN 'Falhou'\n"
        "                       ELSE 'Não enviado' END AS SITUACAO_EMAIL,\n"
        "       E.TENTATIVAS, E.DATA_ENVIO, E.PROXIMA_TENTATIVA,\n"
        "       COALESCE(E.ULTIMO_ERRO, E.RESPOSTA_SERVIDOR) AS RESPOSTA\n"
        "  FROM BOLETO B\n"
        "    JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
        "    JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
        "    JOIN LOTE L ON L.ID = T.ID_LOTE\n"
        "    LEFT JOIN CLIENTE C ON C.ID = B.ID_CLIENTE AND C.ID_EMPRESA = B.ID_EMPRESA\n"
        "    LEFT JOIN BOLETO_EMAIL E ON E.ID = (SELECT MAX(U.ID) FROM BOLETO_EMAIL U\n"
        "                                        WHERE U.ID_BOLETO = B.ID_BOLETO)\n"
        "WHERE B.ID_EMPRESA =:ID_EMPRESA AND B.ID_BOLETO_SITUACAO = 1 AND\n"
        "      B.DATA_EMISSAO >= :DE AND B.DATA_EMISSAO < :ATE + INTERVAL 1 DAY AND\n"
        "      (:SITUACAO = 'T' OR\n"
        "       (:SITUACAO = 'N' AND (E.SITUACAO IS NULL OR E.SITUACAO <> 'S')) OR\n"
        "       E.SITUACAO = :SITUACAO) AND\n"
        "      (:CONTRATO = '' OR L.CONTRATO = :CONTRATO)\n"
        "ORDER BY B.DATA_EMISSAO DESC, L.CONTRATO, T.PARCELA"));
    QuBoletos->Loaded();
    // Shows the amount with thousands grouping and two decimals.
    QuBoletos->DefineCampo(QStringLiteral("VALOR_TITULO"))
        .SetDisplayFormat(QStringLiteral("###,##0.00"));

    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    cbSituacao = new QComboBox(this);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    // The item data are one-letter strings bound directly to :SITUACAO. 'N' and 'T' are handled
    // inside the query, and the other letters are compared with the last e-mail's SITUACAO.
    cbSituacao->addItem(QStringLiteral("Não enviados"), QString(QLatin1Char(NaoEnviados)));
    cbSituacao->addItem(QStringLiteral("Com falha"), QString(QLatin1Char(SituacaoEmail::Falhou)));
    cbSituacao->addItem(QStringLiteral("Pendentes"), QString(QLatin1Char(SituacaoEmail::Pendente)));
    cbSituacao->addItem(QStringLiteral("Enviados"), QString(QLatin1Char(SituacaoEmail::Enviado)));
    cbSituacao->addItem(QStringLiteral("Todos"), QString(QLatin1Char(Todos)));
    filtros->addWidget(new QLabel(QStringLiteral("Situação do e-mail:"), this));
    filtros->addWidget(cbSituacao);
    const QDate hoje = fuDataServidor();
    // The period starts on the first day of the previous month. On the 15th, addDays(-14) reaches
    // the 1st, and addMonths(-1) then moves back one month. The end date defaults to the server's
    // today.
    edEmissaoDe = new QDateEdit(hoje.addDays(1 - hoje.day()).addMonths(-1), this);
    edEmissaoDe->setObjectName(QStringLiteral("edEmissaoDe"));
    edEmissaoDe->setCalendarPopup(true);
    edEmissaoAte = new QDateEdit(hoje, this);
    edEmissaoAte->setObjectName(QStringLiteral("edEmissaoAte"));
    edEmissaoAte->setCalendarPopup(true);
    filtros->addWidget(new QLabel(QStringLiteral("Emissão de:"), this));
    filtros->addWidget(edEmissaoDe);
    filtros->addWidget(new QLabel(QStringLiteral("até:"), this));
    filtros->addWidget(edEmissaoAte);
    edContrato = new QLineEdit(this);
    edContrato->setObjectName(QStringLiteral("edContrato"));
    edContrato->setMaximumWidth(120);
    filtros->addWidget(new QLabel(QStringLiteral("Contrato:"), this));
    filtros->addWidget(edContrato);
    btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    filtros->addWidget(btPesquisar);
    filtros->addStretch(1);
    layout->addLayout(filtros);

    GridBoletos = new QTableView(this);
    GridBoletos->setObjectName(QStringLiteral("GridBoletos"));
    // The model reads its rows from QuBoletos; DefineColunas picks which fields appear, with their
    // captions and widths in characters.
    m_modelo = new TZfQueryModel(QuBoletos, GridBoletos);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    m_modelo->DefineColunas({
        ColunaGrade(QStringLiteral("CONTRATO"), QStringLiteral("Contrato"), 10),
        ColunaGrade(QStringLiteral("QUADRA"), QStringLiteral("Quadra"), 6, direita),
        ColunaGrade(QStringLiteral("LOTE"), QStringLiteral("Lote"), 6, direita),
        ColunaGrade(QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 6, direita),
        ColunaGrade(QStringLiteral("NOME_SACADO"), QStringLiteral("Comprador"), 26),
        ColunaGrade(QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 26),
        ColunaGrade(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 11),
        ColunaGrade(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor"), 11, direita),
        ColunaGrade(QStringLiteral("SITUACAO_EMAIL"), QStringLiteral("Situação"), 11),
        ColunaGrade(QStringLiteral("TENTATIVAS"), QStringLiteral("Tentativas"), 8, direita),
        ColunaGrade(QStringLiteral("DATA_ENVIO"), QStringLiteral("Enviado em"), 16),
        ColunaGrade(QStringLiteral("PROXIMA_TENTATIVA"), QStringLiteral("Próxima tentativa"), 16),
        ColunaGrade(QStringLiteral("RESPOSTA"), QStringLiteral("Resposta do servidor"), 50),
    });
    GridBoletos->setModel(m_modelo);
    GridBoletos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // ExtendedSelection lets the clerk pick several rows with Shift or Ctrl; BoletosEscolhidos
    // reads that selection.
    GridBoletos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridBoletos->verticalHeader()->hide();
    // Each column gets its width in characters times the width of '0', plus 12 pixels; a
    // 10-character column with a 7-pixel '0' gets 82 pixels.
    const int largura = GridBoletos->fontMetrics().horizontalAdvance(u'0');
    for (int coluna = 0; coluna < m_modelo->columnCount(); ++coluna)
        GridBoletos->setColumnWidth(coluna,
                                    m_modelo->Coluna(coluna).LarguraCaracteres * largura + 12);
    layout->addWidget(GridBoletos, 1);

    auto* rodape = new QHBoxLayout;
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    rodape->addWidget(lbStatus, 1);
    auto* btConfiguracao = new QPushButton(QStringLiteral("Configuração de E-mail..."), this);
    btConfiguracao->setObjectName(QStringLiteral("btConfiguracao"));
    rodape->addWidget(btConfiguracao);
    btEnviar = new QPushButton(QStringLiteral("Enviar"), this);
    btEnviar->setObjectName(QStringLiteral("btEnviar"));
    btEnviar->setToolTip(QStringLiteral("Envia os boletos escolhidos ainda não enviados e os "
                                        "que esperam na fila"));
    rodape->addWidget(btEnviar);
    btReenviar = new QPushButton(QStringLiteral("Reenviar"), this);
    btReenviar->setObjectName(QStringLiteral("btReenviar"));
    btReenviar->setToolTip(QStringLiteral("Envia de novo os boletos escolhidos"));
    rodape->addWidget(btReenviar);
    layout->addLayout(rodape);

    connect(btPesquisar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Pesquisa(); }); });
    connect(btEnviar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btEnviarClick(false); }); });
    connect(btReenviar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { btEnviarClick(true); }); });
    // Captures nothing, because the configuration screen is opened by its registered name, not
    // through this form.
    connect(btConfiguracao, &QPushButton::clicked, this, [] {
        ExecutaAcao([] { AbreFormularioPorNome(QStringLiteral("FrmConfiguracaoEmail"), true); });
    });
    // The first search runs during construction, so the grid opens already filled.
    ExecutaAcao([this] { Pesquisa(); });
    resize(1200, 560);
}

void TFrmEnvioBoletos::Pesquisa()
{
    // The query is closed before its parameters change, then reopened by AbreQuery with all five
    // bound.
    QuBoletos->Close();
    // The list is always limited to the signed-in user's company.
    QuBoletos->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    QuBoletos->ParamByName(QStringLiteral("DE")).SetValue(edEmissaoDe->date());
    QuBoletos->ParamByName(QStringLiteral("ATE")).SetValue(edEmissaoAte->date());
    QuBoletos->ParamByName(QStringLiteral("SITUACAO")).SetValue(cbSituacao->currentData());
    QuBoletos->ParamByName(QStringLiteral("CONTRATO")).SetValue(edContrato->text().trimmed());
    AbreQuery(*QuBoletos, QStringLiteral("BOLETO"));
    // The status line shows either the no-results message or the row count.
    lbStatus->setText(QuBoletos->IsEmpty()
                          ? QStringLiteral("Nenhum boleto em aberto com esses filtros.")
                          : QStringLiteral("%1 boleto(s).").arg(QuBoletos->RecordCount()));
}

std::vector<int> TFrmEnvioBoletos::BoletosEscolhidos() const
{
    // A set drops repeated rows and keeps them in ascending order, so the ids follow the grid's
    // order.
    std::set<int> linhas;
    for (const QModelIndex& indice : GridBoletos->selectionModel()->selectedRows())
        linhas.insert(indice.row());
    // No selection means every listed row, so "Enviar" with nothing chosen acts on the whole
    // result.
    if (linhas.empty())
        for (int linha = 0; linha < QuBoletos->RecordCount(); ++linha)
            linhas.insert(linha);
    const TZfField& id = QuBoletos->FieldByName(QStringLiteral("ID_BOLETO"));
    std::vector<int> ids;
    for (const int linha : linhas)
        ids.push_back(id.ValorNaLinha(linha).toInt());
    return ids;
}

void TFrmEnvioBoletos::btEnviarClick(bool reenviar)
{
    // With the query closed no boleto is taken. Reenviar then stops with the error below, while
    // Enviar still calls PedeEnvioEmail with an empty list and opens the progress window.
    const std::vector<int> boletos = QuBoletos->Active() ? BoletosEscolhidos() : std::vector<int>{};
    if (reenviar) {
        if (boletos.empty())
            throw EZfErro(QStringLiteral("Nenhum boleto escolhido para reenviar."));
        // Resending asks first and shows the count; any answer but Yes, including closing the box,
        // returns before any request is made.
        if (CaixaMensagem(this,
                          QStringLiteral("Enviar de novo %1 boleto(s) por e-mail, mesmo os já "
                                         "enviados?")
                              .arg(boletos.size()),
                          QStringLiteral("Atenção!"), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    QStringList foraDaFila;
    // Requests that did not enter the queue are reported, except those whose reason begins with
    // "já" or "o envio anterior", which stay out of the notice.
    for (const TPedidoEmail& pedido : PedeEnvioEmail(boletos, reenviar))
        if (!pedido.NaFila && !pedido.Motivo.startsWith(QStringLiteral("já")) &&
            !pedido.Motivo.startsWith(QStringLiteral("o envio anterior")))
            foraDaFila << pedido.Texto();
    // The run starts whatever number of requests entered the queue.
    TFrmProgressoEmail* progresso = EnviaEmailsEmSegundoPlano(this);
    // When the run ends the grid is searched again, so the new states and server replies appear.
    connect(progresso, &TFrmProgressoEmail::EnvioTerminado, this,
            [this] { ExecutaAcao([this] { Pesquisa(); }); });
    // The notice comes after the run has started, so sending is already under way while the clerk
    // reads it.
    if (!foraDaFila.isEmpty())
        MostraAviso(QStringLiteral("Não entraram na fila de envio:\n") + foraDaFila.join(u'\n'));
}
