/*
 * Base of the report filter dialogs. Subclasses add TZfFiltro rows to the form on pnFiltro through
 * AdicionaFiltro or AdicionaPeriodo. Callers read Condicao, the SQL built by MontaSQLFiltros from
 * the filled filters, and Periodo. FiltroPeriodo finds the first date-interval filter among
 * pnFiltro's direct children and is shared by Condicao, Periodo and PreenchePeriodo.
 * PreencheFiltros and PreenchePeriodo fill the same filters without the screen; each filled filter
 * is checked with fuSQL_Valido and an EZfErro is thrown when the check fails.
 */
#include "reports/UFrmFiltroRelatorio.h"

#include "base/ZfException.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFiltroUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// True for empty text too, so a blank box and a box holding only mask separators both count as
// holding no date.
bool SemDigitos(const QString& texto)
{
    return std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

TFrmFiltroRelatorio::TFrmFiltroRelatorio(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filtrar Relatório"));
    setModal(true);
    pnFiltro = new QWidget(this);
    pnFiltro->setObjectName(QStringLiteral("pnFiltro"));
    m_campos = new QFormLayout(pnFiltro);
    btFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btFiltrar->setObjectName(QStringLiteral("btFiltrar"));
    btFiltrar->setAutoDefault(false);
    // Enter in any filter filters, as the clerk expects of a search box.
    btFiltrar->setDefault(true);
    setProperty("ZfMantemEnter", true);
    connect(btFiltrar, &QPushButton::clicked, this, &QDialog::accept);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btFiltrar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnFiltro);
    layout->addLayout(botoes);
}

TZfFiltro* TFrmFiltroRelatorio::AdicionaFiltro(const QString& rotulo, TZfFiltro* filtro)
{
    // Reparenting makes pnFiltro own the filter and makes it a direct child, which is the only
    // kind the findChildren lookups here search.
    filtro->setParent(pnFiltro);
    m_campos->addRow(new QLabel(rotulo, pnFiltro), filtro);
    return filtro;
}

TZfFiltro* TFrmFiltroRelatorio::AdicionaPeriodo(const QString& coluna)
{
    auto* filtro = new TZfFiltro;
    filtro->setObjectName(QStringLiteral("FcPeriodo"));
    filtro->SetCampo(coluna);
    filtro->SetTipoCampo(TTipoCampo::Data);
    filtro->SetOperador(TOperador::Intervalo);
    // Ten characters is the length of a date in dd/MM/yyyy.
    filtro->SetMaxLength(10);
    return AdicionaFiltro(QStringLiteral("Periodo:"), filtro);
}

QString TFrmFiltroRelatorio::Condicao() const
{
    // A single date typed in the period counts for both ends, as leaving its
    // first box does.
    if (TZfFiltro* periodo = FiltroPeriodo()) {
        QWidget* de = periodo->EditorInicial();
        QWidget* ate = periodo->EditorFinal();
        // The end box is overwritten only when it holds no digit and the start box holds some, so
        // two typed dates are never changed. This changes the editor's text even though Condicao
        // is const.
        if (de && ate && SemDigitos(TZfFiltro::TextoEditor(ate)) &&
            !SemDigitos(TZfFiltro::TextoEditor(de)))
            TZfFiltro::DefineTextoEditor(ate, TZfFiltro::TextoEditor(de));
    }
    // The trimmed result is empty when no filter holds a valid entry.
    return MontaSQLFiltros(pnFiltro).trimmed();
}

TZfFiltro* TFrmFiltroRelatorio::FiltroPeriodo() const
{
    // The first matching filter is returned, in child order.
    for (TZfFiltro* filtro : pnFiltro->findChildren<TZfFiltro*>(Qt::FindDirectChildrenOnly))
        if (filtro->Operador() == TOperador::Intervalo && filtro->TipoCampo() == TTipoCampo::Data)
            return filtro;
    return nullptr;
}

TRelPeriodo TFrmFiltroRelatorio::Periodo() const
{
    TRelPeriodo periodo;
    TZfFiltro* filtro = FiltroPeriodo();
    if (!filtro)
        return periodo;
    // Condicao is called only for its side effect: it copies a single typed date into the end box,
    // so Itens then has both ends.
    Condicao();
    const QStringList itens = filtro->Itens();
    // Fewer than two items leaves both dates null, so Vazio is true.
    if (itens.size() < 2)
        return periodo;
    periodo.Inicio = QDate::fromString(itens[0], QStringLiteral("dd/MM/yyyy"));
    periodo.Fim = QDate::fromString(itens[1], QStringLiteral("dd/MM/yyyy"));
    // If either end fails to parse, both are returned null rather than half a period.
    if (!periodo.Inicio.isValid() || !periodo.Fim.isValid())
        return {};
    return periodo;
}

void TFrmFiltroRelatorio::PreencheFiltros(const QMap<QString, QString>& valores)
{
    const auto filtros = pnFiltro->findChildren<TZfFiltro*>(Qt::FindDirectChildrenOnly);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        TZfFiltro* achado = nullptr;
        // Each key matches a column with or without its alias, so "DATA_EMISSAO" finds
        // "B.DATA_EMISSAO". When several filters match, the last one wins.
        for (TZfFiltro* filtro : filtros) {
            const QString campo = filtro->Campo();
            const QString semAlias = campo.section(QLatin1Char('.'), -1);
            if (campo.compare(it.key(), Qt::CaseInsensitive) == 0 ||
                semAlias.compare(it.key(), Qt::CaseInsensitive) == 0)
                achado = filtro;
        }
        if (!achado)
            throw EZfErro(
                QStringLiteral("O relatório não tem filtro pela coluna %1.").arg(it.key()));
        // A list filter splits the value on commas, dropping empty parts, so "1,3," gives "1" and
        // "3"; any other filter takes the value whole.
        const bool lista = achado->Operador() == TOperador::Entre;
        achado->SetItens(lista ? it.value().split(QLatin1Char(','), Qt::SkipEmptyParts)
                               : QStringList{it.value()});
        if (achado->fuSQL_Valido() != tSQLValido)
            throw EZfErro(
                QStringLiteral("Valor inválido para o filtro %1: %2").arg(it.key(), it.value()));
    }
}

void TFrmFiltroRelatorio::PreenchePeriodo(const QDate& inicio, const QDate& fim)
{
    TZfFiltro* filtro = FiltroPeriodo();
    if (!filtro)
        throw EZfErro(QStringLiteral("O relatório não tem filtro de período."));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // An invalid fim makes both ends inicio, a single-day period.
    filtro->SetItens({inicio.toString(formato), (fim.isValid() ? fim : inicio).toString(formato)});
    if (filtro->fuSQL_Valido() != tSQLValido)
        throw EZfErro(QStringLiteral("Período inválido."));
}
