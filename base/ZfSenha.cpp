/*
 * Checks and creates user passwords. New passwords become libsodium argon2 hash strings. A stored
 * value that does not start with "$argon2" is treated as a legacy cipher text: the typed password
 * is enciphered with the current key and compared. Every function that calls libsodium first
 * initialises it through IniciaSodium.
 */
#include "base/ZfSenha.h"

#include "base/ZfCrypt.h"
#include "base/ZfException.h"

#include <sodium.h>

namespace {

void IniciaSodium()
{
    // sodium_init returns 1 when it is already initialised, so only a negative result is a
    // failure; calling this on every use is harmless.
    if (sodium_init() < 0)
        throw EZfErro(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
}

} // namespace

QString fuSenhaComoDigitada(const QString& senha)
{
    if (senha.isEmpty())
        throw EZfErro(QStringLiteral("Informe a senha."));
    // size() counts UTF-16 units, so a non-BMP character counts as two toward the 10.
    if (senha.size() > TamanhoMaximoSenha)
        throw EZfErro(QStringLiteral("A senha tem %1 caracteres; a tela de login aceita no máximo "
                                     "%2. Escolha uma senha mais curta.")
                          .arg(senha.size())
                          .arg(TamanhoMaximoSenha));
    return senha.toUpper();
}

bool fuSenhaEhHash(const QString& senhaGravada)
{
    return senhaGravada.startsWith(QLatin1String("$argon2"));
}

QString fuGeraHashSenha(const QString& senha)
{
    IniciaSodium();
    const QByteArray texto = senha.toUtf8();
    // The buffer receives a NUL-terminated ASCII string with its own salt and parameters, which is
    // why fromLatin1 stops at the NUL.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EZfErro(QStringLiteral("Memória insuficiente para gerar o hash da senha."));
    return QString::fromLatin1(hash);
}

bool fuConfereSenha(const QString& senhaDigitada, const QString& senhaGravada)
{
    // An empty stored value never matches and returns before libsodium is started.
    if (senhaGravada.isEmpty())
        return false;
    IniciaSodium();
    if (fuSenhaEhHash(senhaGravada)) {
        const QByteArray hash = senhaGravada.toLatin1();
        // The typed text is hashed as UTF-8, as in fuGeraHashSenha, so both sides must see the
        // same form of the password.
        const QByteArray texto = senhaDigitada.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), texto.constData(),
                                        static_cast<unsigned long long>(texto.size())) == 0;
    }
    // Legacy rows: the stored value is the cipher text of the password.
    const QByteArray esperado = senhaGravada.toUpper().toLatin1();
    // The stored cipher text was made with some key. If the key in force (ChaveCifra) is a
    // different one, legacy rows no longer match.
    const QByteArray calculado = CriptografaTexto(senhaDigitada).toLatin1();
    // sodium_memcmp needs equal lengths; checking the length first only reveals the length, not
    // the content.
    if (esperado.size() != calculado.size())
        return false;
    return sodium_memcmp(esperado.constData(), calculado.constData(),
                         static_cast<size_t>(esperado.size())) == 0;
}
