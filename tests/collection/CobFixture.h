#pragma once

#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"

#include <filesystem>
#include <string>
#include <vector>

// A Caixa collection as the application configures it: beneficiary with agency 284, code
// 123456, a valid CNPJ, and the file clock fixed at 2026-12-13 10:20:30.
void ConfiguraCaixa(TCobBoleto& boleto);
// One registered title (nosso número 1, due 2026-03-10, 500.00, interest 0.17 per day from the
// due date, fine 2 %, write-off 30 days after the due date) with a two-line message.
TCobTitulo& TituloPadrao(TCobBoleto& boleto);

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TPastaTemporaria
{
public:
    TPastaTemporaria();
    ~TPastaTemporaria();
    const std::filesystem::path& Caminho() const { return FCaminho; }

private:
    std::filesystem::path FCaminho;
};

std::string LerBytes(const std::string& caminho);
// Records of a remittance file: split at CR LF; fails the test when a line end is anything else.
std::vector<std::string> Registros(const std::string& bytes);

// One field of a record: its 1-based position and its expected text (UTF-8, compared in
// Windows-1252).
struct TCampo
{
    int Posicao;
    std::string Valor;
};
// Checks that the fields follow one another from position 1 without gaps, cover the whole record
// and hold the expected texts.
void ConfereRegistro(const std::string& registro, std::size_t tamanho,
                     const std::vector<TCampo>& campos);

inline std::string B(std::size_t n)
{
    return std::string(n, ' ');
}
inline std::string Z(std::size_t n)
{
    return std::string(n, '0');
}
// The text blank-filled to n characters (UTF-8 aware).
std::string T(const std::string& texto, std::size_t n);
