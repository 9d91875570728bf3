#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the update check needs to know, read from section ATUALIZACAO of the
// system settings file: URL (the full address of the update-information
// file), SERVIDOR (the maker's update server, used when URL is blank) and
// CHAVE_PUBLICA (the maker's Ed25519 public key, Base64).
struct TConfiguracaoAtualizacao
{
    // Empty when neither URL nor SERVIDOR is set: there is nothing to check.
    QUrl Endereco;
    // Empty when the setting is missing or not a valid key.
    QByteArray ChavePublica;
    // Where the program's files are replaced (the executable's folder).
    QString PastaPrograma;
    QString VersaoInstalada;
    // Logs/Atualizacao.log in the program's folder.
    QString ArquivoLog;
};

// The executable's file name with its extension replaced by ".inf", in
// lower case ("Glebrano.exe" gives "glebrano.inf").
QString fuNomeArquivoInformacao(const QString& executavel);

// The configured URL as it stands when it is not blank; otherwise the server
// followed by "/glebrano/update/" and the information file's name; empty when
// both are blank. A server written without a scheme is taken as HTTPS.
QUrl fuEnderecoAtualizacao(const QString& url, const QString& servidor, const QString& executavel);

// Only HTTPS reaches the update server; plain HTTP only a loopback address.
bool fuEnderecoAtualizacaoPermitido(const QUrl& endereco);
bool fuEnderecoLocal(const QUrl& endereco);

// Reads the settings file (a blank name: the one beside the executable) for
// the running program.
TConfiguracaoAtualizacao fuLeConfiguracaoAtualizacao(const QString& arquivoIni = QString());
