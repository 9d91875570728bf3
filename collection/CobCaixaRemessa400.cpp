/*
 * Builds the lines of a Caixa CNAB 400 remittance and appends them to the caller's list: Header
 * first, then Transacao once per title, then Trailler. Each record is a 400-character TCobRegistro
 * handed to Acrescenta, which numbers it from the list's current size and upper-cases it, so the
 * list must hold exactly the file's earlier lines. The class keeps no counters of its own; the
 * list alone carries the order and the sequence.
 */
#include "collection/CobCaixaRemessa400.h"

#include "collection/CobBancoCaixa.h"
#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobRegistro.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

namespace {

constexpr std::size_t Tamanho = 400;

// Any type other than pFisica is written as "02".
const char* TipoInscricao(TCobPessoa tipo)
{
    return tipo == pFisica ? "01" : "02";
}

std::int64_t Centavos(TCobMoney valor, const TCobTitulo& titulo)
{
    if (valor.Raw() < 0)
        throw ECobException("Valor negativo no título \"" + titulo.NumeroDocumento +
                            "\": não é possível gerar a remessa");
    return valor.Centavos();
}

// Only six species have codes; any other, an empty one included, is written "00".
const char* CodigoEspecie(const std::string& especie)
{
    const std::string chave = UpperAscii(Trim(especie));
    if (chave == "DM")
        return "01";
    if (chave == "NP")
        return "02";
    if (chave == "DS")
        return "03";
    if (chave == "NS")
        return "05";
    if (chave == "LC")
        return "06";
    if (chave == "OU")
        return "09";
    return "00";
}

// tdNaoConcederDesconto, tdValorFixoAteDataInformada, tdCancelamentoDesconto and any unlisted
// value give "1"; Transacao writes "0" instead when there is no positive discount.
const char* CodigoDesconto(TCobTipoDesconto tipo)
{
    switch (tipo) {
    case tdPercentualAteDataInformada:
        return "2";
    case tdValorAntecipacaoDiaCorrido:
        return "3";
    case tdValorAntecipacaoDiaUtil:
        return "4";
    case tdPercentualSobreValorNominalDiaCorrido:
        return "5";
    case tdPercentualSobreValorNominalDiaUtil:
        return "6";
    case tdNaoConcederDesconto:
    case tdValorFixoAteDataInformada:
    case tdCancelamentoDesconto:
        break;
    }
    return "1";
}

// Beneficiary identification shared by the detail and message records (positions 2-21 or 2-27).
void Identificacao(TCobRegistro& r, const TCobCedente& cedente)
{
    r.Literal(TipoInscricao(cedente.TipoInscricao)).Zeros(OnlyNumber(cedente.CNPJCPF()), 14);
}

// Positions 59-73: the 15-digit number, zeros when the bank numbers the title (portfolio 11).
std::string_view NumeroBanco(const std::string& n)
{
    static constexpr std::string_view Zeros15 = "000000000000000";
    // Example: an n beginning "11" gives fifteen zeros; any other gives the fifteen characters
    // after the first two.
    return n.compare(0, 2, "11") == 0 ? Zeros15 : std::string_view(n).substr(2, 15);
}

void Acrescenta(TCobRegistro& r, std::vector<std::string>& remessa)
{
    // The sequence is the list size plus one: the header becomes 000001, the first detail 000002.
    r.Numero(static_cast<std::int64_t>(remessa.size()) + 1, 6);
    // The whole finished line is upper-cased after the sequence is written, so beneficiary, payer
    // and message text all go out in capitals.
    remessa.push_back(UpperAscii(r.Fin()));
}

} // namespace

void TCobCaixaRemessa400::Header(int numeroRemessa, std::vector<std::string>& remessa) const
{
    const TCobBoleto& boleto = FBanco.Boleto();
    const TCobCedente& cedente = boleto.Cedente();
    TCobRegistro r(Tamanho);
    // This agency field takes the last four characters of the agency as stored, not of its digits
    // only as Transacao does.
    r.Literal("01REMESSA01").Texto("COBRANCA", 15).Texto(RightStr(cedente.Agencia(), 4), 4);
    r.Texto(FBanco.CodigoBeneficiario(), 7).Brancos(9).Alfanumerico(cedente.Nome, 30);
    r.Numero(FBanco.Numero, 3).Texto("C ECON FEDERAL", 15).DataDDMMAA(boleto.AgoraGeracao().Data);
    r.Brancos(3).Brancos(286).Numero(numeroRemessa, 5);
    Acrescenta(r, remessa);
}

void TCobCaixaRemessa400::Transacao(TCobTitulo& titulo, std::vector<std::string>& remessa) const
{
    const TCobBoleto& boleto = FBanco.Boleto();
    const TCobCedente& cedente = boleto.Cedente();
    const std::string b = FBanco.CodigoBeneficiario();
    const std::string agencia4 = RightStr(OnlyNumber(cedente.Agencia()), 4);
    const std::string n = TCobCaixaEconomica::NossoNumeroCompleto(titulo);
    const std::string ocorrencia =
        FBanco.TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal.Tipo);
    const TCobDate vencimento = titulo.Vencimento();
    const TCobSacado& sacado = titulo.Sacado;
    const bool temDesconto = titulo.ValorDesconto.Raw() > 0;
    const bool temMulta = titulo.PercentualMulta > 0;
    const TCobDate dataJuros = titulo.ValorMoraJuros.Raw() > 0 ? titulo.DataMoraJuros : TCobDate();
    const bool protestoDepois = vencimento.IsSet() && titulo.DataProtesto() > vencimento;
    const bool baixaDepois = vencimento.IsSet() && titulo.DataBaixa > vencimento;

    TCobRegistro r(Tamanho);
    r.Literal("1");
    Identificacao(r, cedente);
    // A seven-character beneficiary code is preceded by "000"; a code of any other length by the
    // agency's last four digits.
    if (b.size() == 7)
        r.Literal("000").Literal(b);
    else
        r.Zeros(agencia4, 4).Literal(b);
    // tbCliEmite writes "20"; every other issue responsibility writes "11".
    r.Literal(cedente.ResponEmissao == tbCliEmite ? "20" : "11").Literal("00");
    r.Texto(titulo.SeuNumero, 25).Literal(std::string_view(n).substr(0, 2)).Literal(NumeroBanco(n));
    // dataJuros is unset when there is no positive interest, and the interest date is written from
    // it.
    r.Brancos(3).Brancos(1).DataDDMMAA(dataJuros);
    r.Literal(temDesconto ? CodigoDesconto(titulo.TipoDesconto) : "0").Brancos(22);
    r.Literal("01").Literal(ocorrencia).Texto(titulo.NumeroDocumento, 10).DataDDMMAA(vencimento);
    r.Numero(Centavos(titulo.ValorDocumento(), titulo), 13).Numero(FBanco.Numero, 3);
    r.ZerosFixos(5).Literal(CodigoEspecie(titulo.EspecieDoc));
    r.Literal(titulo.Aceite == atSim ? "A" : "N").DataDDMMAA(titulo.DataDocumento);
    // Editar gives write access to the title's additional data: Instrucao1 and Instrucao2 are
    // stored on the title as well as written here, replacing whatever the caller had set.
    TCobTituloAdicionais& adicionais = titulo.Adicionais.Editar();
    adicionais.Instrucao1 = protestoDepois ? "01" : "02";
    adicionais.Instrucao2 = "00";
    r.Literal(adicionais.Instrucao1).Literal(adicionais.Instrucao2);
    r.Numero(Centavos(titulo.ValorMoraJuros, titulo), 13);
    // No discount writes zeros; a discount date on or before 01/01/2000 writes "777777"; otherwise
    // the date itself.
    if (!temDesconto)
        r.Literal("000000");
    else if (titulo.DataDesconto <= TCobDate::FromYMD(2000, 1, 1))
        r.Literal("777777");
    else
        r.DataDDMMAA(titulo.DataDesconto);
    r.Numero(Centavos(titulo.ValorDesconto, titulo), 13);
    r.Numero(Centavos(titulo.ValorIOF, titulo), 13);
    r.Numero(Centavos(titulo.ValorAbatimento, titulo), 13);
    r.Literal(sacado.TipoPessoa == pFisica ? "01" : "02").Zeros(OnlyNumber(sacado.CNPJCPF), 14);
    r.Alfanumerico(sacado.NomeSacado, 40);
    r.Alfanumerico(
        Trim(sacado.Logradouro) + ", " + Trim(sacado.Numero) + " " + Trim(sacado.Complemento), 40);
    r.Alfanumerico(sacado.Bairro, 12).Zeros(OnlyNumber(sacado.CEP), 8);
    r.Alfanumerico(Trim(sacado.Cidade), 15).Alfanumerico(sacado.UF, 2);
    // Without a fine, zeros; with one, its own date or else dataJuros, which is unset when there
    // is no interest.
    if (!temMulta)
        r.Literal("000000");
    else
        r.DataDDMMAA(titulo.DataMulta.IsSet() ? titulo.DataMulta : dataJuros);
    // The percentage of the amount in reais is the fine in cents.
    const double multaCentavos =
        temMulta ? titulo.PercentualMulta * titulo.ValorDocumento().ToDouble() : 0;
    // Example: 2% on R$ 150,00 gives 2 * 150 = 300 cents, R$ 3,00.
    r.Arredondado(multaCentavos, 10);
    r.Alfanumerico(sacado.SacadoAvalista->NomeAvalista, 22);
    // Instrucao3 that reads as a non-negative number is written with two digits; anything else
    // goes trimmed through Zeros.
    const auto instrucao3 = ParseInt(adicionais.Instrucao3);
    if (instrucao3 && *instrucao3 >= 0)
        r.Numero(*instrucao3, 2);
    else
        r.Zeros(Trim(adicionais.Instrucao3), 2);
    // Protest after the due date takes precedence over write-off; with neither, "99" is written.
    if (protestoDepois)
        r.Numero(vencimento.DiasAte(titulo.DataProtesto()), 2);
    else if (baixaDepois)
        r.Numero(vencimento.DiasAte(titulo.DataBaixa), 2);
    else
        r.Literal("99");
    r.Literal("1");
    Acrescenta(r, remessa);

    const std::vector<std::string>& linhas = titulo.Mensagem;
    // Without message lines only the detail record is appended.
    if (linhas.empty())
        return;
    TCobRegistro m(Tamanho);
    m.Literal("2");
    Identificacao(m, cedente);
    m.Zeros(agencia4, 4).Texto(b, 7).Brancos(3).Brancos(25);
    m.Literal(std::string_view(n).substr(0, 2)).Literal(NumeroBanco(n)).Brancos(33);
    m.Literal("01").Literal(ocorrencia).Brancos(29).Numero(FBanco.Numero, 3);
    // Six 40-character fields take the first six lines; further lines are not written.
    for (std::size_t i = 0; i < 6; ++i)
        m.Alfanumerico(i < linhas.size() ? std::string_view(linhas[i]) : std::string_view(), 40);
    m.Brancos(12);
    Acrescenta(m, remessa);
}

void TCobCaixaRemessa400::Trailler(std::vector<std::string>& remessa) const
{
    TCobRegistro r(Tamanho);
    // The trailer is the type and blanks; Acrescenta adds its sequence, one past the last detail
    // or message record.
    r.Literal("9").Brancos(393);
    Acrescenta(r, remessa);
}
