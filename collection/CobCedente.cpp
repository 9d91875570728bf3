/*
 * Setters normalise the beneficiary's tax number, agency and account as they are stored, taking
 * the agency and account widths from the owning collection's bank. VerificarDadosObrigatorios
 * checks the required fields in a fixed order.
 */
#include "collection/CobCedente.h"

#include "collection/CobBoleto.h"
#include "collection/CobDocumento.h"
#include "collection/CobException.h"
#include "collection/CobUtil.h"

namespace {

// A non-zero integer zero-filled to the width; any other text as given.
std::string ZeraInteiro(std::string_view valor, int largura)
{
    // "123" at width 4 becomes "0123", while "0", "" and non-numeric text are kept unchanged.
    const auto n = ParseInt(valor);
    if (n && *n != 0)
        return IntToStrZero(*n, static_cast<std::size_t>(largura));
    return std::string(valor);
}

} // namespace

void TCobCedente::SetCNPJCPF(std::string_view valor)
{
    // The check compares against the stored, formatted value, so assigning the same formatted text
    // again skips validation.
    if (valor == FCNPJCPF)
        return;
    const std::string digitos = OnlyNumber(valor);
    if (digitos.empty()) {
        FCNPJCPF.clear();
        return;
    }
    if (TipoInscricao == pFisica) {
        const std::string cpf = RightStr(digitos, 11);
        // The validator throws before FCNPJCPF is assigned, so a rejected number leaves the
        // previous value in place.
        ValidarCPF(cpf);
        FCNPJCPF = FormatarCPF(cpf);
    } else {
        const std::string cnpj = RightStr(digitos, 14);
        ValidarCNPJ(cnpj);
        FCNPJCPF = FormatarCNPJ(cnpj);
    }
}

void TCobCedente::SetAgencia(std::string_view valor)
{
    if (valor == FAgencia)
        return;
    FAgencia = ZeraInteiro(valor, FOwner.Banco().TamanhoAgencia());
}

void TCobCedente::SetConta(std::string_view valor)
{
    if (valor == FConta)
        return;
    FConta = ZeraInteiro(valor, FOwner.Banco().TamanhoConta());
}

void TCobCedente::VerificarDadosObrigatorios() const
{
    // When several items are missing, the order of these checks decides which one is reported.
    if (Trim(Nome).empty())
        throw ECobException("Nome do cedente não informado");
    if (Trim(FConta).empty())
        throw ECobException("Conta não informada");
    if (Trim(ContaDigito).empty())
        throw ECobException("Dígito da conta não informado");
    if (Trim(FAgencia).empty())
        throw ECobException("Agência não informada");
}
