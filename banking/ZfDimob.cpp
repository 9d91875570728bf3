/*
 * Builds a year's DIMOB from the database and writes its file. fuDimob reads the declarant and
 * then runs its checks through a TConferencia, which appends each problem to TDimob::Problemas
 * instead of throwing, so one pass reports them all. The checks cover the rectifying receipt, the
 * declarant's data, and each sale of the year read by LeVendas. fuConteudoDimob assembles the
 * header, R01, one R03 per sale numbered from 1, and the trailer. GravaArquivoDimob refuses to
 * write while Problemas is not empty.
 */
#include "banking/ZfDimob.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "forms/USysFuncs.h"
#include "forms/ZfDocumento.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The R03 sequence counts up to this. Going over it is listed as a problem, not thrown.
constexpr int MaximoVendas = 99999;

QString Valor(TCobMoney valor)
{
    return QStringLiteral("R$ ") + fuTextoValor(valor);
}

QString DataTexto(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Only ASCII '0' to '9' pass, and the length must match exactly.
bool SoDigitos(const QString& texto, int tamanho)
{
    if (texto.size() != tamanho)
        return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Names the lot in problems. An empty contract gives "(sem contrato)" instead of "(contrato )".
QString NomeDoLote(int quadra, int lote, const QString& contrato)
{
    if (contrato.isEmpty())
        return QStringLiteral("Quadra %1, lote %2 (sem contrato)").arg(quadra).arg(lote);
    return fuNomeDoLote(quadra, lote, contrato);
}

// Holds only a reference to the caller's vector and appends to it, so it must not outlive that
// vector. fuDimob hands it dimob.Problemas.
class TConferencia
{
public:
    explicit TConferencia(std::vector<TProblemaDimob>& problemas) : m_problemas(problemas) {}

    // Problems are kept in the order found, each with the place to show and the text.
    void Problema(const QString& onde, const QString& problema)
    {
        m_problemas.push_back({onde, problema});
    }

    // A required text: missing, or with characters the file cannot carry.
    // ondeCorrigir ("no lote") may be empty when the place is named already.
    void Texto(const QString& onde, const QString& texto, const QString& oQue,
               const QString& ondeCorrigir)
    {
        // em carries a leading space, so an empty ondeCorrigir adds nothing. Example: oQue "o
        // número do contrato" with ondeCorrigir "no lote" gives "informe o número do contrato no
        // lote."
        const QString em = ondeCorrigir.isEmpty() ? QString() : QLatin1Char(' ') + ondeCorrigir;
        // Whitespace-only text counts as missing, and the character check is skipped then, so each
        // text gives at most one problem.
        if (texto.trimmed().isEmpty()) {
            Problema(onde, QStringLiteral("informe %1%2.").arg(oQue, em));
            return;
        }
        // A non-empty result from fuForaDoArquivoDimob is shown inside the parentheses of the
        // message.
        const QString fora = fuForaDoArquivoDimob(texto);
        if (!fora.isEmpty())
            Problema(onde, QStringLiteral("%1 tem caracteres que o arquivo não aceita (%2): "
                                          "troque-os%3.")
                               .arg(oQue, fora, em));
    }

    void Dinheiro(const QString& onde, TCobMoney valor, const QString& oQue)
    {
        // A negative amount is reported only as negative. The size limit is checked only
        // otherwise, so each amount gives at most one problem.
        if (valor < TCobMoney())
            Problema(
                onde,
                QStringLiteral("%1 (%2) é negativo: corrija-o no lote.").arg(oQue, Valor(valor)));
        else if (!fuCabeNoArquivoDimob(valor))
            Problema(onde, QStringLiteral("%1 (%2) não cabe no arquivo (máximo "
                                          "R$ 999.999.999.999,99).")
                               .arg(oQue, Valor(valor)));
    }

private:
    std::vector<TProblemaDimob>& m_problemas;
};

// Register fields are reported under "Empresa" and DIMOB-only fields under "Dados do declarante",
// so the user knows where to correct each one. Every failing field adds its own problem.
void ConfereDeclarante(const TDeclaranteDimob& declarante, TConferencia& conferencia)
{
    const QString empresa = QStringLiteral("Empresa");
    const QString cadastro = QStringLiteral("no cadastro da empresa");
    // The document must be a CNPJ. Empty, a length other than 14 (such as an 11-digit CPF), and a
    // failing check digit each give a distinct message, tested in that order.
    if (declarante.Documento.isEmpty())
        conferencia.Problema(empresa,
                             QStringLiteral("a empresa não tem CNPJ: informe-o %1.").arg(cadastro));
    else if (declarante.Documento.size() != 14)
        conferencia.Problema(empresa,
                             QStringLiteral("a DIMOB é entregue pelo CNPJ, e a empresa tem o "
                                            "documento %1: informe o CNPJ %2.")
                                 .arg(fuFormataCPFCNPJ(declarante.Documento), cadastro));
    else if (!ValidaCNPJ(declarante.Documento))
        conferencia.Problema(empresa, QStringLiteral("o CNPJ da empresa (%1) é inválido: "
                                                     "corrija-o %2.")
                                          .arg(fuFormataCPFCNPJ(declarante.Documento), cadastro));
    conferencia.Texto(empresa, declarante.Nome, QStringLiteral("o nome da empresa"), cadastro);
    conferencia.Texto(empresa, declarante.Endereco, QStringLiteral("o endereço da empresa"),
                      cadastro);
    if (declarante.Uf.isEmpty())
        conferencia.Problema(empresa,
                             QStringLiteral("informe o estado (UF) da empresa %1.").arg(cadastro));

    const QString onde = QStringLiteral("Dados do declarante");
    const TDadosDeclaranteDimob& dados = declarante.Dados;
    // Here the CPF is required, unlike in fuDadosDeclaranteConferidos, where an empty one passes.
    if (dados.CpfResponsavel.isEmpty())
        conferencia.Problema(onde, QStringLiteral("informe o CPF do responsável pela empresa "
                                                  "perante o CNPJ."));
    else if (!ValidaCPF(dados.CpfResponsavel))
        conferencia.Problema(onde, QStringLiteral("o CPF do responsável (%1) é inválido: "
                                                  "corrija-o.")
                                       .arg(fuFormataCPFCNPJ(dados.CpfResponsavel)));
    // Required here: an empty code fails SoDigitos, and "0000" is refused although it has four
    // digits.
    const auto municipio = [&](const QString& codigo, const QString& deQue) {
        if (!SoDigitos(codigo, 4) || codigo == QLatin1String("0000"))
            conferencia.Problema(onde, QStringLiteral("informe o código do município %1 na "
                                                      "tabela da Receita Federal (4 dígitos; não "
                                                      "o código do IBGE).")
                                           .arg(deQue));
    };
    municipio(dados.Municipio, QStringLiteral("da empresa"));
    conferencia.Texto(onde, dados.EmpreendimentoEndereco,
                      QStringLiteral("o endereço do empreendimento"), QString());
    // An empty CEP fails too, because the length must be 8.
    if (!SoDigitos(dados.EmpreendimentoCep, 8))
        conferencia.Problema(onde, QStringLiteral("informe o CEP do empreendimento (8 dígitos)."));
    if (dados.EmpreendimentoUf.isEmpty())
        conferencia.Problema(onde, QStringLiteral("informe o estado (UF) do empreendimento."));
    municipio(dados.EmpreendimentoMunicipio, QStringLiteral("do empreendimento"));
    // Only "U" or "R" passes; empty fails.
    if (dados.EmpreendimentoZona != QLatin1String("U") &&
        dados.EmpreendimentoZona != QLatin1String("R"))
        conferencia.Problema(onde, QStringLiteral("informe se o empreendimento é urbano (U) ou "
                                                  "rural (R)."));
}

// Only a rectifying declaration needs a receipt. It must have 1 to 10 ASCII digits and not be all
// zeros. "0000000000" fails through toLongLong() == 0, and "12345678901" fails through its length.
void ConfereRecibo(const TDimob& dimob, TConferencia& conferencia)
{
    if (!dimob.Retificadora)
        return;
    const QString onde = QStringLiteral("Declaração retificadora");
    const QString recibo = dimob.Recibo.trimmed();
    if (recibo.isEmpty())
        conferencia.Problema(onde, QStringLiteral("informe o número do recibo da declaração "
                                                  "que está sendo retificada."));
    else if (recibo.size() > 10 || !SoDigitos(recibo, static_cast<int>(recibo.size())) ||
             recibo.toLongLong() == 0)
        conferencia.Problema(onde, QStringLiteral("o número do recibo (%1) deve ter até 10 "
                                                  "dígitos, só dígitos: confira-o no recibo "
                                                  "da declaração retificada.")
                                       .arg(recibo));
}

// Called only when the buyer is a client of the company. An 11-digit document is checked as a CPF;
// any other non-empty one must be a valid 14-digit CNPJ. The message names the document by its
// length, so a 12-digit one reads "o CPF/CNPJ ... é inválido".
void ConfereComprador(const QString& onde, const TVendaDimob& venda, TConferencia& conferencia)
{
    const QString& documento = venda.CompradorDocumento;
    const QString nome = venda.CompradorNome;
    const QString cadastro = QStringLiteral("no cadastro do cliente");
    conferencia.Texto(onde, nome, QStringLiteral("o nome do comprador"), cadastro);
    if (documento.isEmpty())
        conferencia.Problema(
            onde,
            QStringLiteral("o comprador %1 não tem CPF/CNPJ: informe-o %2.").arg(nome, cadastro));
    else if (documento.size() == 11 ? !ValidaCPF(documento)
                                    : documento.size() != 14 || !ValidaCNPJ(documento))
        conferencia.Problema(onde,
                             QStringLiteral("o %1 do comprador %2 (%3) é inválido: corrija-o %4.")
                                 .arg(documento.size() == 11   ? QStringLiteral("CPF")
                                      : documento.size() == 14 ? QStringLiteral("CNPJ")
                                                               : QStringLiteral("CPF/CNPJ"),
                                      nome, fuFormataCPFCNPJ(documento), cadastro));
}

// The sales of the year. The buyer is the one before the lot's first transfer
// made on or after the contract date (an older one belongs to an earlier
// sale), else the lot's client. "Received" is the statement's count.
QString SqlVendas()
{
    // The received sum adds COALESCE(VALOR_PAGO, VALOR_TITULO) of titles whose situation has
    // INDICA_BAIXA '1' and whose DATA_BAIXA falls in [INICIO, FIM). It goes by settlement date,
    // and a second subquery counts the negative ones among those titles. Transfers are compared
    // with DATE(), so one made on the contract day itself counts as on or after it. The client
    // join requires the lot's company, so a buyer of another company gives NULL columns.
    return QStringLiteral(
        "SELECT V.ID, V.QUADRA, V.LOTE, V.CONTRATO, V.DATA_COMPRA, V.VALOR_ORIGINAL,\n"
        "       V.VALOR_ENTRADA, V.ID_COMPRADOR, C.CPF_CNPJ, C.NOME,\n"
        "       (SELECT SUM(COALESCE(T.VALOR_PAGO, T.VALOR_TITULO)) FROM TITULO T\n"
        "          JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO\n"
        "         WHERE T.ID_LOTE = V.ID AND S.INDICA_BAIXA = '1'\n"
        "           AND T.DATA_BAIXA >= :INICIO AND T.DATA_BAIXA < :FIM) AS PARCELAS_NO_ANO,\n"
        "       (SELECT COUNT(*) FROM TITULO T\n"
        "          JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO\n"
        "         WHERE T.ID_LOTE = V.ID AND S.INDICA_BAIXA = '1'\n"
        "           AND T.DATA_BAIXA >= :INICIO AND T.DATA_BAIXA < :FIM\n"
        "           AND COALESCE(T.VALOR_PAGO, T.VALOR_TITULO) < 0) AS PAGAMENTOS_NEGATIVOS\n"
        "  FROM (SELECT L.*, COALESCE(\n"
        "          (SELECT LT.ID_CLIENTE_ANTERIOR FROM LOTE_TRANSFERENCIA LT\n"
        "            WHERE LT.ID_LOTE = L.ID\n"
        "              AND DATE(LT.DATA_TRANSFERENCIA) >= DATE(L.DATA_COMPRA)\n"
        "            ORDER BY LT.DATA_TRANSFERENCIA, LT.ID LIMIT 1),\n"
        "          L.ID_CLIENTE) AS ID_COMPRADOR\n"
        "          FROM LOTE L\n"
        "         WHERE L.ID_EMPRESA = :ID_EMPRESA\n"
        "           AND L.DATA_COMPRA >= :INICIO AND L.DATA_COMPRA < :FIM) V\n"
        "  LEFT JOIN CLIENTE C ON C.ID = V.ID_COMPRADOR AND C.ID_EMPRESA = V.ID_EMPRESA\n"
        " ORDER BY V.DATA_COMPRA, V.CONTRATO, V.ID");
}

void LeVendas(TDimob& dimob, TConferencia& conferencia)
{
    // The same bindings serve the sales query and the query for sales with no date below.
    const QVariantMap periodo =
        fuComEmpresa({{QStringLiteral(":INICIO"), QDate(dimob.Ano, 1, 1)},
                      {QStringLiteral(":FIM"), QDate(dimob.Ano + 1, 1, 1)}});
    QSqlQuery linhas = fuExecutaBanco(SqlVendas(), periodo);
    std::vector<QString> contratos;
    while (linhas.next()) {
        TVendaDimob venda;
        venda.IdLote = linhas.value(0).toInt();
        venda.Quadra = linhas.value(1).toInt();
        venda.Lote = linhas.value(2).toInt();
        venda.Contrato = linhas.value(3).toString().trimmed();
        venda.DataContrato = linhas.value(4).toDate();
        venda.Valor = fuDinheiro(linhas.value(5));
        const TCobMoney entrada = fuDinheiro(linhas.value(6));
        // The buyer's document goes through fuRemovePontuacao, so ConfereComprador can judge it by
        // its length.
        venda.CompradorDocumento = fuRemovePontuacao(linhas.value(8).toString().trimmed());
        venda.CompradorNome = linhas.value(9).toString().simplified();
        // The statement counts a down payment only when above zero.
        if (entrada > TCobMoney())
            venda.RecebidoNoAno += entrada;
        // Example: a down payment of 5.000,00 plus installments settled in the year of 1.200,00
        // gives RecebidoNoAno 6.200,00. A zero or negative down payment adds nothing.
        venda.RecebidoNoAno += fuDinheiro(linhas.value(10));

        const QString onde = NomeDoLote(venda.Quadra, venda.Lote, venda.Contrato);
        // Column 7 is the computed buyer id and column 9 the client's name. A NULL id means the
        // lot has no client at all; a NULL name means the join found no client of this company.
        if (linhas.value(7).isNull())
            conferencia.Problema(onde, QStringLiteral("o lote não tem comprador: informe o "
                                                      "cliente no lote."));
        else if (linhas.value(9).isNull())
            conferencia.Problema(onde, QStringLiteral("o comprador do lote não é cliente da "
                                                      "empresa: confira o cliente do lote."));
        else
            ConfereComprador(onde, venda, conferencia);
        conferencia.Texto(onde, venda.Contrato, QStringLiteral("o número do contrato"),
                          QStringLiteral("no lote"));
        // An invalid QDate has year 0, so a purchase date that does not read as a date is reported
        // here too.
        if (venda.DataContrato.year() != dimob.Ano)
            conferencia.Problema(onde, QStringLiteral("a data do contrato (%1) não é de %2: "
                                                      "confira a data da compra no lote.")
                                           .arg(DataTexto(venda.DataContrato))
                                           .arg(dimob.Ano));
        // A zero value gets its own message before the amount checks run.
        if (venda.Valor.IsZero())
            conferencia.Problema(onde, QStringLiteral("o lote não tem valor de compra: informe-o "
                                                      "no lote."));
        conferencia.Dinheiro(onde, venda.Valor, QStringLiteral("o valor da compra"));
        conferencia.Dinheiro(onde, entrada, QStringLiteral("o valor da entrada"));
        // When any installment paid in the year is negative, only their count is reported and the
        // received total is not checked.
        if (const int negativos = linhas.value(11).toInt(); negativos > 0)
            conferencia.Problema(onde, QStringLiteral("%1 parcela(s) paga(s) em %2 com valor "
                                                      "negativo: corrija o valor pago no lote.")
                                           .arg(negativos)
                                           .arg(dimob.Ano));
        else
            conferencia.Dinheiro(onde, venda.RecebidoNoAno,
                                 QStringLiteral("o recebido em %1").arg(dimob.Ano));
        contratos.push_back(venda.Contrato);
        dimob.Vendas.push_back(venda);
    }
    // fuContratosDoArquivoDimob gives one ContratoArquivo per sale by position. contratos and
    // Vendas were filled in the same order, so index i refers to the same sale in both.
    const std::vector<QString> escritos = fuContratosDoArquivoDimob(contratos);
    for (std::size_t i = 0; i < escritos.size(); ++i)
        dimob.Vendas[i].ContratoArquivo = escritos[i];
    // Too many sales is listed as a problem; the list is not cut.
    if (dimob.Vendas.size() > MaximoVendas)
        conferencia.Problema(QStringLiteral("Arquivo"),
                             QStringLiteral("o ano tem %1 vendas; o arquivo numera no máximo "
                                            "99.999.")
                                 .arg(dimob.Vendas.size()));

    // A sale without its date would fall out of every year's file.
    QSqlQuery semData =
        fuExecutaBanco(QStringLiteral("SELECT QUADRA, LOTE, CONTRATO FROM LOTE\n"
                                      " WHERE ID_EMPRESA = :ID_EMPRESA AND DATA_COMPRA IS NULL\n"
                                      "   AND ID_CLIENTE IS NOT NULL\n"
                                      "   AND DATA_CADASTRO >= :INICIO AND DATA_CADASTRO < :FIM\n"
                                      " ORDER BY QUADRA, LOTE"),
                       periodo);
    // Lots with a client but no purchase date are found by DATA_CADASTRO in the same year, so each
    // is reported in the DIMOB of the year it was registered.
    while (semData.next())
        conferencia.Problema(
            NomeDoLote(semData.value(0).toInt(), semData.value(1).toInt(),
                       semData.value(2).toString().trimmed()),
            QStringLiteral("o lote vendido, cadastrado em %1, não tem data da compra: informe-a "
                           "no lote (a DIMOB declara a venda no ano do contrato).")
                .arg(dimob.Ano));
}

} // namespace

// Adds the contract values of all sales read, including those with problems.
TCobMoney TDimob::TotalValor() const
{
    TCobMoney total;
    for (const TVendaDimob& venda : Vendas)
        total += venda.Valor;
    return total;
}

// Adds RecebidoNoAno of all sales read: the positive down payment plus the installments settled in
// the year.
TCobMoney TDimob::TotalRecebido() const
{
    TCobMoney total;
    for (const TVendaDimob& venda : Vendas)
        total += venda.RecebidoNoAno;
    return total;
}

// Only the year throws, along with the declarant read when the company row is missing. Every other
// fault is collected. The checks run in the order receipt, declarant, sales, which is the order in
// which problems are listed.
TDimob fuDimob(int ano, bool retificadora, const QString& recibo)
{
    if (ano < 1900 || ano > 9999)
        throw EZfErro(QStringLiteral("Informe o ano da DIMOB com quatro dígitos."));
    TDimob dimob;
    dimob.Ano = ano;
    dimob.Retificadora = retificadora;
    dimob.Recibo = recibo.trimmed();
    dimob.Declarante = fuDeclaranteDimob();
    TConferencia conferencia(dimob.Problemas);
    ConfereRecibo(dimob, conferencia);
    ConfereDeclarante(dimob.Declarante, conferencia);
    LeVendas(dimob, conferencia);
    return dimob;
}

// Builds the bytes without looking at Problemas. R01 gets the receipt only for a rectifying
// declaration. The R03 sequence starts at 1 for the first sale in Vendas order.
QByteArray fuConteudoDimob(const TDimob& dimob)
{
    QByteArray conteudo = fuCabecalhoDimob();
    conteudo += fuRegistroR01Dimob(dimob.Declarante, dimob.Ano,
                                   dimob.Retificadora ? dimob.Recibo : QString());
    int sequencia = 0;
    for (const TVendaDimob& venda : dimob.Vendas)
        conteudo += fuRegistroR03Dimob(dimob.Declarante, dimob.Ano, ++sequencia, venda);
    conteudo += fuTrailerDimob();
    return conteudo;
}

void GravaArquivoDimob(const TDimob& dimob, const QString& caminho)
{
    // Every problem goes into the thrown message, one per line through TProblemaDimob::Texto, and
    // no file is created.
    if (!dimob.Problemas.empty()) {
        QStringList linhas;
        for (const TProblemaDimob& problema : dimob.Problemas)
            linhas << problema.Texto();
        throw EZfErro(QStringLiteral("O arquivo da DIMOB não foi gravado. Corrija antes:\n") +
                      linhas.join(QLatin1Char('\n')));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile arquivo(caminho);
    const QByteArray conteudo = fuConteudoDimob(dimob);
    // A short write counts as a failure like a failed open or commit. The message carries
    // QSaveFile's error text.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.commit())
        throw EZfErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
}
