// glebrano-cripto C|D TEXTO: prints the cipher text or the plain text of a
// settings value, so administrators can prepare the settings file.
#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "base/ZfVersao.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (fuMostraVersao(argc, argv, "glebrano-cripto"))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() != 3 ||
        (argumentos[1] != QLatin1String("C") && argumentos[1] != QLatin1String("D"))) {
        std::fputs("uso: glebrano-cripto C|D TEXTO\n"
                   "  C  cifra o texto (valores da seção CONEXAO do arquivo de configuração)\n"
                   "  D  decifra o texto\n",
                   stderr);
        return 2;
    }
    try {
        std::printf("%s\n",
                    ProcessaCriptografia(argumentos[1], argumentos[2]).toLocal8Bit().constData());
        return 0;
    } catch (const EZfErro& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}
