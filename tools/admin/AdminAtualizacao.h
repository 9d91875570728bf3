#pragma once

#include <QStringList>

// The maker's side of the program update, behind "glebrano-admin atualizacao":
//   chaves ARQUIVO_CHAVE
//       creates the Ed25519 key pair: the secret key goes into ARQUIVO_CHAVE
//       (new file, readable only by its owner, enciphered with the passphrase
//       read from standard input) and the public key is printed as the line
//       for section [ATUALIZACAO] of the program's settings file;
//   assinar --chave ARQUIVO_CHAVE --versao VERSAO [--saida ARQUIVO.inf] PASTA
//       writes the signed update-information file for every file under PASTA
//       (default PASTA/glebrano.inf), the passphrase read from standard input.
// Returns the exit status; errors go to standard error.
int ExecutaAtualizacao(const QStringList& argumentos);
