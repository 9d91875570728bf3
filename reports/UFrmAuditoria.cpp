/*
 * A dialog for searching audit records. It filters by a date period, a login, an operation and a
 * contract. Pesquisa builds a TFiltroAuditoria that also carries the logged user's company, runs
 * fuConsultaAuditoria and fills a read-only grid with one row per returned line, then updates the
 * count label. The constructor runs one search right away with the default filters; later searches
 * run when the button is clicked.
 */
#include "reports/UFrmAuditoria.h"

#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfConsultaAuditoria.h"
#include "forms/ZfErrorDisplay.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the cell list built in Pesquisa; the grid takes its column count from this
// list's size.
const QStringList Colunas{
    QStringLiteral("Data/Hora"),   QStringLiteral("Usuário"),  QStringLiteral("Estação"),
    QStringLiteral("Operação"),    QStringLiteral("Contrato"), QStringLiteral("Parcela (id)"),
    QStringLiteral("Boleto (id)"), QStringLiteral("Antes"),    QStringLiteral("Depois")};

// Ids of zero or below are shown as blank cells.
QString Id(qint64 id)
{
    return id > 0 ? QString::number(id) : QString();
}

// The editor is parented to dono, which owns it in Qt; it uses a calendar popup and a dd/MM/yyyy
// display.
QDateEdit* Data(QWidget* dono, const char* nome, const QDate& valor)
{
    auto* data = new QDateEdit(valor, dono);
    data->setObjectName(QLatin1String(nome));
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return data;
}

} // namespace

TFrmAuditoria::TFrmAuditoria(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));

    // The default period runs from 30 days before the server date up to that date.
    const QDate hoje = fuDataServidor();
    edDesde = Data(this, "edDesde", hoje.addDays(-30));
    edAte = Data(this, "edAte", hoje);
    edUsuario = new QLineEdit(this);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edUsuario->setPlaceholderText(QStringLiteral("login"));
    cbOperacao = new QComboBox(this);
    cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
    // Index 0 stands for no operation filter; Pesquisa sends an empty operation when it is
    // selected.
    cbOperacao->addItem(QStringLiteral("(todas)"));
    cbOperacao->addItems(fuOperacoesAuditoria());
    edContrato = new QLineEdit(this);
    edContrato->setObjectName(QStringLiteral("edContrato"));
    btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btPesquisar->setDefault(true);

    auto* periodo = new QHBoxLayout;
    periodo->addWidget(edDesde);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(edAte);
    periodo->addStretch();
    auto* filtros = new QFormLayout;
    filtros->addRow(QStringLiteral("Período:"), periodo);
    filtros->addRow(QStringLiteral("Usuário:"), edUsuario);
    filtros->addRow(QStringLiteral("Operação:"), cbOperacao);
    filtros->addRow(QStringLiteral("Contrato:"), edContrato);

    gdAuditoria = new QTableWidget(0, static_cast<int>(Colunas.size()), this);
    gdAuditoria->setObjectName(QStringLiteral("gdAuditoria"));
    gdAuditoria->setHorizontalHeaderLabels(Colunas);
    gdAuditoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdAuditoria->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdAuditoria->verticalHeader()->hide();
    gdAuditoria->horizontalHeader()->setStretchLastSection(true);
    lbQuantidade = new QLabel(this);
    lbQuantidade->setObjectName(QStringLiteral("lbQuantidade"));

    auto* topo = new QHBoxLayout;
    topo->addLayout(filtros, 1);
    topo->addWidget(btPesquisar, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(gdAuditoria, 1);
    layout->addWidget(lbQuantidade);
    resize(1100, 600);

    // Clicks run Pesquisa through ExecutaAcao, but the first search in the constructor calls
    // Pesquisa directly, so anything it throws leaves the constructor.
    connect(btPesquisar, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { Pesquisa(); }); });
    Pesquisa();
}

void TFrmAuditoria::Pesquisa()
{
    TFiltroAuditoria filtro;
    filtro.Desde = edDesde->date();
    filtro.Ate = edAte->date();
    filtro.Login = edUsuario->text();
    filtro.Operacao = cbOperacao->currentIndex() > 0 ? cbOperacao->currentText() : QString();
    filtro.Contrato = edContrato->text();
    // The company always comes from the logged user and cannot be edited in the dialog.
    filtro.IdEmpresa = UsuarioLogado.IdEmpresa;
    const std::vector<TLinhaAuditoria> linhas = fuConsultaAuditoria(filtro);
    // setRowCount trims or extends the grid, and setItem replaces existing cells, so no rows from
    // the previous search remain.
    gdAuditoria->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        const TLinhaAuditoria& l = linhas[static_cast<std::size_t>(i)];
        // One cell per caption in Colunas, in the same order.
        const QStringList celulas{l.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                  l.Login,
                                  l.Estacao,
                                  l.Operacao,
                                  l.Contrato,
                                  Id(l.IdTitulo),
                                  Id(l.IdBoleto),
                                  l.Antes,
                                  l.Depois};
        for (int c = 0; c < static_cast<int>(celulas.size()); ++c)
            gdAuditoria->setItem(i, c, new QTableWidgetItem(celulas[c]));
    }
    // Widths are fitted after all rows are filled, so the widest value in each column sets that
    // column's width.
    gdAuditoria->resizeColumnsToContents();
    // The count is the number of lines the query returned, e.g. "0 registro(s)" when nothing
    // matches.
    lbQuantidade->setText(QStringLiteral("%1 registro(s)").arg(linhas.size()));
}
