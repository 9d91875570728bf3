/*
 * Runs the bank return for one loaded bank. CarregaBanco stores the bank id, the return folder,
 * its extension and its layout, and creates the processed folder. ProcessarRetorno reads every
 * chosen file and checks that each belongs to the company. It records all of them in one database
 * transaction and moves the files out only after the commit. The three queries are built once in
 * the constructor and reopened through Abre with the signed-in company. ProcessarRetorno uses the
 * bank id, folder and layout that CarregaBanco stored, so a bank must be loaded first.
 * ResumoDaExecucao and RejeicoesDoBanco turn the per-file summaries into text.
 */
#include "banking/UDmRetornoBancario.h"

#include "banking/ZfAvisoRetorno.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfProgressoRetorno.h"
#include "banking/ZfRetornoArquivos.h"
#include "banking/ZfRetornoLeitura.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"

#include <QDateTime>
#include <QDir>

namespace {

// Every query of the module is made here, with its SQL already set and Loaded called, before any
// parameter is filled.
TZfQuery* NovaQuery(QObject* dono, const char* nome, const QString& sql)
{
    auto* query = new TZfQuery(dono);
    query->setObjectName(QString::fromLatin1(nome));
    query->SetSQL(sql);
    query->Loaded();
    return query;
}

// A null idBanco skips the :ID_BANCO parameter, for queries that have none. An empty but non-null
// string is still set. The company parameter is set on every reopen, so a query always follows the
// signed-in user's company.
void Abre(TZfQuery& query, const QString& idBanco)
{
    query.Close();
    if (!idBanco.isNull())
        query.ParamByName(QStringLiteral("ID_BANCO")).SetValue(idBanco);
    query.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(query);
}

} // namespace

// The three queries differ only in their filter: the company's active configurations, one bank's
// configuration, and the company row.
TDmRetornoBancario::TDmRetornoBancario(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmRetornoBancario"));
    QuLkBancoConfig = NovaQuery(this, "QuLkBancoConfig",
                                QStringLiteral("SELECT *\n"
                                               "   FROM BANCO_CONFIGURACAO\n"
                                               "WHERE ATIVO = '1' AND\n"
                                               "             ID_EMPRESA =:ID_EMPRESA"));
    QuBancoConfiguracao = NovaQuery(this, "QuBancoConfiguracao",
                                    QStringLiteral("SELECT *\n"
                                                   "   FROM BANCO_CONFIGURACAO\n"
                                                   "WHERE ID_BANCO =:ID_BANCO AND\n"
                                                   "             ID_EMPRESA =:ID_EMPRESA"));
    QuEmpresa = NovaQuery(this, "QuEmpresa",
                          QStringLiteral("SELECT *\n"
                                         "  FROM EMPRESA\n"
                                         "WHERE ID =:ID_EMPRESA"));
}

void TDmRetornoBancario::AbreBancos()
{
    Abre(*QuLkBancoConfig, QString());
}

void TDmRetornoBancario::CarregaBanco(const QString& idBanco)
{
    m_idBanco = idBanco;
    Abre(*QuBancoConfiguracao, idBanco);
    m_pasta = fuPastaRetorno(
        QuBancoConfiguracao->FieldByName(QStringLiteral("CAMINHO_RETORNO")).AsString());
    m_extensao =
        QuBancoConfiguracao->FieldByName(QStringLiteral("EXTENSAO_RETORNO")).AsString().trimmed();
    m_tipoLayout = QuBancoConfiguracao->FieldByName(QStringLiteral("TIPO_LAYOUT")).AsString();
    // The processed folder is created only when a return folder is configured.
    if (!m_pasta.isEmpty())
        QDir().mkpath(fuPastaProcessados(m_pasta));
}

QStringList TDmRetornoBancario::ListaArquivos() const
{
    return fuListaArquivosRetorno(m_pasta, m_extensao);
}

// A bank with no configuration row and a bank whose SITUACAO_BAIXA_AUTOMATICA is 0 get the same
// refusal, so any returned value is nonzero. This reopens QuBancoConfiguracao for the given bank,
// replacing the row CarregaBanco opened.
int TDmRetornoBancario::ConfiguracaoDoRetorno(const QString& idBanco)
{
    Abre(*QuBancoConfiguracao, idBanco);
    const int situacao =
        QuBancoConfiguracao->IsEmpty()
            ? 0
            : QuBancoConfiguracao->FieldByName(QStringLiteral("SITUACAO_BAIXA_AUTOMATICA"))
                  .AsInteger();
    if (situacao == 0)
        throw EZfErro(QStringLiteral("Banco não configurado para o retorno!"));
    return situacao;
}

std::vector<TResumoArquivoRetorno>
TDmRetornoBancario::ProcessarRetorno(const QString& idBancoSelecionado, const QStringList& entradas,
                                     TProgressoRetorno& progresso)
{
    TParametrosRetorno parametros;
    parametros.SituacaoBaixa = ConfiguracaoDoRetorno(idBancoSelecionado);
    // The bank recorded is the one stored by CarregaBanco, not idBancoSelecionado; only the
    // configuration below comes from idBancoSelecionado.
    parametros.IdBanco = m_idBanco;
    parametros.IdEmpresa = UsuarioLogado.IdEmpresa;
    parametros.IdUsuario = UsuarioLogado.Id;
    Abre(*QuEmpresa, QString());
    if (m_idBanco != QLatin1String("104"))
        throw EZfErro(QStringLiteral("Banco ") + m_idBanco + QStringLiteral(" não suportado!"));
    // The layout is trimmed and uppercased before the comparison, so a stored " cnab400 " is
    // accepted.
    const QString layout = m_tipoLayout.trimmed().toUpper();
    if (layout != QLatin1String("CNAB240") && layout != QLatin1String("CNAB400"))
        throw EZfErro(QStringLiteral("Tipo de Layout não suportado!"));

    const QString tipoPessoa = QuEmpresa->FieldByName(QStringLiteral("TIPO_PESSOA")).AsString();
    const QString documento = QuEmpresa->FieldByName(QStringLiteral("CPF_CNPJ")).AsString();
    // The agency and assignor code come from the configuration that ConfiguracaoDoRetorno just
    // opened.
    const TBeneficiarioRetorno daEmpresa{
        QuBancoConfiguracao->FieldByName(QStringLiteral("AGENCIA")).AsString(),
        QuBancoConfiguracao->FieldByName(QStringLiteral("CODIGO_CEDENTE")).AsString(), documento};
    // Every file is read and checked before anything is stored: a file of
    // another account stops the run with nothing changed and no file moved.
    std::vector<TArquivoRetornoLido> arquivos;
    for (const QString& entrada : entradas) {
        // Folder entries are skipped, so arquivos can be shorter than entradas.
        if (fuEntradaEhPasta(entrada))
            continue;
        arquivos.push_back(
            LeArquivoRetorno(QDir(m_pasta).filePath(entrada), layout, tipoPessoa, documento));
        ConfereBeneficiario(arquivos.back(), daEmpresa);
    }

    // A write conflict with another workstation runs the whole database work
    // again, from the first file; the progress starts over with it.
    std::vector<TResumoArquivoRetorno> resumos;
    ExecutaTransacaoBanco([&] {
        // The total counts every entry, folders included, plus four steps: 3 entries give 7. It is
        // set inside the lambda, so a rerun resets it.
        progresso.Inicia(static_cast<int>(entradas.size()) + 4);
        resumos = GravaRetornos(arquivos, parametros, progresso);
        progresso.Geral(QStringLiteral("Renomeando arquivos..."));
        progresso.Geral(QStringLiteral("Efetivando atualizações..."));
    });
    Q_EMIT AvisoRetorno().RetornoGravado();

    // The events are recorded: only now the files leave the folder. A file
    // that cannot move stays, and is skipped as processed at the next run.
    QStringList naoMovidos;
    // One timestamp is taken for the whole run, so every moved file gets the same moment.
    const QDateTime agora = QDateTime::currentDateTime();
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        try {
            // Summaries and files are matched by position.
            resumos[i].Destino = MoveParaProcessados(
                arquivos[i].Caminho, fuPastaProcessados(m_pasta), m_extensao, agora);
        } catch (const EZfErro&) {
            naoMovidos << arquivos[i].Nome;
        }
    }
    progresso.Geral(QStringLiteral("Finalizando..."));
    // This throws after the commit, so the caller gets the error instead of the summaries even
    // though the events are stored.
    if (!naoMovidos.isEmpty())
        throw EZfErro(QStringLiteral("Erro ao copiar arquivo para processados!\r") +
                      naoMovidos.join(QStringLiteral(", ")) +
                      QStringLiteral("\rOs eventos destes arquivos foram gravados; eles não "
                                     "serão processados de novo."));
    return resumos;
}

namespace {

QString Dinheiro(double valor)
{
    return ZfFormato::FormataNumero(valor, QStringLiteral("###,##0.00"));
}

QString Contagens(const TResumoArquivoRetorno& r)
{
    return QStringLiteral("%1 eventos, %2 pagamentos (%3), %4 parcelas baixadas (%5), "
                          "%6 boletos baixados pelo banco, %7 não localizados, %8 já registrados")
        .arg(r.Eventos)
        .arg(r.Pagamentos)
        .arg(Dinheiro(r.ValorPago))
        .arg(r.ParcelasBaixadas)
        .arg(Dinheiro(r.ValorBaixado))
        .arg(r.BoletosBaixados)
        .arg(r.NaoLocalizados)
        .arg(r.JaRegistrados);
}

} // namespace

// A file processed before gives one line and adds nothing to the sums. The total still counts
// every summary, so 3 files with one skipped read "Total: 3 arquivos" with the counts of two. All
// warnings follow all file lines and the total.
QStringList TDmRetornoBancario::ResumoDaExecucao(const std::vector<TResumoArquivoRetorno>& resumos)
{
    QStringList linhas, avisos;
    TResumoArquivoRetorno total;
    for (const TResumoArquivoRetorno& r : resumos) {
        if (r.JaProcessado) {
            linhas << QStringLiteral("%1: já processado em %2, ignorado")
                          .arg(r.Arquivo, r.ProcessadoEm);
            continue;
        }
        linhas << r.Arquivo + QStringLiteral(": ") + Contagens(r);
        for (const QString& aviso : r.PagosDeNovo + r.Desconhecidas)
            avisos << r.Arquivo + QStringLiteral(": ") + aviso;
        for (const QString& recusa : r.RecusasDoBanco)
            avisos << r.Arquivo + QStringLiteral(": recusado pelo banco, ") + recusa;
        total.Eventos += r.Eventos;
        total.Pagamentos += r.Pagamentos;
        total.ParcelasBaixadas += r.ParcelasBaixadas;
        total.BoletosBaixados += r.BoletosBaixados;
        total.NaoLocalizados += r.NaoLocalizados;
        total.JaRegistrados += r.JaRegistrados;
        total.ValorPago += r.ValorPago;
        total.ValorBaixado += r.ValorBaixado;
    }
    linhas << QStringLiteral("Total: %1 arquivos, ").arg(resumos.size()) + Contagens(total);
    return linhas + avisos;
}

// Files with no rejection text are left out, so a run without rejections yields an empty string.
QString TDmRetornoBancario::RejeicoesDoBanco(const std::vector<TResumoArquivoRetorno>& resumos)
{
    QStringList rejeicoes;
    for (const TResumoArquivoRetorno& resumo : resumos)
        if (!resumo.RejeicaoBanco.isEmpty())
            rejeicoes << resumo.Arquivo + QStringLiteral(":\n") + resumo.RejeicaoBanco;
    return rejeicoes.join(QStringLiteral("\n\n"));
}
