/*
 * Cancels the open boletos of a contract's installments. The installment numbers become title ids,
 * CancelaBoletosDasParcelas runs inside ExecutaTransacaoBanco, and the counts it returns are
 * printed.
 */
#include "tools/banco/BancoCancelar.h"

#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfEmissaoBoleto.h"
#include "tools/banco/BancoEmitir.h"

#include <cstdio>

int ExecutarCancelar(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"contrato", "parcelas"}, {});
    const QString contrato = QString::fromStdString(opcoes.Obrigatorio("contrato"));
    const std::vector<int> parcelas = fuListaDeParcelas(opcoes.Obrigatorio("parcelas"));
    QVariantList ids;
    // The title ids are gathered into a QVariantList, the form CancelaBoletosDasParcelas takes.
    for (int id : fuParcelasDoContrato(contrato, parcelas))
        ids << id;
    TCancelamentoBoletos feito;
    ExecutaTransacaoBanco([&] {
        feito = CancelaBoletosDasParcelas(ids, QStringLiteral("cancelado pela linha de comando"));
    });
    std::printf("%d\t%d\n", feito.Cancelados, feito.BaixasPedidas);
    // Cancelling nothing is still status 0; only a note goes to standard error.
    if (feito.Cancelados == 0)
        std::fputs("Nenhum boleto em aberto nessas parcelas.\n", stderr);
    return 0;
}
