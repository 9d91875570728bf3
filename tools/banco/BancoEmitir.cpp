/*
 * Issues boletos for a contract's installments and writes their PDFs. The installment list becomes
 * title ids, and EmiteBoletos issues the boletos while reporting progress. GerarPDFBoletos writes
 * the files for the issued ids into the folder. Installments that were refused are named on
 * standard error, and the status is then 3.
 */
#include "tools/banco/BancoEmitir.h"

#include "banking/ZfEmissaoBoleto.h"
#include "tools/banco/BancoProgresso.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

std::vector<int> fuListaDeParcelas(const std::string& lista)
{
    std::vector<int> parcelas;
    // Each comma-separated part, trimmed, must be a positive integer: "1, 2,5" gives {1,2,5},
    // while "1,,2", "0" or an empty list throw.
    for (const QString& parte : QString::fromStdString(lista).split(QLatin1Char(','))) {
        bool ok = false;
        const int numero = parte.trimmed().toInt(&ok);
        if (!ok || numero <= 0)
            throw EUsoInvalido("--parcelas: números de parcela separados por vírgula");
        parcelas.push_back(numero);
    }
    return parcelas;
}

int ExecutarEmitir(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"contrato", "parcelas", "saida"}, {"negociacao"});
    const QString contrato = QString::fromStdString(opcoes.Obrigatorio("contrato"));
    const std::vector<int> parcelas = fuListaDeParcelas(opcoes.Obrigatorio("parcelas"));
    const auto saida = opcoes.Valor("saida");
    // --saida given with an empty value is refused rather than falling back to the default folder.
    if (saida && saida->empty())
        throw EUsoInvalido("--saida deve nomear uma pasta");
    const TModoEmissao modo =
        opcoes.Marcado("negociacao") ? TModoEmissao::Negociacao : TModoEmissao::Normal;

    TBancoProgresso progresso;
    // The ids are kept to map a refusal with no installment number back to its position in
    // parcelas.
    const std::vector<int> idsTitulo = fuParcelasDoContrato(contrato, parcelas);
    const TEmissao emissao = EmiteBoletos(idsTitulo, modo, &progresso);
    std::vector<int> ids;
    for (const TBoletoEmitido& emitido : emissao.Emitidos)
        ids.push_back(emitido.IdBoleto);
    // Without --saida the PDFs go to the folder given by fuPastaBoletos.
    const QString pasta = saida ? QString::fromStdString(*saida) : fuPastaBoletos();
    const std::vector<QString> arquivos = GerarPDFBoletos(ids, pasta, &progresso);
    // arquivos[i] is read for the i-th issued boleto, in the same order in which ids was built
    // from Emitidos.
    for (std::size_t i = 0; i < emissao.Emitidos.size(); ++i)
        std::printf("%d\t%s\t%s\n", emissao.Emitidos[i].IdBoleto,
                    qPrintable(emissao.Emitidos[i].NossoNumero), qPrintable(arquivos[i]));
    // The installments refused (paid, cancelled, deleted): named on standard error, status 3.
    for (TParcelaRecusada recusada : emissao.Recusadas) {
        // A refusal without an installment number takes the number at the same position in
        // parcelas as its title id has in idsTitulo: with idsTitulo {41,42} and parcelas {3,4}, a
        // refusal of title 42 becomes installment 4.
        if (recusada.Parcela == 0)
            recusada.Parcela = parcelas[static_cast<std::size_t>(
                std::find(idsTitulo.begin(), idsTitulo.end(), recusada.IdTitulo) -
                idsTitulo.begin())];
        std::fprintf(stderr, "%s\n", qPrintable(recusada.Texto()));
    }
    return emissao.Recusadas.empty() ? 0 : 3;
}
