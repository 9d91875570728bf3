/*
 * Builds the DIMOB of a year and writes it only when fuDimob reports no problem. Otherwise every
 * problem goes to standard error and the status is 1.
 */
#include "tools/banco/BancoDimob.h"

#include "banking/ZfDimob.h"

#include <QString>

#include <cstdio>

int ExecutarDimob(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"ano", "saida", "retificadora"}, {});
    bool ok = false;
    const int ano = QString::fromStdString(opcoes.Obrigatorio("ano")).toInt(&ok);
    // A text that toInt rejects, or a year outside 1900 to 9999, is a usage error; for example
    // "25" is refused.
    if (!ok || ano < 1900 || ano > 9999)
        throw EUsoInvalido("--ano: o ano com quatro dígitos");
    const QString saida = QString::fromStdString(opcoes.Obrigatorio("saida"));
    if (saida.isEmpty())
        throw EUsoInvalido("--saida deve nomear o arquivo");
    const auto recibo = opcoes.Valor("retificadora");

    // Whether --retificadora was given is passed as the flag, with its receipt text, which is
    // empty when the option is absent.
    const TDimob dimob =
        fuDimob(ano, recibo.has_value(), QString::fromStdString(recibo.value_or(std::string())));
    if (!dimob.Problemas.empty()) {
        std::fprintf(stderr, "O arquivo da DIMOB não foi gravado. Corrija antes:\n");
        for (const TProblemaDimob& problema : dimob.Problemas)
            std::fprintf(stderr, "%s\n", qPrintable(problema.Texto()));
        return 1;
    }
    GravaArquivoDimob(dimob, saida);
    // The output is the file path and the number of sales in the DIMOB.
    std::printf("%s\t%zu\n", qPrintable(saida), dimob.Vendas.size());
    return 0;
}
