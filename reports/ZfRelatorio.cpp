/*
 * Runs a banded report. DefineSQL stores the design SQL. Prepara rebuilds the query from that SQL
 * with the filter condition, binds the company, opens the query between the AntesAbrir and
 * AposAbrir hooks, and builds the header. Pinta and GravaPDF then paint from the open query
 * through TRelCalculo and TRelPintor. GravaComNomeTemporario writes an output file under a hidden
 * temporary name and renames it only when the writer reports success.
 */
#include "reports/ZfRelatorio.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

// The query is a child of the report, so it is destroyed along with it.
TZfRelatorio::TZfRelatorio(QObject* dono) : QObject(dono), m_query(new TZfQuery(this))
{
    m_query->setObjectName(QStringLiteral("QueryRelatorio"));
}

TZfRelatorio::~TZfRelatorio() = default;

void TZfRelatorio::DefineSQL(const QString& sql)
{
    m_sqlDesign = sql;
    m_query->SetSQL(sql);
    m_query->Loaded();
}

std::unique_ptr<TFrmFiltroRelatorio> TZfRelatorio::CriaFiltro(QWidget*) const
{
    return nullptr;
}

void TZfRelatorio::PreparaComFiltro(QWidget* dono)
{
    // The dialog is destroyed when this returns. Any result other than Accepted, including having
    // no dialog at all, prepares without a filter.
    std::unique_ptr<TFrmFiltroRelatorio> filtro = CriaFiltro(dono);
    if (filtro && filtro->exec() == QDialog::Accepted) {
        Prepara(filtro->Condicao(), filtro->Periodo());
        return;
    }
    Prepara();
}

void TZfRelatorio::Prepara(const QString& condicao, const TRelPeriodo& periodo)
{
    m_periodo = periodo;
    // The query is closed and its SQL rebuilt from m_sqlDesign on every call, so a condition from
    // an earlier preparation never carries over into the next.
    m_query->Close();
    m_query->SetSQL(condicao.trimmed().isEmpty()
                        ? m_sqlDesign
                        : fuAcrescentaCondicao(m_sqlDesign, condicao, true));
    // The company is bound only when the SQL names :ID_EMPRESA.
    if (TZfParam* empresa = m_query->FindParam(QStringLiteral("ID_EMPRESA")))
        empresa->SetValue(UsuarioLogado.IdEmpresa);
    AntesAbrir();
    AbreQuery(*m_query, m_definicao.Titulo);
    AposAbrir();
    // The header is built after opening, so a MontaCabecalho override can read the rows, as
    // CabecalhoDePeriodo does.
    m_cabecalho = MontaCabecalho();
}

bool TZfRelatorio::Preparado() const
{
    return m_query->Active();
}

QString TZfRelatorio::NomeEmpresa() const
{
    return fuGetFieldSelectRaise(QStringLiteral("SELECT NOME FROM EMPRESA WHERE ID = %1")
                                     .arg(UsuarioLogado.IdEmpresa))
        .toString();
}

QString TZfRelatorio::NomeEstabelecimento() const
{
    // When several establishments are flagged current, the one with the lowest ID_ESTABELECIMENTO
    // is used.
    return fuGetFieldSelect(QStringLiteral("SELECT ESTABELECIMENTO FROM ESTABELECIMENTOS "
                                           "WHERE ESTABELECIMENTO_ATUAL = '1' "
                                           "ORDER BY ID_ESTABELECIMENTO LIMIT 1"),
                            false)
        .toString();
}

QString TZfRelatorio::DataHoraImpressao() const
{
    return fuDataHoraServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

TRelCabecalho TZfRelatorio::MontaCabecalho() const
{
    TRelCabecalho cabecalho;
    cabecalho.Nome = NomeEmpresa();
    cabecalho.Titulo = m_definicao.Titulo;
    cabecalho.Subtitulo = m_definicao.Subtitulo;
    cabecalho.DataHora = DataHoraImpressao();
    return cabecalho;
}

TRelCabecalho TZfRelatorio::CabecalhoDePeriodo(const QString& campoData) const
{
    TRelCabecalho cabecalho;
    QString titulo = m_definicao.Titulo;
    TRelPeriodo periodo = m_periodo;
    // With no period given, every row of campoData is scanned. Values that are not valid dates are
    // skipped, and the earliest and latest remaining dates become Inicio and Fim. When none is
    // valid, the title carries no period.
    if (periodo.Vazio() && !campoData.isEmpty())
        if (const TZfField* data = m_query->FindField(campoData))
            for (int linha = 0; linha < m_query->RecordCount(); ++linha) {
                const QDate dia = data->ValorNaLinha(linha).toDate();
                if (!dia.isValid())
                    continue;
                if (periodo.Inicio.isNull() || dia < periodo.Inicio)
                    periodo.Inicio = dia;
                if (periodo.Fim.isNull() || dia > periodo.Fim)
                    periodo.Fim = dia;
            }
    if (!periodo.Vazio()) {
        const QString formato = QStringLiteral("dd/MM/yyyy");
        titulo += QLatin1Char(' ') + periodo.Inicio.toString(formato) + QStringLiteral(" à ") +
                  periodo.Fim.toString(formato);
    }
    cabecalho.LinhasCentrais = {titulo, NomeEmpresa(), NomeEstabelecimento()};
    cabecalho.DataHora = DataHoraImpressao();
    return cabecalho;
}

std::vector<TRelBanda> TZfRelatorio::Bandas() const
{
    return TRelCalculo::Todas(m_definicao, *m_query);
}

int TZfRelatorio::Pinta(QPagedPaintDevice& dispositivo, const TRelProgresso& progresso) const
{
    if (!Preparado())
        throw EZfErro(QStringLiteral("O relatório não foi preparado."));
    // Each call builds a fresh calculation and painter from the open query, so painting twice
    // repeats the same work.
    TRelCalculo calculo(m_definicao, *m_query);
    TRelPintor pintor(m_definicao, m_cabecalho);
    return pintor.Pinta(dispositivo, calculo, progresso);
}

void GravaComNomeTemporario(const QString& arquivo,
                            const std::function<bool(const QString& temporario)>& grava)
{
    const QFileInfo destino(arquivo);
    // The temporary file sits in the destination's folder, named with a leading dot and ".tmp", so
    // the final rename stays within one directory. A leftover from an earlier run is removed
    // first.
    const QString temporario =
        destino.dir().filePath(QStringLiteral(".") + destino.fileName() + QStringLiteral(".tmp"));
    QFile::remove(temporario);
    bool gravou = false;
    try {
        gravou = grava(temporario);
    } catch (...) {
        // On an exception from grava the partial file is removed and the exception goes on
        // unchanged.
        QFile::remove(temporario);
        throw;
    }
    if (gravou) {
        // QFile::rename does not overwrite an existing file, so the old destination is removed
        // first.
        QFile::remove(arquivo);
        gravou = QFile::rename(temporario, arquivo);
    }
    if (!gravou) {
        QFile::remove(temporario);
        throw EZfErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    }
}

void TZfRelatorio::GravaPDF(const QString& arquivo, const TRelProgresso& progresso) const
{
    if (!Preparado())
        throw EZfErro(QStringLiteral("O relatório não foi preparado."));
    GravaComNomeTemporario(arquivo, [&](const QString& temporario) {
        QPdfWriter pdf(temporario);
        pdf.setTitle(m_definicao.Titulo);
        pdf.setCreator(QStringLiteral("glebrano"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(m_definicao.Orientacao);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        // Success requires at least one painted page; with zero pages the temporary file is
        // removed and an error is raised.
        return Pinta(pdf, progresso) > 0;
    });
}
