/*
 * Implements the setters of a title. Protest and negative-listing dates are tied to the due date
 * either by a date or by a number of days, and VinculaData keeps each pair in step. Each date
 * setter reruns the links after storing. The other setters normalise their value and check it
 * against the owning collection's bank class.
 */
#include "collection/CobTitulo.h"

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

namespace {

bool FimDeSemana(TCobDate d)
{
    // Days 0 and 6 of DiaDaSemana count as the weekend.
    const unsigned dia = d.DiaDaSemana();
    return dia == 0 || dia == 6;
}

// The date itself, or the next weekday when it falls on a weekend (no holiday calendar).
TCobDate ProximoDiaUtil(TCobDate d)
{
    // An unset date is returned as it is.
    while (d.IsSet() && FimDeSemana(d))
        d = d.AddDays(1);
    return d;
}

TCobDate SomaDias(TCobDate d, int dias, TCobTipoDiasIntrucao tipo)
{
    if (tipo == diCorridos)
        return d.AddDays(dias);
    // Each business day moves one day ahead and then past any weekend. A count of zero or less
    // returns the due date unchanged.
    for (int i = 0; i < dias; ++i)
        d = ProximoDiaUtil(d.AddDays(1));
    return d;
}

// The link between a date counted from the due date and its number of days.
void VinculaData(TCobDate vencimento, TCobDate& data, int& dias, TCobTipoDiasIntrucao tipo)
{
    // A set date wins, and its days are recomputed from it. An unset date with positive days is
    // derived: a due date on the 10th with 5 calendar days gives the 15th. An unset date with zero
    // days leaves both alone.
    if (!data.IsSet() && dias > 0)
        data = SomaDias(vencimento, dias, tipo);
    else if (data.IsSet())
        dias = vencimento.DiasAte(data);
}

} // namespace

// The sending portfolio is the beneficiary's only when the beneficiary issues the boleto;
// otherwise it is the bank's.
TCobTitulo::TCobTitulo(TCobBoleto& owner)
    : DataProcessamento(TCobDateTime::Agora()),
      CarteiraEnvio(owner.Cedente().ResponEmissao == tbCliEmite ? tceCedente : tceBanco),
      LocalPagamento(owner.Banco().LocalPagamento()), FOwner(owner)
{}

void TCobTitulo::AtualizarDatasVinculadas()
{
    // Without a due date there is nothing to link to.
    if (!FVencimento.IsSet())
        return;
    VinculaData(FVencimento, FDataProtesto, DiasDeProtesto, TipoDiasProtesto);
    VinculaData(FVencimento, FDataNegativacao, DiasDeNegativacao, TipoDiasNegativacao);
}

void TCobTitulo::SetVencimento(TCobDate data)
{
    if (data == FVencimento)
        return;
    FVencimento = data;
    AtualizarDatasVinculadas();
}

void TCobTitulo::SetDataProtesto(TCobDate data)
{
    if (data == FDataProtesto)
        return;
    FDataProtesto = TipoDiasProtesto == diUteis ? ProximoDiaUtil(data) : data;
    // Zeroing the days makes the link recompute them from the new date. An unset date with zero
    // days clears the protest.
    DiasDeProtesto = 0;
    AtualizarDatasVinculadas();
}

void TCobTitulo::SetDataNegativacao(TCobDate data)
{
    if (data == FDataNegativacao)
        return;
    FDataNegativacao = TipoDiasNegativacao == diUteis ? ProximoDiaUtil(data) : data;
    DiasDeNegativacao = 0;
    AtualizarDatasVinculadas();
}

void TCobTitulo::SetNossoNumero(std::string_view valor)
{
    // The width depends on the portfolio held at this moment, so Carteira is set before
    // NossoNumero. A later portfolio change does not refit the stored number.
    const std::string digitos = OnlyNumber(valor);
    const int largura = FOwner.Banco().BancoClass().CalcularTamMaximoNossoNumero(
        FCarteira, digitos, FOwner.Cedente().Convenio);
    if (digitos.size() > static_cast<std::size_t>(largura))
        throw ECobException("Tamanho Máximo do Nosso Número é: " + std::to_string(largura));
    // With width 10, "12-3" becomes "123" and then "0000000123".
    FNossoNumero = PadLeft(digitos, static_cast<std::size_t>(largura), '0');
}

void TCobTitulo::SetCarteira(std::string_view valor)
{
    // "7" with a portfolio width of 2 is stored as "07". Zero, negatives and non-numeric text such
    // as "RG" are stored as given.
    const auto n = ParseInt(valor);
    if (n && *n > 0)
        FCarteira = IntToStrZero(*n, static_cast<std::size_t>(FOwner.Banco().TamanhoCarteira()));
    else
        FCarteira = std::string(valor);
}

void TCobTitulo::SetValorDocumento(TCobMoney valor)
{
    FValorDocumento = RoundABNT(valor, 2);
}

void TCobTitulo::SetCodigoMora(std::string_view valor)
{
    if (valor == FCodigoMora)
        return;
    const std::string& aceitos = FOwner.Banco().BancoClass().CodigosMoraAceitos;
    // Acceptance is a search inside the CodigosMoraAceitos string. An empty value passes and
    // clears the code.
    if (!valor.empty() && aceitos.find(valor) == std::string::npos)
        throw ECobException("Código de Mora/Juros informado não é permitido para este banco!");
    FCodigoMora = std::string(valor);
}

void TCobTitulo::SetCodigoGeracao(std::string_view valor)
{
    if (valor == FCodigoGeracao)
        return;
    const std::string& aceitos = FOwner.Banco().BancoClass().CodigosGeracaoAceitos;
    // Unlike the mora code, an empty value raises here.
    if (valor.empty() || aceitos.find(valor) == std::string::npos)
        throw ECobException("Código de Geração Inválido!");
    FCodigoGeracao = std::string(valor);
}
