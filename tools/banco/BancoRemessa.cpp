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
    const QString arquivo = dm.GerarArquivoRemessa(*dm.QuBoleto, &progresso);
    const int foraDaRemessa = static_cast<int>(dm.BoletosForaDaRemessa.size());
    std::printf("%s\t%d\n", qPrintable(arquivo), dm.QuBoleto->RecordCount() - foraDaRemessa);
    for (const QString& boleto : dm.BoletosForaDaRemessa)
        std::fprintf(stderr, "Fora da remessa: %s\n", qPrintable(boleto));
    return 0;
}
