#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The return files on disk: the configured folder, the listing of the return
// screen, the content digest of the processed-file log and the move into the
// sub-folder "Processados". Paths are absolute; nothing here changes the
// process's working folder.

// The configured return folder as an absolute path; a relative one is taken
// from the program's folder (where the settings and data folders live).
QString fuPastaRetorno(const QString& caminhoConfigurado);
QString fuPastaProcessados(const QString& pastaRetorno);

// The names in the folder that end with "." + extension (letter case
// ignored), sorted by name; folders whose names match come in brackets. A
// folder that does not exist raises "Diretório inválido!".
QStringList fuListaArquivosRetorno(const QString& pasta, const QString& extensao);
// True for an entry of that list standing for a folder.
bool fuEntradaEhPasta(const QString& entrada);

// The hexadecimal SHA-256 of the bytes.
QString fuSha256(const QByteArray& bytes);

// The name a file takes in "Processados" when its own is taken: its name in
// lower case with every "." + extension (lower case) removed, "_", the
// moment as "dd-mm-yyyy-hh-ss", "." and the extension in lower case. When
// that name is taken too, "_2", "_3"... go before the extension.
QString fuNomeEmProcessados(const QString& nome, const QString& extensao, const QDateTime& agora,
                            const QStringList& ocupados);

// Moves the file into the folder (created when missing) under its own name,
// or the name above when that is taken; returns the new path. A failure
// raises "Erro ao copiar arquivo para processados!".
QString MoveParaProcessados(const QString& caminho, const QString& pastaProcessados,
                            const QString& extensao, const QDateTime& agora);
