/*
 * Implements the bank-independent part of boletos and CNAB files: the due-date factor, the
 * 44-digit barcode with its modulo 11 check digit, the 47-digit digitable line with modulo 10
 * group digits, the remittance file name and the check of a return file's beneficiary.
 * MontarCodigoBarras asks the bank's MontarCampoLivre for positions 20-44, so a subclass that
 * supplies the free field also gets the barcode and, through MontarLinhaDigitavel, the printed
 * line. Hooks a bank does not override either return neutral table values or throw ECobException
 * naming the bank.
 */
#include "collection/CobBancoClass.h"

#include "collection/CobArquivo.h"
#include "collection/CobBanco.h"
#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

#include <algorithm>
#include <chrono>

namespace {

// Marked noreturn so the hooks below that must return a string can end in this call with no return
// statement.
[[noreturn]] void NaoImplementado(const std::string& banco, const char* operacao)
{
    throw ECobException(std::string(operacao) + " não implementada para o banco " + banco);
}

// The check digit of a digitable-line group: modulo 10, weights 2, 1, 2, ... from the right.
char DigitoModulo10(std::string_view campo)
{
    int soma = 0;
    int peso = 2;
    // Digits are weighted 2,1,2,... from the right, a two-digit product counts as the sum of its
    // digits and a non-digit counts as 0; e.g. "19": 9*2=18 gives 9, 1*1 gives 1, the sum is 10,
    // the remainder 0 and the digit '0'.
    for (auto it = campo.rbegin(); it != campo.rend(); ++it) {
        int produto = ((*it >= '0' && *it <= '9') ? *it - '0' : 0) * peso;
        soma += produto > 9 ? produto / 10 + produto % 10 : produto;
        peso = 3 - peso;
    }
    const int resto = soma % 10;
    return static_cast<char>('0' + (resto == 0 ? 0 : 10 - resto));
}

} // namespace

TCobBancoClass::TCobBancoClass(TCobBanco& banco) : FBanco(banco) {}

TCobBancoClass::~TCobBancoClass() = default;

TCobBoleto& TCobBancoClass::Boleto() const
{
    return FBanco.Boleto();
}

std::string TCobBancoClass::GetLocalPagamento() const
{
    return "Pagar preferencialmente nas agencias do " + Nome;
}

std::string TCobBancoClass::MontarFatorVencimento(TCobDate vencimento) const
{
    if (!vencimento.IsSet())
        return "0000";
    // Day 1000 is 2000-07-03; the factor runs to 9999 and starts again at 1000 (2025-02-22).
    constexpr std::chrono::sys_days Base{std::chrono::year(2000) / 7 / 3};
    const auto dias = static_cast<int>((vencimento.Dias() - Base).count());
    // Days are counted from the base date, so the base itself gives factor 1000, 8999 days later
    // gives 9999 and 9000 days later wraps back to 1000.
    int fator = dias % 9000 + 1000;
    // A negative remainder keeps its sign in C++, so a date far enough before the base goes below
    // zero and is clamped; e.g. 1500 days before gives -500, written as 0000.
    if (fator < 0)
        fator = 0;
    return IntToStrZero(fator, 4);
}

int TCobBancoClass::MontarDigitoCodigoBarras(std::string_view codigo43) const
{
    // Modulo 11, weights 2 to 9 from the right; 0, 10 and 11 give 1.
    int soma = 0;
    int peso = 2;
    for (auto it = codigo43.rbegin(); it != codigo43.rend(); ++it) {
        soma += ((*it >= '0' && *it <= '9') ? *it - '0' : 0) * peso;
        // Weights cycle 2 to 9 and back to 2; a single "1" gives sum 2, remainder 2 and digit 9.
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 1 : 11 - resto;
}

std::string TCobBancoClass::CalcularDigitoVerificador(const TCobTitulo& titulo)
{
    // CalcDigito is a member shared by every call, so it is reset to the standard settings before
    // each calculation; this mutation is why the method is not const.
    CalcDigito.CalculoPadrao();
    CalcDigito.Calcular(titulo.NossoNumero());
    return std::to_string(CalcDigito.DigitoFinal);
}

int TCobBancoClass::CalcularTamMaximoNossoNumero(std::string_view, std::string_view,
                                                 std::string_view) const
{
    return TamanhoMaximoNossoNum;
}

std::string TCobBancoClass::TipoDescontoToString(TCobTipoDesconto) const
{
    return {};
}

std::string TCobBancoClass::TipoOcorrenciaToDescricao(TCobTipoOcorrencia) const
{
    return {};
}

TCobTipoOcorrencia TCobBancoClass::CodOcorrenciaToTipo(int) const
{
    return toTipoOcorrenciaNenhum;
}

std::string TCobBancoClass::TipoOCorrenciaToCod(TCobTipoOcorrencia) const
{
    return {};
}

std::string TCobBancoClass::CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia, int) const
{
    return {};
}

std::string TCobBancoClass::CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia, std::string_view) const
{
    return {};
}

TCobTipoOcorrencia TCobBancoClass::CodOcorrenciaToTipoRemessa(int) const
{
    return toTipoOcorrenciaNenhum;
}

std::string TCobBancoClass::TipoOcorrenciaToCodRemessa(TCobTipoOcorrencia) const
{
    return "01";
}

std::string TCobBancoClass::MontarCodigoBarras(const TCobTitulo& titulo)
{
    // Bank, currency "9", due-date factor, value in cents and free field; the general check digit
    // goes in at position 5 once the other 43 digits are known.
    const std::string campoLivre = MontarCampoLivre(titulo);
    // The free field is built first, so a bank without MontarCampoLivre fails before any digit is
    // written; index 4 stays unset until the check digit is known.
    char codigo[44];
    const std::int64_t numero = Numero;
    codigo[0] = static_cast<char>('0' + numero / 100 % 10);
    codigo[1] = static_cast<char>('0' + numero / 10 % 10);
    codigo[2] = static_cast<char>('0' + numero % 10);
    codigo[3] = '9';
    const std::string fator = MontarFatorVencimento(titulo.Vencimento());
    std::copy_n(fator.data(), 4, codigo + 5);
    // The value fills positions 10-19 as ten zero-filled digits of cents, hence the limit; R$
    // 123,45 is written from the right as 0000012345.
    std::int64_t centavos = titulo.ValorDocumento().Centavos();
    if (centavos < 0 || centavos > 9999999999)
        throw ECobException("Valor do documento fora do limite do código de barras: " +
                            titulo.ValorDocumento().ToText());
    for (int i = 18; i >= 9; --i, centavos /= 10)
        codigo[i] = static_cast<char>('0' + centavos % 10);
    if (campoLivre.size() != 25)
        throw ECobException("Campo livre do código de barras com tamanho inválido");
    std::copy_n(campoLivre.data(), 25, codigo + 19);

    // The check digit is computed over indices 0-3 and 5-43 copied side by side.
    char sem5[43];
    std::copy_n(codigo, 4, sem5);
    std::copy_n(codigo + 5, 39, sem5 + 4);
    codigo[4] = static_cast<char>('0' + MontarDigitoCodigoBarras(std::string_view(sem5, 43)));
    return std::string(codigo, 44);
}

std::string TCobBancoClass::MontarCampoNossoNumero(const TCobTitulo& titulo)
{
    return titulo.NossoNumero();
}

std::string TCobBancoClass::MontarLinhaDigitavel(std::string_view codigoBarras, const TCobTitulo&)
{
    if (codigoBarras.size() != 44)
        throw ECobException("Código de barras inválido: " + std::string(codigoBarras));
    // Group 1: bank, currency and free field 1-5; groups 2 and 3: free field 6-15 and 16-25;
    // group 4: general check digit; group 5: due-date factor and value.
    char campo1[9];
    std::copy_n(codigoBarras.data(), 3, campo1);
    campo1[3] = '9';
    std::copy_n(codigoBarras.data() + 19, 5, campo1 + 4);
    const std::string_view grupo1(campo1, 9);
    const std::string_view campo2 = codigoBarras.substr(24, 10);
    const std::string_view campo3 = codigoBarras.substr(34, 10);

    // Group 1 takes 11 characters (5, dot, 4, digit), groups 2 and 3 take 13 each with their
    // space, then the general digit, a space and 14 digits: 11+1+26+1+1+14 = 54, the exact buffer
    // size.
    char linha[54];
    char* p = linha;
    auto copia = [&p](std::string_view parte) {
        p = std::copy(parte.begin(), parte.end(), p);
    };
    copia(grupo1.substr(0, 5));
    *p++ = '.';
    copia(grupo1.substr(5, 4));
    *p++ = DigitoModulo10(grupo1);
    *p++ = ' ';
    for (std::string_view campo : {campo2, campo3}) {
        copia(campo.substr(0, 5));
        *p++ = '.';
        copia(campo.substr(5, 5));
        *p++ = DigitoModulo10(campo);
        *p++ = ' ';
    }
    *p++ = codigoBarras[4];
    *p++ = ' ';
    // Group 5 is barcode positions 6-19: the four-digit factor followed by the ten-digit value.
    copia(codigoBarras.substr(5, 14));
    return std::string(linha, static_cast<std::size_t>(p - linha));
}

std::string TCobBancoClass::MontarCampoCodigoCedente(const TCobTitulo& titulo)
{
    const TCobCedente& c = titulo.Owner().Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TCobBancoClass::MontarCampoCarteira(const TCobTitulo& titulo)
{
    return titulo.Carteira();
}

std::string TCobBancoClass::MontarCampoLivre(const TCobTitulo&)
{
    NaoImplementado(Nome, "Montagem do código de barras");
}

std::string TCobBancoClass::GerarRegistroHeader240(int)
{
    NaoImplementado(Nome, "Geração de remessa CNAB240");
}

std::string TCobBancoClass::GerarRegistroTransacao240(TCobTitulo&)
{
    NaoImplementado(Nome, "Geração de remessa CNAB240");
}

std::string TCobBancoClass::GerarRegistroTrailler240(const std::vector<std::string>&)
{
    NaoImplementado(Nome, "Geração de remessa CNAB240");
}

void TCobBancoClass::GerarRegistroHeader400(int, std::vector<std::string>&)
{
    NaoImplementado(Nome, "Geração de remessa CNAB400");
}

void TCobBancoClass::GerarRegistroTransacao400(TCobTitulo&, std::vector<std::string>&)
{
    NaoImplementado(Nome, "Geração de remessa CNAB400");
}

void TCobBancoClass::GerarRegistroTrailler400(std::vector<std::string>&)
{
    NaoImplementado(Nome, "Geração de remessa CNAB400");
}

void TCobBancoClass::LerRetorno240(std::span<const std::string_view>)
{
    NaoImplementado(Nome, "Leitura de retorno CNAB240");
}

void TCobBancoClass::LerRetorno400(std::span<const std::string_view>)
{
    NaoImplementado(Nome, "Leitura de retorno CNAB400");
}

void TCobBancoClass::LerRetorno240(const std::vector<std::string>& linhas)
{
    // The views point into the caller's strings, which outlive the forwarded call, so no line text
    // is copied.
    const std::vector<std::string_view> vistas(linhas.begin(), linhas.end());
    LerRetorno240(std::span<const std::string_view>(vistas));
}

void TCobBancoClass::LerRetorno400(const std::vector<std::string>& linhas)
{
    const std::vector<std::string_view> vistas(linhas.begin(), linhas.end());
    LerRetorno400(std::span<const std::string_view>(vistas));
}

std::string TCobBancoClass::CalcularNomeArquivoRemessa() const
{
    const TCobBoleto& boleto = Boleto();
    // The first four characters of DDMMAAAA are day and month.
    const std::string ddmm = boleto.AgoraGeracao().Data.DDMMAAAA().substr(0, 4);
    // Counts up from 01 until a name is free: on 5 March, with cb050301.rem already in the folder,
    // the result is cb050302.rem.
    for (int sequencia = 1;; ++sequencia) {
        const std::string caminho =
            CobCaminho(boleto.DirArqRemessa, "cb" + ddmm + IntToStrZero(sequencia, 2) + ".rem");
        if (!CobArquivoExiste(caminho))
            return caminho;
    }
}

void TCobBancoClass::ValidarDadosRetorno(std::string_view agencia, std::string_view contaCedente,
                                         bool contaEhCodigoCedente, std::string_view cnpjcpf) const
{
    const TCobBoleto& boleto = Boleto();
    if (boleto.LeCedenteRetorno)
        return;
    const TCobCedente& cedente = boleto.Cedente();
    // An empty document number in the file skips this check; otherwise it must equal the
    // configured one with punctuation removed.
    if (!cnpjcpf.empty() && cnpjcpf != OnlyNumber(cedente.CNPJCPF()))
        throw ECobException("CNPJ\\CPF: " + std::string(cnpjcpf) +
                            " do arquivo não corresponde aos dados do Cedente!");
    if (contaCedente.empty())
        return;
    const auto agenciaArquivo = ParseInt(agencia);
    const auto contaArquivo = ParseInt(contaCedente);
    // Agency and account compare as integers, so leading zeros do not matter ("0123" matches
    // "123"); a value that does not parse fails the match.
    bool confere = agenciaArquivo && agenciaArquivo == ParseInt(OnlyNumber(cedente.Agencia()));
    // The account field either carries the beneficiary code or is compared with as many right-most
    // digits of the configured account as it has characters: file "12345" against "0001234-5"
    // takes "12345" from "00012345".
    if (contaEhCodigoCedente) {
        confere =
            confere && contaArquivo && contaArquivo == ParseInt(OnlyNumber(cedente.CodigoCedente));
    } else {
        const std::string contaCedenteDigitos =
            RightStr(OnlyNumber(cedente.Conta()), Utf8Length(contaCedente));
        confere = confere && contaArquivo && contaArquivo == ParseInt(contaCedenteDigitos);
    }
    if (!confere)
        throw ECobException("Agencia: " + std::string(agencia) +
                            " \\ Conta: " + std::string(contaCedente) +
                            " do arquivo não correspondem aos dados do Cedente!");
}
