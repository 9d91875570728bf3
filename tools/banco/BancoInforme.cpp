/*
 * Writes the annual payment statements. The year and folder are checked first. The lots are either
 * the contract's lot or every lot with a buyer. GravaInformesPagamentos then writes the PDFs while
 * reporting progress, and the files, the left-out lots and the warnings are printed.
 */
#include "tools/banco/BancoInforme.h"

#include "banking/ZfDadosLote.h"
#include "reports/URelInformePagamentos.h"
#include "tools/banco/BancoProgresso.h"

#include <QString>

#include <cstdio>

int ExecutarInforme(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"ano", "contrato", "saida"}, {});
    bool ok = false;
    const int ano = QString::fromStdString(opcoes.Obrigatorio("ano")).toInt(&ok);
    // The same year rule as the DIMOB: toInt must succeed and the year must lie between 1900 and
    // 9999.
    if (!ok || ano < 1900 || ano > 9999)
        throw EUsoInvalido("--ano: o ano com quatro dígitos");
    const QString pasta = QString::fromStdString(opcoes.Obrigatorio("saida"));
    if (pasta.isEmpty())
        throw EUsoInvalido("--saida deve nomear uma pasta");
    const auto contrato = opcoes.Valor("contrato");
    // With --contrato only that contract's lot is passed; without it, every lot fuLotesComCliente
    // returns.
    const std::vector<int> lotes =
        contrato ? std::vector<int>{fuLoteDoContrato(QString::fromStdString(*contrato))}
                 : fuLotesComCliente();

    TBancoProgresso progresso;
    const TInformesGravados gravados = GravaInformesPagamentos(lotes, ano, pasta, &progresso);
    for (const TArquivoInforme& informe : gravados.Arquivos)
        std::printf("%s\t%s\n", qPrintable(informe.Contrato), qPrintable(informe.Arquivo));
    // The summary line comes first, then one indented line per left-out lot.
    if (!gravados.SemInforme.empty()) {
        std::fprintf(stderr, "%s\n", qPrintable(gravados.Resumo()));
        for (const TLoteSemInforme& lote : gravados.SemInforme)
            std::fprintf(stderr, "  Contrato %s: %s.\n", qPrintable(lote.Contrato),
                         qPrintable(lote.Texto));
    }
    for (const QString& aviso : gravados.Avisos)
        std::fprintf(stderr, "Atenção: %s\n", qPrintable(aviso));
    // Left-out lots and warnings do not change the status, which is 0 whenever the statements were
    // written.
    return 0;
}
