/*
 * Builds the return files the reading tests feed in: each record is a fixed-width line made by
 * Registro from a list of positioned fields, and the named builders hold a full Caixa record whose
 * fields the caller may override. The builders taking extras append them after their defaults, and
 * because Registro writes fields in order, an extra at the same position overwrites the default.
 * Retorno240 and Retorno400 put records in file order and join them with Arquivo, and LerRetornoDe
 * reads the resulting bytes through a stream under the Caixa configuration.
 */
#include "tests/collection/CobRetornoFixture.h"

#include "collection/CobEncoding.h"

#include <sstream>

// Text is given in UTF-8 and converted to Windows-1252 before placing, so an accented letter takes
// one column; positions are 1-based, so {73, "X"} writes index 72.
std::string Registro(std::size_t largura, const std::vector<TCampo>& campos)
{
    std::string registro(largura, ' ');
    for (const TCampo& campo : campos) {
        const std::string bytes = Utf8ToCp1252(campo.Valor);
        // A field running past the width lengthens the string, and a position beyond the width
        // throws std::out_of_range.
        registro.replace(static_cast<std::size_t>(campo.Posicao) - 1, bytes.size(), bytes);
    }
    // Replacing never shortens the line, so this only cuts back what an overlong field added.
    registro.resize(largura, ' ');
    return registro;
}

namespace {

// Takes base by value and appends extras, so the caller's fields come after the defaults and win
// where they overlap.
std::vector<TCampo> Junta(std::vector<TCampo> base, const std::vector<TCampo>& extras)
{
    base.insert(base.end(), extras.begin(), extras.end());
    return base;
}

} // namespace

// versao and codigo fill positions 164 and 59; position 143 carries "2", the byte the reader uses
// to tell a return from a shipment, and the names carry accents to exercise the conversion.
std::string Header240(const std::vector<TCampo>& extras, const std::string& versao,
                      const std::string& codigo)
{
    return Registro(240, Junta({{1, "104"},
                                {4, "0000"},
                                {8, "0"},
                                {18, "2"},
                                {19, "11222333000181"},
                                {33, Z(20)},
                                {53, "00284"},
                                {58, "0"},
                                {59, codigo},
                                {73, "LOTEADORA SÃO JOSÉ LTDA"},
                                {103, "CAIXA ECONOMICA FEDERAL"},
                                {143, "2"},
                                {144, "14122026"},
                                {152, "061530"},
                                {158, "000042"},
                                {164, versao}},
                               extras));
}

// The batch header puts the beneficiary document at 19 in 15 digits, against 14 in the file
// header, and the code 123456 at 34.
std::string Lote240(const std::vector<TCampo>& extras)
{
    return Registro(240, Junta({{1, "104"},
                                {4, "0001"},
                                {8, "1"},
                                {9, "T"},
                                {10, "01"},
                                {14, "030"},
                                {18, "2"},
                                {19, "011222333000181"},
                                {34, "123456"},
                                {54, "00284"},
                                {59, "0"},
                                {74, "LOTEADORA SÃO JOSÉ LTDA"},
                                {184, "00000042"},
                                {192, "14122026"},
                                {200, "15122026"}},
                               extras));
}

// Segment T is detail 00001 of batch 0001; amounts are whole cents, so 000000000050000 at 82 is
// 500.00, as 1.50 became 150 in the shipment tests.
std::string SegmentoT(const std::vector<TCampo>& extras)
{
    return Registro(240, Junta({{1, "104"},
                                {4, "0001"},
                                {8, "3"},
                                {9, "00001"},
                                {14, "T"},
                                {16, "06"},
                                {18, "00284"},
                                {23, "0"},
                                {24, "123456"},
                                {30, "000"},
                                {33, "104"},
                                {37, "0000"},
                                {40, "14"},
                                {42, "000000000000001"},
                                {57, "0"},
                                {58, "1"},
                                {59, "000123     "},
                                {74, "10032026"},
                                {82, "000000000050000"},
                                {97, "104"},
                                {100, "00123"},
                                {105, "4"},
                                {106, "000123"},
                                {131, "09"},
                                {133, "1"},
                                {134, "000052998224725"},
                                {149, "JOSÉ DA SILVA CONCEIÇÃO"},
                                {189, Z(10)},
                                {199, "000000000000250"},
                                {214, "0301"},
                                {218, "000000"}},
                               extras));
}

// Segment U follows as detail 00002; 51170 at 78 less the 250 at position 199 of segment T gives
// the 50920 at 93.
std::string SegmentoU(const std::vector<TCampo>& extras)
{
    return Registro(240, Junta({{1, "104"},
                                {4, "0001"},
                                {8, "3"},
                                {9, "00002"},
                                {14, "U"},
                                {16, "06"},
                                {18, "000000000000170"},
                                {33, "000000000000000"},
                                {48, "000000000000000"},
                                {63, "000000000000000"},
                                {78, "000000000051170"},
                                {93, "000000000050920"},
                                {108, "000000000000000"},
                                {123, "000000000000000"},
                                {138, "12032026"},
                                {146, "13032026"},
                                {154, "00000000"}},
                               extras));
}

// Detail 00003, so it can follow T and U; codigo goes at 16 and motivo at 29.
std::string SegmentoW(const std::string& codigo, const std::string& motivo)
{
    return Registro(
        240,
        {{1, "104"}, {4, "0001"}, {8, "3"}, {9, "00003"}, {14, "W"}, {16, codigo}, {29, motivo}});
}

// Places any text from column 16 instead of a code and motive, numbered as the first detail.
std::string CriticaW(const std::string& texto)
{
    return Registro(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, "W"}, {16, texto}});
}

// The count 000004 at 18 matches a batch of its header, two details and this trailer, as
// Retorno240 with one T and one U produces.
std::string TrailerLote240()
{
    return Registro(240, {{1, "104"}, {4, "0001"}, {8, "5"}, {18, "000004"}});
}

// One batch and 000006 records: file header, batch header, two details, batch trailer and this
// trailer.
std::string Trailer240()
{
    return Registro(240, {{1, "104"}, {4, "9999"}, {8, "9"}, {18, "000001"}, {24, "000006"}});
}

// "02RETORNO01" from column 1, bank 104 at 77 and file number 00042 at 390, the same slots the
// shipment header fills.
std::string Header400(const std::vector<TCampo>& extras)
{
    return Registro(400, Junta({{1, "02RETORNO01"},
                                {12, "COBRANCA"},
                                {27, "0284"},
                                {31, "123456"},
                                {47, "LOTEADORA SÃO JOSÉ LTDA"},
                                {77, "104"},
                                {80, "C ECON FEDERAL"},
                                {95, "141226"},
                                {390, "00042"},
                                {395, "000001"}},
                               extras));
}

// Sequence 000002 right after the header; amounts mirror the 240 segments, such as 50920 at 254
// and 170 at 267.
std::string Detalhe400(const std::vector<TCampo>& extras)
{
    return Registro(400, Junta({{1, "1"},
                                {2, "02"},
                                {4, "11222333000181"},
                                {18, "0284"},
                                {22, "123456"},
                                {32, "SEU NUMERO 123"},
                                {57, "14"},
                                {59, "000000000000001"},
                                {80, "000"},
                                {107, "01"},
                                {109, "21"},
                                {111, "120326"},
                                {117, "000123"},
                                {147, "100326"},
                                {153, "0000000050000"},
                                {166, "104"},
                                {169, "00123"},
                                {176, "0000000000250"},
                                {215, "0000000000000"},
                                {228, "0000000000000"},
                                {241, "0000000000000"},
                                {254, "0000000050920"},
                                {267, "0000000000170"},
                                {280, "0000000000000"},
                                {294, "130326"},
                                {395, "000002"}},
                               extras));
}

// Sequence 000003 matches a file of header, one detail and this trailer.
std::string Trailer400()
{
    return Registro(400, {{1, "9"}, {395, "000003"}});
}

// Ends every record, the last included, with fim.
std::string Arquivo(const std::vector<std::string>& registros, const std::string& fim)
{
    std::string bytes;
    for (const std::string& r : registros)
        bytes += r + fim;
    return bytes;
}

// The fixed trailer counts agree with exactly two details.
std::string Retorno240(const std::vector<std::string>& detalhes)
{
    std::vector<std::string> registros{Header240(), Lote240()};
    registros.insert(registros.end(), detalhes.begin(), detalhes.end());
    registros.push_back(TrailerLote240());
    registros.push_back(Trailer240());
    return Arquivo(registros);
}

std::string Retorno400(const std::vector<std::string>& detalhes)
{
    std::vector<std::string> registros{Header400()};
    registros.insert(registros.end(), detalhes.begin(), detalhes.end());
    registros.push_back(Trailer400());
    return Arquivo(registros);
}

// Reads through a stream so no file is written; LeCedenteRetorno is switched on before reading.
void LerRetornoDe(TCobBoleto& boleto, const std::string& bytes)
{
    ConfiguraCaixa(boleto);
    boleto.LeCedenteRetorno = true;
    boleto.NomeArqRetorno = "retorno.ret";
    std::istringstream entrada(bytes);
    boleto.LerRetorno(entrada);
}
