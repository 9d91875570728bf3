/*
 * Seals and opens short secrets, such as the mail password, with libsodium's XChaCha20-Poly1305
 * AEAD, using a key kept in a local file. The key file is named by an environment variable or sits
 * beside the executable. Sealing creates the file with owner-only permissions when it is absent,
 * and reading requires it to be owner-only and to hold one base64 line of the right length. A
 * sealed value is base64 of a random nonce followed by the ciphertext and tag. Opening needs the
 * same key and the same associated data used when sealing.
 */
#include "base/ZfCofreSenha.h"

#include "base/ZfException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace {

// libsodium sets these to 32 key bytes and 24 nonce bytes; the tag adds 16 more.
constexpr qsizetype TamanhoChave = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype TamanhoNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;

void IniciaSodium()
{
    // sodium_init returns 1 when already started and -1 only on failure, so calling it before
    // every operation is harmless.
    if (sodium_init() < 0)
        throw EZfErro(QStringLiteral("A biblioteca de criptografia não pôde ser iniciada."));
}

// Permissions beyond the owner's would let another account of the machine
// read the password of the mail server.
bool SoDoDono(const QFile& arquivo)
{
#ifdef Q_OS_UNIX
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // On Unix any group or other bit refuses the key: mode 640 fails and 600 passes. Other
    // platforms skip the check.
    return (arquivo.permissions() & outros) == 0;
#else
    Q_UNUSED(arquivo);
    return true;
#endif
}

QByteArray LeChave()
{
    QFile arquivo(fuArquivoChaveCofre());
    // A missing key is an error here; only sealing creates one.
    if (!arquivo.exists())
        throw EZfErro(QStringLiteral("Falta o arquivo da chave das senhas de e-mail:\n%1\n"
                                     "Copie-o da estação onde a senha foi gravada, ou grave a "
                                     "senha de novo.")
                          .arg(arquivo.fileName()));
    if (!SoDoDono(arquivo))
        throw EZfErro(QStringLiteral("O arquivo da chave das senhas de e-mail pode ser lido por "
                                     "outros usuários do computador:\n%1\n"
                                     "Deixe-o só para o dono (chmod 600).")
                          .arg(arquivo.fileName()));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZfErro(QStringLiteral("Não foi possível ler o arquivo da chave das senhas de "
                                     "e-mail:\n%1")
                          .arg(arquivo.fileName()));
    // Only the first line is read, with its newline trimmed. A key that decodes to any length
    // other than 32 bytes is refused.
    const QByteArray chave = QByteArray::fromBase64(arquivo.readLine().trimmed());
    if (chave.size() != TamanhoChave)
        throw EZfErro(QStringLiteral("O arquivo da chave das senhas de e-mail não contém uma "
                                     "chave válida:\n%1")
                          .arg(arquivo.fileName()));
    return chave;
}

QByteArray CriaChave()
{
    QByteArray chave(TamanhoChave, Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char*>(chave.data()));
    const QString caminho = fuArquivoChaveCofre();
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile arquivo(caminho);
    // Restricted before the key is written into it.
    if (!arquivo.open(QIODevice::WriteOnly) ||
        !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        arquivo.write(chave.toBase64() + '\n') < 0 || !arquivo.commit())
        throw EZfErro(QStringLiteral("Não foi possível criar o arquivo da chave das senhas de "
                                     "e-mail:\n%1")
                          .arg(caminho));
    return chave;
}

} // namespace

QString fuArquivoChaveCofre()
{
    const QString doAmbiente = qEnvironmentVariable("GLEBRANO_CHAVE_EMAIL");
    // An empty variable counts as unset and falls back to the folder of the executable.
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("glebrano-email.chave"));
}

QString fuSelaSegredo(const QString& segredo, const QByteArray& associado)
{
    IniciaSodium();
    // An existing key is reused, so every secret sealed on this machine opens with the same file.
    const QByteArray chave = QFile::exists(fuArquivoChaveCofre()) ? LeChave() : CriaChave();
    const QByteArray texto = segredo.toUtf8();
    // The buffer holds the nonce, the ciphertext and the tag: a 10-byte password gives 24+10+16 =
    // 50 bytes, which is 68 base64 characters.
    QByteArray selado(TamanhoNonce + texto.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(selado.data());
    // A fresh random nonce for each seal makes the same password seal to a different text every
    // time.
    randombytes_buf(nonce, TamanhoNonce);
    unsigned long long tamanho = 0;
    // The associated data binds the secret to its context but is not stored; the caller must pass
    // it again to open the secret.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + TamanhoNonce, &tamanho, reinterpret_cast<const unsigned char*>(texto.constData()),
        static_cast<unsigned long long>(texto.size()),
        reinterpret_cast<const unsigned char*>(associado.constData()),
        static_cast<unsigned long long>(associado.size()), nullptr, nonce,
        reinterpret_cast<const unsigned char*>(chave.constData()));
    // Base64 output is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(selado.toBase64());
}

QString fuAbreSegredo(const QString& selado, const QByteArray& associado)
{
    IniciaSodium();
    // Opening never creates a key: without the key file it throws.
    const QByteArray chave = LeChave();
    const QByteArray dados = QByteArray::fromBase64(selado.toLatin1());
    // Anything shorter than 24+16 = 40 decoded bytes is refused; exactly 40 bytes opens to an
    // empty secret.
    const qsizetype tamanhoCifra = dados.size() - TamanhoNonce;
    if (tamanhoCifra < static_cast<qsizetype>(crypto_aead_xchacha20poly1305_ietf_ABYTES))
        throw EZfErro(
            QStringLiteral("A senha de e-mail gravada está danificada: grave-a de novo."));
    QByteArray texto(tamanhoCifra - crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(dados.constData());
    unsigned long long tamanho = 0;
    // Decryption fails when the key, the associated data or any sealed byte differs, because the
    // tag no longer verifies.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(texto.data()), &tamanho, nullptr, nonce + TamanhoNonce,
            static_cast<unsigned long long>(tamanhoCifra),
            reinterpret_cast<const unsigned char*>(associado.constData()),
            static_cast<unsigned long long>(associado.size()), nonce,
            reinterpret_cast<const unsigned char*>(chave.constData())) != 0)
        throw EZfErro(QStringLiteral("A senha de e-mail gravada não abre com a chave deste "
                                     "computador (%1): copie o arquivo da estação onde ela foi "
                                     "gravada, ou grave a senha de novo.")
                          .arg(fuArquivoChaveCofre()));
    const QString resultado = QString::fromUtf8(texto.constData(), static_cast<qsizetype>(tamanho));
    // The plaintext buffer is wiped once it has been copied into the result.
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    return resultado;
}
