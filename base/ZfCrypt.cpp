/*
 * Implements the reversible cipher with a 101-letter key. ProcessaCriptografia fetches the key
 * through ChaveCifra on every call and passes the text to Cifra or Decifra. Cifra adds each
 * Windows-1252 byte to the previous cipher byte modulo 255 and XORs the sum with the next key
 * letter, cycling through the key, so each hex pair depends on the one before it. Decifra runs the
 * same steps backwards and takes its first chain value from the leading pair.
 */
#include "base/ZfCrypt.h"

#include "base/ZfException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr int TamanhoChave = 101;
constexpr char ChavePadrao[] =
    "JLJQPSYOSDALGKZSDBABDXWYGLQBIYTCEARSZXNCKDHDAXGNGRDVQAZBMJYKYIRSFADAPCKCMXCNZ"
    "ZGERZNBIONVSHNWMQSTVLTZI";
// sizeof counts the terminating NUL, so the literal must hold exactly 101 characters.
static_assert(sizeof(ChavePadrao) == TamanhoChave + 1);

// Only exactly 101 upper-case ASCII letters pass; lower case, digits or a trailing space make the
// configured key invalid.
bool ChaveValida(const QByteArray& chave)
{
    if (chave.size() != TamanhoChave)
        return false;
    for (char c : chave)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

QByteArray ChaveConfigurada()
{
    // The environment wins over the file. The value is trimmed, so a variable holding only blanks
    // counts as unset.
    const QByteArray doAmbiente = qgetenv("GLEBRANO_CHAVE_CIFRA").trimmed();
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    // Without an application object there is no executable directory, so the caller falls back to
    // the built-in key.
    if (!QCoreApplication::instance())
        return {};
    QFile arquivo(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("glebrano.chave")));
    // Only the first line of the file is used. A missing or unreadable file gives empty text,
    // which also selects the built-in key.
    if (arquivo.open(QIODevice::ReadOnly))
        return arquivo.readLine().trimmed();
    return {};
}

// Key letters are used 1, 2, ..., 101, 1, 2, ...
int AvancaPosicao(int posicao)
{
    // The position is 1-based and starts at 0: the first call gives 1, and 101 wraps to 1. Callers
    // index the key with posicao - 1.
    return posicao < TamanhoChave ? posicao + 1 : 1;
}

int ValorHex(const QString& digitos)
{
    bool ok = false;
    const int valor = digitos.toInt(&ok, 16);
    // toInt already rejects empty text; the message quotes the offending digits.
    if (!ok || digitos.isEmpty())
        throw EZfErro(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(digitos));
    return valor;
}

QString Cifra(const QString& texto, const QByteArray& chave)
{
    QStringEncoder ansi("windows-1252");
    const QByteArray bytes = ansi.encode(texto);
    // The leading "00" is the first chain value. Decifra reads it back as the starting offset, so
    // it must stay in front.
    QString resultado = QStringLiteral("00");
    resultado.reserve(2 + 2 * bytes.size());
    int deslocamento = 0;
    int posicao = 0;
    for (char byte : bytes) {
        // Example with a key letter 'A' (65) at this position: 'a' (97) with offset 0 gives 97 %
        // 255 = 97, and 97 ^ 65 = 32, written "20". The next byte then uses offset 32.
        int v = (static_cast<unsigned char>(byte) + deslocamento) % 255;
        posicao = AvancaPosicao(posicao);
        v ^= static_cast<unsigned char>(chave[posicao - 1]);
        resultado += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        // The chain uses the XORed cipher byte, not the plain byte; Decifra relies on this by
        // keeping c.
        deslocamento = v;
    }
    return resultado;
}

QString Decifra(const QString& cifra, const QByteArray& chave)
{
    // At least the "00" pair plus one digit is needed.
    if (cifra.size() < 3)
        throw EZfErro(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(cifra));
    int deslocamento = ValorHex(cifra.left(2));
    // Continuing the example, the pair "20" gives c = 32 and 32 ^ 65 = 97. With offset 0, 97 > 0,
    // so the result is 97 again, 'a'.
    int p = 2; // zero-based index of the pair being read
    int posicao = 0;
    QByteArray bytes;
    bytes.reserve(cifra.size() / 2);
    do {
        const int c = ValorHex(cifra.mid(p, 2));
        posicao = AvancaPosicao(posicao);
        int t = c ^ static_cast<unsigned char>(chave[posicao - 1]);
        // The previous cipher byte is subtracted; when the difference would not be positive, it
        // wraps by adding 255.
        t = t > deslocamento ? t - deslocamento : t + 255 - deslocamento;
        bytes.append(static_cast<char>(t & 0xFF));
        deslocamento = c;
        p += 2;
    } while (p + 1 < cifra.size());
    QStringDecoder ansi("windows-1252");
    return ansi.decode(bytes);
}

} // namespace

QByteArray ChaveCifra()
{
    const QByteArray configurada = ChaveConfigurada();
    // An empty configuration selects the built-in key. A configured key that is present but
    // malformed throws instead of falling back.
    if (configurada.isEmpty())
        return QByteArray(ChavePadrao);
    if (!ChaveValida(configurada))
        throw EZfErro(QStringLiteral(
            "A chave de criptografia configurada deve ter 101 letras maiúsculas de A a Z."));
    return configurada;
}

QString ProcessaCriptografia(const QString& modo, const QString& origem)
{
    if (origem.isEmpty())
        return {};
    // The mode must match exactly; lower-case "c" or "d" falls through to the empty result.
    if (modo == QLatin1String("C"))
        return Cifra(origem, ChaveCifra());
    if (modo == QLatin1String("D"))
        return Decifra(origem, ChaveCifra());
    return {};
}

QString CriptografaTexto(const QString& texto)
{
    return ProcessaCriptografia(QStringLiteral("C"), texto);
}

QString DescriptografaTexto(const QString& cifra)
{
    return ProcessaCriptografia(QStringLiteral("D"), cifra);
}
