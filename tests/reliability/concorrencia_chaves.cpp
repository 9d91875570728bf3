// One workstation of the concurrency test: draws table keys from the key generator, one
// transaction each, and prints every key it received on its own line.
//   concorrencia_chaves SERVIDOR BANCO TABELA QUANTIDADE
// SERVIDOR is a unix socket path or host:port (root over the socket). Exits 1 when a draw
// gave no key, 2 on a usage or connection error.

#include "base/ZfException.h"
#include "data/DMPrincipal.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "uso: %s SERVIDOR BANCO TABELA QUANTIDADE\n", argv[0]);
        return 2;
    }
    const QString tabela = QString::fromLocal8Bit(argv[3]);
    const int quantidade = QString::fromLocal8Bit(argv[4]).toInt();
    try {
        DMPrincipal = new TDMPrincipal();
        Conexao = TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(),
                           QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
        DMPrincipal->Conecta(Conexao);
    } catch (const EZfErro& e) {
        std::fprintf(stderr, "conexão: %s\n", qPrintable(e.Mensagem()));
        return 2;
    }
    int falhas = 0;
    for (int i = 0; i < quantidade; ++i) {
        const QString chave = fuProximoValorGerador(tabela);
        if (chave.isEmpty())
            ++falhas;
        else
            std::printf("%s\n", qPrintable(chave));
    }
    std::fflush(stdout);
    return falhas == 0 ? 0 : 1;
}
