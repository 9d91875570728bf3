/*
 * Parses the text of a boleto template into a TCobModelo. LerModelo splits the text into lines,
 * and LerInstrucao breaks each line into an element type, name=value attributes and bare flags.
 * LerElemento then uses a TLeitor to refuse unknown or misused names and to read numbers, colours
 * and alignment within fixed ranges. A "pagina" line may appear once, before any element, and sets
 * the page size each later element is checked against. Every error raises ECobException with the
 * template's 1-based line number.
 */
#include "collection/CobBoletoModelo.h"

#include "collection/CobException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace {

// Every template error goes through here and gets the line prefix, as in "Modelo do boleto, linha
// 4: ...".
[[noreturn]] void Falha(int linha, const std::string& mensagem)
{
    throw ECobException("Modelo do boleto, linha " + std::to_string(linha) + ": " + mensagem);
}

bool Branco(char c)
{
    // '\r' counts as blank so lines from CR LF text end cleanly; '\n' never reaches here because
    // lines are split on it.
    return c == ' ' || c == '\t' || c == '\r';
}

// The instruction and its attributes, in the order written; a flag has no value.
struct TInstrucao
{
    std::string Nome;
    std::map<std::string, std::string> Atributos;
    std::set<std::string> Marcas;
};

std::string LerAspas(std::string_view linha, std::size_t& i, int numero)
{
    std::string valor;
    ++i;
    while (i < linha.size() && linha[i] != '"') {
        if (linha[i] == '\\') {
            if (i + 1 >= linha.size())
                break;
            const char c = linha[++i];
            if (c == 'n')
                valor.push_back('\n');
            else if (c == '"' || c == '\\')
                valor.push_back(c);
            else
                Falha(numero,
                      std::string("sequência \\") + c + " desconhecida (use \\\", \\\\ ou \\n)");
        } else {
            valor.push_back(linha[i]);
        }
        ++i;
    }
    // Reaching the end of the line without a closing quote is an error, so quoted text cannot span
    // lines.
    if (i >= linha.size())
        Falha(numero, "texto sem aspas de fechamento");
    ++i;
    return valor;
}

// Splits one line; an empty name means a blank or comment line.
TInstrucao LerInstrucao(std::string_view linha, int numero)
{
    // For example, `campo x=10 rotulo="Nosso número" negrito` gives type "campo", attributes x and
    // rotulo, and flag negrito. A '#' starts a comment only at the start of a word, so a value
    // such as fundo=#FFFFFF keeps it.
    TInstrucao instrucao;
    std::size_t i = 0;
    while (true) {
        while (i < linha.size() && Branco(linha[i]))
            ++i;
        if (i >= linha.size() || linha[i] == '#')
            break;
        const std::size_t inicio = i;
        while (i < linha.size() && !Branco(linha[i]) && linha[i] != '=')
            ++i;
        const std::string nome(linha.substr(inicio, i - inicio));
        if (nome.empty())
            Falha(numero, "falta o nome antes de \"=\"");
        if (instrucao.Nome.empty()) {
            // The first word must be the type, so a line starting with "x=1" is refused rather
            // than taking "x" as the type.
            if (i < linha.size() && linha[i] == '=')
                Falha(numero, "a linha deve começar pelo tipo do elemento");
            instrucao.Nome = nome;
            continue;
        }
        // A name may appear once, as attribute or flag, so "negrito negrito" and "x=1 x=2" both
        // fail.
        if (instrucao.Atributos.count(nome) != 0 || instrucao.Marcas.count(nome) != 0)
            Falha(numero, "atributo \"" + nome + "\" repetido");
        if (i >= linha.size() || linha[i] != '=') {
            instrucao.Marcas.insert(nome);
            continue;
        }
        ++i;
        std::string valor;
        if (i < linha.size() && linha[i] == '"') {
            valor = LerAspas(linha, i, numero);
        } else {
            const std::size_t v = i;
            while (i < linha.size() && !Branco(linha[i]))
                ++i;
            valor = std::string(linha.substr(v, i - v));
        }
        // Unquoted values already stop at a blank, so this rule bites only after quotes:
        // `rotulo="a"b` fails.
        if (i < linha.size() && !Branco(linha[i]))
            Falha(numero, "falta um espaço depois do valor de \"" + nome + "\"");
        instrucao.Atributos[nome] = valor;
    }
    return instrucao;
}

// Reads the attributes of one instruction, refusing any it does not know.
class TLeitor
{
public:
    // Checks the whole instruction at once against the allowed names. A flag written with a value,
    // or an attribute written bare, gets a message naming that misuse rather than "unknown". The
    // reader keeps a reference, so the instruction must outlive it.
    TLeitor(const TInstrucao& instrucao, int numero, std::set<std::string> atributos,
            std::set<std::string> marcas)
        : FInstrucao(instrucao), FNumero(numero)
    {
        for (const auto& [nome, valor] : instrucao.Atributos)
            if (atributos.count(nome) == 0)
                Falha(numero, marcas.count(nome) != 0
                                  ? "\"" + nome + "\" não leva valor"
                                  : "atributo \"" + nome + "\" desconhecido em " + instrucao.Nome);
        for (const std::string& nome : instrucao.Marcas)
            if (marcas.count(nome) == 0)
                Falha(numero, atributos.count(nome) != 0
                                  ? "falta o valor de \"" + nome + "\""
                                  : "atributo \"" + nome + "\" desconhecido em " + instrucao.Nome);
    }

    bool Tem(const std::string& nome) const { return FInstrucao.Atributos.count(nome) != 0; }
    bool Marcado(const std::string& nome) const { return FInstrucao.Marcas.count(nome) != 0; }

    std::string Texto(const std::string& nome, const std::string& padrao = {}) const
    {
        const auto it = FInstrucao.Atributos.find(nome);
        return it == FInstrucao.Atributos.end() ? padrao : it->second;
    }

    double Numero(const std::string& nome, double minimo, double maximo) const
    {
        const auto it = FInstrucao.Atributos.find(nome);
        if (it == FInstrucao.Atributos.end())
            Falha(FNumero, "falta o atributo \"" + nome + "\" em " + FInstrucao.Nome);
        const std::string& texto = it->second;
        double valor = 0;
        // from_chars reads the plain C number form whatever the process locale. The whole text
        // must be used, so "2,5" and "10mm" fail, and infinity and NaN are refused as well.
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        if (erro != std::errc() || fim != texto.data() + texto.size() || !std::isfinite(valor))
            Falha(FNumero,
                  "\"" + nome + "\" deve ser um número (com ponto decimal): \"" + texto + "\"");
        if (valor < minimo || valor > maximo)
            Falha(FNumero, "\"" + nome + "\" fora do intervalo de " + Medida(minimo) + " a " +
                               Medida(maximo) + ": " + texto);
        return valor;
    }

    double Numero(const std::string& nome, double minimo, double maximo, double padrao) const
    {
        // When the attribute is missing, the default is returned without a range check; when
        // present, the value must lie within the range.
        return Tem(nome) ? Numero(nome, minimo, maximo) : padrao;
    }

    std::string Cor(const std::string& nome, const std::string& padrao) const
    {
        const std::string cor = Texto(nome, padrao);
        const bool valida = cor.empty() || (cor.size() == 7 && cor[0] == '#' &&
                                            cor.find_first_not_of("0123456789abcdefABCDEF", 1) ==
                                                std::string::npos);
        if (!valida)
            Falha(FNumero, "\"" + nome + "\" deve ser uma cor #RRGGBB: \"" + cor + "\"");
        return cor;
    }

    TCobAlinhamento Alinhamento() const
    {
        const std::string texto = Texto("alinhar", "esquerda");
        if (texto == "esquerda")
            return TCobAlinhamento::Esquerda;
        if (texto == "centro")
            return TCobAlinhamento::Centro;
        if (texto == "direita")
            return TCobAlinhamento::Direita;
        Falha(FNumero, "\"alinhar\" deve ser esquerda, centro ou direita: \"" + texto + "\"");
    }

private:
    // Writes a range limit without trailing zeros: 0.1 gives "0.1", and 2000 gives "2000" once the
    // trailing point is dropped.
    static std::string Medida(double valor)
    {
        std::string texto = std::to_string(valor);
        texto.erase(texto.find_last_not_of('0') + 1);
        if (texto.back() == '.')
            texto.pop_back();
        return texto;
    }

    const TInstrucao& FInstrucao;
    int FNumero;
};

constexpr double Maximo = 2000; // mm: no page is larger

void LerCaixa(const TLeitor& leitor, TCobElementoModelo& e)
{
    // Boxed elements must give position and size, and width and height must be at least 0.1 mm.
    e.X = leitor.Numero("x", 0, Maximo);
    e.Y = leitor.Numero("y", 0, Maximo);
    e.L = leitor.Numero("l", 0.1, Maximo);
    e.A = leitor.Numero("a", 0.1, Maximo);
}

TCobElementoModelo LerElemento(const TInstrucao& ins, int numero)
{
    TCobElementoModelo e;
    e.LinhaModelo = numero;
    // Each type lists its own attributes and flags. Missing ones take defaults: size 8, label size
    // 5.5, left alignment, a border and no background.
    if (ins.Nome == "campo") {
        const TLeitor l(
            ins, numero,
            {"x", "y", "l", "a", "rotulo", "valor", "tamanho", "tamanhorotulo", "alinhar", "fundo"},
            {"negrito", "semborda", "varias"});
        e.Tipo = TCobElementoModelo::Campo;
        LerCaixa(l, e);
        e.Rotulo = l.Texto("rotulo");
        e.Valor = l.Texto("valor");
        e.Tamanho = l.Numero("tamanho", 3, 72, 8);
        e.TamanhoRotulo = l.Numero("tamanhorotulo", 3, 72, 5.5);
        e.Negrito = l.Marcado("negrito");
        e.Borda = !l.Marcado("semborda");
        e.VariasLinhas = l.Marcado("varias");
        e.Alinhar = l.Alinhamento();
        e.Fundo = l.Cor("fundo", "");
    } else if (ins.Nome == "texto") {
        const TLeitor l(ins, numero, {"x", "y", "l", "a", "valor", "tamanho", "alinhar", "cor"},
                        {"negrito", "varias"});
        e.Tipo = TCobElementoModelo::Texto;
        LerCaixa(l, e);
        e.Valor = l.Texto("valor");
        e.Tamanho = l.Numero("tamanho", 3, 72, 8);
        e.Negrito = l.Marcado("negrito");
        e.VariasLinhas = l.Marcado("varias");
        e.Alinhar = l.Alinhamento();
        e.Cor = l.Cor("cor", "#000000");
    } else if (ins.Nome == "linha") {
        const TLeitor l(ins, numero, {"x", "y", "x2", "y2", "espessura"}, {"tracejada"});
        e.Tipo = TCobElementoModelo::Linha;
        e.X = l.Numero("x", 0, Maximo);
        e.Y = l.Numero("y", 0, Maximo);
        e.X2 = l.Numero("x2", 0, Maximo);
        e.Y2 = l.Numero("y2", 0, Maximo);
        // Thickness may run from 0.05 to 5 and defaults to 0.2. A line is given by its two end
        // points, not by a box.
        e.Espessura = l.Numero("espessura", 0.05, 5, 0.2);
        e.Tracejada = l.Marcado("tracejada");
    } else if (ins.Nome == "logo") {
        const TLeitor l(ins, numero, {"x", "y", "l", "a", "alternativo", "cor"}, {});
        e.Tipo = TCobElementoModelo::Logo;
        LerCaixa(l, e);
        e.Alternativo = l.Texto("alternativo", "CAIXA");
        e.Cor = l.Cor("cor", "#000000");
    } else if (ins.Nome == "codigobarras") {
        const TLeitor l(ins, numero, {"x", "y", "a", "valor", "modulo", "razao"}, {});
        e.Tipo = TCobElementoModelo::CodigoBarras;
        e.X = l.Numero("x", 0, Maximo);
        e.Y = l.Numero("y", 0, Maximo);
        // Barcode width is never read. It follows from the module and the wide-to-narrow ratio:
        // module 0.254 and ratio 3 give 0.254 × (4 + 22 × 18 + 2 + 3) = 0.254 × 405 = 102.87 mm.
        // Height runs from 5 to 100 and defaults to 13.
        e.A = l.Numero("a", 5, 100, 13);
        e.Modulo = l.Numero("modulo", 0.1, 2, 0.254);
        e.Razao = l.Numero("razao", 2, 3, 3);
        // Here "valor" is required; in campo and texto it defaults to empty.
        if (!l.Tem("valor"))
            Falha(numero, "falta o atributo \"valor\" em codigobarras");
        e.Valor = l.Texto("valor");
        // Width of the 44-digit bank-slip symbol: start, 22 digit pairs, stop.
        e.L = e.Modulo * (4 + 22 * (6 + 4 * e.Razao) + 2 + e.Razao);
    } else {
        // "pagina" appears in the message because LerModelo handles it before calling here.
        Falha(numero, "tipo de elemento desconhecido \"" + ins.Nome +
                          "\" (use pagina, campo, texto, linha, logo ou codigobarras)");
    }
    return e;
}

void ConferirPagina(const TCobModelo& modelo, const TCobElementoModelo& e)
{
    // The 0.001 mm slack lets an element ending on the page edge pass despite floating-point
    // error. For a line the farther end point counts; for a box, its position plus its size.
    const double folga = 0.001;
    const bool linha = e.Tipo == TCobElementoModelo::Linha;
    const double direita = linha ? std::max(e.X, e.X2) : e.X + e.L;
    const double baixo = linha ? std::max(e.Y, e.Y2) : e.Y + e.A;
    if (direita > modelo.Largura + folga || baixo > modelo.Altura + folga)
        Falha(e.LinhaModelo, "elemento fora da página");
}

} // namespace

TCobModelo LerModelo(std::string_view texto)
{
    TCobModelo modelo;
    bool temPagina = false;
    int numero = 0;
    std::size_t inicio = 0;
    // `<=` lets a last line without a newline be read. A final newline yields one extra empty
    // line, which is skipped.
    while (inicio <= texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string_view::npos)
            fim = texto.size();
        // Lines are counted from 1, blank and comment lines included, so messages match an
        // editor's numbering.
        ++numero;
        const TInstrucao ins = LerInstrucao(texto.substr(inicio, fim - inicio), numero);
        inicio = fim + 1;
        if (ins.Nome.empty())
            continue;
        if (ins.Nome == "pagina") {
            // Each element is checked against the page size as soon as it is read, so "pagina"
            // must come before any element and may appear only once.
            if (temPagina)
                Falha(numero, "\"pagina\" repetida");
            if (!modelo.Elementos.empty())
                Falha(numero, "\"pagina\" deve vir antes dos elementos");
            const TLeitor l(ins, numero, {"largura", "altura", "fonte"}, {});
            // Width and height default to 210 and 297 mm when omitted, with a 50 mm minimum.
            modelo.Largura = l.Numero("largura", 50, Maximo, 210);
            modelo.Altura = l.Numero("altura", 50, Maximo, 297);
            // When "fonte" is absent, the font keeps the value TCobModelo already holds.
            modelo.Fonte = l.Texto("fonte", modelo.Fonte);
            temPagina = true;
            continue;
        }
        modelo.Elementos.push_back(LerElemento(ins, numero));
        // The check runs at once, so the error names the element's own line.
        ConferirPagina(modelo, modelo.Elementos.back());
    }
    // A template with only a page line, comments or blank lines is refused.
    if (modelo.Elementos.empty())
        throw ECobException("Modelo do boleto vazio: nenhum elemento para imprimir");
    return modelo;
}
