#pragma once

#include <QByteArray>
#include <QString>

// Secrets kept in the database only sealed (the e-mail server's password):
// XChaCha20-Poly1305 under the installation's key, a 32-byte random key in a
// file outside the database that only its owner may read (0600). The file is
// named by the environment variable GLEBRANO_CHAVE_EMAIL, else it is
// "glebrano-email.chave" beside the executable; every workstation that sends
// needs a copy. A sealed value names what it belongs to (the associated
// text), so it cannot be moved to another row.

// The key file in force.
QString fuArquivoChaveCofre();

// Seals the secret, creating the key file (0600) when there is none. The
// result is Base64 text: nonce followed by the cipher text.
QString fuSelaSegredo(const QString& segredo, const QByteArray& associado);

// Opens a sealed value. Throws EZfErro when the key file is missing, can be
// read by others than its owner, or does not open the value (another key,
// another row, or altered text); the message never carries the secret.
QString fuAbreSegredo(const QString& selado, const QByteArray& associado);
