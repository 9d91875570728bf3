/*
 * TCobCaixaEconomica holds the Caixa Econômica Federal layout. Its constructor fixes the bank's
 * constants, and its methods build the 17-character nosso número (two carteira characters plus 15
 * digits). Check digits come from Modulo11Caixa, and the 25-digit free field of the barcode is
 * assembled from the beneficiary code and the nosso número. Occurrence types map to remittance
 * codes through one of two tables, chosen by the boleto's LayoutRemessa (c240 or any other value).
 * The remittance records themselves are built by the FRemessa240 and FRemessa400 members.
 */
#include "collection/CobBancoCaixa.h"

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using TCodigoRemessa = std::pair<TCobTipoOcorrencia, const char*>;

// Searched linearly in both directions. A type missing from the table maps to "01", and a code
// missing from it maps to toRemessaRegistrar.
constexpr std::array<TCodigoRemessa, 21> CodigosRemessa240 = {{
    {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},
    {toRemessaConcederDesconto, "07"},
    {toRemessaCancelarDesconto, "08"},
    {toRemessaProtestar, "09"},
    {toRemessaCancelarInstrucaoProtestoBaixa, "10"},
    {toRemessaCancelarInstrucaoProtesto, "11"},
    {toRemessaAlterarJurosMora, "12"},
    {toRemessaDispensarJuros, "13"},
    {toRemessaAlterarMulta, "14"},
    {toRemessaDispensarMulta, "15"},
    {toRemessaAlterarDesconto, "16"},
    {toRemessaNaoConcederDesconto, "17"},
    {toRemessaAlterarValorAbatimento, "18"},
    {toRemessaAlterarNomeEnderecoSacado, "31"},
    {toRemessaAlterarDadosRateioCredito, "33"},
    {toRemessaPedidoCancelamentoDadosRateioCredito, "34"},
    {toRemessaAlterarDadosPagador, "37"},
    {toRemessaAlterarValorTitulo, "47"},
}};

constexpr std::array<TCodigoRemessa, 12> CodigosRemessa400 = {{
    {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "03"},
    {toRemessaCancelarAbatimento, "04"},
    {toRemessaAlterarVencimento, "05"},
    {toRemessaAlterarUsoEmpresa, "06"},
    {toRemessaAlterarPrazoProtesto, "07"},
    {toRemessaAlterarPrazoDevolucao, "08"},
    {toRemessaAlterarOutrosDados, "09"},
    {toRemessaAlterarDadosEmissaoBloqueto, "10"},
    {toRemessaAlterarProtestoDevolucao, "11"},
    {toRemessaAlterarDevolucaoProtesto, "12"},
    {toRemessaAlterarValorTitulo, "13"},
}};

// For example, toRemessaAlterarVencimento gives "06" in the 240 table and "05" in the 400 table.
template <std::size_t N>
std::string CodigoDoTipo(const std::array<TCodigoRemessa, N>& tabela, TCobTipoOcorrencia tipo)
{
    for (const auto& [t, codigo] : tabela)
        if (t == tipo)
            return codigo;
    return "01";
}

// Each stored code is parsed before comparing. For example, code 6 gives
// toRemessaAlterarVencimento with 240 but toRemessaAlterarUsoEmpresa with 400.
template <std::size_t N>
TCobTipoOcorrencia TipoDoCodigo(const std::array<TCodigoRemessa, N>& tabela, int codigo)
{
    for (const auto& [t, c] : tabela)
        if (ParseInt(c) == codigo)
            return t;
    return toRemessaRegistrar;
}

// An empty text counts as all digits.
bool SoDigitos(std::string_view texto)
{
    for (char c : texto)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// The remittance members receive *this; the base class and these fields are assigned in the body
// after those members are built.
TCobCaixaEconomica::TCobCaixaEconomica(TCobBanco& banco)
    : TCobBancoClass(banco), FRemessa240(*this), FRemessa400(*this)
{
    Numero = 104;
    Digito = 0;
    Nome = "Caixa Economica Federal";
    TamanhoAgencia = 5;
    TamanhoCarteira = 2;
    TamanhoConta = 10;
    TamanhoMaximoNossoNum = 15;
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    CodigosMoraAceitos = "123";
    CasasDecimaisMoraJuros = 2;
    OrientacoesBanco = {"SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
                        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
                        "Ouvidoria: 0800 725 7474 - caixa.gov.br"};
}

// Digits are weighted 9, 8, ... 2 from the right, restarting at 9; non-digits count as 0. A
// remainder of 10 becomes 0. For "123": 3×9 + 2×8 + 1×7 = 50, and 50 % 11 gives 6.
int TCobCaixaEconomica::Modulo11Caixa(std::string_view documento)
{
    int soma = 0;
    int peso = 9;
    for (auto it = documento.rbegin(); it != documento.rend(); ++it) {
        soma += ((*it >= '0' && *it <= '9') ? *it - '0' : 0) * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int resto = soma % 11;
    return resto == 10 ? 0 : resto;
}

std::string TCobCaixaEconomica::CodigoCarteira(const TCobTitulo& titulo)
{
    // The first character is the registration kind ("RG" gives '1', "SR" gives '2'). The second is
    // '4' when the beneficiary issues the boleto and '1' otherwise. So "RG" issued by the
    // beneficiary gives "14".
    char registro = 0;
    if (titulo.Carteira() == "RG")
        registro = '1';
    else if (titulo.Carteira() == "SR")
        registro = '2';
    else
        throw ECobException("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
    const char emissao = titulo.CarteiraEnvio == tceCedente ? '4' : '1';
    return std::string{registro, emissao};
}

// Result: two carteira characters, then the nosso número as digits left-padded to 15. For example,
// "123" becomes "000000000000123", so the whole value is "14000000000000123".
std::string TCobCaixaEconomica::NossoNumeroCompleto(const TCobTitulo& titulo)
{
    std::string n = CodigoCarteira(titulo);
    n.reserve(17);
    const std::string& nossoNumero = titulo.NossoNumero();
    // The setter stores exactly the 15 digits; anything else is normalised here.
    if (nossoNumero.size() == 15 && SoDigitos(nossoNumero))
        n.append(nossoNumero);
    else
        n.append(PadLeft(OnlyNumber(nossoNumero), 15, '0'));
    return n;
}

// With the constructor's versions 50/30 the code has 6 digits. Seven digits are used for file
// version 7, or for 107 combined with lot version 67.
int TCobCaixaEconomica::TamanhoCodigoBeneficiario() const
{
    const bool seteDigitos =
        (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
    return seteDigitos ? 7 : 6;
}

std::string TCobCaixaEconomica::CodigoBeneficiario() const
{
    const std::string& codigo = Boleto().Cedente().CodigoCedente;
    // Zero-padded on the left to 6 or 7 digits. For example, "1234" becomes "001234".
    std::string b = PadLeft(codigo, static_cast<std::size_t>(TamanhoCodigoBeneficiario()), '0');
    // The code goes into the barcode and into numeric file fields: a letter there would make
    // both unreadable by the bank.
    if (!SoDigitos(b))
        throw ECobException("Código do cedente inválido: \"" + codigo + "\" (apenas números)");
    return b;
}

std::string TCobCaixaEconomica::GetLocalPagamento() const
{
    return "Preferencialmente nas Casas Lotéricas até o valor limite";
}

std::string TCobCaixaEconomica::CalcularDigitoVerificador(const TCobTitulo& titulo)
{
    // The check digit covers all 17 characters, the carteira code included.
    return std::to_string(Modulo11Caixa(NossoNumeroCompleto(titulo)));
}

// The arguments are ignored; the limit is the fixed TamanhoMaximoNossoNum (15 from the
// constructor).
int TCobCaixaEconomica::CalcularTamMaximoNossoNumero(std::string_view, std::string_view,
                                                     std::string_view) const
{
    return TamanhoMaximoNossoNum;
}

std::string TCobCaixaEconomica::MontarCampoNossoNumero(const TCobTitulo& titulo)
{
    const std::string n = NossoNumeroCompleto(titulo);
    // For example, "14000000000000123-" followed by the mod-11 digit of those 17 characters.
    return n + "-" + std::to_string(Modulo11Caixa(n));
}

std::string TCobCaixaEconomica::MontarCampoCodigoCedente(const TCobTitulo& titulo)
{
    const TCobCedente& cedente = titulo.Owner().Cedente();
    // Joins the last four characters of the agency, the code as it was typed, and the check digit
    // of the zero-padded beneficiary code.
    return RightStr(cedente.Agencia(), 4) + "/" + cedente.CodigoCedente + "-" +
           std::to_string(Modulo11Caixa(CodigoBeneficiario()));
}

// Layout of the 25 digits: a 6-digit code plus its check digit, or a 7-digit code; nosso número
// digits 1-3; the registration character; digits 4-6; the emission character; digits 7-15; then
// the check digit of those 24.
std::string TCobCaixaEconomica::MontarCampoLivre(const TCobTitulo& titulo)
{
    const std::string n = NossoNumeroCompleto(titulo);
    const std::string b = CodigoBeneficiario();
    // Exactly 25 chars with no terminator; the result is built with an explicit length.
    char campo[25];
    char* p = std::copy(b.begin(), b.end(), campo);
    if (b.size() == 6)
        *p++ = static_cast<char>('0' + Modulo11Caixa(b));
    // n[2] is the first of the 15 digits, because n[0] and n[1] hold the carteira code.
    p = std::copy_n(n.data() + 2, 3, p);
    *p++ = n[0];
    p = std::copy_n(n.data() + 5, 3, p);
    *p++ = n[1];
    p = std::copy_n(n.data() + 8, 9, p);
    *p = static_cast<char>('0' + Modulo11Caixa(std::string_view(campo, 24)));
    return std::string(campo, 25);
}

TCobTipoOcorrencia TCobCaixaEconomica::CodOcorrenciaToTipoRemessa(int codigo) const
{
    // Any LayoutRemessa other than c240 uses the 400 table.
    return Boleto().LayoutRemessa == c240 ? TipoDoCodigo(CodigosRemessa240, codigo)
                                          : TipoDoCodigo(CodigosRemessa400, codigo);
}

std::string TCobCaixaEconomica::TipoOcorrenciaToCodRemessa(TCobTipoOcorrencia tipo) const
{
    return Boleto().LayoutRemessa == c240 ? CodigoDoTipo(CodigosRemessa240, tipo)
                                          : CodigoDoTipo(CodigosRemessa400, tipo);
}

std::string TCobCaixaEconomica::GerarRegistroHeader240(int numeroRemessa)
{
    // Each 240 record is returned as one line, while the 400 variants below append their lines to
    // remessa.
    return FRemessa240.Header(numeroRemessa);
}

std::string TCobCaixaEconomica::GerarRegistroTransacao240(TCobTitulo& titulo)
{
    return FRemessa240.Transacao(titulo);
}

std::string TCobCaixaEconomica::GerarRegistroTrailler240(const std::vector<std::string>& remessa)
{
    return FRemessa240.Trailler(remessa);
}

void TCobCaixaEconomica::GerarRegistroHeader400(int numeroRemessa,
                                                std::vector<std::string>& remessa)
{
    // The 400 records are appended to remessa by FRemessa400.
    FRemessa400.Header(numeroRemessa, remessa);
}

void TCobCaixaEconomica::GerarRegistroTransacao400(TCobTitulo& titulo,
                                                   std::vector<std::string>& remessa)
{
    FRemessa400.Transacao(titulo, remessa);
}

void TCobCaixaEconomica::GerarRegistroTrailler400(std::vector<std::string>& remessa)
{
    // FRemessa400 receives the accumulated remessa so the trailer can be built from the records
    // already appended.
    FRemessa400.Trailler(remessa);
}
