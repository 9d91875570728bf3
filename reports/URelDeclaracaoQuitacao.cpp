/*
 * Builds the paid-off declaration for one lot as text blocks over a query that returns no rows.
 * DefineLote chooses the lot. Prepara loads the lot's figures with fuQuitacao and records an audit
 * entry in a transaction. It then fills the subtitle, identification, payment, declaration,
 * place/date and signature blocks before calling the base preparation. MontaCabecalho puts the
 * lot's company name in the page header from m_quitacao, so it reflects the last Prepara.
 */
#include "reports/URelDeclaracaoQuitacao.h"

#include "data/DMPrincipal.h"
#include "data/ZfAuditoria.h"
#include "reports/RelDocumentoLote.h"

TRelDeclaracaoQuitacao::TRelDeclaracaoQuitacao(QObject* dono) : TZfRelatorio(dono)
{
    setObjectName(QStringLiteral("RelDeclaracaoQuitacao"));
    // A document without a table: the query brings no rows.
    DefineSQL(QStringLiteral("SELECT ID FROM EMPRESA WHERE ID = :ID_EMPRESA AND 1 = 0"));
    Layout().Titulo = QStringLiteral("Declaração de Quitação");
}

void TRelDeclaracaoQuitacao::Prepara(const QString&, const TRelPeriodo&)
{
    m_quitacao = fuQuitacao(m_idLote);
    const TIdentificacaoLote& lote = m_quitacao.Lote;
    // The audit entry is written every time the document is prepared, after fuQuitacao has
    // returned its figures.
    fuExecutaTransacao([&] {
        RegistraAuditoria(OperacaoAuditoria::Quitacao, {lote.IdLote}, QString(),
                          QStringLiteral("Contrato %1; cliente %2; total pago %3")
                              .arg(lote.Contrato)
                              .arg(lote.IdCliente)
                              .arg(fuTextoValor(m_quitacao.TotalPago)));
    });
    TRelDefinicao& d = Layout();
    d.Subtitulo = QStringLiteral("Contrato ") + lote.Contrato;
    d.Abertura = fuBlocosIdentificacao(lote);

    // An invalid date gives an empty string, which drops the "Último pagamento" line and the date
    // clause of the text.
    const QString ultimo = m_quitacao.UltimoPagamento.toString(QStringLiteral("dd/MM/yyyy"));
    TRelBloco pagamento;
    pagamento.Titulo = QStringLiteral("Pagamento");
    pagamento.Linhas = {
        {QStringLiteral("Valor do contrato:"),
         QStringLiteral("R$ ") + fuTextoValor(m_quitacao.ValorContrato)},
        {QStringLiteral("Total pago:"), QStringLiteral("R$ ") + fuTextoValor(m_quitacao.TotalPago)},
        {QStringLiteral("Parcelas pagas:"), QString::number(m_quitacao.ParcelasPagas)}};
    if (!ultimo.isEmpty())
        pagamento.Linhas.emplace_back(QStringLiteral("Último pagamento:"), ultimo);
    TRelBloco declaracao;
    declaracao.Titulo = QStringLiteral("Declaração");
    // %9 is either empty or ", com o último pagamento em " plus the date, so without a date the
    // total %8 is followed directly by the period.
    declaracao.Paragrafo =
        QStringLiteral(
            "%1, inscrita no CNPJ sob o nº %2, declara para os devidos fins que %3, inscrito(a) "
            "no CPF/CNPJ sob o nº %4, pagou integralmente o contrato nº %5, referente ao lote %6 "
            "da quadra %7, no total de R$ %8%9. Nada mais é devido por força do referido "
            "contrato, pelo que a empresa dá ao comprador plena, geral e irrevogável quitação.")
            .arg(lote.EmpresaNome, lote.EmpresaDocumento, lote.ClienteNome, lote.ClienteDocumento,
                 lote.Contrato, QString::number(lote.Lote), QString::number(lote.Quadra),
                 fuTextoValor(m_quitacao.TotalPago),
                 ultimo.isEmpty() ? QString()
                                  : QStringLiteral(", com o último pagamento em ") + ultimo);
    d.Abertura.push_back(pagamento);
    d.Fecho = {declaracao, fuBlocoLocalData(lote, fuDataServidor()), fuBlocoAssinatura(lote)};
    // Runs last, once every block of the layout is filled.
    TZfRelatorio::Prepara();
}

TRelCabecalho TRelDeclaracaoQuitacao::MontaCabecalho() const
{
    // Keeps the base header and only swaps its Nome for the lot's company.
    TRelCabecalho cabecalho = TZfRelatorio::MontaCabecalho();
    cabecalho.Nome = m_quitacao.Lote.EmpresaNome;
    return cabecalho;
}
