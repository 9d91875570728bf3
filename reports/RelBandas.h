#pragma once

#include "reports/RelDefinicao.h"
#include "reports/RelSoma.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class TZfQuery;
class TZfField;

enum class TRelTipoBanda
{
    CabecalhoGrupo,
    Detalhe,
    RodapeGrupo,
    Resumo
};

// A count or sum as computed: its printed text and, for sums, the exact amount.
struct TRelTotalCalculado
{
    QString Rotulo;
    QString Texto;
    // Column under which the value stands, or -1.
    int Coluna = -1;
    TRelAgregado Agregado = TRelAgregado::Soma;
    qint64 Contagem = 0;
    TRelSoma Soma;
};

// One printed band with its texts, computed apart from painting.
struct TRelBanda
{
    TRelTipoBanda Tipo = TRelTipoBanda::Detalhe;
    // Detalhe: one text per column, and the raw values (for spreadsheets).
    QStringList Textos;
    QVariantList Valores;
    // CabecalhoGrupo: label and value texts.
    std::vector<std::pair<QString, QString>> Campos;
    // Resumo: its caption.
    QString Titulo;
    // RodapeGrupo and Resumo.
    std::vector<TRelTotalCalculado> Totais;
};

// Walks the rows of an open query and yields the report's bands one at a
// time: group header when a group starts, one detail per row, group footer
// when it ends, the summary last (also over no rows, with zero totals). Only
// the current group's totals are held, so painting needs no more than a page.
class TRelCalculo
{
public:
    // The query must stay open and unchanged while the bands are read.
    TRelCalculo(const TRelDefinicao& definicao, const TZfQuery& query);

    // Fills the next band; false after the last one.
    bool Proxima(TRelBanda& banda);
    // Rows read so far and in all.
    int LinhasLidas() const { return m_linha; }
    int TotalLinhas() const { return m_total; }

    // Every band of the report, for tests and exports of small reports.
    static std::vector<TRelBanda> Todas(const TRelDefinicao& definicao, const TZfQuery& query);

private:
    struct Acumulador
    {
        TRelTotal Definicao;
        qint64 Contagem = 0;
        TRelSoma Soma;
    };

    const TZfField* Campo(const QString& nome) const;
    QString TextoCampo(const QString& nome, int linha) const;
    QStringList ChaveGrupo(int linha) const;
    void AbreGrupo(int linha);
    void FechaGrupo();
    void Detalhe(int linha);
    void Resumo();
    std::vector<Acumulador> NovosAcumuladores(const std::vector<TRelTotal>& totais) const;
    void Acumula(std::vector<Acumulador>& acumuladores, int linha) const;
    std::vector<TRelTotalCalculado> Calcula(const std::vector<Acumulador>& acumuladores) const;

    const TRelDefinicao& m_definicao;
    const TZfQuery& m_query;
    std::vector<const TZfField*> m_camposColunas;
    int m_linha = 0;
    int m_total = 0;
    bool m_grupoAberto = false;
    bool m_fim = false;
    QStringList m_chave;
    std::vector<Acumulador> m_totaisGrupo;
    std::vector<Acumulador> m_totaisGerais;
    std::deque<TRelBanda> m_pendentes;
};
