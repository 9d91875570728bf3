/*
 * Shared fixtures for the collection tests. ConfiguraCaixa and TituloPadrao fill a TCobBoleto with
 * one fixed beneficiary and one fully populated title, and TPastaTemporaria gives each test its
 * own scratch folder for generated files. LerBytes, Registros and ConfereRegistro read a generated
 * remittance back, split it into records and check each record field by field against a table, and
 * B, Z and T build the blank, zero and padded texts those tables expect. In every test here
 * ConfiguraCaixa runs before TituloPadrao, so the title is created after the bank has been
 * selected.
 */
#include "tests/collection/CobFixture.h"

#include "collection/CobEncoding.h"
#include "collection/CobUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

void ConfiguraCaixa(TCobBoleto& boleto)
{
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    TCobCedente& c = boleto.Cedente();
    c.Nome = "Loteadora São José Ltda";
    c.SetCNPJCPF("11.222.333/0001-81");
    // SetAgencia and SetConta pad what they receive: the tests read back 00284 and 0000001234.
    c.SetAgencia("284");
    c.AgenciaDigito = "";
    c.SetConta("1234");
    c.ContaDigito = "5";
    c.CodigoCedente = "123456";
    // Fixing the generation clock makes the date and time fields of the file headers predictable.
    boleto.DataHoraGeracao = TCobDateTime::FromIso("2026-12-13T10:20:30");
}

TCobTitulo& TituloPadrao(TCobBoleto& boleto)
{
    // The title lives in the boleto's list; callers keep editing it through the returned
    // reference.
    TCobTitulo& t = boleto.CriarTituloNaLista();
    t.NumeroDocumento = "000123";
    t.SetCarteira("RG");
    t.SetNossoNumero("1");
    t.SetVencimento(TCobDate::FromYMD(2026, 3, 10));
    t.DataDocumento = TCobDate::FromYMD(2026, 2, 1);
    t.SetValorDocumento(TCobMoney::FromText("500.00"));
    t.ValorMoraJuros = TCobMoney::FromText("0.17");
    t.DataMoraJuros = t.Vencimento();
    t.PercentualMulta = 2;
    // The write-off lies 30 days after the due date, and the payment limit follows it; a 240
    // remittance leaves out a title without a write-off date after its due date, so this offset
    // keeps the standard title sendable.
    t.DataBaixa = t.Vencimento().AddDays(30);
    t.DataLimitePagto = t.DataBaixa;
    t.Sacado.TipoPessoa = pFisica;
    t.Sacado.NomeSacado = "José da Silva Conceição";
    t.Sacado.CNPJCPF = "529.982.247-25";
    t.Sacado.Logradouro = "Rua das Acácias";
    t.Sacado.Numero = "10";
    t.Sacado.Complemento = "Casa 2";
    t.Sacado.Bairro = "Centro";
    t.Sacado.Cidade = "São Paulo";
    t.Sacado.UF = "SP";
    t.Sacado.CEP = "01001-000";
    t.Sacado.Email = "jose@example.com";
    t.Mensagem = {"Parcela 1/60", "Lote 5 quadra B"};
    return t;
}

TPastaTemporaria::TPastaTemporaria()
{
    // Two random draws are joined into the folder name, so separate instances pick different
    // folders; create_directories also builds any missing parents.
    std::random_device semente;
    FCaminho = std::filesystem::temp_directory_path() /
               ("glebrano-cob-" + std::to_string(semente()) + std::to_string(semente()));
    std::filesystem::create_directories(FCaminho);
}

TPastaTemporaria::~TPastaTemporaria()
{
    // The error_code overload keeps remove_all from throwing inside the destructor; a failed
    // cleanup is ignored.
    std::error_code erro;
    std::filesystem::remove_all(FCaminho, erro);
}

std::string LerBytes(const std::string& caminho)
{
    // Binary mode keeps the CR LF pairs intact so Registros can check them.
    std::ifstream entrada(caminho, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Registros(const std::string& bytes)
{
    std::vector<std::string> registros;
    std::size_t inicio = 0;
    // Every record, the last one included, must end in CR LF. Example: "AB\r\nCD\r\n" gives AB and
    // CD, while "AB\r\nCD" gives AB, reports a failure and drops CD.
    while (inicio < bytes.size()) {
        const std::size_t fim = bytes.find("\r\n", inicio);
        EXPECT_NE(fim, std::string::npos) << "último registro sem CR LF";
        if (fim == std::string::npos)
            break;
        const std::string registro = bytes.substr(inicio, fim - inicio);
        // A lone CR or LF inside a record is reported, but the record is still kept.
        EXPECT_EQ(registro.find_first_of("\r\n"), std::string::npos) << "quebra de linha solta";
        registros.push_back(registro);
        inicio = fim + 2;
    }
    return registros;
}

void ConfereRegistro(const std::string& registro, std::size_t tamanho,
                     const std::vector<TCampo>& campos)
{
    // ASSERT returns only from this void helper, so the calling test goes on after a length
    // mismatch.
    ASSERT_EQ(registro.size(), tamanho);
    // posicao is the 1-based column where the next field must start. Example: after {1, "104"} it
    // becomes 4, which matches {4, "0000"}; a table that jumped to 5 stops at the next assertion.
    std::size_t posicao = 1;
    for (const TCampo& campo : campos) {
        ASSERT_EQ(static_cast<std::size_t>(campo.Posicao), posicao) << "tabela do teste com lacuna";
        // Lengths are measured after conversion to single-byte Windows-1252, so an accented UTF-8
        // letter takes one column.
        const std::string esperado = Utf8ToCp1252(campo.Valor);
        EXPECT_EQ(registro.substr(posicao - 1, esperado.size()), esperado)
            << "campo na posição " << campo.Posicao;
        posicao += esperado.size();
    }
    // After the last field posicao is one past the end, so a table that stops short of tamanho is
    // reported.
    EXPECT_EQ(posicao - 1, tamanho) << "tabela do teste não cobre o registro";
}

std::string T(const std::string& texto, std::size_t n)
{
    return PadRight(texto, n);
}
