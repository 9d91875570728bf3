#include "collection/CobBancoClass.h"

#include "collection/CobArquivo.h"
#include "collection/CobBanco.h"
#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

namespace {

[[noreturn]] void NaoImplementado(const std::string& banco, const char* operacao)
{
    throw ECobException(std::string(operacao) + " não implementada para o banco " + banco);
}

// The check digit of a digitable-line group: modulo 10, weights 2, 1, 2, ... from the right.
char DigitoModulo10(std::string_view campo)
{
    int soma = 0;
    int peso = 2;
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
    const int dias = TCobDate::FromYMD(2000, 7, 3).DiasAte(vencimento);
    int fator = dias % 9000 + 1000;
    if (fator < 0)
        fator = 0;
    return IntToStrZero(fator, 4);
}

int TCobBancoClass::MontarDigitoCodigoBarras(std::string_view codigo43) const
{
    TCobCalcDigito calculo;
    calculo.Calcular(codigo43);
    return (calculo.DigitoFinal == 0 || calculo.DigitoFinal > 9) ? 1 : calculo.DigitoFinal;
}

std::string TCobBancoClass::CalcularDigitoVerificador(const TCobTitulo& titulo)
{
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
    std::string codigo;
    codigo.reserve(44);
    codigo.append(IntToStrZero(Numero, 3)).push_back('9');
    codigo.append(MontarFatorVencimento(titulo.Vencimento()));
    codigo.append(IntToStrZero(titulo.ValorDocumento().Centavos(), 10));
    codigo.append(MontarCampoLivre(titulo));
    const int digito = MontarDigitoCodigoBarras(codigo);
    codigo.insert(codigo.begin() + 4, static_cast<char>('0' + digito));
    return codigo;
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
    std::string campo1(codigoBarras.substr(0, 3));
    campo1.push_back('9');
    campo1.append(codigoBarras.substr(19, 5));
    const std::string_view campo2 = codigoBarras.substr(24, 10);
    const std::string_view campo3 = codigoBarras.substr(34, 10);

    std::string linha;
    linha.reserve(54);
    linha.append(campo1, 0, 5).push_back('.');
    linha.append(campo1, 5, 4).push_back(DigitoModulo10(campo1));
    linha.push_back(' ');
    linha.append(campo2.substr(0, 5)).push_back('.');
    linha.append(campo2.substr(5, 5)).push_back(DigitoModulo10(campo2));
    linha.push_back(' ');
    linha.append(campo3.substr(0, 5)).push_back('.');
    linha.append(campo3.substr(5, 5)).push_back(DigitoModulo10(campo3));
    linha.push_back(' ');
    linha.push_back(codigoBarras[4]);
    linha.push_back(' ');
    linha.append(codigoBarras.substr(5, 14));
    return linha;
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

void TCobBancoClass::LerRetorno240(const std::vector<std::string>&)
{
    NaoImplementado(Nome, "Leitura de retorno CNAB240");
}

void TCobBancoClass::LerRetorno400(const std::vector<std::string>&)
{
    NaoImplementado(Nome, "Leitura de retorno CNAB400");
}

std::string TCobBancoClass::CalcularNomeArquivoRemessa() const
{
    const TCobBoleto& boleto = Boleto();
    const std::string ddmm = boleto.AgoraGeracao().Data.DDMMAAAA().substr(0, 4);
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
    if (!cnpjcpf.empty() && cnpjcpf != OnlyNumber(cedente.CNPJCPF()))
        throw ECobException("CNPJ\\CPF: " + std::string(cnpjcpf) +
                            " do arquivo não corresponde aos dados do Cedente!");
    if (contaCedente.empty())
        return;
    const auto agenciaArquivo = ParseInt(agencia);
    const auto contaArquivo = ParseInt(contaCedente);
    bool confere = agenciaArquivo && agenciaArquivo == ParseInt(OnlyNumber(cedente.Agencia()));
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
