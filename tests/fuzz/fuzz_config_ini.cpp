// libFuzzer target: the settings files beside the executable, read as start-up reads them (the
// connection values deciphered). The first byte picks the kind of value every key is read as, the
// rest is the file. A missing or odd value gives the default and a value that cannot be
// deciphered an EZfErro; any other exception, a crash or undefined behaviour is a finding.

#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "base/ZfFileManagerINI.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace {

const QString& Arquivo()
{
    static const QString arquivo = QDir::temp().filePath(
        QStringLiteral("glebrano-fuzz-%1.ini").arg(static_cast<qint64>(getpid())));
    return arquivo;
}

struct TChave
{
    const char* Secao;
    const char* Chave;
    bool Cifrada;
};

const TChave Chaves[] = {
    {"CONEXAO", "DRIVERNAME", false},
    {"CONEXAO", "DATABASE", true},
    {"CONEXAO", "USUARIO", true},
    {"CONEXAO", "SENHA", true},
    {"CONEXAO", "SERVER", true},
    {"LOGIN_AUTOMATICO", "USUARIO", false},
    {"LOGIN_AUTOMATICO", "SENHA", false},
    {"ATUALIZACAO", "URL", false},
    {"CONFIGURACOES", "SkinDirectory", false},
    {"configuracoes", "skinname", false},
};

const TTipoValorINI Tipos[] = {TTipoValorINI::Booleano,      TTipoValorINI::Inteiro,
                               TTipoValorINI::Texto,         TTipoValorINI::Data,
                               TTipoValorINI::Hora,          TTipoValorINI::DataHora,
                               TTipoValorINI::PontoFlutuante};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho == 0)
        return -1;
    const TTipoValorINI tipo = Tipos[dados[0] % std::size(Tipos)];
    {
        QFile arquivo(Arquivo());
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        arquivo.write(reinterpret_cast<const char*>(dados + 1), static_cast<qint64>(tamanho - 1));
    }
    try {
        for (const TChave& c : Chaves) {
            const QString secao = QString::fromLatin1(c.Secao);
            const QString chave = QString::fromLatin1(c.Chave);
            LerValorINI(tipo, secao, chave, Arquivo(), QVariant());
            if (!c.Cifrada)
                continue;
            try {
                DescriptografaTexto(LeIniString(secao, chave, Arquivo()));
            } catch (const EZfErro&) {
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ACHADO: exceção inesperada: %s\n", e.what());
        std::abort();
    }
    return 0;
}
