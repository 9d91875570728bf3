#include "tools/banco/BancoInforme.h"

#include "banking/ZfDadosLote.h"
#include "data/DMPrincipal.h"
#include "reports/URelInformePagamentos.h"
#include "tools/banco/BancoProgresso.h"

#include <QString>

#include <cstdio>

int ExecutarInforme(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"ano", "contrato", "saida"}, {});
    bool ok = false;
    const int ano = QString::fromStdString(opcoes.Obrigatorio("ano")).toInt(&ok);
    if (!ok || ano < 1900 || ano > 9999)
        throw EUsoInvalido("--ano: o ano com quatro dígitos");
    const QString pasta = QString::fromStdString(opcoes.Obrigatorio("saida"));
    if (pasta.isEmpty())
        throw EUsoInvalido("--saida deve nomear uma pasta");
    const auto contrato = opcoes.Valor("contrato");
    const std::vector<int> lotes =
        contrato ? std::vector<int>{fuLoteDoContrato(QString::fromStdString(*contrato))}
                 : fuLotesComCliente();

    TBancoProgresso progresso;
    const std::vector<QString> arquivos = GravaInformesPagamentos(lotes, ano, pasta, &progresso);
    for (std::size_t i = 0; i < lotes.size(); ++i)
        std::printf("%s\t%s\n", qPrintable(fuIdentificacaoLote(lotes[i]).Contrato),
                    qPrintable(arquivos[i]));
    return 0;
}
