/*
 * Generates the remittance file from the boletos the data module opens, then prints the file and
 * its counts. When some boletos were left out, their warning goes to standard error and the status
 * is 3.
 */
#include "tools/banco/BancoRemessa.h"

#include "banking/UDmRemessaBancaria.h"
#include "data/ZfQuery.h"
#include "tools/banco/BancoProgresso.h"

#include <cstdio>

int ExecutarRemessa(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {}, {});
    TDmRemessaBancaria dm;
    dm.AbreBoletos();
    TBancoProgresso progresso;
    // The query filled by AbreBoletos is what GerarArquivoRemessa reads, so the open has to come
    // first.
    const TRemessaGerada gerada = dm.GerarArquivoRemessa(*dm.QuBoleto, &progresso);
    std::printf("%s\t%d\t%d\n", qPrintable(gerada.Arquivo), gerada.Boletos, gerada.Instrucoes);
    // The boletos left out, as the screen lists them: on standard error, status 3.
    if (gerada.ForaDaRemessa.empty())
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(gerada.AvisoForaDaRemessa()));
    return 3;
}
