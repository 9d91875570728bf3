#include "tools/cobranca/CobrancaRetorno.h"

#include "collection/CobBoleto.h"
#include "collection/CobRejeicaoRemessa.h"
#include "collection/CobTitulo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdlib>
#include <iostream>

namespace {

QString Texto(const std::string& texto)
{
    return QString::fromStdString(texto);
}

QJsonValue Data(TCobDate data)
{
    return data.IsSet() ? QJsonValue(Texto(data.Iso())) : QJsonValue(QJsonValue::Null);
}

// Decimal text with two decimals ("1234.56", "-0.05"): the returned amounts are whole cents.
QString Dinheiro(TCobMoney valor)
{
    const std::int64_t centavos = valor.Centavos();
    const std::int64_t absoluto = std::llabs(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

QString Pessoa(TCobPessoa pessoa)
{
    switch (pessoa) {
    case pFisica:
        return QStringLiteral("pFisica");
    case pJuridica:
        return QStringLiteral("pJuridica");
    case pOutras:
        return QStringLiteral("pOutras");
    case pNenhum:
        break;
    }
    return QStringLiteral("pNenhum");
}

QJsonArray Lista(const std::vector<std::string>& linhas)
{
    QJsonArray lista;
    for (const std::string& linha : linhas)
        lista.append(Texto(linha));
    return lista;
}

QJsonObject Cedente(const TCobCedente& c)
{
    return {{QStringLiteral("Nome"), Texto(c.Nome)},
            {QStringLiteral("TipoInscricao"), Pessoa(c.TipoInscricao)},
            {QStringLiteral("CNPJCPF"), Texto(c.CNPJCPF())},
            {QStringLiteral("Agencia"), Texto(c.Agencia())},
            {QStringLiteral("AgenciaDigito"), Texto(c.AgenciaDigito)},
            {QStringLiteral("Conta"), Texto(c.Conta())},
            {QStringLiteral("ContaDigito"), Texto(c.ContaDigito)},
            {QStringLiteral("CodigoCedente"), Texto(c.CodigoCedente)}};
}

QJsonObject Titulo(const TCobTitulo& t, const TCobBancoClass& banco)
{
    const TCobTipoOcorrencia tipo = t.OcorrenciaOriginal.Tipo;
    QJsonObject titulo{
        {QStringLiteral("Ocorrencia"), Texto(std::string(TipoOcorrenciaNome(tipo)))},
        {QStringLiteral("CodigoOcorrencia"), Texto(banco.TipoOCorrenciaToCod(tipo))},
        {QStringLiteral("DescricaoOcorrencia"), Texto(banco.TipoOcorrenciaToDescricao(tipo))},
        {QStringLiteral("Carteira"), Texto(t.Carteira())},
        {QStringLiteral("NossoNumero"), Texto(t.NossoNumero())},
        {QStringLiteral("NumeroDocumento"), Texto(t.NumeroDocumento)},
        {QStringLiteral("SeuNumero"), Texto(t.SeuNumero)},
        {QStringLiteral("Vencimento"), Data(t.Vencimento())},
        {QStringLiteral("ValorDocumento"), Dinheiro(t.ValorDocumento())},
        {QStringLiteral("Sacado"),
         QJsonObject{{QStringLiteral("TipoPessoa"), Pessoa(t.Sacado.TipoPessoa)},
                     {QStringLiteral("CNPJCPF"), Texto(t.Sacado.CNPJCPF)},
                     {QStringLiteral("NomeSacado"), Texto(t.Sacado.NomeSacado)}}},
        {QStringLiteral("Liquidacao"),
         QJsonObject{{QStringLiteral("Banco"), t.Liquidacao.Banco},
                     {QStringLiteral("Agencia"), Texto(t.Liquidacao.Agencia)},
                     {QStringLiteral("Origem"), Texto(t.Liquidacao.Origem)},
                     {QStringLiteral("FormaPagto"), Texto(t.Liquidacao.FormaPagto)}}},
        {QStringLiteral("CodigoLiquidacao"), Texto(t.CodigoLiquidacao)},
        {QStringLiteral("CodigoLiquidacaoDescricao"), Texto(t.CodigoLiquidacaoDescricao)},
        {QStringLiteral("MotivoRejeicaoComando"), Lista(t.MotivoRejeicaoComando)},
        {QStringLiteral("DescricaoMotivoRejeicaoComando"), Lista(t.DescricaoMotivoRejeicaoComando)},
        {QStringLiteral("ValorDespesaCobranca"), Dinheiro(t.ValorDespesaCobranca)},
        {QStringLiteral("ValorMoraJuros"), Dinheiro(t.ValorMoraJuros)},
        {QStringLiteral("ValorDesconto"), Dinheiro(t.ValorDesconto)},
        {QStringLiteral("ValorAbatimento"), Dinheiro(t.ValorAbatimento)},
        {QStringLiteral("ValorIOF"), Dinheiro(t.ValorIOF)},
        {QStringLiteral("ValorPago"), Dinheiro(t.ValorPago)},
        {QStringLiteral("ValorRecebido"), Dinheiro(t.ValorRecebido)},
        {QStringLiteral("ValorOutrasDespesas"), Dinheiro(t.ValorOutrasDespesas)},
        {QStringLiteral("ValorOutrosCreditos"), Dinheiro(t.ValorOutrosCreditos)},
        {QStringLiteral("DataOcorrencia"), Data(t.DataOcorrencia)},
        {QStringLiteral("DataCredito"), Data(t.DataCredito)}};
    if (!t.Avisos.empty())
        titulo.insert(QStringLiteral("Avisos"), Lista(t.Avisos));
    return titulo;
}

QJsonObject Rejeicao(const TCobRejeicaoRemessa& rejeicao)
{
    QJsonArray motivos;
    for (const TCobMotivoRejeicaoRemessa& motivo : rejeicao.Motivos)
        motivos.append(QJsonObject{{QStringLiteral("Linha"), static_cast<qint64>(motivo.Linha)},
                                   {QStringLiteral("Texto"), Texto(motivo.Texto)}});
    return {{QStringLiteral("Situacao"), Texto(rejeicao.Situacao)},
            {QStringLiteral("Motivos"), motivos}};
}

} // namespace

int ExecutarRetorno(const TArgumentos& argumentos)
{
    if (argumentos.size() != 1 || argumentos.front().empty() ||
        argumentos.front().starts_with("--"))
        throw EUsoInvalido("informe um único arquivo de retorno");

    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LeCedenteRetorno = true;
    boleto.NomeArqRetorno = argumentos.front();
    boleto.LerRetorno();

    const TCobBancoClass& banco = boleto.Banco().BancoClass();
    QJsonArray titulos;
    for (const auto& titulo : boleto.ListadeBoletos())
        titulos.append(Titulo(*titulo, banco));
    QJsonObject raiz{{QStringLiteral("Layout"), boleto.LayoutRemessa == c240
                                                    ? QStringLiteral("CNAB240")
                                                    : QStringLiteral("CNAB400")},
                     {QStringLiteral("NumeroArquivo"), boleto.NumeroArquivo},
                     {QStringLiteral("DataArquivo"), Data(boleto.DataArquivo)},
                     {QStringLiteral("DataCreditoLanc"), Data(boleto.DataCreditoLanc)},
                     {QStringLiteral("Cedente"), Cedente(boleto.Cedente())},
                     {QStringLiteral("Titulos"), titulos}};
    const TCobRejeicaoRemessa& rejeicao = boleto.RejeicaoRemessa;
    if (rejeicao.Rejeitada)
        raiz.insert(QStringLiteral("Rejeicao"), Rejeicao(rejeicao));
    const QByteArray json = QJsonDocument(raiz).toJson(QJsonDocument::Indented);
    std::cout.write(json.constData(), json.size());
    std::cout.flush();
    if (!std::cout)
        return 1;
    if (rejeicao.Rejeitada) {
        std::cerr << TextoRejeicaoRemessa(rejeicao);
        return CodigoRemessaRejeitada;
    }
    return 0;
}
