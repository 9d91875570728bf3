#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

#include <optional>

// The update-information file that the update server publishes beside the
// files of a version: the version, every file with its size, SHA-256 and
// mode, and an Ed25519 signature of all of it by the maker's key. The text format
// is described in the README ("Atualização do programa").

struct TArquivoAtualizacao
{
    // Relative to the program's folder and to the folder of the information
    // file on the server, with "/" between folders.
    QString Caminho;
    qint64 Tamanho = 0;
    // 32 bytes.
    QByteArray Sha256;
    // The permission bits the file gets (0644, 0755: owner, group, others);
    // absent in files of the first format, which carry no modes.
    std::optional<int> Modo;
};

struct TInformacaoAtualizacao
{
    QString Versao;
    QList<TArquivoAtualizacao> Arquivos;
};

// Sizes of the Ed25519 keys and signature (libsodium).
constexpr int TamanhoChavePublica = 32;
constexpr int TamanhoChaveSecreta = 64;

// Checks the signature of the text with the public key, then reads it.
// Throws EZfErro saying what is wrong; nothing of an unsigned or badly
// signed text is read.
TInformacaoAtualizacao fuLeInformacaoAtualizacao(const QByteArray& texto,
                                                 const QByteArray& chavePublica);

// The signed text of the information (the reverse of the reader).
QByteArray fuEscreveInformacaoAtualizacao(const TInformacaoAtualizacao& informacao,
                                          const QByteArray& chaveSecreta);

// Versions are up to four whole numbers joined by "." (major.minor.release.
// build; missing parts count as 0). Throws EZfErro for anything else.
QList<int> fuPartesVersao(const QString& versao);
// True only when the offered version is later than the installed one.
bool fuVersaoMaisNova(const QString& oferecida, const QString& instalada);

// The permissions of a mode (0755: owner rwx, group and others r-x).
QFileDevice::Permissions fuPermissoesDoModo(int modo);
// The mode of permissions (owner, group and others; the current user's are the owner's).
int fuModoDasPermissoes(QFileDevice::Permissions permissoes);

// A path an update may write: relative, "/" between non-empty folder names,
// no "." or "..", no backslash, colon or control character.
bool fuCaminhoAtualizacaoValido(const QString& caminho);
