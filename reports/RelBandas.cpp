/*
 * Turns an open query's rows into a stream of report bands read one at a time. The constructor
 * resolves every column field and every footer and summary field up front, so a misspelt name
 * throws EZfErro before any band exists. Proxima reads one row per pass and queues in m_pendentes
 * the bands that row causes: the previous group's footer, the new group's header, then the detail.
 * After the last row it closes any open group and queues the summary. Each detail adds its row to
 * both the group and the overall accumulators.
 */
#include "reports/RelBandas.h"

#include "base/ZfException.h"
#include "data/ZfField.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"

// m_total is taken once here. Column fields are looked up once and kept by column index, so
// Detalhe does no name lookups.
TRelCalculo::TRelCalculo(const TRelDefinicao& definicao, const TZfQuery& query)
    : m_definicao(definicao), m_query(query), m_total(query.RecordCount())
{
    for (const TRelColuna& coluna : definicao.Colunas)
        m_camposColunas.push_back(Campo(coluna.Campo));
    if (definicao.Grupo)
        m_totaisGrupo = NovosAcumuladores(definicao.Grupo->Rodape);
    m_totaisGerais = NovosAcumuladores(definicao.Resumo);
}

const TZfField* TRelCalculo::Campo(const QString& nome) const
{
    const TZfField* campo = m_query.FindField(nome);
    // Campo never returns null: it throws instead, which is why callers dereference its result
    // directly.
    if (!campo)
        throw EZfErro(QStringLiteral("Campo %1 não encontrado no relatório.").arg(nome));
    return campo;
}

QString TRelCalculo::TextoCampo(const QString& nome, int linha) const
{
    return Campo(nome)->TextoNaLinha(linha);
}

QStringList TRelCalculo::ChaveGrupo(int linha) const
{
    QStringList chave;
    // Called only while Grupo is set. The key holds one string per break field, so a change in any
    // of them makes the key differ in Proxima.
    for (const QString& campo : m_definicao.Grupo->CamposQuebra)
        chave << Campo(campo)->ValorNaLinha(linha).toString();
    return chave;
}

std::vector<TRelCalculo::Acumulador>
TRelCalculo::NovosAcumuladores(const std::vector<TRelTotal>& totais) const
{
    std::vector<Acumulador> acumuladores;
    for (const TRelTotal& total : totais) {
        // The lookup only validates the field, so a bad name fails at construction rather than at
        // some later row. A total with no field is allowed and counts rows.
        if (!total.Campo.isEmpty())
            Campo(total.Campo);
        acumuladores.push_back({total, 0, TRelSoma(total.Mascara)});
    }
    return acumuladores;
}

void TRelCalculo::Acumula(std::vector<Acumulador>& acumuladores, int linha) const
{
    for (Acumulador& a : acumuladores) {
        // A count without a field counts every row, and a count with a field counts only non-null
        // values. A sum passes the value, null included, to TRelSoma.
        const QVariant valor = a.Definicao.Campo.isEmpty()
                                   ? QVariant()
                                   : Campo(a.Definicao.Campo)->ValorNaLinha(linha);
        if (a.Definicao.Agregado == TRelAgregado::Soma)
            a.Soma.Adiciona(valor);
        else if (a.Definicao.Campo.isEmpty() || !valor.isNull())
            ++a.Contagem;
    }
}

std::vector<TRelTotalCalculado>
TRelCalculo::Calcula(const std::vector<Acumulador>& acumuladores) const
{
    std::vector<TRelTotalCalculado> totais;
    for (const Acumulador& a : acumuladores) {
        TRelTotalCalculado t;
        t.Rotulo = a.Definicao.Rotulo;
        t.Agregado = a.Definicao.Agregado;
        // This is -1 when the total names no column, and also when IndiceColuna finds no column
        // with that field.
        t.Coluna = a.Definicao.Coluna.isEmpty() ? -1 : m_definicao.IndiceColuna(a.Definicao.Coluna);
        t.Contagem = a.Contagem;
        t.Soma = a.Soma;
        // Counts are formatted here, with the total's mask or the default mask shown. Sums use
        // TRelSoma's own text, built from the mask given in NovosAcumuladores.
        t.Texto =
            a.Definicao.Agregado == TRelAgregado::Contagem
                ? ZfFormato::FormataNumero(static_cast<double>(a.Contagem),
                                           a.Definicao.Mascara.isEmpty() ? QStringLiteral("###,##0")
                                                                         : a.Definicao.Mascara)
                : a.Soma.Texto();
        totais.push_back(std::move(t));
    }
    return totais;
}

void TRelCalculo::AbreGrupo(int linha)
{
    TRelBanda banda;
    banda.Tipo = TRelTipoBanda::CabecalhoGrupo;
    for (const auto& [rotulo, campo] : m_definicao.Grupo->Cabecalho)
        banda.Campos.emplace_back(rotulo, TextoCampo(campo, linha));
    m_pendentes.push_back(std::move(banda));
    // The key comes from the group's first row; later rows are compared with it until it changes.
    m_chave = ChaveGrupo(linha);
    m_grupoAberto = true;
    // Group accumulators restart at each header, so a footer totals only its own group's rows.
    for (Acumulador& a : m_totaisGrupo) {
        a.Contagem = 0;
        a.Soma.Zera();
    }
}

void TRelCalculo::FechaGrupo()
{
    TRelBanda banda;
    banda.Tipo = TRelTipoBanda::RodapeGrupo;
    banda.Totais = Calcula(m_totaisGrupo);
    m_pendentes.push_back(std::move(banda));
    m_grupoAberto = false;
}

void TRelCalculo::Detalhe(int linha)
{
    TRelBanda banda;
    banda.Tipo = TRelTipoBanda::Detalhe;
    for (std::size_t i = 0; i < m_camposColunas.size(); ++i) {
        const TZfField* campo = m_camposColunas[i];
        const QVariant valor = campo->ValorNaLinha(linha);
        // Colunas[i] matches m_camposColunas[i] because the constructor pushed one field per
        // column, in order.
        const QString& mascara = m_definicao.Colunas[i].Mascara;
        banda.Valores << valor;
        banda.Textos << (mascara.isEmpty() ? campo->TextoNaLinha(linha)
                                           : ZfFormato::Formata(valor, mascara));
    }
    m_pendentes.push_back(std::move(banda));
    Acumula(m_totaisGrupo, linha);
    Acumula(m_totaisGerais, linha);
}

void TRelCalculo::Resumo()
{
    // With neither a caption nor totals no band is queued. A caption alone still gives a summary
    // band with no totals.
    if (m_definicao.TituloResumo.isEmpty() && m_definicao.Resumo.empty())
        return;
    TRelBanda banda;
    banda.Tipo = TRelTipoBanda::Resumo;
    banda.Titulo = m_definicao.TituloResumo;
    banda.Totais = Calcula(m_totaisGerais);
    m_pendentes.push_back(std::move(banda));
}

bool TRelCalculo::Proxima(TRelBanda& banda)
{
    // Loops until something is queued or the end is reached. Example, grouped on one field with
    // rows A, A, B: row 0 queues header A and a detail; row 1 queues a detail; row 2 queues footer
    // A, header B and a detail; the end queues footer B and the summary. With no rows and no
    // summary nothing is queued, and the call returns false.
    while (m_pendentes.empty() && !m_fim) {
        if (m_linha < m_total) {
            const int linha = m_linha++;
            if (m_definicao.Grupo) {
                // Closing before opening keeps the old group's footer ahead of the new header in
                // the queue.
                if (m_grupoAberto && ChaveGrupo(linha) != m_chave)
                    FechaGrupo();
                if (!m_grupoAberto)
                    AbreGrupo(linha);
            }
            Detalhe(linha);
        } else {
            if (m_grupoAberto)
                FechaGrupo();
            Resumo();
            m_fim = true;
        }
    }
    if (m_pendentes.empty())
        return false;
    banda = std::move(m_pendentes.front());
    m_pendentes.pop_front();
    return true;
}

std::vector<TRelBanda> TRelCalculo::Todas(const TRelDefinicao& definicao, const TZfQuery& query)
{
    std::vector<TRelBanda> bandas;
    TRelCalculo calculo(definicao, query);
    TRelBanda banda;
    while (calculo.Proxima(banda))
        bandas.push_back(std::move(banda));
    return bandas;
}
