/*
 * Implements the two update-maker commands. "chaves" makes an Ed25519 signing pair with libsodium,
 * stores the secret key enciphered under a passphrase-derived key and prints the public key.
 * "assinar" deciphers that stored key and signs a description of the regular files under a folder.
 * The key file is four text lines written by GravaChaveSecreta and parsed back by LeChaveSecreta,
 * so the two must keep the same header and field order. Both commands read the passphrase as the
 * first line of standard input, and ExecutaAtualizacao initialises libsodium before dispatching
 * and turns EZfErro into exit status 1.
 */
#include "tools/admin/AdminAtualizacao.h"

#include "base/ZfException.h"
#include "update/ZfInformacaoAtualizacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <sodium.h>

#include <cstdio>

namespace {

// First line of every key file; LeChaveSecreta rejects any file whose first line, trimmed, differs
// from it.
const QByteArray CabecalhoChave = QByteArrayLiteral("glebrano-chave-atualizacao 1");

int Uso()
{
    std::fputs("uso: glebrano-admin atualizacao chaves ARQUIVO_CHAVE < frase-senha\n"
               "     glebrano-admin atualizacao assinar --chave ARQUIVO_CHAVE --versao VERSAO "
               "[--saida ARQUIVO.inf] PASTA < frase-senha\n",
               stderr);
    // Status 2 marks wrong usage, apart from status 1 for errors caught in ExecutaAtualizacao.
    return 2;
}

const unsigned char* Bytes(const QByteArray& dados)
{
    return reinterpret_cast<const unsigned char*>(dados.constData());
}

unsigned char* Bytes(QByteArray& dados)
{
    return reinterpret_cast<unsigned char*>(dados.data());
}

QByteArray LeFraseSenha()
{
    QTextStream entrada(stdin);
    // Only the first line is read, without its line break; the length check below counts UTF-8
    // bytes.
    const QByteArray frase = entrada.readLine().toUtf8();
    if (frase.size() < 8)
        throw EZfErro(QStringLiteral("Informe na entrada padrão uma frase-senha de pelo menos "
                                     "8 caracteres."));
    return frase;
}

// The key that enciphers the secret key, derived from the passphrase (Argon2id).
QByteArray ChaveDaFrase(const QByteArray& frase, const QByteArray& sal)
{
    // The output length is the secretbox key size, so the result keys crypto_secretbox directly;
    // the same passphrase and salt give the same key, which is how LeChaveSecreta recovers it from
    // the stored salt.
    QByteArray chave(crypto_secretbox_KEYBYTES, '\0');
    if (crypto_pwhash(Bytes(chave), static_cast<unsigned long long>(chave.size()),
                      frase.constData(), static_cast<unsigned long long>(frase.size()), Bytes(sal),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EZfErro(QStringLiteral("Memória insuficiente para derivar a chave."));
    return chave;
}

QByteArray Aleatorio(int tamanho)
{
    QByteArray dados(tamanho, '\0');
    randombytes_buf(dados.data(), static_cast<size_t>(tamanho));
    return dados;
}

void GravaChaveSecreta(const QString& arquivo, const QByteArray& chaveSecreta,
                       const QByteArray& frase)
{
    // A fresh random salt and nonce per file mean two key files made with the same passphrase
    // still get different keys and ciphertexts.
    const QByteArray sal = Aleatorio(crypto_pwhash_SALTBYTES);
    const QByteArray nonce = Aleatorio(crypto_secretbox_NONCEBYTES);
    // The ciphertext is the secret key plus the authentication tag, which LeChaveSecreta expects
    // as TamanhoChaveSecreta + MACBYTES bytes.
    QByteArray cifra(chaveSecreta.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(Bytes(cifra), Bytes(chaveSecreta),
                          static_cast<unsigned long long>(chaveSecreta.size()), Bytes(nonce),
                          Bytes(ChaveDaFrase(frase, sal)));
    QFile saida(arquivo);
    // NewOnly makes the open fail if the file exists, so an existing key is never overwritten; the
    // mode gives read and write to the owner only.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EZfErro(QStringLiteral("Não foi possível criar %1 (o arquivo não pode existir): %2")
                          .arg(arquivo, saida.errorString()));
    // Layout: the header, then the SAL=, NONCE= and CIFRA= lines in Base64, each ended by a line
    // break.
    const QByteArray texto = CabecalhoChave + "\nSAL=" + sal.toBase64() +
                             "\nNONCE=" + nonce.toBase64() + "\nCIFRA=" + cifra.toBase64() + '\n';
    if (saida.write(texto) != texto.size() || !saida.flush())
        throw EZfErro(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
}

QByteArray LeChaveSecreta(const QString& arquivo, const QByteArray& frase)
{
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw EZfErro(
            QStringLiteral("Não foi possível ler %1: %2").arg(arquivo, entrada.errorString()));
    // Trimming drops the final line break, so a well-formed file splits into exactly four lines.
    const QList<QByteArray> linhas = entrada.readAll().trimmed().split('\n');
    const auto valor = [&](int linha, const QByteArray& chave) {
        // Every lookup rechecks the line count and header, so a malformed file fails on the first
        // field read, before any line index is used.
        if (linhas.size() != 4 || linhas.at(0).trimmed() != CabecalhoChave ||
            !linhas.at(linha).startsWith(chave + '='))
            throw EZfErro(
                QStringLiteral("%1 não é um arquivo de chave de atualização.").arg(arquivo));
        return QByteArray::fromBase64(linhas.at(linha).mid(chave.size() + 1).trimmed());
    };
    const QByteArray sal = valor(1, "SAL");
    const QByteArray nonce = valor(2, "NONCE");
    const QByteArray cifra = valor(3, "CIFRA");
    QByteArray chave(TamanhoChaveSecreta, '\0');
    // Sizes are checked before deciphering; a wrong passphrase and a damaged file both fail the
    // authentication tag and so share one message.
    if (sal.size() != crypto_pwhash_SALTBYTES || nonce.size() != crypto_secretbox_NONCEBYTES ||
        cifra.size() != TamanhoChaveSecreta + static_cast<int>(crypto_secretbox_MACBYTES) ||
        crypto_secretbox_open_easy(Bytes(chave), Bytes(cifra),
                                   static_cast<unsigned long long>(cifra.size()), Bytes(nonce),
                                   Bytes(ChaveDaFrase(frase, sal))) != 0)
        throw EZfErro(QStringLiteral("Frase-senha incorreta ou arquivo de chave danificado."));
    return chave;
}

int CriaChaves(const QStringList& argumentos)
{
    if (argumentos.size() != 1)
        return Uso();
    // The passphrase is read before the key pair is made, so a short one aborts with nothing
    // written.
    const QByteArray frase = LeFraseSenha();
    QByteArray publica(TamanhoChavePublica, '\0');
    QByteArray secreta(TamanhoChaveSecreta, '\0');
    crypto_sign_keypair(Bytes(publica), Bytes(secreta));
    // The key file is written before the public key is printed; if writing throws, no public key
    // appears.
    GravaChaveSecreta(argumentos.at(0), secreta, frase);
    // Clears the in-memory secret key once it is stored enciphered.
    sodium_memzero(secreta.data(), static_cast<size_t>(secreta.size()));
    std::printf("CHAVE_PUBLICA=%s\n", publica.toBase64().constData());
    std::fputs("Coloque a linha acima na seção [ATUALIZACAO] do arquivo de configuração do "
               "programa e guarde o arquivo de chave fora do servidor.\n",
               stderr);
    return 0;
}

TArquivoAtualizacao DescreveArquivo(const QDir& pasta, const QString& caminhoCompleto)
{
    QFile arquivo(caminhoCompleto);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZfErro(QStringLiteral("Não foi possível ler %1: %2")
                          .arg(caminhoCompleto, arquivo.errorString()));
    // The file is hashed by streaming through the open device, and its size is taken from the same
    // handle.
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    if (!sha256.addData(&arquivo))
        throw EZfErro(QStringLiteral("Não foi possível ler %1.").arg(caminhoCompleto));
    TArquivoAtualizacao descricao;
    // Paths are stored relative to the signed folder, e.g. PASTA/bin/x becomes bin/x.
    descricao.Caminho = pasta.relativeFilePath(caminhoCompleto);
    descricao.Tamanho = arquivo.size();
    descricao.Sha256 = sha256.result();
    // The file arrives at the installations with the mode it has here (programs executable).
    descricao.Modo = fuModoDasPermissoes(arquivo.permissions());
    return descricao;
}

int Assina(const QStringList& argumentos)
{
    QString arquivoChave;
    QString versao;
    QString saida;
    QString pastaTexto;
    // An option missing its value, an unknown option or a second folder argument falls through to
    // the usage; e.g. "--versao" as the last argument fails the value test, starts with "--" and
    // so gives status 2.
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos.at(i);
        const bool temValor = i + 1 < argumentos.size();
        if (argumento == QLatin1String("--chave") && temValor)
            arquivoChave = argumentos.at(++i);
        else if (argumento == QLatin1String("--versao") && temValor)
            versao = argumentos.at(++i);
        else if (argumento == QLatin1String("--saida") && temValor)
            saida = argumentos.at(++i);
        else if (pastaTexto.isEmpty() && !argumento.startsWith(QLatin1String("--")))
            pastaTexto = argumento;
        else
            return Uso();
    }
    if (arquivoChave.isEmpty() || versao.isEmpty() || pastaTexto.isEmpty())
        return Uso();
    const QDir pasta(pastaTexto);
    if (!pasta.exists())
        throw EZfErro(QStringLiteral("Pasta %1 não encontrada.").arg(pastaTexto));
    // The default output sits inside the folder itself, which is why the walk below skips it.
    if (saida.isEmpty())
        saida = pasta.filePath(QStringLiteral("glebrano.inf"));
    fuPartesVersao(versao);
    // The passphrase is read only after the arguments and folder are checked, and the key is
    // deciphered before any file is hashed.
    const QByteArray chave = LeChaveSecreta(arquivoChave, LeFraseSenha());

    TInformacaoAtualizacao informacao;
    informacao.Versao = versao;
    QStringList arquivos;
    // Symbolic links are skipped; only files in the folder and its subfolders are listed.
    QDirIterator percorre(pasta.absolutePath(), QDir::Files | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
    const QString saidaCompleta = QFileInfo(saida).absoluteFilePath();
    while (percorre.hasNext()) {
        const QString arquivo = percorre.next();
        // Compared by absolute path so an earlier output file, default or given, is never
        // described inside itself.
        if (QFileInfo(arquivo).absoluteFilePath() != saidaCompleta)
            arquivos << arquivo;
    }
    // Sorting makes the order of entries independent of the directory walk's order.
    arquivos.sort();
    for (const QString& arquivo : arquivos)
        informacao.Arquivos << DescreveArquivo(QDir(pasta.absolutePath()), arquivo);

    // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
    // failed run leaves any previous file intact.
    QSaveFile destino(saida);
    const QByteArray texto = fuEscreveInformacaoAtualizacao(informacao, chave);
    if (!destino.open(QIODevice::WriteOnly) || destino.write(texto) != texto.size() ||
        !destino.commit())
        throw EZfErro(
            QStringLiteral("Não foi possível gravar %1: %2").arg(saida, destino.errorString()));
    std::fprintf(stderr, "Versão %s: %d arquivos assinados em %s\n", versao.toUtf8().constData(),
                 static_cast<int>(informacao.Arquivos.size()), saida.toLocal8Bit().constData());
    return 0;
}

} // namespace

int ExecutaAtualizacao(const QStringList& argumentos)
{
    try {
        // libsodium must be initialised before its other calls, including the random and hashing
        // ones both commands use.
        if (sodium_init() < 0)
            throw EZfErro(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
        // value(0) yields an empty string when no argument is given, which falls to the usage.
        if (argumentos.value(0) == QLatin1String("chaves"))
            return CriaChaves(argumentos.mid(1));
        if (argumentos.value(0) == QLatin1String("assinar"))
            return Assina(argumentos.mid(1));
        return Uso();
    } catch (const EZfErro& erro) {
        // Only EZfErro becomes status 1; other exceptions are not caught here.
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}
