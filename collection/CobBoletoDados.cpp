/*
 * Turns a collection into the named rows a boleto template binds to. MontarDadosBoleto checks the
 * requested index, then builds one bank row, one beneficiary row and one title row per selected
 * title; helpers in the anonymous namespace fill each row through TCobLinhaDados::Definir, which
 * keeps fields in the order they are added. The bank's Montar* methods build the printed nosso
 * número, the beneficiary code, the barcode and the digitable line, and nothing here catches their
 * exceptions. Instruction text comes from MontarMensagemBoleto. Money, dates and numbers stay
 * typed in TCobValorDados, so the template formats them.
 */
#include "collection/CobBoletoDados.h"

#include "collection/CobBoleto.h"
#include "collection/CobBoletoFC.h"
#include "collection/CobBoletoMensagem.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

namespace {

// Puts CR LF between lines, with none after the last. The separator depends on the text built so
// far, so leading empty lines vanish: {"", "b"} gives "b". Later empty lines still count: {"a",
// "", "b"} gives "a\r\n\r\nb". An empty vector gives an empty string.
std::string Juntar(const std::vector<std::string>& linhas)
{
    std::string texto;
    for (const std::string& linha : linhas) {
        if (!texto.empty())
            texto += "\r\n";
        texto += linha;
    }
    return texto;
}

// This label goes before the beneficiary's document number. Person types other than individual and
// company fall out of the switch and get the generic "DOC.: ".
std::string TipoDocumento(TCobPessoa tipo)
{
    switch (tipo) {
    case pFisica:
        return "CPF: ";
    case pJuridica:
        return "CNPJ: ";
    case pOutras:
    case pNenhum:
        break;
    }
    return "DOC.: ";
}

// A bank check digit above 9 prints as "X" (10 gives "X"). The logo folder comes from the linked
// renderer, and is empty when no renderer is linked. "CIP" is always an empty text.
TCobLinhaDados LinhaBanco(const TCobBoleto& boleto)
{
    const TCobBanco& b = boleto.Banco();
    TCobLinhaDados l;
    l.Definir("Numero", IntToStrZero(b.Numero(), 3));
    l.Definir("Digito", b.Digito() > 9 ? std::string("X") : std::to_string(b.Digito()));
    l.Definir("Nome", b.Nome());
    l.Definir("DirLogo", boleto.CobBoletoFC() != nullptr ? boleto.CobBoletoFC()->DirLogo : "");
    l.Definir("OrientacoesBanco", Juntar(b.OrientacoesBanco()));
    l.Definir("CIP", std::string());
    return l;
}

// The beneficiary code is passed in because the bank builds its printed form from a title.
// Enumerations are stored as 64-bit integers so they fit the variant.
TCobLinhaDados LinhaCedente(const TCobBoleto& boleto, const std::string& campoCodigoCedente)
{
    const TCobCedente& c = boleto.Cedente();
    TCobLinhaDados l;
    l.Definir("Nome", c.Nome);
    l.Definir("CodigoCedente", campoCodigoCedente);
    l.Definir("CodigoTransmissao", c.CodigoTransmissao);
    l.Definir("Agencia", c.Agencia());
    l.Definir("AgenciaDigito", c.AgenciaDigito);
    l.Definir("Conta", c.Conta());
    l.Definir("ContaDigito", c.ContaDigito);
    l.Definir("Modalidade", c.Modalidade);
    l.Definir("Convenio", c.Convenio);
    l.Definir("ResponEmissao", std::int64_t{c.ResponEmissao});
    l.Definir("CNPJCPF", c.CNPJCPF());
    l.Definir("TipoInscricao", std::int64_t{c.TipoInscricao});
    l.Definir("Logradouro", c.Logradouro);
    l.Definir("NumeroRes", c.NumeroRes);
    l.Definir("Complemento", c.Complemento);
    l.Definir("Bairro", c.Bairro);
    l.Definir("Cidade", c.Cidade);
    l.Definir("UF", c.UF);
    l.Definir("CEP", c.CEP);
    l.Definir("Telefone", c.Telefone);
    return l;
}

TCobLinhaDados LinhaTitulo(TCobBoleto& boleto, const TCobTitulo& t)
{
    TCobBanco& banco = boleto.Banco();
    // The barcode is built once and reused for the digitable line, so the two come from the same
    // digits. The document label follows the beneficiary's inscription type, not the payer's.
    const std::string codigoBarras = banco.MontarCodigoBarras(t);
    const TCobSacado& s = t.Sacado;
    TCobLinhaDados l;
    l.Definir("NossoNum", banco.MontarCampoNossoNumero(t));
    l.Definir("CodCedente", banco.MontarCampoCodigoCedente(t));
    l.Definir("CodBarras", codigoBarras);
    l.Definir("LinhaDigitavel", banco.MontarLinhaDigitavel(codigoBarras, t));
    l.Definir("TipoDoc", TipoDocumento(boleto.Cedente().TipoInscricao));
    l.Definir("Vencimento", t.Vencimento());
    l.Definir("DataDocumento", t.DataDocumento);
    l.Definir("NumeroDocumento", t.NumeroDocumento);
    l.Definir("TotalParcelas", std::int64_t{t.TotalParcelas});
    l.Definir("Parcela", std::int64_t{t.Parcela});
    l.Definir("EspecieDoc", t.EspecieDoc);
    l.Definir("EspecieMod", t.Adicionais->EspecieMod);
    l.Definir("UsoBanco", t.Adicionais->UsoBanco);
    const bool caixa = banco.TipoCobranca() == cobCaixaEconomica;
    // The acceptance letter is "N" when the title says no. Otherwise it is "A" for Caixa Econômica
    // collections and "S" for every other bank.
    l.Definir("Aceite", std::string(t.Aceite == atNao ? "N" : (caixa ? "A" : "S")));
    l.Definir("DataProcessamento", t.DataProcessamento);
    l.Definir("NossoNumero", t.NossoNumero());
    l.Definir("Carteira", banco.MontarCampoCarteira(t));
    l.Definir("ValorDocumento", t.ValorDocumento());
    l.Definir("LocalPagamento", t.LocalPagamento);
    l.Definir("ValorMoraJuros", t.ValorMoraJuros);
    l.Definir("ValorDesconto", t.ValorDesconto);
    l.Definir("ValorAbatimento", t.ValorAbatimento);
    l.Definir("DataMoraJuros", t.DataMoraJuros);
    l.Definir("DataDesconto", t.DataDesconto);
    l.Definir("DataAbatimento", t.DataAbatimento);
    l.Definir("DataProtesto", t.DataProtesto());
    l.Definir("PercentualMulta", t.PercentualMulta);
    // The instruction lines become one CR LF separated text. The standard lines are added only
    // when ImprimirMensagemPadrao is on.
    l.Definir("Mensagem", Juntar(MontarMensagemBoleto(t, boleto.ImprimirMensagemPadrao)));
    l.Definir("OcorrenciaOriginal", std::int64_t{t.OcorrenciaOriginal.Tipo});
    l.Definir("Instrucao1", t.Adicionais->Instrucao1);
    l.Definir("Instrucao2", t.Adicionais->Instrucao2);
    l.Definir("TextoLivre", t.Adicionais->TextoLivre);
    l.Definir("Asbace", std::string());
    l.Definir("EMV", t.Adicionais->EMV);
    l.Definir("ArquivoLogoEmp", t.Adicionais->ArquivoLogoEmp);
    l.Definir("Sacado_NomeSacado", s.NomeSacado);
    l.Definir("Sacado_CNPJCPF", s.CNPJCPF);
    l.Definir("Sacado_Logradouro", s.Logradouro);
    l.Definir("Sacado_Complemento", s.Complemento);
    l.Definir("Sacado_Numero", s.Numero);
    l.Definir("Sacado_Bairro", s.Bairro);
    l.Definir("Sacado_Cidade", s.Cidade);
    l.Definir("Sacado_UF", s.UF);
    l.Definir("Sacado_CEP", s.CEP);
    l.Definir("Sacado_Avalista", s.SacadoAvalista->NomeAvalista);
    l.Definir("Sacado_Avalista_CNPJCPF", s.SacadoAvalista->CNPJCPF);
    l.Definir("Sacado_Fone", s.Fone);
    return l;
}

} // namespace

void TCobLinhaDados::Definir(std::string nome, TCobValorDados valor)
{
    // Nothing is checked before appending, so a repeated name is stored twice and Valor finds only
    // the first.
    FCampos.emplace_back(std::move(nome), std::move(valor));
}

const TCobValorDados* TCobLinhaDados::Valor(std::string_view nome) const
{
    // Searches in insertion order. The returned pointer lasts only until the next Definir, which
    // may reallocate the vector.
    for (const auto& [campo, valor] : FCampos)
        if (campo == nome)
            return &valor;
    return nullptr;
}

TCobDadosBoleto MontarDadosBoleto(TCobBoleto& boleto, int indice)
{
    const TListadeBoletos& lista = boleto.ListadeBoletos();
    // The empty list is checked before the index, so -1 on an empty list reports the empty list
    // rather than a range error.
    if (lista.Empty())
        throw ECobException("Lista de Boletos está vazia");
    // -1 is the only negative value accepted. With 3 titles, index 3 reports "O boleto de número 4
    // não existe na lista (3 boletos)".
    if (indice < -1 || indice >= static_cast<int>(lista.Count()))
        throw ECobException("O boleto de número " + std::to_string(indice + 1) +
                            " não existe na lista (" + std::to_string(lista.Count()) + " boletos)");
    // The titles taken are those in [primeiro, fim). With 3 titles, -1 gives 0 to 3 and index 1
    // gives 1 to 2, a single title.
    const std::size_t primeiro = indice < 0 ? 0 : static_cast<std::size_t>(indice);
    const std::size_t fim = indice < 0 ? lista.Count() : primeiro + 1;

    TCobDadosBoleto dados;
    dados.Banco = LinhaBanco(boleto);
    // The beneficiary code is computed from the first selected title only, and the one beneficiary
    // row serves every title row.
    dados.Cedente = LinhaCedente(boleto, boleto.Banco().MontarCampoCodigoCedente(lista[primeiro]));
    dados.Titulo.reserve(fim - primeiro);
    for (std::size_t i = primeiro; i < fim; ++i)
        dados.Titulo.push_back(LinhaTitulo(boleto, lista[i]));
    return dados;
}
