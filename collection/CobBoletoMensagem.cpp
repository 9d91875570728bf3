/*
 * Builds a title's printed instruction lines. The title's own message comes first. Then, in a
 * fixed order, come protest, negative listing, rebate, two discounts, interest, fine and the last
 * payment day. Each helper appends at most one line and adds nothing when its date is not set or
 * its value is zero.
 */
#include "collection/CobBoletoMensagem.h"

#include "collection/CobBoletoFormato.h"
#include "collection/CobTitulo.h"

#include <algorithm>
#include <cmath>

namespace {

// Days from the due date to `data`; the stored count when the due date is not set.
int DiasAposVencimento(const TCobTitulo& titulo, TCobDate data, int diasInformados)
{
    return titulo.Vencimento().IsSet() ? titulo.Vencimento().DiasAte(data) : diasInformados;
}

void LinhaPrazo(std::vector<std::string>& linhas, const TCobTitulo& titulo, TCobDate data, int dias,
                TCobTipoDiasIntrucao tipo, const std::string& uteis, const std::string& corridos)
{
    // With no date, nothing is printed, whatever day count is stored.
    if (!data.IsSet())
        return;
    // Business days print the stored count raised to at least 1, so 0 prints "Protestar no 1º dia
    // útil após o vencimento". Calendar days come from DiasAposVencimento.
    if (tipo == diUteis)
        linhas.push_back(uteis + std::to_string(std::max(dias, 1)) +
                         "º dia útil após o vencimento");
    else
        linhas.push_back(corridos + std::to_string(DiasAposVencimento(titulo, data, dias)) +
                         " dias corridos após o vencimento");
}

void LinhaDesconto(std::vector<std::string>& linhas, TCobMoney valor, TCobDate data)
{
    if (valor.IsZero())
        return;
    // A dated discount runs until that day. Without a date, the line describes a discount per day
    // of early payment.
    if (data.IsSet())
        linhas.push_back("Conceder desconto de " + FormatarReais(valor) + " para pagamento até " +
                         FormatarData(data));
    else
        linhas.push_back("Conceder desconto de " + FormatarReais(valor) +
                         " por dia de antecipaçao");
}

void LinhaJuros(std::vector<std::string>& linhas, const TCobTitulo& t)
{
    if (t.ValorMoraJuros.IsZero())
        return;
    // The rate counts as monthly when the code is a monthly rate or monthly value, or when
    // CodigoMora is "2" or "B". A monthly rate prints as a percentage, so 2.00 gives "2% ao mês";
    // otherwise it prints as money per day, such as "R$ 0,50 por dia".
    const bool mensal = t.CodigoMoraJuros == cjTaxaMensal || t.CodigoMoraJuros == cjValorMensal ||
                        t.CodigoMora() == "2" || t.CodigoMora() == "B";
    const std::string taxa = mensal ? FormatarDecimalCurto(t.ValorMoraJuros.ToDouble()) + "% ao mês"
                                    : FormatarReais(t.ValorMoraJuros) + " por dia";
    // No start date gives a generic line. A start on the due date says "after the due date". Any
    // other date is printed.
    if (!t.DataMoraJuros.IsSet())
        linhas.push_back("Cobrar juros de " + taxa + " de atraso");
    else if (t.DataMoraJuros == t.Vencimento())
        linhas.push_back("Cobrar juros de " + taxa +
                         " de atraso para pagamento após o vencimento.");
    else
        linhas.push_back("Cobrar juros de " + taxa + " de atraso para pagamento a partir de " +
                         FormatarData(t.DataMoraJuros));
}

// The fine as an amount: a fixed value, or the percentage of the face value cut to cents.
TCobMoney ValorMulta(const TCobTitulo& t)
{
    // With a fixed fine, PercentualMulta holds the amount itself and is converted as it stands.
    if (t.MultaValorFixo)
        return TCobMoney::FromDouble(t.PercentualMulta);
    // For example, a face value of 10033 cents at 2% gives 200.66 cents, cut to 200, which prints
    // as R$ 2,00.
    const double centavos =
        static_cast<double>(t.ValorDocumento().Centavos()) * t.PercentualMulta / 100.0;
    // A product such as 2.9999999 cents stands for 3 cents: truncate only past rounding noise.
    return TCobMoney::FromCentavos(static_cast<std::int64_t>(std::trunc(centavos + 1e-6)));
}

void LinhaMulta(std::vector<std::string>& linhas, const TCobTitulo& t)
{
    // A zero PercentualMulta means no fine line, even when MultaValorFixo is set.
    if (t.PercentualMulta == 0)
        return;
    const std::string valor = FormatarReais(ValorMulta(t));
    if (!t.DataMulta.IsSet())
        linhas.push_back("Multa de " + valor + " após o vencimento.");
    else if (t.DataMulta == t.Vencimento())
        linhas.push_back("Cobrar multa de " + valor + " para pagamento após o vencimento.");
    else
        linhas.push_back("Cobrar multa de " + valor + " para pagamento a partir de " +
                         FormatarData(t.DataMulta));
}

void LinhaLimite(std::vector<std::string>& linhas, const TCobTitulo& t)
{
    if (!t.DataLimitePagto.IsSet())
        return;
    // A limit after the due date prints the day count between them. A limit on or before the due
    // date, or a title without one, prints the plain refusal after the due date.
    if (t.Vencimento().IsSet() && t.DataLimitePagto > t.Vencimento())
        linhas.push_back("Não Receber após " +
                         std::to_string(t.Vencimento().DiasAte(t.DataLimitePagto)) + " dias");
    else
        linhas.push_back("Não Receber após o Vencimento");
}

} // namespace

std::vector<std::string> MontarMensagemBoleto(const TCobTitulo& t, bool mensagemPadrao)
{
    // Starts from a copy of the title's own lines, which always come first; with mensagemPadrao
    // off they are returned alone.
    std::vector<std::string> linhas = t.Mensagem;
    if (!mensagemPadrao)
        return linhas;
    LinhaPrazo(linhas, t, t.DataProtesto(), t.DiasDeProtesto, t.TipoDiasProtesto, "Protestar no ",
               "Protestar em ");
    LinhaPrazo(linhas, t, t.DataNegativacao(), t.DiasDeNegativacao, t.TipoDiasNegativacao,
               "Negativar no ", "Negativar em ");
    // The rebate line names its deadline only when DataAbatimento is set.
    if (!t.ValorAbatimento.IsZero())
        linhas.push_back("Conceder abatimento de " + FormatarReais(t.ValorAbatimento) +
                         (t.DataAbatimento.IsSet()
                              ? " para pagamento ate " + FormatarData(t.DataAbatimento)
                              : std::string()));
    // Both discount slots use the same wording, and each is skipped when its value is zero.
    LinhaDesconto(linhas, t.ValorDesconto, t.DataDesconto);
    LinhaDesconto(linhas, t.ValorDesconto2, t.DataDesconto2);
    LinhaJuros(linhas, t);
    LinhaMulta(linhas, t);
    LinhaLimite(linhas, t);
    return linhas;
}
