#include "reports/RelPlanilha.h"

#include "base/ZfException.h"
#include "reports/RelBandas.h"
#include "reports/ZfPastaXlsx.h"
#include "reports/ZfRelatorio.h"

#include <algorithm>

namespace {

const QString Dinheiro = QStringLiteral("#,##0.00");
const QString Inteiro = QStringLiteral("0");
const TZfEstiloXlsx Negrito{true, {}};

bool MascaraComDecimais(const QString& mascara)
{
    return mascara.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char('.'));
}

bool Fracionario(const QVariant& valor)
{
    return valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float;
}

void EscreveTotais(TZfPastaXlsx& pasta, const TRelBanda& banda)
{
    int livre = 0;
    for (const TRelTotalCalculado& total : banda.Totais) {
        int coluna = livre;
        if (total.Coluna >= 0) {
            coluna = total.Coluna;
            if (!total.Rotulo.isEmpty() && coluna > 0)
                pasta.EscreveCelula(coluna - 1, total.Rotulo, Negrito);
        } else {
            pasta.EscreveCelula(coluna, total.Rotulo, Negrito);
            ++coluna;
            livre = coluna + 1;
        }
        if (total.Agregado == TRelAgregado::Contagem)
            pasta.EscreveCelula(coluna, static_cast<qlonglong>(total.Contagem), Negrito);
        else
            pasta.EscreveCelula(coluna, total.Soma.Valor(), {true, Dinheiro});
    }
}

void EscreveDetalhe(TZfPastaXlsx& pasta, const TRelDefinicao& definicao, const TRelBanda& banda)
{
    for (qsizetype i = 0; i < banda.Valores.size(); ++i) {
        const QVariant& valor = banda.Valores[i];
        const QString& mascara = definicao.Colunas[static_cast<std::size_t>(i)].Mascara;
        // Without a mask the display text tells: a decimal comma.
        const bool comDecimais =
            Fracionario(valor) && (mascara.isEmpty() ? banda.Textos[i].contains(QLatin1Char(','))
                                                     : MascaraComDecimais(mascara));
        pasta.EscreveCelula(static_cast<int>(i), valor, {false, comDecimais ? Dinheiro : Inteiro});
    }
}

void EscrevePlanilha(const TZfRelatorio& relatorio, TZfPastaXlsx& pasta)
{
    const TRelDefinicao& definicao = relatorio.Definicao();
    std::vector<TZfColunaXlsx> colunas;
    for (const TRelColuna& coluna : definicao.Colunas)
        colunas.push_back({coluna.Titulo, std::max(10.0, coluna.Largura * 1.2), {}});
    pasta.NovaPlanilha(QStringLiteral("Plan1"), colunas);

    TRelCalculo calculo(definicao, *relatorio.Query());
    TRelBanda banda;
    while (calculo.Proxima(banda)) {
        pasta.NovaLinha();
        switch (banda.Tipo) {
        case TRelTipoBanda::CabecalhoGrupo: {
            QStringList partes;
            for (const auto& [rotulo, valor] : banda.Campos)
                partes << rotulo + QLatin1Char(' ') + valor;
            pasta.EscreveCelula(0, partes.join(QStringLiteral("  ")), Negrito);
            break;
        }
        case TRelTipoBanda::Detalhe:
            EscreveDetalhe(pasta, definicao, banda);
            break;
        case TRelTipoBanda::RodapeGrupo:
            EscreveTotais(pasta, banda);
            break;
        case TRelTipoBanda::Resumo:
            if (!banda.Titulo.isEmpty()) {
                pasta.EscreveCelula(0, banda.Titulo, Negrito);
                pasta.NovaLinha();
            }
            EscreveTotais(pasta, banda);
            break;
        }
    }
}

} // namespace

void GravaRelatorioXlsx(const TZfRelatorio& relatorio, const QString& arquivo)
{
    if (!relatorio.Preparado())
        throw EZfErro(QStringLiteral("O relatório não foi preparado."));
    GravaComNomeTemporario(arquivo, [&](const QString& temporario) {
        TZfPastaXlsx pasta(temporario);
        EscrevePlanilha(relatorio, pasta);
        pasta.Fecha();
        return true;
    });
}
