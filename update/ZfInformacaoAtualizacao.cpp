/*
 * Reads and writes the signed update-information text. The reader first splits off the signature
 * line, verifies its Ed25519 signature over every byte before it with libsodium, and only then
 * parses the key=value lines, throwing EZfErro at the first fault. The writer always emits format
 * 2, signs it and runs the result back through the reader, so both directions share the same
 * version, mode and path checks. Modes convert to and from Qt file permissions through one table
 * of octal bits.
 */
#include "update/ZfInformacaoAtualizacao.h"

#include "base/ZfException.h"

#include <QSet>

#include <algorithm>

#include <sodium.h>

namespace {

const QByteArray ChaveAssinatura = QByteArrayLiteral("ASSINATURA=");
// Format 2 gives every file its mode; files of format 1 (no modes) are still read.
const QByteArray FormatoAtual = QByteArrayLiteral("2");
const QByteArray FormatoSemModo = QByteArrayLiteral("1");
// crypto_sign_BYTES is the 64-byte Ed25519 signature size.
constexpr int TamanhoAssinatura = crypto_sign_BYTES;
constexpr int TamanhoSha256 = 32;

// Ties the header's key sizes to libsodium's, so the build fails if they ever differ.
static_assert(TamanhoChavePublica == crypto_sign_PUBLICKEYBYTES);
static_assert(TamanhoChaveSecreta == crypto_sign_SECRETKEYBYTES);

void IniciaSodium()
{
    // sodium_init returns 0 on first use and 1 when already initialised, so calling it on every
    // read and write is harmless; only a negative result is an error.
    if (sodium_init() < 0)
        throw EZfErro(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
}

[[noreturn]] void Invalida(const QString& motivo)
{
    throw EZfErro(QStringLiteral("Informação de atualização inválida: ") + motivo);
}

// The signed part of the text (every byte before the signature line) and the signature.
std::pair<QByteArray, QByteArray> SeparaAssinatura(const QByteArray& texto)
{
    // The key must start the text or follow a newline, so "ASSINATURA=" inside a value is not
    // taken for the signature line; inicio points at the key itself, so the signed part keeps the
    // newline before it.
    qsizetype inicio = -1;
    if (texto.startsWith(ChaveAssinatura))
        inicio = 0;
    else if (const qsizetype p = texto.lastIndexOf("\n" + ChaveAssinatura); p >= 0)
        inicio = p + 1;
    if (inicio < 0)
        Invalida(QStringLiteral("sem assinatura."));
    // Only one trailing "\n" or "\r\n" may follow the Base64 text; any other newline means lines
    // after the signature, which the signature would not cover, so they are refused.
    QByteArray linha = texto.mid(inicio + ChaveAssinatura.size());
    if (linha.endsWith('\n'))
        linha.chop(1);
    if (linha.endsWith('\r'))
        linha.chop(1);
    if (linha.contains('\n'))
        Invalida(QStringLiteral("texto depois da assinatura."));
    const auto decodificada =
        QByteArray::fromBase64Encoding(linha, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificada || decodificada.decoded.size() != TamanhoAssinatura)
        Invalida(QStringLiteral("assinatura malformada."));
    return {texto.left(inicio), decodificada.decoded};
}

// A mode an update may give: three octal digits, readable and writable by the owner.
bool ModoValido(int modo)
{
    // Owner read and write must both be set: 0644 and 0755 pass, 0444 fails because 0444 & 0600 is
    // 0400, and anything above 0777 fails.
    return modo >= 0 && modo <= 0777 && (modo & 0600) == 0600;
}

QByteArray TextoDoModo(int modo)
{
    // Octal without the leading zero: 0755 gives "755".
    return QByteArray::number(modo, 8).rightJustified(3, '0');
}

// "<SHA-256>;<size>;<path>", and with modes "<SHA-256>;<size>;<mode>;<path>".
TArquivoAtualizacao LeArquivo(const QByteArray& valor, bool comModo)
{
    // fimTamanho keeps where the size ends before p2 is moved past the mode; for
    // "<hex>;10;755;bin/x" the size is "10" and the path is everything after the third ';'.
    const qsizetype p1 = valor.indexOf(';');
    qsizetype p2 = p1 < 0 ? -1 : valor.indexOf(';', p1 + 1);
    const qsizetype fimTamanho = p2;
    std::optional<int> modo;
    if (comModo && p2 >= 0) {
        const qsizetype p3 = valor.indexOf(';', p2 + 1);
        const QByteArray texto = p3 < 0 ? QByteArray() : valor.mid(p2 + 1, p3 - p2 - 1);
        // Exactly three octal digits: "0755", "75" and "78x" give -1, which ModoValido refuses.
        const bool octal = texto.size() == 3 && std::all_of(texto.begin(), texto.end(), [](char c) {
                               return c >= '0' && c <= '7';
                           });
        const int lido = octal ? texto.toInt(nullptr, 8) : -1;
        if (!ModoValido(lido))
            Invalida(QStringLiteral("modo de arquivo malformado ou recusado: ") +
                     QString::fromLatin1(texto));
        modo = lido;
        p2 = p3;
    }
    // Also catches a missing third separator in format 2, since p2 then holds p3.
    if (p2 < 0)
        Invalida(comModo ? QStringLiteral("linha ARQUIVO sem digest, tamanho, modo e caminho.")
                         : QStringLiteral("linha ARQUIVO sem digest, tamanho e caminho."));
    TArquivoAtualizacao arquivo;
    const QByteArray digest = valor.left(p1);
    // fromHex skips characters that are not hex, so the length, the decoded size and the round
    // trip through toHex are all checked; upper-case hex passes through toLower.
    arquivo.Sha256 = QByteArray::fromHex(digest);
    if (digest.size() != 2 * TamanhoSha256 || arquivo.Sha256.size() != TamanhoSha256 ||
        arquivo.Sha256.toHex() != digest.toLower())
        Invalida(QStringLiteral("SHA-256 malformado."));
    bool ok = false;
    arquivo.Tamanho = valor.mid(p1 + 1, fimTamanho - p1 - 1).toLongLong(&ok);
    // A negative or non-numeric size is refused.
    if (!ok || arquivo.Tamanho < 0)
        Invalida(QStringLiteral("tamanho de arquivo malformado."));
    arquivo.Caminho = QString::fromUtf8(valor.mid(p2 + 1));
    // The path is checked after UTF-8 decoding, so it is the same string that is compared for
    // duplicates and written to disk.
    if (!fuCaminhoAtualizacaoValido(arquivo.Caminho))
        Invalida(QStringLiteral("caminho de arquivo recusado: ") + arquivo.Caminho);
    arquivo.Modo = modo;
    return arquivo;
}

// Parses only bytes the signature has already covered; blank lines and lines starting with '#' are
// skipped, and the key ends at the first '=', so values may themselves contain '='.
TInformacaoAtualizacao LeCampos(const QByteArray& assinado)
{
    TInformacaoAtualizacao informacao;
    bool temFormato = false;
    bool comModo = false;
    QSet<QString> caminhos;
    for (QByteArray linha : assinado.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        if (linha.trimmed().isEmpty() || linha.startsWith('#'))
            continue;
        const qsizetype igual = linha.indexOf('=');
        // Catches both a line with no '=' (-1) and one with an empty key (0).
        if (igual <= 0)
            Invalida(QStringLiteral("linha sem chave."));
        const QByteArray chave = linha.left(igual);
        const QByteArray valor = linha.mid(igual + 1);
        if (chave == "FORMATO") {
            // FORMATO may appear once and must precede every ARQUIVO line, because it decides
            // whether those lines carry a mode field.
            if (temFormato || !informacao.Arquivos.isEmpty() ||
                (valor != FormatoAtual && valor != FormatoSemModo))
                Invalida(QStringLiteral("formato desconhecido."));
            temFormato = true;
            comModo = valor == FormatoAtual;
        } else if (chave == "VERSAO") {
            if (!informacao.Versao.isEmpty())
                Invalida(QStringLiteral("versão repetida."));
            informacao.Versao = QString::fromLatin1(valor);
            // Called only to validate; a malformed version throws here and the parts are
            // discarded.
            fuPartesVersao(informacao.Versao);
        } else if (chave == "ARQUIVO") {
            if (!temFormato)
                Invalida(QStringLiteral("ARQUIVO antes de FORMATO."));
            TArquivoAtualizacao arquivo = LeArquivo(valor, comModo);
            // Paths are compared in lower case, so "App.exe" and "app.exe" count as the same file.
            if (caminhos.contains(arquivo.Caminho.toLower()))
                Invalida(QStringLiteral("arquivo repetido: ") + arquivo.Caminho);
            caminhos.insert(arquivo.Caminho.toLower());
            informacao.Arquivos.append(std::move(arquivo));
        } else {
            Invalida(QStringLiteral("chave desconhecida: ") + QString::fromUtf8(chave));
        }
    }
    // FORMATO, VERSAO and at least one ARQUIVO are all required.
    if (!temFormato)
        Invalida(QStringLiteral("sem FORMATO."));
    if (informacao.Versao.isEmpty())
        Invalida(QStringLiteral("sem VERSAO."));
    if (informacao.Arquivos.isEmpty())
        Invalida(QStringLiteral("nenhum arquivo."));
    return informacao;
}

} // namespace

TInformacaoAtualizacao fuLeInformacaoAtualizacao(const QByteArray& texto,
                                                 const QByteArray& chavePublica)
{
    IniciaSodium();
    // The key size is checked before the text is looked at.
    if (chavePublica.size() != TamanhoChavePublica)
        throw EZfErro(QStringLiteral("Chave pública de atualização inválida."));
    const auto [assinado, assinatura] = SeparaAssinatura(texto);
    // Returns 0 only when the signature matches these exact bytes and key; any change to the
    // signed part, even a newline, fails here before LeCampos runs.
    if (crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char*>(assinatura.constData()),
            reinterpret_cast<const unsigned char*>(assinado.constData()),
            static_cast<unsigned long long>(assinado.size()),
            reinterpret_cast<const unsigned char*>(chavePublica.constData())) != 0)
        throw EZfErro(QStringLiteral("Assinatura da informação de atualização não confere."));
    return LeCampos(assinado);
}

QByteArray fuEscreveInformacaoAtualizacao(const TInformacaoAtualizacao& informacao,
                                          const QByteArray& chaveSecreta)
{
    IniciaSodium();
    if (chaveSecreta.size() != TamanhoChaveSecreta)
        throw EZfErro(QStringLiteral("Chave de assinatura inválida."));
    // Refuses a malformed version before anything is signed.
    fuPartesVersao(informacao.Versao);
    QByteArray texto =
        "FORMATO=" + FormatoAtual + "\nVERSAO=" + informacao.Versao.toLatin1() + '\n';
    for (const TArquivoAtualizacao& arquivo : informacao.Arquivos) {
        if (!fuCaminhoAtualizacaoValido(arquivo.Caminho))
            Invalida(QStringLiteral("caminho de arquivo recusado: ") + arquivo.Caminho);
        if (arquivo.Sha256.size() != TamanhoSha256)
            Invalida(QStringLiteral("SHA-256 malformado."));
        // Format 2 is always written, so every file must carry a valid mode.
        if (!arquivo.Modo || !ModoValido(*arquivo.Modo))
            Invalida(QStringLiteral("modo de arquivo ausente ou recusado: ") + arquivo.Caminho);
        texto += "ARQUIVO=" + arquivo.Sha256.toHex() + ';' + QByteArray::number(arquivo.Tamanho) +
                 ';' + TextoDoModo(*arquivo.Modo) + ';' + arquivo.Caminho.toUtf8() + '\n';
    }
    QByteArray assinatura(TamanhoAssinatura, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(assinatura.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(texto.constData()),
                         static_cast<unsigned long long>(texto.size()),
                         reinterpret_cast<const unsigned char*>(chaveSecreta.constData()));
    // Read back, so that nothing is published that the program would refuse.
    const QByteArray assinado = texto + ChaveAssinatura + assinatura.toBase64() + '\n';
    // A libsodium Ed25519 secret key ends with its 32-byte public key; the read-back throws for
    // anything the reader refuses, such as paths differing only in case or an empty file list.
    fuLeInformacaoAtualizacao(assinado, chaveSecreta.right(TamanhoChavePublica));
    return assinado;
}

QList<int> fuPartesVersao(const QString& versao)
{
    // "1.2" splits into ["1","2"] and is padded to [1,2,0,0]; "1..2" has an empty part and "1.-2"
    // a sign, both refused, and a part too large for int makes ok false.
    const QStringList textos = versao.split(QLatin1Char('.'));
    if (textos.size() > 4)
        throw EZfErro(QStringLiteral("Versão inválida: ") + versao);
    QList<int> partes;
    for (const QString& texto : textos) {
        bool ok = false;
        const int parte = texto.toInt(&ok);
        const bool soDigitos =
            !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
        if (!ok || !soDigitos)
            throw EZfErro(QStringLiteral("Versão inválida: ") + versao);
        partes.append(parte);
    }
    while (partes.size() < 4)
        partes.append(0);
    return partes;
}

bool fuVersaoMaisNova(const QString& oferecida, const QString& instalada)
{
    return fuPartesVersao(oferecida) > fuPartesVersao(instalada);
}

namespace {

// Each octal digit of a mode and the permissions it stands for.
struct TBitsModo
{
    int Bit;
    QFileDevice::Permissions Permissoes;
};

const TBitsModo BitsModo[] = {
    {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
    {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
    {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
    {0040, QFileDevice::ReadGroup},
    {0020, QFileDevice::WriteGroup},
    {0010, QFileDevice::ExeGroup},
    {0004, QFileDevice::ReadOther},
    {0002, QFileDevice::WriteOther},
    {0001, QFileDevice::ExeOther},
};

} // namespace

// Each set bit adds its flags: 0755 gives owner and user rwx, group and others r-x.
QFileDevice::Permissions fuPermissoesDoModo(int modo)
{
    QFileDevice::Permissions permissoes;
    for (const TBitsModo& bits : BitsModo)
        if (modo & bits.Bit)
            permissoes |= bits.Permissoes;
    return permissoes;
}

int fuModoDasPermissoes(QFileDevice::Permissions permissoes)
{
    int modo = 0;
    for (const TBitsModo& bits : BitsModo) {
        // The owner's bit alone decides: the current user's follow from it.
        const QFileDevice::Permissions dono =
            bits.Bit & 0700 ? bits.Permissoes & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner)
                            : bits.Permissoes;
        // For the three owner bits only the Owner flags are tested, so ReadUser without ReadOwner
        // gives no 0400.
        if (permissoes & dono)
            modo |= bits.Bit;
    }
    return modo;
}

bool fuCaminhoAtualizacaoValido(const QString& caminho)
{
    // A leading '/' makes the path absolute; backslash and ':' keep out Windows separators and
    // drive letters.
    if (caminho.isEmpty() || caminho.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : caminho)
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() == 0x7f)
            return false;
    // Splitting on '/' catches "a//b", "a/" and "./a" through empty or "." parts, and any ".."
    // step out of the folder.
    for (const QString& parte : caminho.split(QLatin1Char('/')))
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return false;
    return true;
}
