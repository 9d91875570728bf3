/*
 * Fills a template text by replacing each {Tabela.Campo} or {Tabela.Campo|formato} reference with
 * the formatted value from the Banco, Cedente or current Titulo row. PreencherTexto scans the text
 * once. It copies characters, expands fields through Campo, and drops an optional part in square
 * brackets when it holds fields and all of them came out empty. Campo parses a reference, looks up
 * its value and applies the format; Escrever turns each value type into text, and EhZero decides
 * what naozero hides. A malformed bracket or an unknown table, field or format raises
 * ECobException.
 */
#include "collection/CobBoletoTexto.h"

#include "collection/CobBoletoDados.h"
#include "collection/CobBoletoFormato.h"
#include "collection/CobException.h"

#include <type_traits>

namespace {

// Only money, integers and doubles can count as zero; text and dates never do, so naozero always
// writes them.
bool EhZero(const TCobValorDados& valor)
{
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, TCobMoney>)
                return v.IsZero();
            else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>)
                return v == 0;
            else
                return false;
        },
        valor);
}

// Dates and timestamps print only the date; the final branch covers the remaining types, such as
// double, with two decimals.
std::string Escrever(const TCobValorDados& valor)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, TCobDate>)
                return FormatarData(v);
            else if constexpr (std::is_same_v<T, TCobDateTime>)
                return FormatarData(v.Data);
            else if constexpr (std::is_same_v<T, TCobMoney>)
                return FormatarValor(v);
            else
                return FormatarDecimal(v, 2);
        },
        valor);
}

std::string Campo(std::string_view nome, const TCobDadosBoleto& dados, const TCobLinhaDados& titulo)
{
    // Example: "Titulo.Valor|naozero" splits into table "Titulo", field "Valor" and format
    // "naozero"; without "|" the format is empty.
    const std::size_t barra = nome.find('|');
    const std::string_view referencia = nome.substr(0, barra);
    const std::string_view formato =
        barra == std::string_view::npos ? std::string_view() : nome.substr(barra + 1);
    const std::size_t ponto = referencia.find('.');
    const std::string_view tabela = referencia.substr(0, ponto);
    const TCobLinhaDados* linha = tabela == "Banco"     ? &dados.Banco
                                  : tabela == "Cedente" ? &dados.Cedente
                                  : tabela == "Titulo"  ? &titulo
                                                        : nullptr;
    // A reference without a dot is rejected even when its table name is valid.
    if (linha == nullptr || ponto == std::string_view::npos)
        throw ECobException("campo {" + std::string(nome) +
                            "}: use {Banco.Campo}, {Cedente.Campo} ou {Titulo.Campo}");
    // The field name is everything after the first dot, so it may itself contain dots.
    const TCobValorDados* valor = linha->Valor(referencia.substr(ponto + 1));
    if (valor == nullptr)
        throw ECobException("campo desconhecido {" + std::string(nome) + "}");
    if (formato.empty())
        return Escrever(*valor);
    if (formato == "naozero")
        return EhZero(*valor) ? std::string() : Escrever(*valor);
    // cpfcnpj and cep format the already written text, so they accept a value of any type.
    if (formato == "cpfcnpj")
        return FormatarCPFCNPJ(Escrever(*valor));
    if (formato == "cep")
        return FormatarCEP(Escrever(*valor));
    throw ECobException("formato desconhecido \"" + std::string(formato) + "\" em {" +
                        std::string(nome) + "} (use naozero, cpfcnpj ou cep)");
}

} // namespace

std::string PreencherTexto(std::string_view modelo, const TCobDadosBoleto& dados,
                           const TCobLinhaDados& titulo)
{
    std::string texto;
    // The optional part being read: where it starts in `texto` and whether a field filled it.
    bool opcional = false;
    std::size_t inicioOpcional = 0;
    bool temCampo = false;
    bool algumCheio = false;
    for (std::size_t i = 0; i < modelo.size(); ++i) {
        const char c = modelo[i];
        // A doubled brace or bracket is a literal: "{{" writes "{", and "]]" writes "]".
        const bool dobrado = i + 1 < modelo.size() && modelo[i + 1] == c;
        if ((c == '{' || c == '}' || c == '[' || c == ']') && dobrado) {
            texto.push_back(c);
            ++i;
        } else if (c == '{') {
            // The reference runs to the first "}", so a field name cannot contain one.
            const std::size_t fim = modelo.find('}', i);
            if (fim == std::string_view::npos)
                throw ECobException("\"{\" sem \"}\" de fechamento");
            const std::string valor = Campo(modelo.substr(i + 1, fim - i - 1), dados, titulo);
            temCampo = true;
            // Records whether any field since the last "[" produced text.
            algumCheio = algumCheio || !valor.empty();
            texto += valor;
            i = fim;
        } else if (c == '[') {
            if (opcional)
                throw ECobException("\"[\" dentro de outra parte opcional");
            opcional = true;
            // The mark is the output length at "[", so "]" can cut everything the part wrote.
            inicioOpcional = texto.size();
            temCampo = false;
            algumCheio = false;
        } else if (c == ']') {
            if (!opcional)
                throw ECobException("\"]\" sem \"[\" de abertura");
            // Example: "[CEP {Titulo.X|cep}]" is removed when that field formats to empty text; an
            // optional part without fields is always kept.
            if (temCampo && !algumCheio)
                texto.resize(inicioOpcional);
            opcional = false;
        } else if (c == '}') {
            throw ECobException("\"}\" sem \"{\" de abertura");
        } else {
            texto.push_back(c);
        }
    }
    // An optional part still open at the end is an error; it is not closed silently.
    if (opcional)
        throw ECobException("\"[\" sem \"]\" de fechamento");
    return texto;
}
