#include "reports/RelPlanilha.h"

#include "base/ZfException.h"
#include "reports/RelBandas.h"
#include "reports/ZfRelatorio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

struct Formatos
{
    lxw_format* Negrito;
    lxw_format* Data;
    lxw_format* Dinheiro;
    lxw_format* Inteiro;
    lxw_format* DinheiroNegrito;
};

QByteArray Utf8(const QString& texto)
{
    return texto.toUtf8();
}

bool MascaraComDecimais(const QString& mascara)
{
    return mascara.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char('.'));
}

void EscreveValor(lxw_worksheet* planilha, lxw_row_t linha, lxw_col_t coluna, const QVariant& valor,
                  bool comDecimais, const Formatos& f)
{
    if (valor.isNull() || !valor.isValid())
        return;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        worksheet_write_number(planilha, linha, coluna, valor.toDouble(),
                               comDecimais ? f.Dinheiro : f.Inteiro);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        worksheet_write_number(planilha, linha, coluna, valor.toDouble(), f.Inteiro);
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.typeId() == QMetaType::QDate
                                 ? QDateTime(valor.toDate(), QTime(0, 0))
                                 : valor.toDateTime();
        lxw_datetime data = {dt.date().year(),   dt.date().month(),
                             dt.date().day(),    dt.time().hour(),
                             dt.time().minute(), static_cast<double>(dt.time().second())};
        worksheet_write_datetime(planilha, linha, coluna, &data, f.Data);
        return;
    }
    default:
        worksheet_write_string(planilha, linha, coluna, Utf8(valor.toString()).constData(),
                               nullptr);
    }
}

void EscreveTotais(lxw_worksheet* planilha, lxw_row_t linha, const TRelBanda& banda,
                   const Formatos& f)
{
    lxw_col_t livre = 0;
    for (const TRelTotalCalculado& total : banda.Totais) {
        lxw_col_t coluna = livre;
        if (total.Coluna >= 0) {
            coluna = static_cast<lxw_col_t>(total.Coluna);
            if (!total.Rotulo.isEmpty() && coluna > 0)
                worksheet_write_string(planilha, linha, coluna - 1, Utf8(total.Rotulo).constData(),
                                       f.Negrito);
        } else {
            worksheet_write_string(planilha, linha, coluna, Utf8(total.Rotulo).constData(),
                                   f.Negrito);
            ++coluna;
            livre = coluna + 1;
        }
        if (total.Agregado == TRelAgregado::Contagem)
            worksheet_write_number(planilha, linha, coluna, static_cast<double>(total.Contagem),
                                   f.Negrito);
        else
            worksheet_write_number(planilha, linha, coluna, total.Soma.Valor(), f.DinheiroNegrito);
    }
}

} // namespace

namespace {

void EscrevePlanilha(const TZfRelatorio& relatorio, lxw_workbook* livro)
{
    lxw_worksheet* planilha = workbook_add_worksheet(livro, "Plan1");
    Formatos f{};
    f.Negrito = workbook_add_format(livro);
    format_set_bold(f.Negrito);
    f.Data = workbook_add_format(livro);
    format_set_num_format(f.Data, "dd/mm/yyyy");
    f.Dinheiro = workbook_add_format(livro);
    format_set_num_format(f.Dinheiro, "#,##0.00");
    f.Inteiro = workbook_add_format(livro);
    format_set_num_format(f.Inteiro, "0");
    f.DinheiroNegrito = workbook_add_format(livro);
    format_set_num_format(f.DinheiroNegrito, "#,##0.00");
    format_set_bold(f.DinheiroNegrito);

    const TRelDefinicao& definicao = relatorio.Definicao();
    for (std::size_t i = 0; i < definicao.Colunas.size(); ++i) {
        const TRelColuna& coluna = definicao.Colunas[i];
        const auto c = static_cast<lxw_col_t>(i);
        worksheet_write_string(planilha, 0, c, Utf8(coluna.Titulo).constData(), f.Negrito);
        worksheet_set_column(planilha, c, c, std::max(10.0, coluna.Largura * 1.2), nullptr);
    }

    TRelCalculo calculo(definicao, *relatorio.Query());
    TRelBanda banda;
    lxw_row_t linha = 1;
    while (calculo.Proxima(banda)) {
        switch (banda.Tipo) {
        case TRelTipoBanda::CabecalhoGrupo: {
            QStringList partes;
            for (const auto& [rotulo, valor] : banda.Campos)
                partes << rotulo + QLatin1Char(' ') + valor;
            worksheet_write_string(planilha, linha, 0,
                                   Utf8(partes.join(QStringLiteral("  "))).constData(), f.Negrito);
            break;
        }
        case TRelTipoBanda::Detalhe:
            for (qsizetype i = 0; i < banda.Valores.size(); ++i) {
                const QString& mascara = definicao.Colunas[static_cast<std::size_t>(i)].Mascara;
                // Without a mask the display text tells: a decimal comma.
                const bool comDecimais = mascara.isEmpty()
                                             ? banda.Textos[i].contains(QLatin1Char(','))
                                             : MascaraComDecimais(mascara);
                EscreveValor(planilha, linha, static_cast<lxw_col_t>(i), banda.Valores[i],
                             comDecimais, f);
            }
            break;
        case TRelTipoBanda::RodapeGrupo:
            EscreveTotais(planilha, linha, banda, f);
            break;
        case TRelTipoBanda::Resumo:
            if (!banda.Titulo.isEmpty())
                worksheet_write_string(planilha, linha++, 0, Utf8(banda.Titulo).constData(),
                                       f.Negrito);
            EscreveTotais(planilha, linha, banda, f);
            break;
        }
        ++linha;
    }
}

} // namespace

void GravaRelatorioXlsx(const TZfRelatorio& relatorio, const QString& arquivo)
{
    if (!relatorio.Preparado())
        throw EZfErro(QStringLiteral("O relatório não foi preparado."));
    GravaComNomeTemporario(arquivo, [&](const QString& temporario) {
        lxw_workbook* livro = workbook_new(Utf8(temporario).constData());
        if (!livro)
            return false;
        EscrevePlanilha(relatorio, livro);
        return workbook_close(livro) == LXW_NO_ERROR;
    });
}
