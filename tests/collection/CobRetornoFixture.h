#pragma once

#include "tests/collection/CobFixture.h"

#include <ostream>
#include <string>
#include <vector>

// Caixa return files built by hand, record by record, from the bank's layout. Records are made of
// Windows-1252 bytes; field texts are given in UTF-8 and placed at their 1-based positions over a
// blank record, later fields overwriting earlier ones (so a test overrides a default by adding the
// field again).
std::string Registro(std::size_t largura, const std::vector<TCampo>& campos);

// CNAB 240: file header (file number 42, generated 14/12/2026, layout `versao`, beneficiary code
// `codigo` at 59), batch header (file date 14/12/2026, credit date 15/12/2026), segments T and U
// of a title liquidated by code 06 (nosso número 14 + 15 digits "1", 500.00 due 10/03/2026),
// batch trailer and file trailer.
std::string Header240(const std::vector<TCampo>& extras = {}, const std::string& versao = "050",
                      const std::string& codigo = "123456");
std::string Lote240(const std::vector<TCampo>& extras = {});
std::string SegmentoT(const std::vector<TCampo>& extras = {});
std::string SegmentoU(const std::vector<TCampo>& extras = {});
std::string SegmentoW(const std::string& codigo, const std::string& motivo);
// A "W" record of the bank's pre-critique of a remittance: the reason as text at 16-57.
std::string CriticaW(const std::string& texto);
std::string TrailerLote240();
std::string Trailer240();

// CNAB 400: header (file 42 of 14/12/26, agency 0284, code 123456), a detail liquidated by code
// 21 (500.00 due 10/03/26) and the trailer.
std::string Header400(const std::vector<TCampo>& extras = {});
std::string Detalhe400(const std::vector<TCampo>& extras = {});
std::string Trailer400();

// The records joined with `fim` after each one.
std::string Arquivo(const std::vector<std::string>& registros, const std::string& fim = "\r\n");
// A whole CNAB 240 return: headers, the given detail records, trailers.
std::string Retorno240(const std::vector<std::string>& detalhes);
std::string Retorno400(const std::vector<std::string>& detalhes);

// Reads `bytes` as the return file "retorno.ret" of a Caixa collection configured as the
// application does (ConfiguraCaixa, beneficiary taken from the file).
void LerRetornoDe(TCobBoleto& boleto, const std::string& bytes);

// Readable values in test failures.
inline void PrintTo(const TCobDate& data, std::ostream* saida)
{
    *saida << (data.IsSet() ? data.Iso() : "(não informada)");
}
inline void PrintTo(const TCobMoney& valor, std::ostream* saida)
{
    *saida << valor.ToText();
}
