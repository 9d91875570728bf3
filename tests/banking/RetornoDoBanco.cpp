/*
 * Reads back the titles of a remittance file and builds the bank's return for them from
 * fixed-position records in CNAB 240 or CNAB 400. TitulosDaRemessa tells the layout of each line
 * by its length and marker bytes. RetornoTudoPago only picks the paid event code for the layout
 * and passes everything to RetornoComOcorrencia. RetornoComOcorrencia places each title's nosso
 * número, document and value into the detail fields of the record builders, between a header and
 * trailers.
 */
#include "tests/banking/RetornoDoBanco.h"

#include "tests/collection/CobRetornoFixture.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace {

// Left-pads with zeros up to largura, e.g. "500" and 6 give "000500"; min keeps the pad at zero,
// so a longer input comes back whole, not cut.
std::string Zeros(const std::string& digitos, std::size_t largura)
{
    return std::string(largura - std::min(largura, digitos.size()), '0') + digitos;
}

} // namespace

std::vector<TTituloRemetido> TitulosDaRemessa(const QString& caminho)
{
    QFile arquivo(caminho);
    // A file that cannot be opened gives an empty list, the same as a file with no titles.
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    std::vector<TTituloRemetido> titulos;
    for (QByteArray linha : arquivo.readAll().split('\n')) {
        // Drops the CR of CRLF lines so that records still measure exactly 240 or 400 characters.
        if (linha.endsWith('\r'))
            linha.chop(1);
        const std::string r = linha.toStdString();
        // Zero-based offsets: a 240 line is a P segment when byte 7 is '3' and byte 13 is 'P',
        // with nosso número at 42 (15), document at 62 (11) and value at 85 (15); a 400 detail
        // starts with '1'. Headers, trailers, other segments and lines of other lengths are
        // skipped.
        if (r.size() == 240 && r[7] == '3' && r[13] == 'P')
            titulos.push_back({r.substr(42, 15), r.substr(62, 11), r.substr(85, 15)});
        else if (r.size() == 400 && r[0] == '1')
            titulos.push_back({r.substr(58, 15), r.substr(110, 10), r.substr(126, 13)});
    }
    return titulos;
}

std::string RetornoTudoPago(const std::vector<TTituloRemetido>& titulos, bool cnab400,
                            const std::string& cnpj, const std::string& agencia,
                            const std::string& codigo, const std::string& data)
{
    // The event code differs by layout, "21" for CNAB 400 and "06" for CNAB 240; both reach the
    // same builder.
    return RetornoComOcorrencia(titulos, cnab400, cnpj, agencia, codigo, data,
                                cnab400 ? "21" : "06");
}

std::string RetornoComOcorrencia(const std::vector<TTituloRemetido>& titulos, bool cnab400,
                                 const std::string& cnpj, const std::string& agencia,
                                 const std::string& codigo, const std::string& data,
                                 const std::string& ocorrencia)
{
    std::vector<std::string> registros;
    if (cnab400) {
        registros.push_back(Header400({{27, agencia}, {31, codigo}}));
        // The header is record 1, so detail sequences start at 2, e.g. the first two titles get
        // "000002" and "000003" at 395.
        int sequencia = 2;
        // The date arrives as ddmmyyyy and is cut to ddmmyy, e.g. "12032026" becomes "120326"; the
        // title's value fills both value fields, at 153 and 254, with zeros at 176 and 267.
        for (const TTituloRemetido& t : titulos)
            registros.push_back(Detalhe400({{4, cnpj},
                                            {18, agencia},
                                            {22, codigo},
                                            {32, B(25)},
                                            {59, t.NossoNumero},
                                            {109, ocorrencia},
                                            {111, data.substr(0, 4) + data.substr(6, 2)},
                                            {117, T(t.Documento, 10)},
                                            {153, Zeros(t.Valor, 13)},
                                            {176, Z(13)},
                                            {254, Zeros(t.Valor, 13)},
                                            {267, Z(13)},
                                            {395, Zeros(std::to_string(sequencia++), 6)}}));
        registros.push_back(Trailer400());
        return Arquivo(registros);
    }
    // The 240 headers take the agency with a leading zero, e.g. "1234" becomes "01234", and the
    // lot header the CNPJ widened the same way.
    registros.push_back(Header240({{19, cnpj}, {53, "0" + agencia}}, "050", codigo));
    registros.push_back(Lote240({{19, "0" + cnpj}, {34, codigo}, {54, "0" + agencia}}));
    for (const TTituloRemetido& t : titulos) {
        // Each title gives a T and a U segment carrying the same event code; U holds the value at
        // 78 and 93 and the date at 138 and 146.
        registros.push_back(SegmentoT({{16, ocorrencia},
                                       {18, "0" + agencia},
                                       {24, codigo},
                                       {42, t.NossoNumero},
                                       {59, T(t.Documento, 11)},
                                       {82, Zeros(t.Valor, 15)},
                                       {106, T(t.Documento, 25)},
                                       {199, Z(15)}}));
        registros.push_back(SegmentoU({{16, ocorrencia},
                                       {18, Z(15)},
                                       {78, Zeros(t.Valor, 15)},
                                       {93, Zeros(t.Valor, 15)},
                                       {138, data},
                                       {146, data}}));
    }
    registros.push_back(TrailerLote240());
    registros.push_back(Trailer240());
    return Arquivo(registros);
}
