/*
 * Keeps one percentage per company, index and month in INDICE_REAJUSTE and reads it back for
 * readjustments. Percentages travel as whole ten-thousandths of a percent: typed or imported text
 * becomes that number through fuPercentualDeTexto, and it is written back as decimal text with a
 * point. Single months are written or deleted directly. A CSV import first checks every line and
 * the run of months, and only when all are good writes them in one transaction, counting each
 * month as new or altered. fuPercentuaisDaJanela reads the twelve months before a reference month
 * and stops unless all twelve are there.
 */
#include "banking/ZfIndiceReajuste.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfFatorReajuste.h"
#include "base/ZfException.h"
#include "data/UsuarioLogado.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace {

// Binds the index and the month; fuComEmpresa adds the :ID_EMPRESA that every statement in this
// file uses, so each read, write and delete is limited to the signed-in company.
QVariantMap ValoresDoMes(const QString& indice, const QDate& mes)
{
    return fuComEmpresa({{QStringLiteral(":INDICE"), indice}, {QStringLiteral(":MES"), mes}});
}

// Whole numbers of the percentage text in the database's decimal form ("-0.4512").
QString DecimalSQL(std::int64_t decimilesimos)
{
    return fuTextoPercentual(decimilesimos).replace(QLatin1Char(','), QLatin1Char('.'));
}

// One month read from a file or typed in. Numero is the file line it came from (counting from 1,
// with blank lines counted) and stays 0 for a typed month; Percentual is in ten-thousandths of a
// percent.
struct TLinhaIndice
{
    int Numero = 0;
    QDate Mes;
    std::int64_t Percentual = 0;
};

// When the insert meets a row already there for the company, index and month, that row is updated
// instead: only PERCENTUAL and USUARIO_CADASTRO change.
void GravaMes(const QString& indice, const TLinhaIndice& linha)
{
    QVariantMap valores = ValoresDoMes(indice, linha.Mes);
    valores.insert(QStringLiteral(":PERCENTUAL"), DecimalSQL(linha.Percentual));
    valores.insert(QStringLiteral(":USUARIO"), UsuarioLogado.Id);
    fuExecutaBanco(QStringLiteral("INSERT INTO INDICE_REAJUSTE (ID_EMPRESA, INDICE, MES, "
                                  "PERCENTUAL, USUARIO_CADASTRO)\n"
                                  "VALUES (:ID_EMPRESA, :INDICE, :MES, :PERCENTUAL, :USUARIO)\n"
                                  "ON DUPLICATE KEY UPDATE PERCENTUAL = VALUES(PERCENTUAL),\n"
                                  "  USUARIO_CADASTRO = VALUES(USUARIO_CADASTRO)"),
                   valores);
}

// Called before GravaMes during the import, to tell a new month from a replaced one.
bool ExisteMes(const QString& indice, const QDate& mes)
{
    return fuExecutaBanco(QStringLiteral("SELECT 1 FROM INDICE_REAJUSTE\n"
                                         " WHERE ID_EMPRESA = :ID_EMPRESA AND INDICE = :INDICE\n"
                                         "   AND MES = :MES"),
                          ValoresDoMes(indice, mes))
        .next();
}

} // namespace

const QStringList& fuIndicesReajuste()
{
    static const QStringList indices{QStringLiteral("IGP-M"), QStringLiteral("IPCA")};
    return indices;
}

void ExigeIndiceReajuste(const QString& indice)
{
    if (!fuIndicesReajuste().contains(indice))
        throw EZfErro(QStringLiteral("Escolha o índice de reajuste (IGP-M ou IPCA)."));
}

QString fuTextoMes(const QDate& mes)
{
    return mes.toString(QStringLiteral("MM/yyyy"));
}

// The patterns are tried in turn and accept any digits, so the month and year are range-checked
// afterwards. "13/2026" matches the first pattern but gives mes 13 and a null date, while "3/2026"
// gives 01/03/2026. The third pattern refuses a day other than 01, and a year before 1900 also
// gives a null date.
QDate fuMesDeTexto(const QString& texto)
{
    static const QRegularExpression mesAno(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression anoMes(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    static const QRegularExpression diaMesAno(QStringLiteral("^01/(\\d{1,2})/(\\d{4})$"));
    const QString limpo = texto.trimmed();
    int ano = 0;
    int mes = 0;
    if (const auto m = mesAno.match(limpo); m.hasMatch()) {
        mes = m.captured(1).toInt();
        ano = m.captured(2).toInt();
    } else if (const auto a = anoMes.match(limpo); a.hasMatch()) {
        ano = a.captured(1).toInt();
        mes = a.captured(2).toInt();
    } else if (const auto d = diaMesAno.match(limpo); d.hasMatch()) {
        mes = d.captured(1).toInt();
        ano = d.captured(2).toInt();
    }
    if (mes < 1 || mes > 12 || ano < 1900)
        return {};
    return QDate(ano, mes, 1);
}

// The window is the twelve months before the reference. For 01/03/2026, inicio is 01/03/2025 and
// the query takes MES from 01/03/2025 up to 01/03/2026, which is excluded. With compartilhado the
// SELECT gets LOCK IN SHARE MODE, which holds the rows it read until the surrounding transaction
// ends.
std::map<QDate, std::int64_t> fuPercentuaisDaJanela(const QString& indice, const QDate& referencia,
                                                    bool compartilhado)
{
    ExigeIndiceReajuste(indice);
    const QDate inicio = referencia.addMonths(-12);
    QSqlQuery linhas =
        fuExecutaBanco(QStringLiteral("SELECT MES, CAST(PERCENTUAL AS CHAR) FROM INDICE_REAJUSTE\n"
                                      " WHERE ID_EMPRESA = :ID_EMPRESA AND INDICE = :INDICE\n"
                                      "   AND MES >= :INICIO AND MES < :REFERENCIA") +
                           (compartilhado ? QStringLiteral("\nLOCK IN SHARE MODE") : QString()),
                       fuComEmpresa({{QStringLiteral(":INDICE"), indice},
                                     {QStringLiteral(":INICIO"), inicio},
                                     {QStringLiteral(":REFERENCIA"), referencia}}));
    std::map<QDate, std::int64_t> percentuais;
    while (linhas.next()) {
        bool ok = false;
        percentuais[linhas.value(0).toDate()] =
            fuPercentualDeTexto(linhas.value(1).toString(), &ok);
    }
    // Walks the window month by month and lists each month that has no row, so the message names
    // every gap at once, for example "05/2025, 06/2025".
    QStringList faltam;
    for (QDate mes = inicio; mes < referencia; mes = mes.addMonths(1))
        if (!percentuais.count(mes))
            faltam << fuTextoMes(mes);
    if (!faltam.isEmpty())
        throw EZfErro(QStringLiteral("Falta o %1 de %2 para o reajuste de referência %3. "
                                     "Cadastre os índices dos doze meses anteriores.")
                          .arg(indice, faltam.join(QStringLiteral(", ")), fuTextoMes(referencia)));
    return percentuais;
}

// The month is cut to its first day, so 15/03/2026 is stored as 03/2026. The text is parsed before
// anything is written, and a bad one stops with no change.
void GravaIndiceMensal(const QString& indice, const QDate& mes, const QString& percentual)
{
    ExigeIndiceReajuste(indice);
    if (!mes.isValid())
        throw EZfErro(QStringLiteral("Informe o mês do índice (MM/AAAA)."));
    bool ok = false;
    TLinhaIndice linha;
    linha.Mes = QDate(mes.year(), mes.month(), 1);
    linha.Percentual = fuPercentualDeTexto(percentual, &ok);
    if (!ok)
        throw EZfErro(QStringLiteral("Percentual inválido: \"%1\". Use até quatro casas decimais, "
                                     "como 0,4512.")
                          .arg(percentual));
    GravaMes(indice, linha);
}

// The month is matched as given, so only a first-day date finds the row.
void ExcluiIndiceMensal(const QString& indice, const QDate& mes)
{
    fuExecutaBanco(QStringLiteral("DELETE FROM INDICE_REAJUSTE\n"
                                  " WHERE ID_EMPRESA = :ID_EMPRESA AND INDICE = :INDICE\n"
                                  "   AND MES = :MES"),
                   ValoresDoMes(indice, mes));
}

TImportacaoIndices ImportaIndicesCSV(const QString& indice, const QString& arquivo)
{
    ExigeIndiceReajuste(indice);
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw EZfErro(QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivo));
    // The whole file is read as UTF-8 and split on LF; trimming each line also drops the CR of
    // CRLF files.
    const QStringList textos = QString::fromUtf8(entrada.readAll()).split(QLatin1Char('\n'));

    std::vector<TLinhaIndice> linhas;
    QStringList erros;
    bool primeira = true;
    for (int i = 0; i < textos.size(); ++i) {
        QString texto = textos.at(i).trimmed();
        // A byte-order mark can only lead the first line of the file.
        if (i == 0 && texto.startsWith(QChar(0xFEFF)))
            texto = texto.mid(1).trimmed();
        if (texto.isEmpty())
            continue;
        // Only the first non-blank line may be a header, and only when it has no digit at all. Any
        // later line without digits is checked as data and fails.
        const bool cabecalho = primeira && std::none_of(texto.begin(), texto.end(),
                                                        [](QChar c) { return c.isDigit(); });
        primeira = false;
        if (cabecalho)
            continue;
        // Line numbers count blank and header lines, so they match the file's own numbering.
        const int numero = i + 1;
        const QStringList campos = texto.split(QLatin1Char(';'));
        if (campos.size() != 2) {
            erros << QStringLiteral("Linha %1: esperado mês;percentual.").arg(numero);
            continue;
        }
        TLinhaIndice linha;
        linha.Numero = numero;
        linha.Mes = fuMesDeTexto(campos.at(0));
        bool ok = false;
        linha.Percentual = fuPercentualDeTexto(campos.at(1), &ok);
        // Only the first problem of a line is reported. The checks run in this order: the month,
        // then the percentage, then whether a line accepted earlier in the file already has that
        // month.
        if (!linha.Mes.isValid())
            erros << QStringLiteral("Linha %1: mês inválido \"%2\" (use MM/AAAA).")
                         .arg(numero)
                         .arg(campos.at(0).trimmed());
        else if (!ok)
            erros << QStringLiteral("Linha %1: percentual inválido \"%2\".")
                         .arg(numero)
                         .arg(campos.at(1).trimmed());
        else if (std::any_of(linhas.begin(), linhas.end(),
                             [&](const TLinhaIndice& l) { return l.Mes == linha.Mes; }))
            erros << QStringLiteral("Linha %1: o mês %2 aparece mais de uma vez.")
                         .arg(numero)
                         .arg(fuTextoMes(linha.Mes));
        else
            linhas.push_back(linha);
    }
    // A file that holds only blank and header lines is refused as well.
    if (erros.isEmpty() && linhas.empty())
        erros << QStringLiteral("O arquivo não tem meses.");
    // Sorting lets the file list its months in any order. Contiguity is checked only when no line
    // failed, and the first gap is named: months 01/2025 and 03/2025 give "falta 02/2025" with the
    // line number of 03/2025.
    std::sort(linhas.begin(), linhas.end(),
              [](const TLinhaIndice& a, const TLinhaIndice& b) { return a.Mes < b.Mes; });
    for (std::size_t i = 1; erros.isEmpty() && i < linhas.size(); ++i)
        if (linhas[i].Mes != linhas[i - 1].Mes.addMonths(1))
            erros << QStringLiteral("Os meses devem ser contínuos: falta %1 (linha %2 traz %3).")
                         .arg(fuTextoMes(linhas[i - 1].Mes.addMonths(1)))
                         .arg(linhas[i].Numero)
                         .arg(fuTextoMes(linhas[i].Mes));
    if (!erros.isEmpty())
        throw EZfErro(QStringLiteral("Nenhum índice foi importado de %1:\n%2")
                          .arg(arquivo, erros.join(QLatin1Char('\n'))));

    TImportacaoIndices resultado;
    // The counts are reset inside the body, so any run of it starts from zero.
    ExecutaTransacaoBanco([&] {
        resultado = {};
        for (const TLinhaIndice& linha : linhas) {
            (ExisteMes(indice, linha.Mes) ? resultado.Alterados : resultado.Novos) += 1;
            GravaMes(indice, linha);
        }
    });
    // linhas cannot be empty here, because an empty list threw above. After the sort, front and
    // back are the oldest and the newest month.
    resultado.Primeiro = linhas.front().Mes;
    resultado.Ultimo = linhas.back().Mes;
    return resultado;
}
