/*
 * Reads a billing batch, in JSON or NDJSON, from a read callback and builds the bank, the
 * beneficiary and the titles of a TCobBoleto from it. LerLote pairs a TFonteLote, which keeps the
 * unread part of the input in one padded buffer, with a TMontagemLote, which parses each piece
 * with simdjson and applies it. TLoteJson walks the root object as bytes arrive, using FimDoValor
 * and TVarredura to cut out each member and each title. LerLoteNdjson does the same with one JSON
 * text per line. Each object goes through Aplicar and a TRegras table, whose setters turn JSON
 * values into fields through Texto, Inteiro, Dinheiro and the other converters; Recusa reports any
 * refusal with the value's path.
 */
#include "tools/cobranca/CobrancaLote.h"

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"
#include "tools/cobranca/CobrancaJsonErro.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Where a value sits in the batch ("Titulos[2].Sacado.TipoPessoa"), built only for a message.
struct TCaminho
{
    // Points at the enclosing path, which lives in a caller's frame, so a path is only usable
    // while the calls that built it are still running.
    const TCaminho* Pai = nullptr;
    std::string_view Nome; // empty for an element of a list
    long Indice = -1;      // the element's index in its list, or -1

    // Builds the text from the root down, recursing through Pai. For example, a root {Nome
    // "Titulos", Indice 2} gives "Titulos[2]", and a child named "Sacado" then gives
    // "Titulos[2].Sacado". A list element has an empty name, so its "[i]" is appended with no dot,
    // as in "Banco.OrientacoesBanco[0]".
    std::string Texto() const
    {
        std::string texto = Pai ? Pai->Texto() : std::string();
        if (!Nome.empty()) {
            if (!texto.empty())
                texto.push_back('.');
            texto.append(Nome);
        }
        if (Indice >= 0)
            texto += "[" + std::to_string(Indice) + "]";
        return texto;
    }
};

// A JSON value and where it sits in the batch, for the messages.
struct TCampoJson
{
    element Valor;
    TCaminho Caminho;
};

// Every refusal starts with "Campo ". Aplicar relies on that prefix so it does not add a second
// location to the message.
[[noreturn]] void Recusa(const TCaminho& caminho, const std::string& esperado)
{
    throw ECobException("Campo \"" + caminho.Texto() + "\": esperado " + esperado);
}

[[noreturn]] void Recusa(const TCampoJson& campo, const std::string& esperado)
{
    Recusa(campo.Caminho, esperado);
}

// simdjson stores a JSON number as one of these three kinds, depending on its form and size.
bool EhNumero(const element& v)
{
    const element_type tipo = v.type();
    return tipo == element_type::INT64 || tipo == element_type::UINT64 ||
           tipo == element_type::DOUBLE;
}

// Converts whichever of the three numeric kinds simdjson chose, so callers can treat every number
// as a double.
double ComoDouble(const element& v)
{
    switch (v.type()) {
    case element_type::INT64:
        return static_cast<double>(int64_t(v));
    case element_type::UINT64:
        return static_cast<double>(uint64_t(v));
    default:
        return double(v);
    }
}

// Trims the four JSON blank characters from both ends; a text made only of blanks gives an empty
// view. For example, " 12\n" gives "12".
std::string_view Aparado(std::string_view texto)
{
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return {};
    return texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
}

// Null gives an empty string, and a string is taken as written. A whole number becomes its digits,
// so 123 and 123.0 both give "123". Any other value, such as 1.5, true, an object or a list, is
// refused as "texto".
std::string Texto(const TCampoJson& c)
{
    switch (c.Valor.type()) {
    case element_type::NULL_VALUE:
        return {};
    case element_type::STRING:
        return std::string(std::string_view(c.Valor));
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: {
        const double d = ComoDouble(c.Valor);
        // Below 1e15 a double holds every integer exactly, and the cast to long long is defined,
        // so the digits match the JSON.
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        break;
    }
    default:
        break;
    }
    Recusa(c, "texto");
}

// Accepts a whole number whose magnitude is below 2e9, which keeps it inside int. It also accepts
// a string that, once trimmed and stripped of one leading '+', is all digits with an optional '-'.
// Null gives 0. For example, " +42 " gives 42, while "4 2", "+" and "" are refused because
// from_chars must consume the whole text and the text must not be empty.
int Inteiro(const TCampoJson& c)
{
    if (EhNumero(c.Valor)) {
        const double d = ComoDouble(c.Valor);
        if (std::trunc(d) == d && std::fabs(d) < 2e9)
            return static_cast<int>(d);
    } else if (c.Valor.type() == element_type::STRING) {
        std::string_view texto = Aparado(std::string_view(c.Valor));
        if (texto.starts_with('+'))
            texto.remove_prefix(1);
        int n = 0;
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
        if (erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty())
            return n;
    } else if (c.Valor.type() == element_type::NULL_VALUE) {
        return 0;
    }
    Recusa(c, "número inteiro");
}

// Numbers are taken as they are. A string is trimmed, its commas become dots and one leading '+'
// is skipped, so "+1,5" gives 1.5. from_chars must consume the whole text; it also reads "inf" and
// "nan", which the isfinite test then refuses. Null gives 0.
double Decimal(const TCampoJson& c)
{
    if (EhNumero(c.Valor))
        return ComoDouble(c.Valor);
    if (c.Valor.type() == element_type::STRING) {
        std::string texto(Aparado(std::string_view(c.Valor)));
        std::replace(texto.begin(), texto.end(), ',', '.');
        const char* inicio = texto.data() + (texto.starts_with('+') ? 1 : 0);
        double d = 0;
        const auto [fim, erro] = std::from_chars(inicio, texto.data() + texto.size(), d);
        if (erro == std::errc() && fim == texto.data() + texto.size() && inicio != fim &&
            std::isfinite(d))
            return d;
    } else if (c.Valor.type() == element_type::NULL_VALUE) {
        return 0;
    }
    Recusa(c, "número");
}

// Only a JSON boolean is accepted; the strings "true" and "false" are refused.
bool Logico(const TCampoJson& c)
{
    if (c.Valor.type() != element_type::BOOL)
        Recusa(c, "true ou false");
    return bool(c.Valor);
}

// A string goes to TCobMoney::FromText and a number to FromDouble, while null gives a default
// TCobMoney. When a conversion throws, its message is kept and the value's path is put in front of
// it.
TCobMoney Dinheiro(const TCampoJson& c)
{
    try {
        if (c.Valor.type() == element_type::STRING)
            return TCobMoney::FromText(std::string_view(c.Valor));
        if (EhNumero(c.Valor))
            return TCobMoney::FromDouble(ComoDouble(c.Valor));
        if (c.Valor.type() == element_type::NULL_VALUE)
            return TCobMoney();
    } catch (const ECobException& e) {
        throw ECobException("Campo \"" + c.Caminho.Texto() + "\": " + e.what());
    }
    Recusa(c, "valor em texto decimal ou número");
}

// Strings are passed on directly. Any other value goes through Texto, so null gives an empty text
// and a default TCobDate, a whole number gives its digits, and a boolean, object or list is
// refused there. `numero` is declared in this scope because the view may point into it.
TCobDate Data(const TCampoJson& c)
{
    std::string numero; // only for a date given as a number, which is refused below
    const std::string_view texto = c.Valor.type() == element_type::STRING
                                       ? std::string_view(c.Valor)
                                       : std::string_view(numero = Texto(c));
    if (texto.empty())
        return {};
    // Errors from FromIso are given the field's path in the same "Campo" form that Recusa uses.
    try {
        return TCobDate::FromIso(texto);
    } catch (const ECobException& e) {
        throw ECobException("Campo \"" + c.Caminho.Texto() + "\": " + e.what());
    }
}

// A list gives one line per element, each read through Texto with its own path, such as
// "Titulos[0].Mensagem[1]"; a null element gives an empty line. Null or an empty text gives no
// lines at all.
std::vector<std::string> Linhas(const TCampoJson& c)
{
    std::vector<std::string> linhas;
    if (c.Valor.type() == element_type::ARRAY) {
        long i = 0;
        for (const element item : simdjson::dom::array(c.Valor))
            linhas.push_back(Texto({item, TCaminho{&c.Caminho, {}, i++}}));
        return linhas;
    }
    // A single text holds its lines separated by line breaks.
    const std::string texto = Texto(c);
    if (texto.empty())
        return linhas;
    std::string_view resto = texto;
    // Splits on '\n' and drops one '\r' at the end of each piece. For example, "a\r\nb" gives
    // {"a", "b"}, and "a\n" gives {"a", ""}, because the empty piece after the last break is kept.
    while (true) {
        const std::size_t fim = resto.find('\n');
        std::string_view linha = resto.substr(0, fim);
        if (linha.ends_with('\r'))
            linha.remove_suffix(1);
        linhas.emplace_back(linha);
        if (fim == std::string_view::npos)
            break;
        resto.remove_prefix(fim + 1);
    }
    return linhas;
}

// Matches the text exactly, case included, against the table's names in order. The list of
// accepted names is built during the search, so on a miss it holds every name, as in "um de:
// atSim, atNao". A null value becomes "" through Texto and is refused, since no table here has an
// empty name.
template <typename TEnum, std::size_t N>
TEnum Enumeracao(const TCampoJson& c, const std::pair<const char*, TEnum> (&membros)[N])
{
    const std::string nome = Texto(c);
    std::string aceitos;
    for (const auto& [texto, valor] : membros) {
        if (nome == texto)
            return valor;
        aceitos += (aceitos.empty() ? "" : ", ") + std::string(texto);
    }
    Recusa(c, "um de: " + aceitos);
}

// Each table pairs the name written in the batch with its enum value; its order is the order in
// which the names appear in the error message.
const std::pair<const char*, TCobPessoa> Pessoas[] = {
    {"pFisica", pFisica}, {"pJuridica", pJuridica}, {"pOutras", pOutras}, {"pNenhum", pNenhum}};
const std::pair<const char*, TCobAceite> Aceites[] = {{"atSim", atSim}, {"atNao", atNao}};
const std::pair<const char*, TCobCarteiraEnvio> Envios[] = {
    {"tceCedente", tceCedente}, {"tceBanco", tceBanco}, {"tceBancoEmail", tceBancoEmail}};
const std::pair<const char*, TCobResponEmissao> Emissoes[] = {
    {"tbCliEmite", tbCliEmite},
    {"tbBancoEmite", tbBancoEmite},
    {"tbBancoReemite", tbBancoReemite},
    {"tbBancoNaoReemite", tbBancoNaoReemite},
    {"tbBancoPreEmite", tbBancoPreEmite}};
const std::pair<const char*, TCobCaracTitulo> Caracteristicas[] = {{"tcSimples", tcSimples},
                                                                   {"tcVinculada", tcVinculada},
                                                                   {"tcCaucionada", tcCaucionada},
                                                                   {"tcDescontada", tcDescontada},
                                                                   {"tcVendor", tcVendor}};
const std::pair<const char*, TCobIdentDistribuicao> Distribuicoes[] = {
    {"tbBancoDistribui", tbBancoDistribui}, {"tbClienteDistribui", tbClienteDistribui}};
const std::pair<const char*, TCobTipoDiasIntrucao> TiposDias[] = {{"diCorridos", diCorridos},
                                                                  {"diUteis", diUteis}};
const std::pair<const char*, TCobTipoDesconto> Descontos[] = {
    {"tdNaoConcederDesconto", tdNaoConcederDesconto},
    {"tdValorFixoAteDataInformada", tdValorFixoAteDataInformada},
    {"tdPercentualAteDataInformada", tdPercentualAteDataInformada},
    {"tdValorAntecipacaoDiaCorrido", tdValorAntecipacaoDiaCorrido},
    {"tdValorAntecipacaoDiaUtil", tdValorAntecipacaoDiaUtil},
    {"tdPercentualSobreValorNominalDiaCorrido", tdPercentualSobreValorNominalDiaCorrido},
    {"tdPercentualSobreValorNominalDiaUtil", tdPercentualSobreValorNominalDiaUtil},
    {"tdCancelamentoDesconto", tdCancelamentoDesconto}};
const std::pair<const char*, TCobCodigoMoraJuros> Moras[] = {{"cjValorDia", cjValorDia},
                                                             {"cjTaxaMensal", cjTaxaMensal},
                                                             {"cjIsento", cjIsento},
                                                             {"cjValorMensal", cjValorMensal},
                                                             {"cjTaxaDiaria", cjTaxaDiaria}};

TCobTipoOcorrencia Ocorrencia(const TCampoJson& c)
{
    // An empty optional from the lookup means the name is unknown and is refused.
    const auto tipo = TipoOcorrenciaPorNome(Texto(c));
    if (!tipo)
        Recusa(c, "o nome de uma ocorrência (ex.: toRemessaRegistrar)");
    return *tipo;
}

// One key of an object of the batch and what it sets.
template <typename T> struct TRegra
{
    std::string_view Nome;
    void (*Aplica)(T&, const TCampoJson&);
};

// The keys of one kind of object, applied in the order of the table (setters depend on it),
// whatever their order in the batch. A batch repeats its keys in the same order from object to
// object: the rule found for the k-th key of the last object is tried first.
template <typename T> class TRegras
{
public:
    // Keeps only a span over the table, so the table must outlive this object; every table here is
    // a namespace-scope array.
    template <std::size_t N>
    constexpr explicit TRegras(const TRegra<T> (&regras)[N]) : FRegras(regras)
    {}

    std::span<const TRegra<T>> Todas() const { return FRegras; }

    // The rule of `nome`, or -1.
    int Indice(std::string_view nome, std::size_t ordem) const
    {
        // `ordem` is the key's position within its object. The first try is the rule found at that
        // position last time. For example, after a title written as Carteira, NossoNumero,
        // Vencimento, positions 0, 1 and 2 hold rules 0, 2 and 6, so the next title written in the
        // same order finds each key without a scan.
        if (ordem < FUltimas.size()) {
            const int palpite = FUltimas[ordem];
            if (palpite >= 0 && nome == FRegras[static_cast<std::size_t>(palpite)].Nome)
                return palpite;
        }
        // On a miss the whole table is scanned. Only the first 64 positions are remembered, so a
        // key further along in an object is always found by a scan.
        for (std::size_t i = 0; i < FRegras.size(); ++i)
            if (nome == FRegras[i].Nome) {
                if (ordem < FUltimas.size())
                    FUltimas[ordem] = static_cast<int>(i);
                return static_cast<int>(i);
            }
        return -1;
    }

private:
    std::span<const TRegra<T>> FRegras;
    // Shared by every object read with this table, since the tables are namespace-scope constants;
    // mutable lets the const Indice update it. -1 means no guess yet.
    mutable std::array<int, 64> FUltimas = MenosUm();

    static constexpr std::array<int, 64> MenosUm()
    {
        std::array<int, 64> a{};
        a.fill(-1);
        return a;
    }
};

// A null value leaves the target as it was, and any value that is neither null nor an object is
// refused.
template <typename T> void Aplicar(const TCampoJson& campo, T& alvo, const TRegras<T>& regras)
{
    const element_type tipo = campo.Valor.type();
    if (tipo == element_type::NULL_VALUE)
        return;
    if (tipo != element_type::OBJECT)
        Recusa(campo, "objeto");
    // Bounds the rule count of a table at 64 (one slot and one bit per rule); the tables here stay
    // well under it.
    constexpr std::size_t Maximo = 64;
    std::array<element, Maximo> valores;
    std::bitset<Maximo> presentes;
    std::size_t ordem = 0;
    // The first pass files each value under its rule's index. An unknown key is refused before any
    // setter runs. A repeated key overwrites the earlier value, so the last one wins.
    for (const auto [chave, valor] : simdjson::dom::object(campo.Valor)) {
        const int i = regras.Indice(chave, ordem++);
        if (i < 0)
            throw ECobException("Campo desconhecido: \"" + campo.Caminho.Texto() + "." +
                                std::string(chave) + "\"");
        valores[static_cast<std::size_t>(i)] = valor;
        presentes.set(static_cast<std::size_t>(i));
    }
    const auto todas = regras.Todas();
    // The second pass runs the setters in table order, whatever order the batch used, which is
    // what the tables' order-dependent setters need.
    for (std::size_t i = 0; i < todas.size(); ++i) {
        if (!presentes.test(i))
            continue;
        // The child path takes its name from the table, which outlives it, and points at this
        // object's path.
        const TCampoJson c{valores[i], TCaminho{&campo.Caminho, todas[i].Nome}};
        try {
            todas[i].Aplica(alvo, c);
        } catch (const ECobException& e) {
            const std::string mensagem = e.what();
            // A message that starts with "Campo " already names its value, whether it came from
            // Recusa, a converter or an unknown key, and a message with the "(campo" line was
            // already placed by a nested Aplicar. Either kind passes through unchanged. Anything
            // else, such as a setter's own error, gets the path added once, on a second line.
            if (mensagem.starts_with("Campo ") || mensagem.find("\n(campo ") != std::string::npos)
                throw;
            // The engine's own message stays whole on its first line.
            throw ECobException(mensagem + "\n(campo \"" + c.Caminho.Texto() + "\")");
        }
    }
}

// The order of this table is the order in which the guarantor's fields are set.
const TRegra<TCobSacadoAvalista> ListaAvalista[] = {
    {"TipoPessoa",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.TipoPessoa = Enumeracao(c, Pessoas);
     }},
    {"NomeAvalista",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.NomeAvalista = Texto(c);
     }},
    {"CNPJCPF",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.CNPJCPF = Texto(c);
     }},
    {"Logradouro",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Logradouro = Texto(c);
     }},
    {"Numero",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Numero = Texto(c);
     }},
    {"Complemento",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Complemento = Texto(c);
     }},
    {"Bairro",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Bairro = Texto(c);
     }},
    {"Cidade",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Cidade = Texto(c);
     }},
    {"UF",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.UF = Texto(c);
     }},
    {"CEP",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.CEP = Texto(c);
     }},
    {"Email",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Email = Texto(c);
     }},
    {"Fone",
     [](TCobSacadoAvalista& a, const TCampoJson& c) {
         a.Fone = Texto(c);
     }},
};
const TRegras<TCobSacadoAvalista> RegrasAvalista(ListaAvalista);

const TRegra<TCobSacado> ListaSacado[] = {
    {"TipoPessoa",
     [](TCobSacado& s, const TCampoJson& c) {
         s.TipoPessoa = Enumeracao(c, Pessoas);
     }},
    {"NomeSacado",
     [](TCobSacado& s, const TCampoJson& c) {
         s.NomeSacado = Texto(c);
     }},
    {"CNPJCPF",
     [](TCobSacado& s, const TCampoJson& c) {
         s.CNPJCPF = Texto(c);
     }},
    {"Logradouro",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Logradouro = Texto(c);
     }},
    {"Numero",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Numero = Texto(c);
     }},
    {"Complemento",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Complemento = Texto(c);
     }},
    {"Bairro",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Bairro = Texto(c);
     }},
    {"Cidade",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Cidade = Texto(c);
     }},
    {"UF",
     [](TCobSacado& s, const TCampoJson& c) {
         s.UF = Texto(c);
     }},
    {"CEP",
     [](TCobSacado& s, const TCampoJson& c) {
         s.CEP = Texto(c);
     }},
    {"Email",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Email = Texto(c);
     }},
    {"Fone",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Fone = Texto(c);
     }},
    {"Mensagem",
     [](TCobSacado& s, const TCampoJson& c) {
         s.Mensagem = Texto(c);
     }},
    {"SacadoAvalista",
     [](TCobSacado& s, const TCampoJson& c) {
         // Editar() runs even when the value is null, because the argument is evaluated before
         // Aplicar sees the null.
         Aplicar(c, s.SacadoAvalista.Editar(), RegrasAvalista);
     }},
};
const TRegras<TCobSacado> RegrasSacado(ListaSacado);

// Protest fields come before the due date: setting the due date links them.
const TRegra<TCobTitulo> ListaTitulo[] = {
    {"Carteira",
     [](TCobTitulo& t, const TCampoJson& c) {
         // Set* calls may throw their own ECobException; Aplicar adds the field's path to such a
         // message on a line of its own.
         t.SetCarteira(Texto(c));
     }},
    {"CarteiraEnvio",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.CarteiraEnvio = Enumeracao(c, Envios);
     }},
    {"NossoNumero",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SetNossoNumero(Texto(c));
     }},
    {"TipoDiasProtesto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.TipoDiasProtesto = Enumeracao(c, TiposDias);
     }},
    {"DiasDeProtesto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DiasDeProtesto = Inteiro(c);
     }},
    {"DataProtesto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SetDataProtesto(Data(c));
     }},
    {"Vencimento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SetVencimento(Data(c));
     }},
    {"DataDocumento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataDocumento = Data(c);
     }},
    {"NumeroDocumento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.NumeroDocumento = Texto(c);
     }},
    {"SeuNumero",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SeuNumero = Texto(c);
     }},
    {"EspecieDoc",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.EspecieDoc = Texto(c);
     }},
    {"EspecieMod",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.Adicionais.Editar().EspecieMod = Texto(c);
     }},
    {"Aceite",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.Aceite = Enumeracao(c, Aceites);
     }},
    {"ValorDocumento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SetValorDocumento(Dinheiro(c));
     }},
    {"ValorMoraJuros",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.ValorMoraJuros = Dinheiro(c);
     }},
    {"DataMoraJuros",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataMoraJuros = Data(c);
     }},
    {"CodigoMora",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SetCodigoMora(Texto(c));
     }},
    {"CodigoMoraJuros",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.CodigoMoraJuros = Enumeracao(c, Moras);
     }},
    {"CodigoGeracao",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.SetCodigoGeracao(Texto(c));
     }},
    {"ValorDesconto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.ValorDesconto = Dinheiro(c);
     }},
    {"DataDesconto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataDesconto = Data(c);
     }},
    {"TipoDesconto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.TipoDesconto = Enumeracao(c, Descontos);
     }},
    {"ValorAbatimento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.ValorAbatimento = Dinheiro(c);
     }},
    {"DataAbatimento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataAbatimento = Data(c);
     }},
    {"ValorIOF",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.ValorIOF = Dinheiro(c);
     }},
    {"PercentualMulta",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.PercentualMulta = Decimal(c);
     }},
    {"MultaValorFixo",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.MultaValorFixo = Logico(c);
     }},
    {"DataMulta",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataMulta = Data(c);
     }},
    {"DataBaixa",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataBaixa = Data(c);
     }},
    {"DataLimitePagto",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.DataLimitePagto = Data(c);
     }},
    {"LocalPagamento",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.LocalPagamento = Texto(c);
     }},
    {"Mensagem",
     [](TCobTitulo& t, const TCampoJson& c) {
         // Accepts either a list of lines or one text with line breaks, as Linhas reads both.
         t.Mensagem = Linhas(c);
     }},
    {"Instrucao1",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.Adicionais.Editar().Instrucao1 = Texto(c);
     }},
    {"Instrucao2",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.Adicionais.Editar().Instrucao2 = Texto(c);
     }},
    {"Instrucao3",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.Adicionais.Editar().Instrucao3 = Texto(c);
     }},
    {"OcorrenciaOriginal",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.OcorrenciaOriginal.Tipo = Ocorrencia(c);
     }},
    {"Parcela",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.Parcela = Inteiro(c);
     }},
    {"TotalParcelas",
     [](TCobTitulo& t, const TCampoJson& c) {
         t.TotalParcelas = Inteiro(c);
     }},
    {"Sacado",
     [](TCobTitulo& t, const TCampoJson& c) {
         Aplicar(c, t.Sacado, RegrasSacado);
     }},
};
const TRegras<TCobTitulo> RegrasTitulo(ListaTitulo);

// The registration type comes first: it decides how CNPJCPF is validated.
const TRegra<TCobCedente> ListaCedente[] = {
    {"TipoInscricao",
     [](TCobCedente& ced, const TCampoJson& c) {
         // Sets TipoInscricao with the same names as a person's type (pFisica, pJuridica and so
         // on).
         ced.TipoInscricao = Enumeracao(c, Pessoas);
     }},
    {"CNPJCPF",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.SetCNPJCPF(Texto(c));
     }},
    {"Nome",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Nome = Texto(c);
     }},
    {"CodigoCedente",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.CodigoCedente = Texto(c);
     }},
    {"Agencia",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.SetAgencia(Texto(c));
     }},
    {"AgenciaDigito",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.AgenciaDigito = Texto(c);
     }},
    {"Conta",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.SetConta(Texto(c));
     }},
    {"ContaDigito",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.ContaDigito = Texto(c);
     }},
    {"Logradouro",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Logradouro = Texto(c);
     }},
    {"NumeroRes",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.NumeroRes = Texto(c);
     }},
    {"Complemento",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Complemento = Texto(c);
     }},
    {"Bairro",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Bairro = Texto(c);
     }},
    {"Cidade",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Cidade = Texto(c);
     }},
    {"UF",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.UF = Texto(c);
     }},
    {"CEP",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.CEP = Texto(c);
     }},
    {"Telefone",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Telefone = Texto(c);
     }},
    {"Modalidade",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Modalidade = Texto(c);
     }},
    {"Convenio",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.Convenio = Texto(c);
     }},
    {"CodigoTransmissao",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.CodigoTransmissao = Texto(c);
     }},
    {"ResponEmissao",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.ResponEmissao = Enumeracao(c, Emissoes);
     }},
    {"CaracTitulo",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.CaracTitulo = Enumeracao(c, Caracteristicas);
     }},
    {"IdentDistribuicao",
     [](TCobCedente& ced, const TCampoJson& c) {
         ced.IdentDistribuicao = Enumeracao(c, Distribuicoes);
     }},
};
const TRegras<TCobCedente> RegrasCedente(ListaCedente);

const TRegra<TCobBanco> ListaBanco[] = {
    {"LayoutVersaoArquivo",
     [](TCobBanco& b, const TCampoJson& c) {
         // Layout versions go through Inteiro, so "87", 87 and 87.0 are all accepted.
         b.SetLayoutVersaoArquivo(Inteiro(c));
     }},
    {"LayoutVersaoLote",
     [](TCobBanco& b, const TCampoJson& c) {
         b.SetLayoutVersaoLote(Inteiro(c));
     }},
    {"OrientacoesBanco",
     [](TCobBanco& b, const TCampoJson& c) {
         b.SetOrientacoesBanco(Linhas(c));
     }},
    {"LocalPagamento",
     [](TCobBanco& b, const TCampoJson& c) {
         b.SetLocalPagamento(Texto(c));
     }},
};
const TRegras<TCobBanco> RegrasBanco(ListaBanco);

// Called once simdjson has refused a text, or once a value has been cut short. It rescans the text
// with ErroDeSintaxeJson to name the fault, and adds `base` so the position refers to the whole
// input. For example, with base 1000 and a fault at offset 5 the message reads "JSON inválido na
// posição 1005: …". When the rescan finds nothing, the message falls back to `base` and "valor
// inválido".
[[noreturn]] void ErroDeSintaxe(std::string_view onde, std::size_t base, std::string_view texto)
{
    const auto erro = ErroDeSintaxeJson(texto);
    const std::size_t posicao = base + (erro ? erro->Posicao : 0);
    throw ECobException("JSON inválido " + std::string(onde) + std::to_string(posicao) + ": " +
                        (erro ? erro->Descricao : std::string("valor inválido")));
}

// The four characters JSON counts as blanks.
bool Espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes of the batch, read from the source in blocks; the part still needed stays in one
// buffer followed by the zeroed room that simdjson reads past the end of a text.
class TFonteLote
{
public:
    // Starts with room for one block and its zeroed padding.
    explicit TFonteLote(TLeitura ler) : FLer(std::move(ler)) { FBuffer.resize(Bloco + Folga); }

    // The pointer changes whenever Mais moves or grows the buffer, so callers fetch it again after
    // each read.
    const char* Dados() const { return FBuffer.data(); }
    std::size_t Fim() const { return FFim; }
    // Offset in the whole input of the buffer's first byte.
    std::size_t Base() const { return FBase; }
    bool Acabou() const { return FAcabou; }

    // Reads the next block. The bytes before `guardar` may go: positions at or after it move
    // back by the returned amount. False at the end of the input.
    bool Mais(std::size_t guardar, std::size_t& deslocamento)
    {
        deslocamento = guardar;
        if (guardar > 0) {
            std::memmove(FBuffer.data(), FBuffer.data() + guardar, FFim - guardar);
            FFim -= guardar;
            FBase += guardar;
        }
        if (FAcabou)
            return false;
        // Grows the buffer so that one full block and the padding always fit after the kept bytes;
        // the buffer never shrinks.
        if (FBuffer.size() < FFim + Bloco + Folga)
            FBuffer.resize(FFim + Bloco + Folga);
        // FLer returns the number of bytes it wrote, up to Bloco, and 0 once the input is
        // exhausted.
        const std::size_t lidos = FLer(FBuffer.data() + FFim, Bloco);
        if (lidos == 0)
            FAcabou = true;
        FFim += lidos;
        // Zeroes the padding after every read, since a block shorter than Bloco leaves stale bytes
        // past the new end.
        std::memset(FBuffer.data() + FFim, 0, Folga);
        return lidos > 0;
    }

private:
    // Small enough to stay in the processor's cache while its titles are cut out and parsed.
    static constexpr std::size_t Bloco = 1 << 16;
    // The number of readable bytes simdjson requires after a text it parses in place.
    static constexpr std::size_t Folga = simdjson::SIMDJSON_PADDING;

    TLeitura FLer;
    std::vector<char> FBuffer;
    // Count of valid bytes at the start of FBuffer.
    std::size_t FFim = 0;
    // Grows by every shift, so Base() plus a buffer offset is always an offset in the whole input.
    std::size_t FBase = 0;
    bool FAcabou = false;
};

// Builds the collection from the batch: the bank and the beneficiary, then the titles one by
// one, each handed over as soon as it is set.
class TMontagemLote
{
public:
    // The billing type is fixed before any field of the batch is applied.
    TMontagemLote(TCobBoleto& boleto, const TAoLerTitulo& aoLerTitulo)
        : FBoleto(boleto), FAoLerTitulo(aoLerTitulo)
    {
        boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    }

    // Parses one JSON text (followed by simdjson's padding); `onde` and `base` place a syntax
    // error ("na posição " and the text's offset in the input).
    element Analisa(const char* texto, std::size_t tamanho, std::string_view onde, std::size_t base)
    {
        // Passing false tells simdjson not to copy the text, so it must be followed by
        // SIMDJSON_PADDING readable bytes. The element returned lives in the parser's memory and
        // is replaced by the next call, so each value must be fully applied before another text is
        // parsed.
        auto resultado = FParser.parse(texto, tamanho, false);
        if (resultado.error())
            ErroDeSintaxe(onde, base, std::string_view(texto, tamanho));
        return resultado.value_unsafe();
    }

    void Banco(element valor)
    {
        Aplicar({valor, TCaminho{nullptr, "Banco"}}, FBoleto.Banco(), RegrasBanco);
    }
    void Cedente(element valor)
    {
        Aplicar({valor, TCaminho{nullptr, "Cedente"}}, FBoleto.Cedente(), RegrasCedente);
    }

    // Titles are numbered in the order they reach this call, starting at 0, and the number is used
    // in their paths.
    void Titulo(element valor)
    {
        const TCampoJson campo{valor, TCaminho{nullptr, "Titulos", FTitulos++}};
        TCobTitulo& titulo = FBoleto.CriarTituloNaLista();
        // Aplicar would let a null element through without setting anything, so any element that
        // is not an object is refused here.
        if (valor.type() != element_type::OBJECT)
            Recusa(campo, "objeto");
        Aplicar(campo, titulo, RegrasTitulo);
        // The callback gets the title only after all its fields are set.
        if (FAoLerTitulo)
            FAoLerTitulo(titulo);
    }

private:
    TCobBoleto& FBoleto;
    // Held by reference, so the callback must outlive this object; in CarregarLote the empty
    // temporary lasts until LerLote returns.
    const TAoLerTitulo& FAoLerTitulo;
    simdjson::dom::parser FParser;
    long FTitulos = 0;
};

// Finds where an object or a list ends: brackets are counted outside texts, and a text ends at
// its first quote not escaped by a backslash. Sixteen bytes are looked at a time where the
// processor allows; a batch is mostly texts, and a byte at a time would cost more than parsing.
class TVarredura
{
public:
    // Scans dados[p, fim): true with `p` just past the bracket that closes the value, or false
    // with `p` at `fim` and the state kept for the bytes that follow.
    bool Varre(const char* dados, std::size_t& p, std::size_t fim)
    {
#if defined(__SSE2__)
        // Each mask has bit k set when byte k of the 16 matches, so the bits can be walked in byte
        // order.
        while (p + 16 <= fim) {
            const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dados + p));
            // A pending escape from the bytes before, or a backslash in this block, sends the
            // whole block through Passo, which tracks escapes. The fast path below toggles on
            // every quote, and that is only correct when no quote in the block is escaped.
            if (FEscape || Mascara(bloco, '\\') != 0) {
                // Escapes are rare: their block goes a byte at a time.
                for (const std::size_t ate = p + 16; p < ate;)
                    if (Passo(dados[p++]))
                        return true;
                continue;
            }
            const unsigned aspas = Mascara(bloco, '"');
            const unsigned abre = Mascara(bloco, '{') | Mascara(bloco, '[');
            const unsigned fecha = Mascara(bloco, '}') | Mascara(bloco, ']');
            // eventos & (0u - eventos) isolates the lowest set bit, and eventos &= eventos - 1
            // clears it, so events are handled from the first byte to the last. For example, if
            // the quotes are at bytes 0 and 2 and '{' is at byte 1, the brace falls inside a text
            // and is ignored.
            for (unsigned eventos = aspas | abre | fecha; eventos != 0; eventos &= eventos - 1) {
                const unsigned bit = eventos & (0u - eventos);
                if ((aspas & bit) != 0) {
                    FEmTexto = !FEmTexto;
                } else if (!FEmTexto) {
                    if ((abre & bit) != 0) {
                        ++FProfundidade;
                    } else if (--FProfundidade == 0) {
                        // countr_zero gives the byte's index within the block; for a closing
                        // bracket at byte 9, p moves 10 bytes forward, just past it.
                        p += static_cast<std::size_t>(std::countr_zero(bit)) + 1;
                        return true;
                    }
                }
            }
            p += 16;
        }
#endif
        // Handles the last bytes that do not fill a block, or every byte where SSE2 is
        // unavailable. The state persists across calls, so a value split by a read is resumed
        // where it stopped.
        while (p < fim)
            if (Passo(dados[p++]))
                return true;
        return false;
    }

private:
#if defined(__SSE2__)
    static unsigned Mascara(__m128i bloco, char c)
    {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bloco, _mm_set1_epi8(c))));
    }
#endif

    // One byte; true when it closes the value.
    bool Passo(char c)
    {
        // Inside a text only the escape and the closing quote matter; the byte after a backslash
        // is skipped whatever it is.
        if (FEmTexto) {
            if (FEscape)
                FEscape = false;
            else if (c == '\\')
                FEscape = true;
            else if (c == '"')
                FEmTexto = false;
            return false;
        }
        if (c == '"')
            FEmTexto = true;
        else if (c == '{' || c == '[')
            ++FProfundidade;
        else if (c == '}' || c == ']')
            return --FProfundidade == 0;
        return false;
    }

    // Braces and brackets are counted together, without checking that they match; a mismatch such
    // as "[}" is left for the parse to name.
    int FProfundidade = 0;
    bool FEmTexto = false;
    bool FEscape = false;
};

// The batch as one JSON document, read as it arrives: the root object's members are cut out
// one by one, and the list "Titulos" element by element, without holding the whole document.
class TLoteJson
{
public:
    TLoteJson(TFonteLote& fonte, TMontagemLote& montagem) : FFonte(fonte), FMontagem(montagem) {}

    // The root must be an object. Its members are read until the closing brace, only blanks may
    // follow it, and then Conclui applies whatever was held back. An empty object "{}" is accepted
    // and sets nothing.
    void Ler()
    {
        if (!PulaEspacos())
            throw ECobException("Entrada vazia: envie o lote em JSON pela entrada padrão");
        if (Atual() != '{')
            NaoObjeto();
        ++FPos;
        if (!PulaEspacos())
            Falha("objeto sem \"}\" de fechamento");
        if (Atual() == '}') {
            ++FPos;
        } else {
            while (Membro()) {
            }
        }
        if (PulaEspacos())
            Falha("conteúdo a mais depois do fim do documento");
        Conclui();
    }

private:
    // Read only after PulaEspacos has returned true, so FPos is inside the valid bytes.
    char Atual() const { return FFonte.Dados()[FPos]; }

    // Skips blanks, reading on as needed; false at the end of the input.
    bool PulaEspacos()
    {
        while (true) {
            while (FPos < FFonte.Fim() && Espaco(Atual()))
                ++FPos;
            if (FPos < FFonte.Fim())
                return true;
            if (!Mais(FPos))
                return false;
        }
    }

    // Reads on, keeping the bytes from `guardar`; false at the end of the input.
    bool Mais(std::size_t guardar)
    {
        std::size_t deslocamento = 0;
        const bool leu = FFonte.Mais(guardar, deslocamento);
        FPos -= deslocamento;
        FInicio -= std::min(FInicio, deslocamento);
        return leu;
    }

    // The position is given in the whole input: the buffer's base plus FPos.
    [[noreturn]] void Falha(const char* descricao)
    {
        throw ECobException("JSON inválido na posição " + std::to_string(FFonte.Base() + FPos) +
                            ": " + descricao);
    }

    // The root is not an object: a valid document of another kind, or a syntax error.
    [[noreturn]] void NaoObjeto()
    {
        // Reads the entire input into the buffer, keeping every byte, so the slow check sees the
        // whole text. If that text is valid JSON, such as "[1,2]" or "\"x\"", the batch is refused
        // for not being an object.
        while (Mais(0)) {
        }
        const std::string_view texto(FFonte.Dados(), FFonte.Fim());
        if (ErroDeSintaxeJson(texto))
            ErroDeSintaxe("na posição ", FFonte.Base(), texto);
        throw ECobException(
            "JSON inválido: o lote deve ser um objeto com \"Cedente\" e \"Titulos\"");
    }

    // One member of the root object; false after the closing brace.
    bool Membro()
    {
        // Called with FPos at the first non-blank after "{" or ",", so a trailing comma, as in
        // {"a":1,}, fails here.
        if (Atual() != '"')
            Falha("objeto sem \"}\" de fechamento");
        // FInicio must be set before FimDoValor, because reading on keeps only the bytes from
        // FInicio.
        FInicio = FPos;
        const std::size_t fim = FimDoValor();
        const std::string chave(FFonte.Dados() + FInicio + 1, fim - FInicio - 2);
        FPos = fim;
        if (!PulaEspacos())
            Falha("objeto sem \"}\" de fechamento");
        if (Atual() != ':')
            Falha("falta \":\" depois do nome do campo");
        ++FPos;
        if (!PulaEspacos())
            Falha("valor inválido");
        // Only a "Titulos" list is streamed element by element; a "Titulos" of any other kind, and
        // every other key, is kept whole.
        if (chave == "Titulos" && Atual() == '[')
            Titulos();
        else
            Guarda(chave);
        if (!PulaEspacos())
            Falha("objeto sem \"}\" de fechamento");
        if (Atual() != '}' && Atual() != ',')
            Falha("falta \",\" entre os valores");
        // Consumes the ',' or the '}'; after a comma a further member must follow.
        if (FFonte.Dados()[FPos++] == '}')
            return false;
        if (!PulaEspacos())
            Falha("objeto sem \"}\" de fechamento");
        return true;
    }

    // "Banco" and "Cedente" are kept whole (they are small) and applied before any title.
    void Guarda(const std::string& chave)
    {
        // The value is cut out before the key is checked, so an unknown key is refused only once
        // its value has ended. A repeated "Banco" or "Cedente" replaces the earlier one.
        FInicio = FPos;
        const std::size_t fim = FimDoValor();
        std::string valor(FFonte.Dados() + FInicio, fim - FInicio);
        // The value's offset in the whole input, kept so that a later parse error points at the
        // right place.
        const std::size_t base = FFonte.Base() + FInicio;
        FPos = fim;
        if (chave == "Banco")
            FBanco = {std::move(valor), base};
        else if (chave == "Cedente")
            FCedente = {std::move(valor), base};
        else if (chave == "Titulos")
            FTitulosSemLista = {std::move(valor), base};
        else
            throw ECobException("Campo desconhecido: \"" + chave + "\"");
    }

    void Titulos()
    {
        ++FPos; // [
        if (!PulaEspacos())
            Falha("lista sem \"]\" de fechamento");
        // An empty list "[]" adds no titles.
        if (Atual() == ']') {
            ++FPos;
            return;
        }
        while (true) {
            FInicio = FPos;
            const std::size_t fim = FimDoValor();
            // The element's offset in the whole input goes with it, for its error messages.
            Titulo(FFonte.Dados() + FInicio, fim - FInicio, FFonte.Base() + FInicio);
            FPos = fim;
            if (!PulaEspacos())
                Falha("lista sem \"]\" de fechamento");
            if (Atual() != ']' && Atual() != ',')
                Falha("falta \",\" entre os valores");
            if (FFonte.Dados()[FPos++] == ']')
                return;
            if (!PulaEspacos())
                Falha("lista sem \"]\" de fechamento");
        }
    }

    // A title is set at once when the bank and the beneficiary are known; otherwise it waits
    // (with its text) for the end of the document, where they may still come.
    void Titulo(const char* texto, std::size_t tamanho, std::size_t base)
    {
        // The cut of an element that is not an object is loose: its grammar is checked at once,
        // so that a syntax error is named where it is.
        if (texto[0] != '{')
            FMontagem.Analisa(texto, tamanho, "na posição ", base);
        // Both are known once Guarda has given each one a base. A batch without one of them keeps
        // every title pending until Conclui.
        if (FBanco.Base != Nenhum && FCedente.Base != Nenhum) {
            AplicaInicio();
            FMontagem.Titulo(FMontagem.Analisa(texto, tamanho, "na posição ", base));
        } else {
            FPendentes.push_back({std::string(texto, tamanho), base});
        }
    }

    // Runs once, and applies Banco before Cedente whatever their order in the batch; a missing one
    // leaves its part of the boleto as it was.
    void AplicaInicio()
    {
        if (FInicioAplicado)
            return;
        FInicioAplicado = true;
        if (FBanco.Base != Nenhum)
            FMontagem.Banco(Analisa(FBanco));
        if (FCedente.Base != Nenhum)
            FMontagem.Cedente(Analisa(FCedente));
    }

    void Conclui()
    {
        AplicaInicio();
        // A "Titulos" that was not a list is accepted only as null; anything else is refused as
        // "lista de títulos".
        if (FTitulosSemLista.Base != Nenhum) {
            const element valor = Analisa(FTitulosSemLista);
            if (valor.type() != element_type::NULL_VALUE)
                Recusa(TCaminho{nullptr, "Titulos"}, "lista de títulos");
        }
        // Pending titles are applied in the order they appeared, after the bank and the
        // beneficiary.
        for (const TTexto& pendente : FPendentes)
            FMontagem.Titulo(Analisa(pendente));
    }

    struct TTexto
    {
        std::string Texto;
        std::size_t Base = Nenhum;
    };
    // The largest size_t, a sentinel that no real offset reaches; a TTexto with this base was
    // never seen.
    static constexpr std::size_t Nenhum = static_cast<std::size_t>(-1);

    element Analisa(const TTexto& t)
    {
        // The stored text has no padding, so a copy with SIMDJSON_PADDING zero bytes is made for
        // the in-place parse; the length passed is still the text's own.
        std::string comFolga = t.Texto;
        comFolga.append(simdjson::SIMDJSON_PADDING, '\0');
        return FMontagem.Analisa(comFolga.data(), t.Texto.size(), "na posição ", t.Base);
    }

    // The end of the value that starts at FPos (an object, a list, a text or a scalar), read on
    // as needed. The value's grammar is checked when it is parsed.
    std::size_t FimDoValor()
    {
        // Objects and lists go to the bracket scan; texts end at their closing quote; any other
        // value ends at the first ',', '}', ']' or blank.
        const char primeiro = Atual();
        if (primeiro == '{' || primeiro == '[')
            return FimDoComposto();
        const bool texto = primeiro == '"';
        std::size_t p = FPos;
        while (true) {
            // Fetched again on each pass, since reading on may move the buffer.
            const char* dados = FFonte.Dados();
            const std::size_t fim = FFonte.Fim();
            if (texto) {
                // After each read the text is searched again from its opening quote, since p stays
                // on that quote.
                const std::size_t depois = FimDoTexto(p);
                if (depois != Nenhum)
                    return depois;
            } else {
                while (p < fim && !FimDoEscalar(dados[p]))
                    ++p;
                if (p < fim)
                    return p;
            }
            if (!LeMaisDoValor(p)) {
                // At the end of the input a scalar that reached the end is taken as it stands, and
                // its grammar is checked when parsed. A text that never closed, or an empty cut,
                // fails.
                if (!texto && p > FPos)
                    return p;
                FalhaNoValor();
            }
        }
    }

    std::size_t FimDoComposto()
    {
        // One scanner is kept across reads, so the bracket depth and the text state carry over as
        // p resumes.
        TVarredura varredura;
        std::size_t p = FPos;
        while (!varredura.Varre(FFonte.Dados(), p, FFonte.Fim()))
            if (!LeMaisDoValor(p))
                FalhaNoValor();
        return p;
    }

    static bool FimDoEscalar(char c) { return c == ',' || c == '}' || c == ']' || Espaco(c); }

    // Reads on, keeping the value being cut out; `p` follows its bytes. False at the end.
    bool LeMaisDoValor(std::size_t& p)
    {
        // Keeps the bytes from FInicio. For example, with FInicio 40000 and p 65536, FInicio
        // becomes 0 and p becomes 25536, still on the same byte.
        const std::size_t antes = FInicio;
        const bool leu = Mais(FInicio);
        p -= antes - FInicio;
        return leu;
    }

    // Cut short: the grammar check names what is left open.
    [[noreturn]] void FalhaNoValor()
    {
        // Checks the text from the value's start to the end of the input, and places the error
        // with the value's offset in the whole input.
        ErroDeSintaxe("na posição ", FFonte.Base() + FInicio,
                      std::string_view(FFonte.Dados() + FInicio, FFonte.Fim() - FInicio));
    }

    // Past the closing quote of the text opened at `p`, or Nenhum when the buffer ends first.
    std::size_t FimDoTexto(std::size_t p) const
    {
        const char* dados = FFonte.Dados();
        const std::size_t fim = FFonte.Fim();
        std::size_t q = p + 1;
        while (true) {
            // Finds each quote with memchr, then counts the backslashes right before it: an even
            // count means the quote is real. For example, "a\\" closes after the two backslashes,
            // while "a\" goes on to the next quote. The backward count always stops at the opening
            // quote at p.
            const void* aspas = std::memchr(dados + q, '"', fim - q);
            if (aspas == nullptr)
                return Nenhum;
            q = static_cast<std::size_t>(static_cast<const char*>(aspas) - dados);
            std::size_t barras = 0;
            while (dados[q - 1 - barras] == '\\')
                ++barras;
            if (barras % 2 == 0)
                return q + 1;
            ++q;
        }
    }

    TFonteLote& FFonte;
    TMontagemLote& FMontagem;
    std::size_t FPos = 0;
    std::size_t FInicio = 0; // the first byte still needed (the value being cut out)
    // These three stay at Base Nenhum until Guarda meets their key.
    TTexto FBanco;
    TTexto FCedente;
    TTexto FTitulosSemLista;
    // Titles that came before the bank and the beneficiary, with their offsets, in the order they
    // appeared.
    std::vector<TTexto> FPendentes;
    bool FInicioAplicado = false;
};

// NDJSON: a first line with "Banco" and "Cedente", then one title per line.
void LerLoteNdjson(TFonteLote& fonte, TMontagemLote& montagem)
{
    std::size_t inicio = 0;
    std::size_t linha = 0;
    bool primeira = true;
    while (true) {
        const char* dados = fonte.Dados();
        const void* quebra = std::memchr(dados + inicio, '\n', fonte.Fim() - inicio);
        // A line is handled only once its '\n' is in the buffer or the input has ended. The last
        // line may have no '\n'.
        std::size_t fim = quebra
                              ? static_cast<std::size_t>(static_cast<const char*>(quebra) - dados)
                              : fonte.Fim();
        if (!quebra && !fonte.Acabou()) {
            std::size_t deslocamento = 0;
            // Keeps the current line and reads on; the next pass searches for its '\n' again from
            // the start of the line.
            fonte.Mais(inicio, deslocamento);
            inicio -= deslocamento;
            continue;
        }
        // Blank lines are counted too, so the line numbers in messages match the input; base 0
        // makes the position an offset within the line.
        ++linha;
        std::string_view texto(dados + inicio, fim - inicio);
        const bool vazia = Aparado(texto).empty();
        if (!vazia) {
            const std::string onde = "na linha " + std::to_string(linha) + ", posição ";
            // Parses the line in place. The bytes that follow it in the buffer, up to the padding
            // after the buffer's end, are the readable room simdjson needs.
            const element valor = montagem.Analisa(texto.data(), texto.size(), onde, 0);
            if (primeira) {
                if (valor.type() != element_type::OBJECT)
                    throw ECobException("NDJSON inválido: a primeira linha deve ser um objeto com "
                                        "\"Banco\" e \"Cedente\"");
                std::optional<element> banco;
                std::optional<element> cedente;
                // The first non-blank line may hold only "Banco" and "Cedente"; if a key repeats,
                // its last value is used. Banco is applied before Cedente, whatever their order.
                for (const auto [chave, v] : simdjson::dom::object(valor)) {
                    if (chave == "Banco")
                        banco = v;
                    else if (chave == "Cedente")
                        cedente = v;
                    else
                        throw ECobException("Campo desconhecido: \"" + std::string(chave) + "\"");
                }
                if (banco)
                    montagem.Banco(*banco);
                if (cedente)
                    montagem.Cedente(*cedente);
                primeira = false;
            } else {
                montagem.Titulo(valor);
            }
        }
        if (!quebra)
            break;
        inicio = fim + 1;
    }
    // An input of only blank lines is refused, while a first line with no titles after it is
    // accepted.
    if (primeira)
        throw ECobException("Entrada vazia: envie o lote em NDJSON pela entrada padrão");
}

} // namespace

void LerLote(const TLeitura& ler, TFormaLote forma, TCobBoleto& boleto,
             const TAoLerTitulo& aoLerTitulo)
{
    // Both forms share one source and one montagem, so a title is handed to the callback the
    // moment it is set.
    TFonteLote fonte(ler);
    TMontagemLote montagem(boleto, aoLerTitulo);
    if (forma == TFormaLote::Ndjson) {
        LerLoteNdjson(fonte, montagem);
        return;
    }
    TLoteJson(fonte, montagem).Ler();
}

void CarregarLote(std::string_view json, TCobBoleto& boleto)
{
    // Feeds an in-memory text through the same streaming reader. The lambda holds its own copy of
    // the view and moves it forward by each chunk; a 150000-byte text, for example, comes out as
    // 65536, 65536 and 18928 bytes and then 0. The batch is read as JSON, with no title callback.
    LerLote(
        [json](char* destino, std::size_t maximo) mutable {
            const std::size_t n = std::min(maximo, json.size());
            std::memcpy(destino, json.data(), n);
            json.remove_prefix(n);
            return n;
        },
        TFormaLote::Json, boleto, {});
}
