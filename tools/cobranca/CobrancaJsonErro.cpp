/*
 * Finds the first JSON syntax fault in a text and its byte offset, or nothing when the text is
 * exactly one valid JSON document. TValidador walks the text once with the cursor FPos. Valor
 * dispatches on the first character to the object, list, string, literal or number parser, and
 * each parser advances FPos past what it accepts. The first fault is stored through Falha and
 * every caller returns false at once, so Documento returns that fault. Non-whitespace after the
 * document is also a fault.
 */
#include "tools/cobranca/CobrancaJsonErro.h"

#include <cctype>

namespace {

// A recursive descent over the JSON grammar that stops at the first fault.
class TValidador
{
public:
    // Keeps only a view, so the text must outlive the validator.
    explicit TValidador(std::string_view texto) : FTexto(texto) {}

    // Whitespace is allowed around the value; an empty or all-space text fails with "valor
    // inválido" at its end.
    std::optional<TErroJson> Documento()
    {
        Espacos();
        if (!Valor(0))
            return FErro;
        Espacos();
        if (FPos < FTexto.size())
            return TErroJson{FPos, "conteúdo a mais depois do fim do documento"};
        return std::nullopt;
    }

private:
    // Bounds the recursion: containers pass their members at one level deeper, and Valor fails
    // above 1024, so 1025 nested empty lists pass and 1026 fail.
    static constexpr int ProfundidadeMaxima = 1024;

    // Always returns false, so a parser can fail with a single return statement.
    bool Falha(std::size_t posicao, const char* descricao)
    {
        FErro = TErroJson{posicao, descricao};
        return false;
    }
    bool Fim() const { return FPos >= FTexto.size(); }
    // Only read after Fim() has been checked false.
    char Atual() const { return FTexto[FPos]; }
    void Espacos()
    {
        // Only space, tab, newline and carriage return count as whitespace.
        while (!Fim() && (Atual() == ' ' || Atual() == '\t' || Atual() == '\n' || Atual() == '\r'))
            ++FPos;
    }

    bool Valor(int profundidade)
    {
        if (Fim())
            return Falha(FPos, "valor inválido");
        if (profundidade > ProfundidadeMaxima)
            return Falha(FPos, "aninhamento profundo demais");
        // Any other first character goes to Numero, which reports "valor inválido" when no digit
        // follows, as for "x" or "+1".
        switch (Atual()) {
        case '{':
            return Objeto(profundidade);
        case '[':
            return Lista(profundidade);
        case '"':
            return Texto();
        case 't':
            return Literal("true");
        case 'f':
            return Literal("false");
        case 'n':
            return Literal("null");
        default:
            return Numero();
        }
    }

    bool Literal(std::string_view literal)
    {
        // substr stops at the end of the text, so a truncated "tru" compares unequal and fails at
        // its start.
        if (FTexto.substr(FPos, literal.size()) != literal)
            return Falha(FPos, "valor inválido");
        FPos += literal.size();
        return true;
    }

    bool Numero()
    {
        // An optional minus sign, digits, an optional fraction and an optional exponent; the first
        // fault found ends the scan.
        const std::size_t inicio = FPos;
        const auto digitos = [this] {
            const std::size_t antes = FPos;
            while (!Fim() && Atual() >= '0' && Atual() <= '9')
                ++FPos;
            return FPos > antes;
        };
        if (!Fim() && Atual() == '-')
            ++FPos;
        // A lone "-" at the end of the text is reported as a truncated number.
        if (Fim() && FPos > inicio)
            return Falha(FPos, "o texto termina no meio de um número");
        // The fault is placed at the number's start: "-x" gives "número inválido", a bare "x"
        // gives "valor inválido".
        if (!digitos())
            return Falha(inicio, FPos > inicio ? "número inválido" : "valor inválido");
        if (!Fim() && Atual() == '.') {
            ++FPos;
            // "1." at the end of the text is a truncation; "1.x" is an invalid number at the x.
            if (!digitos())
                return Falha(FPos,
                             Fim() ? "o texto termina no meio de um número" : "número inválido");
        }
        if (!Fim() && (Atual() == 'e' || Atual() == 'E')) {
            ++FPos;
            if (!Fim() && (Atual() == '+' || Atual() == '-'))
                ++FPos;
            if (!digitos())
                return Falha(FPos,
                             Fim() ? "o texto termina no meio de um número" : "número inválido");
        }
        return true;
    }

    bool Texto()
    {
        // Entered with FPos on the opening quote; the scan checks each escape and UTF-8 sequence
        // until the closing quote.
        ++FPos; // opening quote
        while (!Fim()) {
            const auto c = static_cast<unsigned char>(Atual());
            if (c == '"') {
                ++FPos;
                return true;
            }
            // A raw control character such as a newline reports the string as unclosed at that
            // character.
            if (c < 0x20)
                return Falha(FPos, "texto sem aspas de fechamento");
            if (c == '\\') {
                ++FPos;
                // A backslash as the last character leads to the unclosed-string fault.
                if (Fim())
                    break;
                const char e = Atual();
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (FPos + i >= FTexto.size() ||
                            !std::isxdigit(static_cast<unsigned char>(FTexto[FPos + i])))
                            return Falha(FPos, "sequência de escape inválida");
                    FPos += 5;
                    continue;
                }
                if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
                    return Falha(FPos, "sequência de escape inválida");
                ++FPos;
                continue;
            }
            // Utf8 moves FPos past a valid sequence itself, so only ASCII bytes advance here.
            if (c >= 0x80 && !Utf8())
                return Falha(FPos, "texto que não é UTF-8 válido");
            if (c < 0x80)
                ++FPos;
        }
        return Falha(FPos, "texto sem aspas de fechamento");
    }

    // One UTF-8 sequence at FPos; advances past it when valid.
    bool Utf8()
    {
        const auto c = static_cast<unsigned char>(Atual());
        // n is the count of continuation bytes implied by the lead byte: F0 to F4 give 3, other
        // bytes from E0 give 2, C2 to DF give 1, and the rest are refused.
        const int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        // The whole sequence must fit inside the text; a sequence cut short by the end fails.
        if (n < 0 || FPos + static_cast<std::size_t>(n) >= FTexto.size())
            return false;
        for (int i = 1; i <= n; ++i)
            if ((static_cast<unsigned char>(FTexto[FPos + i]) & 0xC0) != 0x80)
                return false;
        FPos += static_cast<std::size_t>(n) + 1;
        return true;
    }

    bool Objeto(int profundidade)
    {
        // Entered on '{'; an empty object is accepted, and otherwise each member is a string key,
        // ':', a value, then ',' or '}'.
        ++FPos;
        Espacos();
        if (!Fim() && Atual() == '}') {
            ++FPos;
            return true;
        }
        while (true) {
            if (Fim())
                return Falha(FPos, "objeto sem \"}\" de fechamento");
            // Anything but a quote where a key belongs fails here, including after a trailing
            // comma as in {"a":1,}.
            if (Atual() != '"')
                return Falha(FPos, "objeto sem \"}\" de fechamento");
            if (!Texto())
                return false;
            Espacos();
            if (Fim() || Atual() != ':')
                return Falha(FPos, Fim() ? "objeto sem \"}\" de fechamento"
                                         : "falta \":\" depois do nome do campo");
            ++FPos;
            Espacos();
            // Member values are parsed one level deeper.
            if (!Valor(profundidade + 1))
                return false;
            const TDepois depois = DepoisDoValor('}', "objeto sem \"}\" de fechamento");
            // Continua loops for the next member; Falhou returns false with the fault already
            // stored.
            if (depois != TDepois::Continua)
                return depois == TDepois::Fechou;
        }
    }

    bool Lista(int profundidade)
    {
        ++FPos;
        Espacos();
        if (!Fim() && Atual() == ']') {
            ++FPos;
            return true;
        }
        while (true) {
            // A trailing comma, as in [1,], reaches Valor on ']' and fails there as "valor
            // inválido".
            if (Fim())
                return Falha(FPos, "lista sem \"]\" de fechamento");
            if (!Valor(profundidade + 1))
                return false;
            const TDepois depois = DepoisDoValor(']', "lista sem \"]\" de fechamento");
            if (depois != TDepois::Continua)
                return depois == TDepois::Fechou;
        }
    }

    enum class TDepois
    {
        Fechou,
        Continua,
        Falhou
    };

    // After a member or an element: the closing character ends the container, a comma asks
    // for the next one, anything else is a fault.
    TDepois DepoisDoValor(char fecha, const char* aberto)
    {
        Espacos();
        // The end of the text reports the container as unclosed; any other character reports a
        // missing comma.
        if (Fim() || (Atual() != fecha && Atual() != ',')) {
            Falha(FPos, Fim() ? aberto : "falta \",\" entre os valores");
            return TDepois::Falhou;
        }
        // The comma or the closing character is consumed.
        if (FTexto[FPos++] == fecha)
            return TDepois::Fechou;
        Espacos();
        return TDepois::Continua;
    }

    std::string_view FTexto;
    std::size_t FPos = 0;
    // Replaced by the first Falha; each fault returns at once, so the stored fault is the first
    // one found.
    TErroJson FErro{0, "erro de sintaxe"};
};

} // namespace

// The validator lives only for this call, while the caller's text is still alive.
std::optional<TErroJson> ErroDeSintaxeJson(std::string_view texto)
{
    return TValidador(texto).Documento();
}
