#pragma once

#include <QString>

// Reversible cipher of the settings file's connection values and of legacy
// user passwords. Cipher text: "00" followed by two upper-case hex digits per
// byte of the plain text in the Windows-1252 code page.

// Mode "C" enciphers, "D" deciphers (exact upper-case letters); any other mode
// and an empty source give empty text. Deciphering text that is not
// hexadecimal or is shorter than three characters throws EZfErro.
QString ProcessaCriptografia(const QString& modo, const QString& origem);
QString CriptografaTexto(const QString& texto);
QString DescriptografaTexto(const QString& cifra);

// The 101-letter key in force: the environment variable GLEBRANO_CHAVE_CIFRA,
// else the first line of the file "glebrano.chave" beside the executable, else
// the built-in key. Throws EZfErro when a configured key is not 101
// letters A-Z.
QByteArray ChaveCifra();
