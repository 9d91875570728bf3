/*
 * Checks the payer's address for the parts a registered boleto needs and names the missing ones as
 * one Portuguese phrase.
 */
#include "banking/ZfEnderecoPagador.h"

#include "forms/USysFuncs.h"

QStringList TEnderecoPagador::Faltas() const
{
    QStringList faltas;
    if (Logradouro.trimmed().isEmpty())
        faltas << QStringLiteral("rua");
    if (Cidade.trimmed().isEmpty())
        faltas << QStringLiteral("cidade");
    if (UF.trimmed().size() != 2)
        faltas << QStringLiteral("UF");
    const QString cep = fuRemovePontuacao(CEP);
    if (cep.size() != 8 || cep == QLatin1String("00000000"))
        faltas << QStringLiteral("CEP");
    return faltas;
}

QString TEnderecoPagador::TextoFaltas() const
{
    QStringList faltas = Faltas();
    // With no missing part the join gives an empty text, with one just that word; three give "rua,
    // cidade" plus " e CEP".
    if (faltas.size() < 2)
        return faltas.join(QString());
    const QString ultima = faltas.takeLast();
    return faltas.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultima;
}
