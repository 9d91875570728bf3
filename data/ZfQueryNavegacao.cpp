/*
 * Moves the current row (m_atual, 0-based, -1 when the query is empty) and keeps the m_bof and
 * m_eof flags, posting any pending edit before a move. Each real change of row goes through
 * LinhaMudou, which emits AfterScroll and makes details follow. Locate searches the rows one by
 * one. DisableControls and EnableControls nest a counter that holds back detail reloading. The
 * index-order functions sort the rows by the fields in m_indexFieldNames; Post uses them to put an
 * edited row back in place.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfOrdemTexto.h"
#include "data/ZfQueryInterno.h"
#include "data/ZfSQLTexto.h"

#include <algorithm>

// Moving between the rows, locating them and keeping them in index order.

using namespace ZfQueryInterno;

void TZfQuery::MoveParaLinha(int linha)
{
    ExigeAberta();
    PostaSeEditando(*this);
    // An empty query gets -1 with no AfterScroll.
    if (m_linhas.empty()) {
        m_atual = -1;
        return;
    }
    // Out-of-range targets are clamped: with 10 rows, 15 goes to 9 and -3 goes to 0.
    linha = std::clamp(linha, 0, RecordCount() - 1);
    // Staying on the same row sends no signal and reloads no details.
    if (linha == m_atual)
        return;
    m_atual = linha;
    LinhaMudou();
}

void TZfQuery::LinhaMudou()
{
    Emite([this] { Q_EMIT AfterScroll(); });
    NotificaDetalhes();
}

void TZfQuery::First()
{
    MoveParaLinha(0);
    m_bof = true;
    // bof is always true after First; eof only when there are no rows.
    m_eof = m_linhas.empty();
}

void TZfQuery::Next()
{
    ExigeAberta();
    PostaSeEditando(*this);
    // At the last row, Next does not move and only sets eof.
    if (m_atual + 1 < RecordCount()) {
        MoveParaLinha(m_atual + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void TZfQuery::Prior()
{
    ExigeAberta();
    PostaSeEditando(*this);
    if (m_atual > 0) {
        MoveParaLinha(m_atual - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void TZfQuery::Last()
{
    // On an empty query this passes -1, which MoveParaLinha turns into no current row.
    MoveParaLinha(RecordCount() - 1);
    m_eof = true;
    m_bof = m_linhas.empty();
}

void TZfQuery::SetRecNo(int recNo)
{
    // recNo is 1-based: SetRecNo(1) makes row 0 current and sets bof.
    MoveParaLinha(recNo - 1);
    m_bof = m_atual <= 0;
    m_eof = m_linhas.empty();
}

bool TZfQuery::Locate(const QString& campos, const QVariant& valores, TLocateOptions opcoes)
{
    ExigeAberta();
    PostaSeEditando(*this);
    const QStringList nomes = ListaCampos(campos);
    QVariantList procurados;
    // Several fields need a list of values in the same order; a single field takes the value as it
    // is.
    if (nomes.size() > 1)
        procurados = valores.toList();
    else
        procurados << valores;
    if (nomes.isEmpty() || procurados.size() != nomes.size())
        throw EZfErro(QStringLiteral("Locate: número de campos e de valores não confere"));
    std::vector<TZfField*> alvos;
    QVariantList convertidos;
    for (int i = 0; i < nomes.size(); ++i) {
        TZfField& campo = FieldByName(nomes.at(i));
        alvos.push_back(&campo);
        // Text fields, and any field searched with case-insensitive or partial options, are
        // matched as text; other fields are matched on the value converted to the field's type.
        const bool texto = campo.IsText() || (opcoes & (loCaseInsensitive | loPartialKey));
        convertidos << (texto ? QVariant(procurados.at(i).toString())
                              : campo.Converte(procurados.at(i)));
    }
    const Qt::CaseSensitivity caixa =
        (opcoes & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < RecordCount(); ++r) {
        bool igual = true;
        for (std::size_t i = 0; i < alvos.size() && igual; ++i) {
            const QVariant valor = ValorNaLinha(r, *alvos[i]);
            const QVariant& procurado = convertidos.at(static_cast<int>(i));
            if (procurado.typeId() == QMetaType::QString) {
                // When either side is null, a match needs an empty search text and a null row
                // value.
                if (procurado.isNull() || valor.isNull()) {
                    igual = procurado.toString().isEmpty() && valor.isNull();
                    continue;
                }
                const QString texto = alvos[i]->ParaTexto(valor);
                // A partial key matches as a prefix of the field's text: "Jo" finds "João".
                igual = (opcoes & loPartialKey) ? texto.startsWith(procurado.toString(), caixa)
                                                : texto.compare(procurado.toString(), caixa) == 0;
            } else {
                // Non-text values match only when both are null, or both are non-null and compare
                // equal.
                igual = valor.isNull() == procurado.isNull() && Compara(valor, procurado) == 0;
            }
        }
        if (igual) {
            // The first matching row becomes current. With no match, the current row is unchanged,
            // though any pending edit was already posted.
            MoveParaLinha(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void TZfQuery::DisableControls()
{
    ++m_controlesDesligados;
}

void TZfQuery::EnableControls()
{
    // A surplus EnableControls is ignored, so the counter never goes below zero.
    if (m_controlesDesligados == 0)
        return;
    if (--m_controlesDesligados > 0)
        return;
    // Only the outermost EnableControls refreshes views, with the three signals sent directly, and
    // then reloads the details left pending.
    Q_EMIT StateChanged(m_estado);
    Q_EMIT DataSetChanged();
    Q_EMIT AfterScroll();
    bool pendente = false;
    for (const auto& detalhe : m_detalhes)
        pendente = pendente || (detalhe && detalhe->m_seguirMestrePendente);
    if (pendente)
        NotificaDetalhes();
}

// --- Order of the rows

void TZfQuery::SetIndexFieldNames(const QString& campos)
{
    // The names are stored even while closed, but rows are sorted only while active and with a
    // non-empty list. The current row is found again by its pointer after the sort.
    m_indexFieldNames = campos;
    if (Active() && !ListaCampos(campos).isEmpty()) {
        Linha* atual = m_atual >= 0 ? m_linhas[static_cast<std::size_t>(m_atual)].get() : nullptr;
        OrdenaLinhas();
        for (std::size_t i = 0; i < m_linhas.size(); ++i)
            if (m_linhas[i].get() == atual)
                m_atual = static_cast<int>(i);
        Emite([this] { Q_EMIT DataSetChanged(); });
    }
}

std::vector<int> TZfQuery::ColunasDoIndice() const
{
    std::vector<int> colunas;
    for (const QString& nome : ListaCampos(m_indexFieldNames))
        if (TZfField* campo = FindField(nome); campo && campo->m_coluna >= 0)
            colunas.push_back(campo->m_coluna);
    return colunas;
}

namespace {
// Texts in Portuguese order, the other values by their kind.
int ComparaParaOrdenar(const QVariant& a, const QVariant& b)
{
    // Two non-null strings use fuComparaTexto; any other pair falls back to Compara, which puts
    // nulls first.
    if (!a.isNull() && !b.isNull() && a.typeId() == QMetaType::QString &&
        b.typeId() == QMetaType::QString)
        return fuComparaTexto(a.toString(), b.toString());
    return Compara(a, b);
}

int ComparaColunas(const TZfArmazemLinhas& armazem, const std::vector<int>& colunas, int a, int b)
{
    // The first column that differs decides, as in a multi-field ORDER BY.
    for (int c : colunas)
        if (const int r = ComparaParaOrdenar(armazem.Le(a, c), armazem.Le(b, c)); r != 0)
            return r;
    return 0;
}
} // namespace

int TZfQuery::PosicaoOrdenada(const Linha& linha) const
{
    const std::vector<int> colunas = ColunasDoIndice();
    // upper_bound places the row after any rows with equal keys.
    const auto it =
        std::upper_bound(m_linhas.begin(), m_linhas.end(), linha,
                         [&](const Linha& a, const std::unique_ptr<Linha>& b) {
                             return ComparaColunas(m_armazem, colunas, a.registro, b->registro) < 0;
                         });
    return static_cast<int>(it - m_linhas.begin());
}

bool TZfQuery::EmOrdem(int linha) const
{
    const std::vector<int> colunas = ColunasDoIndice();
    const auto registro = [this](int i) {
        return m_linhas[static_cast<std::size_t>(i)]->registro;
    };
    // Only the two neighbors are checked; equal keys count as in order.
    if (linha > 0 && ComparaColunas(m_armazem, colunas, registro(linha - 1), registro(linha)) > 0)
        return false;
    return linha + 1 >= RecordCount() ||
           ComparaColunas(m_armazem, colunas, registro(linha), registro(linha + 1)) <= 0;
}

void TZfQuery::OrdenaLinhas()
{
    const std::vector<int> colunas = ColunasDoIndice();
    if (colunas.empty())
        return;
    // The sort is stable, so rows with equal keys keep their relative order; with no usable
    // columns it does nothing.
    std::stable_sort(m_linhas.begin(), m_linhas.end(),
                     [&](const std::unique_ptr<Linha>& a, const std::unique_ptr<Linha>& b) {
                         return ComparaColunas(m_armazem, colunas, a->registro, b->registro) < 0;
                     });
}
