/*
 * A search dialog over the rows of a query. It copies every row into an item model with, per cell,
 * a display text, the raw value, a text form and, on the first column, the source row. The user
 * chooses the field to search by in a combo box, and typing jumps to the first row whose text
 * starts with what was typed. In single mode fuResultadoPesquisa moves the query to the confirmed
 * row and returns its key field. In multiple mode rows move between the result grid and a
 * selection grid, and fuSelecaoPesquisa returns the selected rows' values. Prepara, run by both,
 * opens the query, copies the rows and picks the search field before exec.
 */
#include "forms/UZfLocalizaRegistro.h"

#include "data/ZfFormato.h"
#include "data/ZfOrdemTexto.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The raw value is the sort role and the key for comparing rows. The ParaTexto text serves the
// prefix search and the key lookup. The source row index sits only on each row's first-column
// item.
constexpr int kRoleValor = Qt::UserRole;
constexpr int kRoleTexto = Qt::UserRole + 1;
constexpr int kRoleLinha = Qt::UserRole + 2;

QTableView* NovaGrade(QWidget* dono, QStandardItemModel* modelo)
{
    auto* grade = new QTableView(dono);
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Movable sections let EntraNaBusca bring the search column to the front without changing
    // logical column numbers.
    grade->horizontalHeader()->setSectionsMovable(true);
    grade->verticalHeader()->hide();
    return grade;
}

// A cell of the search grids: names sort in Portuguese order, the other
// values by their kind.
class TItemBusca : public QStandardItem
{
public:
    using QStandardItem::QStandardItem;

    QStandardItem* clone() const override { return new TItemBusca(*this); }

    // Values are compared through the model's sort role. Two strings use fuComparaTexto; any other
    // pair, including a string against a number, falls back to the standard comparison.
    bool operator<(const QStandardItem& outro) const override
    {
        const QVariant a = data(kRoleValor);
        const QVariant b = outro.data(kRoleValor);
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return fuComparaTexto(a.toString(), b.toString()) < 0;
        return QStandardItem::operator<(outro);
    }
};

} // namespace

QVariant TZfLinhasSelecionadas::Valor(int linha, const QString& campo) const
{
    // Field names match without regard to case and an unknown name gives a null value. linha must
    // be a valid index into Linhas.
    for (int c = 0; c < Campos.size(); ++c)
        if (Campos.at(c).compare(campo, Qt::CaseInsensitive) == 0)
            return Linhas.at(linha).at(c);
    return QVariant();
}

TZfLocalizaRegistro::TZfLocalizaRegistro(QWidget* parent)
    : QDialog(parent), m_cbCampoBusca(new QComboBox(this)), m_edBusca(new QLineEdit(this)),
      m_pnMsg(new QLabel(this)), m_resultado(new QStandardItemModel(this)),
      m_selecao(new QStandardItemModel(this))
{
    // Enter confirms here instead of moving to the next control.
    setProperty("ZfMantemEnter", true);
    resize(737, 436);
    // With kRoleValor as the sort role, sort() orders rows by raw values through TItemBusca
    // instead of by their display text.
    m_resultado->setSortRole(kRoleValor);
    m_selecao->setSortRole(kRoleValor);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Busca por:"), this));
    topo->addWidget(m_cbCampoBusca);
    topo->addWidget(new QLabel(QStringLiteral("Conteúdo:"), this));
    topo->addWidget(m_edBusca, 1);
    m_pnMsg->hide();

    m_gridBusca = NovaGrade(this, m_resultado);

    m_pnSelecao = new QWidget(this);
    auto* selecao = new QVBoxLayout(m_pnSelecao);
    selecao->setContentsMargins(0, 0, 0, 0);
    auto* botoesSelecao = new QHBoxLayout;
    botoesSelecao->addWidget(
        new QLabel(QStringLiteral("Lista de Itens Selecionados"), m_pnSelecao));
    m_ckTodos = new QCheckBox(QStringLiteral("Todos"), m_pnSelecao);
    m_btAdicionar = new QPushButton(QStringLiteral("&Adicionar"), m_pnSelecao);
    m_btRemover = new QPushButton(QStringLiteral("&Remover"), m_pnSelecao);
    // Without auto-default these buttons would take Enter from the search box, which belongs to Ok
    // as the default button.
    for (QPushButton* botao : {m_btAdicionar, m_btRemover})
        botao->setAutoDefault(false);
    botoesSelecao->addStretch();
    botoesSelecao->addWidget(m_ckTodos);
    botoesSelecao->addWidget(m_btAdicionar);
    botoesSelecao->addWidget(m_btRemover);
    selecao->addLayout(botoesSelecao);
    m_grdSelecao = NovaGrade(m_pnSelecao, m_selecao);
    selecao->addWidget(m_grdSelecao);

    m_btOk = new QPushButton(QStringLiteral("&Ok"), this);
    m_btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_btOk->setDefault(true);
    m_btCancelar->setAutoDefault(false);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(m_btOk);
    rodape->addWidget(m_btCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(m_pnMsg);
    layout->addWidget(m_gridBusca, 2);
    layout->addWidget(m_pnSelecao, 1);
    layout->addLayout(rodape);

    connect(m_btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btAdicionar, &QPushButton::clicked, this, &TZfLocalizaRegistro::Adiciona);
    connect(m_btRemover, &QPushButton::clicked, this, &TZfLocalizaRegistro::Remove);
    connect(m_gridBusca, &QTableView::doubleClicked, this, &TZfLocalizaRegistro::AoDuploClique);
    connect(m_edBusca, &QLineEdit::textEdited, this, &TZfLocalizaRegistro::Busca);
    // Choosing a field with the mouse or keyboard re-sorts by it and returns to the top row.
    connect(m_cbCampoBusca, &QComboBox::activated, this, [this] { EntraNaBusca(); });
    // The filter gives the arrow, Home and End keys of the search box to the grid, and Delete in
    // the selection grid to Remove.
    m_edBusca->installEventFilter(this);
    m_grdSelecao->installEventFilter(this);
}

TZfLocalizaRegistro::~TZfLocalizaRegistro() = default;

void TZfLocalizaRegistro::Prepara(TZfQuery& query, const QString& paIndice, bool multipla,
                                  bool maximizado)
{
    m_multipla = multipla;
    // A title set by the caller is kept.
    if (windowTitle().isEmpty())
        setWindowTitle(multipla ? QStringLiteral("Adicionar/Remover Itens Selecionados")
                                : QStringLiteral("Localizar Registro"));
    m_pnSelecao->setVisible(multipla);
    // The maximized size is the parent's window less 50 pixels in each direction.
    if (maximizado && parentWidget())
        resize(parentWidget()->window()->size() - QSize(50, 50));
    if (!query.Active())
        query.Open();
    CopiaLinhas(query);

    int escolhido = -1;
    // The search field is looked up first by field name and then by label. With no match the first
    // field is used, and with no searchable field the combo box is empty and EntraNaBusca does
    // nothing.
    for (int i = 0; i < m_cbCampoBusca->count() && escolhido < 0; ++i)
        if (m_cbCampoBusca->itemData(i).toString().compare(paIndice, Qt::CaseInsensitive) == 0)
            escolhido = i;
    for (int i = 0; i < m_cbCampoBusca->count() && escolhido < 0; ++i)
        if (m_cbCampoBusca->itemText(i).compare(paIndice, Qt::CaseInsensitive) == 0)
            escolhido = i;
    m_cbCampoBusca->setCurrentIndex(escolhido < 0 ? 0 : escolhido);
    EntraNaBusca();
}

void TZfLocalizaRegistro::CopiaLinhas(TZfQuery& query)
{
    m_campos.clear();
    m_cbCampoBusca->clear();
    m_resultado->clear();
    // clear() also drops the header labels, so both models are rebuilt from this query's fields.
    m_selecao->clear();
    QStringList titulos;
    for (int c = 0; c < query.FieldCount(); ++c) {
        const TZfField& campo = query.Fields(c);
        Campo propriedades{campo.FieldName(), campo.DisplayLabel(), campo.Size(), campo.Visible(),
                           campo.FieldKind() == fkData};
        // m_campos holds every field, hidden ones too, so its indices equal the model columns. The
        // combo box offers only visible data fields.
        m_campos.append(propriedades);
        titulos.append(propriedades.rotulo);
        if (propriedades.visivel && propriedades.dados)
            m_cbCampoBusca->addItem(propriedades.rotulo, propriedades.nome);
    }
    m_resultado->setHorizontalHeaderLabels(titulos);
    m_selecao->setHorizontalHeaderLabels(titulos);
    // Rows are read in place: the query's current row does not move.
    for (int linha = 0; linha < query.RecordCount(); ++linha) {
        QList<QStandardItem*> itens;
        for (int c = 0; c < query.FieldCount(); ++c) {
            const TZfField& campo = query.Fields(c);
            const QVariant valor = campo.ValorNaLinha(linha);
            // Non-null float values show with three decimals; every other value shows as its field
            // formats it.
            auto* item = new TItemBusca(
                campo.DataType() == ftFloat && !valor.isNull()
                    ? ZfFormato::FormataNumero(valor.toDouble(), QStringLiteral("###,###0.000"))
                    : campo.ParaTextoExibicao(valor));
            item->setData(valor, kRoleValor);
            item->setData(campo.ParaTexto(valor), kRoleTexto);
            // Sorting reorders rows, so the query row is recovered from this role on the first
            // column, not from the model row.
            if (c == 0)
                item->setData(linha, kRoleLinha);
            itens.append(item);
        }
        m_resultado->appendRow(itens);
    }
    // Columns as wide as their field holds (a long name within reason), so
    // that names are read on one line.
    constexpr int LarguraMaxima = 45;
    const int caractere = m_gridBusca->fontMetrics().averageCharWidth();
    for (int c = 0; c < m_campos.size(); ++c) {
        const Campo& campo = m_campos.at(c);
        // The width in characters is the field size, raised to the label length and capped at 45.
        // Size 10 with label "Código" gives 10; size 0 with label "Nome" gives 4; size 100 gives
        // 45. Pixels are that many average characters plus 16.
        const int caracteres = std::clamp(static_cast<int>(campo.tamanho),
                                          static_cast<int>(campo.rotulo.size()), LarguraMaxima);
        for (QTableView* grade : {m_gridBusca, m_grdSelecao}) {
            grade->setColumnHidden(c, !campo.visivel);
            grade->setColumnWidth(c, caractere * caracteres + 16);
        }
    }
}

int TZfLocalizaRegistro::ColunaBusca() const
{
    // Maps the combo box's field name to its model column; with nothing selected the result is -1.
    const QString nome = m_cbCampoBusca->currentData().toString();
    for (int c = 0; c < m_campos.size(); ++c)
        if (m_campos.at(c).nome == nome)
            return c;
    return -1;
}

void TZfLocalizaRegistro::EntraNaBusca()
{
    const int coluna = ColunaBusca();
    if (coluna < 0)
        return;
    const int tamanho = m_campos.at(coluna).tamanho;
    // Fields without a size get 32767 characters, which also marks them for Busca as having no
    // size.
    m_edBusca->setMaxLength(tamanho > 0 ? tamanho : 32767);
    m_resultado->sort(coluna);
    QHeaderView* cabecalho = m_gridBusca->horizontalHeader();
    // moveSection changes only the visual order, so logical column numbers used elsewhere stay
    // valid.
    cabecalho->moveSection(cabecalho->visualIndex(coluna), 0);
    VaiParaLinha(0);
}

void TZfLocalizaRegistro::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    m_edBusca->setFocus(Qt::OtherFocusReason);
}

void TZfLocalizaRegistro::VaiParaLinha(int linha)
{
    // Out-of-range rows are ignored, so Up on the first row and Down on the last row do nothing.
    if (linha < 0 || linha >= m_resultado->rowCount())
        return;
    const QModelIndex indice = m_resultado->index(linha, qMax(0, ColunaBusca()));
    m_gridBusca->setCurrentIndex(indice);
    m_gridBusca->scrollTo(indice);
}

bool TZfLocalizaRegistro::Localiza(const QString& texto)
{
    const int coluna = ColunaBusca();
    // The scan follows the current sort order and stops at the first case-insensitive prefix
    // match. Empty text matches the first row, and with no match the current row stays.
    for (int linha = 0; coluna >= 0 && linha < m_resultado->rowCount(); ++linha)
        if (m_resultado->item(linha, coluna)
                ->data(kRoleTexto)
                .toString()
                .startsWith(texto, Qt::CaseInsensitive)) {
            VaiParaLinha(linha);
            return true;
        }
    return false;
}

void TZfLocalizaRegistro::Busca(const QString& texto)
{
    bool inteiro = false;
    texto.toLongLong(&inteiro);
    const int tamanho = m_edBusca->maxLength();
    // Numeric text is first searched in the form fuZerosEsquerda gives it for the field's size.
    // Only if that finds nothing is the text searched as typed. Fields without a size skip the
    // first try.
    if (inteiro && tamanho > 0 && tamanho < 32767 && Localiza(fuZerosEsquerda(texto, tamanho)))
        return;
    Localiza(texto);
}

bool TZfLocalizaRegistro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (objeto == m_edBusca) {
        // With no current row, atual is -1, so Down goes to row 0 and Up is ignored.
        const int atual = m_gridBusca->currentIndex().row();
        switch (tecla) {
        case Qt::Key_End:
            VaiParaLinha(m_resultado->rowCount() - 1);
            return true;
        case Qt::Key_Home:
            VaiParaLinha(0);
            return true;
        case Qt::Key_Up:
            VaiParaLinha(atual - 1);
            return true;
        case Qt::Key_Down:
            VaiParaLinha(atual + 1);
            return true;
        default:
            break;
        }
    } else if (objeto == m_grdSelecao && tecla == Qt::Key_Delete) {
        Remove();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TZfLocalizaRegistro::AoDuploClique()
{
    // A double-click adds the row in multiple mode and confirms the dialog in single mode.
    if (m_multipla)
        Adiciona();
    else
        accept();
}

bool TZfLocalizaRegistro::JaSelecionada(int linha) const
{
    for (int s = 0; s < m_selecao->rowCount(); ++s) {
        bool igual = true;
        // A row counts as selected only when every column's raw value matches, so two query rows
        // with identical values count as one.
        for (int c = 0; c < m_campos.size() && igual; ++c)
            igual = m_selecao->item(s, c)->data(kRoleValor) ==
                    m_resultado->item(linha, c)->data(kRoleValor);
        if (igual)
            return true;
    }
    return false;
}

void TZfLocalizaRegistro::MoveLinha(QStandardItemModel& de, int linha, QStandardItemModel& para)
{
    // takeRow hands the items themselves to the other model, so the row leaves one grid and its
    // source-row role travels with it.
    para.appendRow(de.takeRow(linha));
}

void TZfLocalizaRegistro::Adiciona()
{
    if (m_ckTodos->isChecked()) {
        // Rows are taken from the bottom up, so removing one does not shift the indices still to
        // be visited.
        for (int linha = m_resultado->rowCount() - 1; linha >= 0; --linha)
            if (!JaSelecionada(linha))
                MoveLinha(*m_resultado, linha, *m_selecao);
        m_selecao->sort(qMax(0, ColunaBusca()));
        return;
    }
    const int linha = m_gridBusca->currentIndex().row();
    if (linha < 0 || JaSelecionada(linha))
        return;
    MoveLinha(*m_resultado, linha, *m_selecao);
    // The cursor stays at the same row number, clamped to the new last row.
    VaiParaLinha(qMin(linha, m_resultado->rowCount() - 1));
}

void TZfLocalizaRegistro::Remove()
{
    const int atual = m_gridBusca->currentIndex().row();
    if (m_ckTodos->isChecked()) {
        while (m_selecao->rowCount() > 0)
            MoveLinha(*m_selecao, 0, *m_resultado);
    } else {
        const int linha = m_grdSelecao->currentIndex().row();
        if (linha < 0)
            return;
        MoveLinha(*m_selecao, linha, *m_resultado);
    }
    // Rows moved back are appended at the end, so the result is re-sorted. The cursor returns to
    // the earlier row number, not to the same record.
    m_resultado->sort(qMax(0, ColunaBusca()));
    VaiParaLinha(qMax(0, atual));
}

int TZfLocalizaRegistro::LinhaDaChave(const QString& campo, const QString& valor) const
{
    for (int c = 0; c < m_campos.size(); ++c) {
        if (m_campos.at(c).nome.compare(campo, Qt::CaseInsensitive) != 0)
            continue;
        // The value must equal the field's ParaTexto text exactly. The first matching row is
        // returned, and -1 when the field or the value is absent.
        for (int linha = 0; linha < m_resultado->rowCount(); ++linha)
            if (m_resultado->item(linha, c)->data(kRoleTexto).toString() == valor)
                return linha;
    }
    return -1;
}

QString TZfLocalizaRegistro::fuResultadoPesquisa(TZfQuery& query, const QString& paIndice,
                                                 const QString& paChave, bool paExibirMaximixado)
{
    Prepara(query, paIndice, false, paExibirMaximixado);
    const bool confirmou = exec() == QDialog::Accepted;
    const int linha = m_gridBusca->currentIndex().row();
    QString resultado;
    if (confirmou && linha >= 0) {
        const int linhaOrigem = m_resultado->item(linha, 0)->data(kRoleLinha).toInt();
        // SetRecNo counts from 1 while model rows count from 0, so a row taken from index 4
        // becomes record 5.
        query.SetRecNo(linhaOrigem + 1);
        if (const TZfField* chave = query.FindField(paChave))
            resultado = chave->AsString();
    }
    m_resultado->clear();
    return resultado;
}

const TZfLinhasSelecionadas& TZfLocalizaRegistro::fuSelecaoPesquisa(
    TZfQuery& query, const QString& paIndice, const QString& paChave,
    const QStringList& paItensJaSelecionados, bool paExibirMaximixado)
{
    Prepara(query, paIndice, true, paExibirMaximixado);
    // Keys that match no row, or whose row is already selected, are ignored.
    for (const QString& valor : paItensJaSelecionados) {
        const int linha = LinhaDaChave(paChave, valor);
        if (linha >= 0 && !JaSelecionada(linha))
            MoveLinha(*m_resultado, linha, *m_selecao);
    }
    m_selecionadas = TZfLinhasSelecionadas();
    if (exec() != QDialog::Accepted)
        m_selecao->removeRows(0, m_selecao->rowCount());
    for (const Campo& campo : m_campos)
        m_selecionadas.Campos.append(campo.nome);
    for (int linha = 0; linha < m_selecao->rowCount(); ++linha) {
        QVariantList valores;
        // Values follow the order of m_campos, hidden fields included, which is the order Valor
        // looks them up in.
        for (int c = 0; c < m_campos.size(); ++c)
            valores.append(m_selecao->item(linha, c)->data(kRoleValor));
        m_selecionadas.Linhas.append(valores);
    }
    // The returned reference is to a member, which the next call to fuSelecaoPesquisa resets.
    return m_selecionadas;
}
