/*
 * Builds one lot's yearly payment statement for the buyer's income-tax return, and writes many of
 * them as PDFs. A statement comes either from DefineLote, which makes Prepara read it, or from
 * DefineInforme, which hands over one already read. Prepara then logs an audit entry, fills the
 * opening and closing blocks around the year's payment rows, and runs the base preparation.
 * AntesAbrir passes the statement's values as query parameters, and MontaCabecalho puts the lot's
 * company name in the header. GravaInformesPagamentos repeats this for each statement of each lot,
 * and TInformesGravados::Resumo sums up the lots left out.
 */
#include "reports/URelInformePagamentos.h"

#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "reports/RelDocumentoLote.h"

#include <QDir>
#include <QStringList>

TRelInformePagamentos::TRelInformePagamentos(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelInformePagamentos"));
    DefineSQL(fuSQLPagamentosDoAno());
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Informe de Pagamentos");
    const QString data = QStringLiteral("dd/mm/yyyy");
    const QString dinheiro = QStringLiteral("###,##0.00");
    d.Colunas = {
        {QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 10, Qt::AlignHCenter, {}, false},
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO"), 14, Qt::AlignHCenter,
         data, false},
        {QStringLiteral("Data do Pagamento"), QStringLiteral("DATA_PAGAMENTO"), 14,
         Qt::AlignHCenter, data, false},
        {QStringLiteral("Valor Pago"), QStringLiteral("VALOR_PAGO"), 14, Qt::AlignRight, dinheiro,
         false},
    };
    // The closing total is the sum of VALOR_PAGO over the printed rows, which are the year's
    // payments by payment date.
    d.Resumo = {{QStringLiteral("Total pago no ano:"), TRelAgregado::Soma,
                 QStringLiteral("VALOR_PAGO"), dinheiro, QStringLiteral("VALOR_PAGO")}};
}

void TRelInformePagamentos::DefineLote(int idLote, int ano)
{
    m_idLote = idLote;
    m_ano = ano;
    // Clearing the flag makes the next Prepara read the statement for this lot and year, instead
    // of reusing one handed over by DefineInforme.
    m_definido = false;
}

void TRelInformePagamentos::DefineInforme(const TInformePagamentos& informe)
{
    m_informe = informe;
    // With the flag set, Prepara uses this statement as given and does not read it; the flag stays
    // set until DefineLote is called.
    m_definido = true;
}

namespace {

QString Data(const QDate& data)
{
    // Qt date format: MM is the month.
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// "de 15/03/2024 a 09/05/2025", "desde 10/05/2025", "até 09/05/2025".
QString PeriodoDoDono(const TDonoLote& dono)
{
    // With no end date the period is open, so only the start is shown.
    if (!dono.Ate.isValid())
        return QStringLiteral("desde ") + Data(dono.Desde);
    // Ate is treated as exclusive, so the printed end is the day before it: Ate 10/05/2025 prints
    // as 09/05/2025.
    const QString ate = Data(dono.Ate.addDays(-1));
    if (!dono.Desde.isValid())
        return QStringLiteral("até ") + ate;
    return QStringLiteral("de %1 a %2").arg(Data(dono.Desde), ate);
}

} // namespace

void TRelInformePagamentos::Prepara(const QString&, const TRelPeriodo&)
{
    // A statement is read here only when none was handed over by DefineInforme, using the lot and
    // year set by DefineLote.
    if (!m_definido)
        m_informe = fuInformePagamentos(m_idLote, m_ano);
    const TIdentificacaoLote& lote = m_informe.Lote;
    // The audit entry is written in its own transaction before any layout work, once per
    // preparation, with the year, client and year's total in its text.
    fuExecutaTransacao([&] {
        RegistraAuditoria(OperacaoAuditoria::Informe, {lote.IdLote}, QString(),
                          QStringLiteral("Ano %1; cliente %2; pago no ano %3")
                              .arg(m_informe.Ano)
                              .arg(lote.IdCliente)
                              .arg(fuTextoValor(m_informe.TotalAno)));
    });
    const QString ano = QString::number(m_informe.Ano);
    const QString fim = Data(m_informe.Fim);
    TRelDefinicao& d = Layout();
    d.Subtitulo = QStringLiteral("Ano-calendário ") + ano;
    // Abertura is replaced rather than appended to, so preparing the same object again does not
    // repeat blocks.
    d.Abertura = fuBlocosIdentificacao(lote);
    // For a lot that changed hands, the buyer's block gets the period the lot was in this buyer's
    // name; if no block is titled Comprador, nothing is added.
    if (m_informe.Transferido)
        for (TRelBloco& bloco : d.Abertura)
            if (bloco.Titulo == QLatin1String("Comprador"))
                bloco.Linhas.emplace_back(QStringLiteral("Lote em seu nome:"),
                                          PeriodoDoDono(m_informe.Dono));
    TRelBloco pagamentos;
    pagamentos.Titulo = QStringLiteral("Pagamentos de ") + ano;
    pagamentos.Paragrafo = QStringLiteral("Valores pagos de %1 a %2, pela data do pagamento.")
                               .arg(Data(m_informe.Inicio), fim);
    if (m_informe.Transferido)
        pagamentos.Paragrafo += QStringLiteral(" Só entram os pagamentos feitos enquanto o lote "
                                               "esteve em nome do comprador.");
    d.Abertura.push_back(pagamentos);

    TRelBloco resumo;
    resumo.Titulo = QStringLiteral("Resumo");
    resumo.Linhas = {{QStringLiteral("Total pago em %1:").arg(ano),
                      QStringLiteral("R$ ") + fuTextoValor(m_informe.TotalAno)},
                     {QStringLiteral("Total pago até %1:").arg(fim),
                      QStringLiteral("R$ ") + fuTextoValor(m_informe.TotalAteFimAno)},
                     {QStringLiteral("Saldo a pagar em %1:").arg(fim),
                      QStringLiteral("R$ ") + fuTextoValor(m_informe.SaldoFimAno)}};
    TRelBloco finalidade;
    finalidade.Paragrafo =
        QStringLiteral("Informamos os valores acima, pagos pelo comprador pela aquisição do lote "
                       "descrito, para fins de declaração do Imposto de Renda.");
    // Closing order: the summary of totals, the purpose paragraph, place and date from the
    // server's date, then the signature line.
    d.Fecho = {resumo, finalidade, fuBlocoLocalData(lote, fuDataServidor()),
               fuBlocoAssinatura(lote)};
    // Called last, after m_informe and the layout are set, because AntesAbrir and MontaCabecalho
    // read m_informe; the condition and period received are not passed on.
    TZfRelatorio::Prepara();
}

void TRelInformePagamentos::AntesAbrir()
{
    // Each map key loses its first character before the parameter lookup; keys with no matching
    // parameter in the query are skipped.
    const QVariantMap valores = fuParametrosPagamentos(m_informe);
    for (auto valor = valores.cbegin(); valor != valores.cend(); ++valor)
        if (TZfParam* parametro = Query()->FindParam(valor.key().mid(1)))
            parametro->SetValue(valor.value());
}

TRelCabecalho TRelInformePagamentos::MontaCabecalho() const
{
    TRelCabecalho cabecalho = TZfRelatorio::MontaCabecalho();
    // Keeps the rest of the base header and replaces only its name, with the lot's company name.
    cabecalho.Nome = m_informe.Lote.EmpresaNome;
    return cabecalho;
}

TInformesGravados GravaInformesPagamentos(const std::vector<int>& lotes, int ano,
                                          const QString& pasta, TProgressoBanco* progresso)
{
    // The folder and any missing parents are created before any statement; on failure nothing is
    // written and the progress never starts.
    if (!QDir().mkpath(pasta))
        throw EZfErro(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    if (progresso)
        progresso->Inicia(QStringLiteral("Gerando os informes de pagamentos de %1...").arg(ano),
                          static_cast<int>(lotes.size()));
    TInformesGravados gravados;
    // Progress advances once per lot, however many files that lot yields.
    for (int idLote : lotes) {
        const TInformesDoLote informes = fuInformesPagamentos(idLote, ano);
        const TIdentificacaoLote& lote = informes.Lote;
        // A lot with no statement is listed with its reason, still advances the progress, and its
        // warnings are kept too.
        if (informes.Informes.empty())
            gravados.SemInforme.push_back({lote.Contrato, informes.SemInforme, informes.Motivo});
        gravados.Avisos << informes.Avisos;
        // More than one statement means the lot changed hands in the year, so the file names then
        // tell the buyers apart.
        const bool porComprador = informes.Informes.size() > 1;
        for (const TInformePagamentos& informe : informes.Informes) {
            // A fresh report for each statement; DefineInforme keeps Prepara from reading the
            // statement again.
            TRelInformePagamentos relatorio;
            relatorio.DefineInforme(informe);
            relatorio.Prepara();
            const QString arquivo = QDir(pasta).filePath(fuArquivoInforme(informe, porComprador));
            relatorio.GravaPDF(arquivo);
            // The contract comes from the lot, and the buyer's name from the statement's own
            // identification.
            gravados.Arquivos.push_back({lote.Contrato, informe.Lote.ClienteNome, arquivo});
        }
        if (progresso)
            progresso->Avanca(QStringLiteral("Quadra %1, lote %2").arg(lote.Quadra).arg(lote.Lote));
    }
    return gravados;
}

QString TInformesGravados::Resumo() const
{
    int compradosDepois = 0;
    int quitados = 0;
    // Any reason other than CompradoDepois counts as paid off before the year.
    for (const TLoteSemInforme& lote : SemInforme) {
        if (lote.Motivo == TSemInforme::CompradoDepois)
            ++compradosDepois;
        else
            ++quitados;
    }
    QStringList partes;
    if (compradosDepois > 0)
        partes << QStringLiteral("%1 comprado(s) depois do ano").arg(compradosDepois);
    if (quitados > 0)
        partes << QStringLiteral("%1 quitado(s) em ano anterior").arg(quitados);
    // An empty SemInforme leaves both counts at zero and so gives an empty text; otherwise the
    // leading count is the size of SemInforme, which equals the two counts added.
    if (partes.isEmpty())
        return QString();
    return QStringLiteral("%1 lote(s) sem informe: %2.")
        .arg(SemInforme.size())
        .arg(partes.join(QStringLiteral(", ")));
}
