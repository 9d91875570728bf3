/*
 * Fills the text blocks shared by lot documents from a TIdentificacaoLote. Three titled
 * label-and-value blocks name the company, the buyer and the lot. A right-aligned paragraph gives
 * the place and the date in words. A signature block carries the company's name and document.
 * These functions only fill the blocks; the painter lays them out.
 */
#include "reports/RelDocumentoLote.h"

#include "banking/ZfDadosLote.h"

std::vector<TRelBloco> fuBlocosIdentificacao(const TIdentificacaoLote& lote)
{
    TRelBloco empresa;
    empresa.Titulo = QStringLiteral("Empresa");
    empresa.Linhas = {{QStringLiteral("Razão social:"), lote.EmpresaNome},
                      {QStringLiteral("CNPJ:"), lote.EmpresaDocumento},
                      {QStringLiteral("Endereço:"), lote.EmpresaEndereco}};
    TRelBloco comprador;
    comprador.Titulo = QStringLiteral("Comprador");
    comprador.Linhas = {{QStringLiteral("Nome:"), lote.ClienteNome},
                        {QStringLiteral("CPF/CNPJ:"), lote.ClienteDocumento}};
    TRelBloco dados;
    dados.Titulo = QStringLiteral("Lote");
    dados.Linhas = {
        {QStringLiteral("Quadra:"), QString::number(lote.Quadra)},
        {QStringLiteral("Lote:"), QString::number(lote.Lote)},
        {QStringLiteral("Contrato:"), lote.Contrato},
        {QStringLiteral("Data da compra:"), lote.DataCompra.toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("Valor da compra:"),
         QStringLiteral("R$ ") + fuTextoValor(lote.ValorCompra)}};
    // The down-payment line is added only when that amount is not zero.
    if (!lote.ValorEntrada.IsZero())
        dados.Linhas.emplace_back(QStringLiteral("Valor da entrada:"),
                                  QStringLiteral("R$ ") + fuTextoValor(lote.ValorEntrada));
    return {empresa, comprador, dados};
}

TRelBloco fuBlocoLocalData(const TIdentificacaoLote& lote, const QDate& data)
{
    TRelBloco bloco;
    // Without a city, the paragraph is just the date in words and a full stop.
    bloco.Paragrafo = (lote.Cidade.isEmpty() ? QString() : lote.Cidade + QStringLiteral(", ")) +
                      fuDataPorExtenso(data) + QLatin1Char('.');
    bloco.Alinhamento = Qt::AlignRight;
    return bloco;
}

TRelBloco fuBlocoAssinatura(const TIdentificacaoLote& lote)
{
    TRelBloco bloco;
    bloco.Assinatura = true;
    // The newline puts the document on a second line, which the painter centres under the
    // signature line.
    bloco.Paragrafo = lote.EmpresaNome + QStringLiteral("\nCNPJ ") + lote.EmpresaDocumento;
    return bloco;
}
