/*
 * Implements the retorno subcommand: it reads one return file for the Caixa bank and writes its
 * content as one JSON object through the buffered output. The header members (beneficiary, file
 * dates, layout, file number and any rejection) are written by escreveInicio. That happens when
 * the reader hands over the first title, or after reading ends if there was none. Each title is
 * then streamed into the Titulos list and followed by Pronto. When the remittance was rejected, a
 * text about it also goes to standard error and a distinct exit code is returned.
 */
#include "tools/cobranca/CobrancaRetorno.h"

#include "collection/CobBoleto.h"
#include "collection/CobRejeicaoRemessa.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaSaida.h"

#include <iostream>

// The members of every object are written sorted by name, the order the JSON has always had.

namespace {

// Unset dates become JSON null rather than text.
void Data(TEscritorJson& json, std::string_view nome, TCobDate data)
{
    if (data.IsSet())
        json.Texto(nome, data.Iso());
    else
        json.Nulo(nome);
}

// Amounts are passed to the writer as their count of centavos.
void Dinheiro(TEscritorJson& json, std::string_view nome, TCobMoney valor)
{
    json.Centavos(nome, valor.Centavos());
}

// pNenhum and any value outside the named cases both yield "pNenhum".
std::string_view Pessoa(TCobPessoa pessoa)
{
    switch (pessoa) {
    case pFisica:
        return "pFisica";
    case pJuridica:
        return "pJuridica";
    case pOutras:
        return "pOutras";
    case pNenhum:
        break;
    }
    return "pNenhum";
}

// Each line becomes an unnamed text element; an empty vector still writes an empty array.
void Lista(TEscritorJson& json, std::string_view nome, const std::vector<std::string>& linhas)
{
    json.AbreLista(nome);
    for (const std::string& linha : linhas)
        json.Texto({}, linha);
    json.FechaLista();
}

void Cedente(TEscritorJson& json, const TCobCedente& c)
{
    json.AbreObjeto("Cedente");
    json.Texto("Agencia", c.Agencia());
    json.Texto("AgenciaDigito", c.AgenciaDigito);
    json.Texto("CNPJCPF", c.CNPJCPF());
    json.Texto("CodigoCedente", c.CodigoCedente);
    json.Texto("Conta", c.Conta());
    json.Texto("ContaDigito", c.ContaDigito);
    json.Texto("Nome", c.Nome);
    json.Texto("TipoInscricao", Pessoa(c.TipoInscricao));
    json.FechaObjeto();
}

void Titulo(TEscritorJson& json, const TCobTitulo& t)
{
    // The type from OcorrenciaOriginal is written by name under the key Ocorrencia.
    const TCobTipoOcorrencia tipo = t.OcorrenciaOriginal.Tipo;
    json.AbreObjeto();
    // Avisos is the only member left out when empty; both rejection lists are always written, even
    // when empty.
    if (!t.Retorno->Avisos.empty())
        Lista(json, "Avisos", t.Retorno->Avisos);
    json.Texto("Carteira", t.Carteira());
    json.Texto("CodigoLiquidacao", t.Retorno->CodigoLiquidacao);
    json.Texto("CodigoLiquidacaoDescricao", t.Retorno->CodigoLiquidacaoDescricao);
    json.Texto("CodigoOcorrencia", t.Retorno->CodigoOcorrencia);
    Data(json, "DataCredito", t.Retorno->DataCredito);
    Data(json, "DataOcorrencia", t.Retorno->DataOcorrencia);
    Lista(json, "DescricaoMotivoRejeicaoComando", t.Retorno->DescricaoMotivoRejeicaoComando);
    json.Texto("DescricaoOcorrencia", t.Retorno->DescricaoOcorrencia);
    json.AbreObjeto("Liquidacao");
    json.Texto("Agencia", t.Retorno->Liquidacao.Agencia);
    json.Inteiro("Banco", t.Retorno->Liquidacao.Banco);
    json.Texto("FormaPagto", t.Retorno->Liquidacao.FormaPagto);
    json.Texto("Origem", t.Retorno->Liquidacao.Origem);
    json.FechaObjeto();
    Lista(json, "MotivoRejeicaoComando", t.Retorno->MotivoRejeicaoComando);
    json.Texto("NossoNumero", t.NossoNumero());
    json.Texto("NumeroDocumento", t.NumeroDocumento);
    json.Texto("Ocorrencia", TipoOcorrenciaNome(tipo));
    json.AbreObjeto("Sacado");
    json.Texto("CNPJCPF", t.Sacado.CNPJCPF);
    json.Texto("NomeSacado", t.Sacado.NomeSacado);
    json.Texto("TipoPessoa", Pessoa(t.Sacado.TipoPessoa));
    json.FechaObjeto();
    json.Texto("SeuNumero", t.SeuNumero);
    Dinheiro(json, "ValorAbatimento", t.ValorAbatimento);
    Dinheiro(json, "ValorDesconto", t.ValorDesconto);
    Dinheiro(json, "ValorDespesaCobranca", t.Retorno->ValorDespesaCobranca);
    Dinheiro(json, "ValorDocumento", t.ValorDocumento());
    Dinheiro(json, "ValorIOF", t.ValorIOF);
    Dinheiro(json, "ValorMoraJuros", t.ValorMoraJuros);
    Dinheiro(json, "ValorOutrasDespesas", t.Retorno->ValorOutrasDespesas);
    Dinheiro(json, "ValorOutrosCreditos", t.Retorno->ValorOutrosCreditos);
    Dinheiro(json, "ValorPago", t.Retorno->ValorPago);
    Dinheiro(json, "ValorRecebido", t.Retorno->ValorRecebido);
    Data(json, "Vencimento", t.Vencimento());
    json.FechaObjeto();
}

void Rejeicao(TEscritorJson& json, const TCobRejeicaoRemessa& rejeicao)
{
    json.AbreObjeto("Rejeicao");
    json.AbreLista("Motivos");
    for (const TCobMotivoRejeicaoRemessa& motivo : rejeicao.Motivos) {
        json.AbreObjeto();
        // Line numbers are widened to int64 for the writer's integer form.
        json.Inteiro("Linha", static_cast<std::int64_t>(motivo.Linha));
        json.Texto("Texto", motivo.Texto);
        json.FechaObjeto();
    }
    json.FechaLista();
    json.Texto("Situacao", rejeicao.Situacao);
    json.FechaObjeto();
}

} // namespace

int ExecutarRetorno(const TArgumentos& argumentos)
{
    // Exactly one non-empty argument is accepted. Anything starting with "--" is refused, since
    // this subcommand takes no options.
    if (argumentos.size() != 1 || argumentos.front().empty() ||
        argumentos.front().starts_with("--"))
        throw EUsoInvalido("informe um único arquivo de retorno");

    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LeCedenteRetorno = true;
    boleto.NomeArqRetorno = argumentos.front();

    // The header's data are read before the first title: each title is written as the reader
    // hands it over and then freed.
    TSaidaBufferizada saida;
    TEscritorJson json(saida);
    bool inicioEscrito = false;
    // inicioEscrito ensures the opening object and the Titulos list are written exactly once,
    // whether the callback or the code after LerRetorno reaches it first.
    const auto escreveInicio = [&] {
        if (inicioEscrito)
            return;
        inicioEscrito = true;
        json.AbreObjeto();
        Cedente(json, boleto.Cedente());
        Data(json, "DataArquivo", boleto.DataArquivo);
        Data(json, "DataCreditoLanc", boleto.DataCreditoLanc);
        json.Texto("Layout", boleto.LayoutRemessa == c240 ? "CNAB240" : "CNAB400");
        json.Inteiro("NumeroArquivo", boleto.NumeroArquivo);
        if (boleto.RejeicaoRemessa.Rejeitada)
            Rejeicao(json, boleto.RejeicaoRemessa);
        json.AbreLista("Titulos");
    };
    // Called by LerRetorno for each title read: the header on the first call, then the title, then
    // Pronto marks the text so far as ready.
    boleto.AoLerTituloRetorno = [&](const TCobTitulo& titulo) {
        escreveInicio();
        Titulo(json, titulo);
        saida.Pronto();
    };
    boleto.LerRetorno();
    // With no titles the callback never ran, so the header is written here and Titulos stays
    // empty.
    escreveInicio();
    json.FechaLista();
    json.FechaObjeto();
    const TCobRejeicaoRemessa& rejeicao = boleto.RejeicaoRemessa;
    // A failed output gives exit 1 even for a rejected remittance. The rejection text goes to
    // standard error only after the JSON was closed successfully.
    if (!saida.Fecha())
        return 1;
    if (rejeicao.Rejeitada) {
        std::cerr << TextoRejeicaoRemessa(rejeicao);
        return CodigoRemessaRejeitada;
    }
    return 0;
}
