#include "reports/URelInformePagamentos.h"

#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "reports/RelDocumentoLote.h"

#include <QDir>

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
    d.Resumo = {{QStringLiteral("Total pago no ano:"), TRelAgregado::Soma,
                 QStringLiteral("VALOR_PAGO"), dinheiro, QStringLiteral("VALOR_PAGO")}};
}

void TRelInformePagamentos::DefineLote(int idLote, int ano)
{
    m_idLote = idLote;
    m_ano = ano;
}

void TRelInformePagamentos::Prepara(const QString&, const TRelPeriodo&)
{
    m_informe = fuInformePagamentos(m_idLote, m_ano);
    const TIdentificacaoLote& lote = m_informe.Lote;
    const QString ano = QString::number(m_ano);
    const QString fimDoAno = QStringLiteral("31/12/") + ano;
    TRelDefinicao& d = Layout();
    d.Subtitulo = QStringLiteral("Ano-calendário ") + ano;
    d.Abertura = fuBlocosIdentificacao(lote);
    TRelBloco pagamentos;
    pagamentos.Titulo = QStringLiteral("Pagamentos de ") + ano;
    pagamentos.Paragrafo = QStringLiteral("Valores pagos de 01/01/%1 a %2, pela data do pagamento.")
                               .arg(ano, fimDoAno);
    d.Abertura.push_back(pagamentos);

    TRelBloco resumo;
    resumo.Titulo = QStringLiteral("Resumo");
    resumo.Linhas = {{QStringLiteral("Total pago em %1:").arg(ano),
                      QStringLiteral("R$ ") + fuTextoValor(m_informe.TotalAno)},
                     {QStringLiteral("Total pago até %1:").arg(fimDoAno),
                      QStringLiteral("R$ ") + fuTextoValor(m_informe.TotalAteFimAno)},
                     {QStringLiteral("Saldo a pagar em %1:").arg(fimDoAno),
                      QStringLiteral("R$ ") + fuTextoValor(m_informe.SaldoFimAno)}};
    TRelBloco finalidade;
    finalidade.Paragrafo =
        QStringLiteral("Informamos os valores acima, pagos pelo comprador pela aquisição do lote "
                       "descrito, para fins de declaração do Imposto de Renda.");
    d.Fecho = {resumo, finalidade, fuBlocoLocalData(lote, fuDataServidor()),
               fuBlocoAssinatura(lote)};
    TZfRelatorio::Prepara();
}

void TRelInformePagamentos::AntesAbrir()
{
    const QVariantMap valores = fuParametrosPagamentosDoAno(m_idLote, m_ano);
    for (auto valor = valores.cbegin(); valor != valores.cend(); ++valor)
        if (TZfParam* parametro = Query()->FindParam(valor.key().mid(1)))
            parametro->SetValue(valor.value());
}

TRelCabecalho TRelInformePagamentos::MontaCabecalho() const
{
    TRelCabecalho cabecalho = TZfRelatorio::MontaCabecalho();
    cabecalho.Nome = m_informe.Lote.EmpresaNome;
    return cabecalho;
}

std::vector<QString> GravaInformesPagamentos(const std::vector<int>& lotes, int ano,
                                             const QString& pasta, TProgressoBanco* progresso)
{
    if (!QDir().mkpath(pasta))
        throw EZfErro(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    if (progresso)
        progresso->Inicia(QStringLiteral("Gerando os informes de pagamentos de %1...").arg(ano),
                          static_cast<int>(lotes.size()));
    std::vector<QString> arquivos;
    for (int idLote : lotes) {
        TRelInformePagamentos relatorio;
        relatorio.DefineLote(idLote, ano);
        relatorio.Prepara();
        const TIdentificacaoLote& lote = relatorio.Informe().Lote;
        const QString arquivo = QDir(pasta).filePath(fuArquivoInforme(lote, ano));
        relatorio.GravaPDF(arquivo);
        arquivos.push_back(arquivo);
        if (progresso)
            progresso->Avanca(QStringLiteral("Quadra %1, lote %2").arg(lote.Quadra).arg(lote.Lote));
    }
    return arquivos;
}
