/*
 * Does the readjustment arithmetic in integers only. Percentages are parsed and printed as
 * ten-thousandths. The monthly factors are multiplied as decimal digit strings, so the product is
 * exact until a single rounding. The factor is printed in millionths and applied to money in
 * 128-bit integers. fuFatorAcumulado returns its factor in millionths, the unit fuValorReajustado
 * expects.
 */
#include "banking/ZfFatorReajuste.h"

#include "base/ZfException.h"

#include <QRegularExpression>

#include <algorithm>
#include <string>

namespace {

constexpr std::int64_t UmMilhao = 1000000;
__extension__ using TInteiro128 = __int128;

// Multiplies a number written as decimal digits (most significant first) by m.
void Multiplica(std::string& digitos, std::uint64_t m)
{
    std::uint64_t vaiUm = 0;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        const std::uint64_t produto = static_cast<std::uint64_t>(*it - '0') * m + vaiUm;
        *it = static_cast<char>('0' + produto % 10);
        vaiUm = produto / 10;
    }
    while (vaiUm > 0) {
        digitos.insert(digitos.begin(), static_cast<char>('0' + vaiUm % 10));
        vaiUm /= 10;
    }
}

} // namespace

std::int64_t fuPercentualDeTexto(const QString& texto, bool* ok)
{
    static const QRegularExpression formato(
        QStringLiteral("^\\s*([+-]?)(\\d{1,6})(?:[.,](\\d{1,4}))?\\s*%?\\s*$"));
    const QRegularExpressionMatch partes = formato.match(texto);
    *ok = partes.hasMatch();
    if (!*ok)
        return 0;
    // Decimals are padded on the right to four places: "1,5" gives 1 and "5000", so the result is
    // 15000.
    const QString decimais = partes.captured(3).leftJustified(4, QLatin1Char('0'));
    const std::int64_t valor = partes.captured(2).toLongLong() * 10000 + decimais.toLongLong();
    return partes.captured(1) == QLatin1String("-") ? -valor : valor;
}

QString fuTextoPercentual(std::int64_t decimilesimos)
{
    // The sign is written apart and the remainder padded to four digits: -15000 gives "-1,5000".
    const std::int64_t absoluto = decimilesimos < 0 ? -decimilesimos : decimilesimos;
    return QStringLiteral("%1%2,%3")
        .arg(decimilesimos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 10000)
        .arg(absoluto % 10000, 4, 10, QLatin1Char('0'));
}

std::int64_t fuFatorAcumulado(const std::vector<std::int64_t>& percentuais)
{
    // Each month is (10^6 + p) / 10^6: the product of the numerators over
    // 10^(6n), kept as decimal digits so that nothing is lost.
    std::string produto = "1";
    for (std::int64_t p : percentuais) {
        if (p <= -UmMilhao)
            throw EZfErro(
                QStringLiteral("Variação mensal de %1 % não é aceita.").arg(fuTextoPercentual(p)));
        Multiplica(produto, static_cast<std::uint64_t>(UmMilhao + p));
    }
    // n factors in millionths multiply to a scale of 10^(6n); keeping six decimals drops 6(n-1)
    // digits. Two months of 0,5000 % are 1005000 each, whose product 1010025000000 drops six
    // digits to 1010025.
    const std::size_t descartadas = 6 * (percentuais.empty() ? 0 : percentuais.size() - 1);
    // Short products are padded with leading zeros so that at least one digit is left after the
    // cut.
    if (produto.size() <= descartadas)
        produto.insert(0, descartadas + 1 - produto.size(), '0');
    const bool arredondaParaCima = descartadas > 0 && produto[produto.size() - descartadas] >= '5';
    produto.resize(produto.size() - descartadas);
    std::int64_t fator = std::stoll(produto);
    // With no percentages the string is "1", and the factor is set to 1,000000 instead.
    if (percentuais.empty())
        fator = UmMilhao;
    return arredondaParaCima ? fator + 1 : fator;
}

QString fuTextoFator(std::int64_t milionesimos)
{
    return QStringLiteral("%1,%2")
        .arg(milionesimos / UmMilhao)
        .arg(milionesimos % UmMilhao, 6, 10, QLatin1Char('0'));
}

TCobMoney fuValorReajustado(TCobMoney valor, std::int64_t fatorMilionesimos)
{
    // Ten-thousandths times millionths: units of 10^-10; a cent is 10^8 of them.
    const TInteiro128 produto = static_cast<TInteiro128>(valor.Raw()) * fatorMilionesimos;
    // Value 100,0000 (Raw 1000000) times 1045123 is 1045123000000; adding half a cent and dividing
    // by 10^8 gives 10451 cents.
    const TInteiro128 meio = 50000000;
    const TInteiro128 centavos =
        produto >= 0 ? (produto + meio) / 100000000 : -((-produto + meio) / 100000000);
    return TCobMoney::FromCentavos(static_cast<std::int64_t>(centavos));
}
