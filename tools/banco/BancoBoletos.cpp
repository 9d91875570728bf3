/*
 * Lists the company's boletos as tab-separated lines on standard output. The options are parsed
 * first, and an optional state name is turned into a bank state code. The data module then opens
 * its boleto query, filtered by contract and state, and each row of that query is printed in turn.
 */
#include "tools/banco/BancoBoletos.h"

#include "banking/UDmBoletosNoBanco.h"
#include "banking/ZfBoletoNoBanco.h"
#include "data/ZfQuery.h"

#include <cstdio>

int ExecutarBoletos(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"contrato", "estado"}, {});
    // -1 is what AbreBoletos receives when --estado is absent; a name that fuEstadoBancoDoNome
    // maps below zero is refused as a usage error.
    int estado = -1;
    if (const auto nome = opcoes.Valor("estado")) {
        estado = fuEstadoBancoDoNome(QString::fromStdString(*nome));
        if (estado < 0)
            throw EUsoInvalido("--estado: nao-enviado, enviado, registrado, rejeitado, "
                               "baixa-solicitada ou baixado");
    }
    TDmBoletosNoBanco dm;
    // An absent --contrato is passed as an empty string.
    dm.AbreBoletos(QString::fromStdString(opcoes.Valor("contrato").value_or(std::string())),
                   estado);
    TZfQuery& boletos = *dm.QuBoleto;
    // Reads a field of the query's current row, by name, as text.
    const auto texto = [&boletos](const char* campo) {
        return boletos.FieldByName(QLatin1String(campo)).AsString();
    };
    // The row cursor runs from First to Eof; the due date is formatted dd/MM/yyyy, the value with
    // two decimals, and every other field prints as its text.
    for (boletos.First(); !boletos.Eof(); boletos.Next())
        std::printf("%s\t%s\t%s\t%s\t%.2f\t%s\t%s\t%s\t%s\n", qPrintable(texto("CONTRATO")),
                    qPrintable(texto("PARCELA")), qPrintable(texto("NOSSO_NUMERO_BANCO")),
                    qPrintable(boletos.FieldByName(QStringLiteral("DATA_VENCIMENTO"))
                                   .Value()
                                   .toDate()
                                   .toString(QStringLiteral("dd/MM/yyyy"))),
                    boletos.FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(),
                    qPrintable(texto("SITUACAO")), qPrintable(texto("ESTADO")),
                    qPrintable(texto("INSTRUCAO")), qPrintable(texto("MOTIVOS")));
    return 0;
}
