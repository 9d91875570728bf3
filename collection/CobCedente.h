#pragma once

#include "collection/CobTipos.h"

#include <string>
#include <string_view>

class TCobBoleto;

// The beneficiary of the batch: the company and its account at the bank.
// Owned by its TCobBoleto; the widths of agency and account come from the collection's bank.
class TCobCedente
{
public:
    explicit TCobCedente(TCobBoleto& owner) : FOwner(owner) {}
    TCobCedente(const TCobCedente&) = delete;
    TCobCedente& operator=(const TCobCedente&) = delete;

    std::string Nome;
    TCobPessoa TipoInscricao = pJuridica;
    std::string Logradouro;
    std::string NumeroRes;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string CEP;
    std::string Telefone;
    std::string CodigoCedente; // beneficiary code at the bank
    std::string AgenciaDigito;
    std::string ContaDigito;
    std::string Modalidade;
    std::string Convenio;
    std::string CodigoTransmissao;
    TCobResponEmissao ResponEmissao = tbCliEmite;
    TCobCaracTitulo CaracTitulo = tcSimples;
    TCobIdentDistribuicao IdentDistribuicao = tbClienteDistribui;

    // Stored formatted ("12.345.678/0001-95", "123.456.789-09") or empty.
    const std::string& CNPJCPF() const { return FCNPJCPF; }
    // Keeps the digits and validates them as a CPF (TipoInscricao pFisica) or a CNPJ (otherwise);
    // raises ECobException with the validator's message when invalid. Empty digits clear it.
    void SetCNPJCPF(std::string_view valor);

    const std::string& Agencia() const { return FAgencia; }
    // A non-zero integer is stored zero-filled to the bank's agency width; other text as given.
    void SetAgencia(std::string_view valor);
    const std::string& Conta() const { return FConta; }
    // A non-zero integer is stored zero-filled to the bank's account width; other text as given.
    void SetConta(std::string_view valor);

    // Mandatory data before a remittance or a boleto document; raises ECobException with the first
    // missing item ("Nome do cedente não informado", "Conta não informada", ...).
    void VerificarDadosObrigatorios() const;

private:
    TCobBoleto& FOwner;
    std::string FCNPJCPF;
    std::string FAgencia;
    std::string FConta;
};
