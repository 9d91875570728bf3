/*
 * Maps database rows and values into the collection engine's types, and builds the texts that the
 * bank flows share: nosso número widths, remittance file names, boleto messages and the
 * own-number. Every statement goes through fuExecutaBanco, which prepares it, binds named values
 * and executes it. fuComEmpresa adds the signed-in company's id, fuMarcadoresDaLista turns a list
 * into named markers, and fuConsultaEmLotes combines both to run a list query in slices.
 * CarregaTituloDoBoleto and PreencheCedente read the current row of a TZfQuery through the local
 * field readers, which trim text and treat null as empty, zero or an unset date.
 */
#include "banking/ZfCobUtils.h"

#include "base/ZfException.h"
#include "collection/CobBoleto.h"
#include "collection/CobDate.h"
#include "collection/CobMoney.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QRegularExpression>
#include <QSqlError>

namespace {

// Caixa's nosso número: 15 digits in the files and on the boleto (without
// its two-digit portfolio code).
constexpr int LarguraNossoNumero = 15;

// Reads the field as text with the surrounding whitespace removed; every text field of the title
// and the beneficiary passes through here.
std::string Texto(const TZfQuery& query, const char* campo)
{
    return query.FieldByName(QLatin1String(campo)).AsString().trimmed().toStdString();
}

std::string Digitos(const TZfQuery& query, const char* campo)
{
    return OnlyNumber(Texto(query, campo));
}

// A null column gives an invalid QDate, which fuDataCobranca then turns into the engine's "not
// set" date.
QDate Data(const TZfQuery& query, const char* campo)
{
    const QVariant valor = query.FieldByName(QLatin1String(campo)).Value();
    return valor.isNull() ? QDate() : valor.toDate();
}

TCobMoney Dinheiro(const TZfQuery& query, const char* campo)
{
    return fuDinheiro(query.FieldByName(QLatin1String(campo)).Value());
}

// Exactly 14 digits counts as a company document; any other length, 11 or none at all, counts as a
// person.
TCobPessoa PessoaDoDocumento(const std::string& digitos)
{
    return digitos.size() == 14 ? pJuridica : pFisica;
}

// Free instruction codes: trimmed and filled to two characters ("00" when blank).
std::string Instrucao(const TZfQuery& query, const char* campo)
{
    return PadRight(Texto(query, campo), 2, '0');
}

} // namespace

void ExecutaTransacaoBanco(const std::function<void()>& corpo)
{
    DMPrincipal->ExecutaTransacao(corpo);
}

QSqlQuery fuExecutaBanco(const QString& sql, const QVariantMap& valores)
{
    // Each key must be spelled as the marker appears in the statement, colon included
    // (":ID_EMPRESA").
    QSqlQuery query = fuPreparaComando(sql);
    for (auto valor = valores.cbegin(); valor != valores.cend(); ++valor)
        query.bindValue(valor.key(), valor.value());
    fuExecutaPreparada(query);
    return query;
}

// Positions start at zero on each call: prefix ":V" and three values give ":V0,:V1,:V2", with the
// three values inserted under those names. An empty list gives an empty text and adds nothing, and
// a name already in valores is overwritten.
QString fuMarcadoresDaLista(const QString& prefixo, const QVariantList& lista, QVariantMap& valores)
{
    QString marcadores;
    // Reserves about six characters per marker beyond the prefix, for the position digits and the
    // comma.
    marcadores.reserve(lista.size() * (prefixo.size() + 6));
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        if (i)
            marcadores += QLatin1Char(',');
        marcadores += nome;
        valores.insert(nome, lista.at(i));
    }
    return marcadores;
}

QVariantMap fuComEmpresa(QVariantMap valores)
{
    valores.insert(QStringLiteral(":ID_EMPRESA"), UsuarioLogado.IdEmpresa);
    return valores;
}

int fuSituacaoBaixaManual()
{
    // Only the first row counts; no row for the company, or a null column, yields 0.
    QSqlQuery configuracao =
        fuExecutaBanco(QStringLiteral("SELECT SITUACAO_BAIXA_MANUAL FROM BANCO_CONFIGURACAO "
                                      "WHERE ID_BANCO = :ID_BANCO AND ID_EMPRESA = :ID_EMPRESA"),
                       fuComEmpresa({{QStringLiteral(":ID_BANCO"), QStringLiteral("104")}}));
    return configuracao.next() ? configuracao.value(0).toInt() : 0;
}

TCobMoney fuDinheiro(const QVariant& valor)
{
    // A null column becomes 0.0 before the conversion, so an unfilled amount reaches the engine as
    // zero.
    return TCobMoney::FromDouble(valor.isNull() ? 0.0 : valor.toDouble());
}

TCobDate fuDataCobranca(const QDate& data)
{
    if (!data.isValid())
        return TCobDate();
    return TCobDate::FromYMD(data.year(), static_cast<unsigned>(data.month()),
                             static_cast<unsigned>(data.day()));
}

void CarregaTituloDoBoleto(TCobTitulo& titulo, const TZfQuery& boleto, const QDate& dataServidor)
{
    // The due date is set first because DataLimitePagto, at the end, is computed from
    // Vencimento().
    titulo.SetVencimento(fuDataCobranca(Data(boleto, "DATA_VENCIMENTO")));
    titulo.DataDocumento = fuDataCobranca(Data(boleto, "DATA_EMISSAO"));
    titulo.NumeroDocumento = Texto(boleto, "MEU_NUMERO_BANCO");
    titulo.EspecieDoc = "DM";
    titulo.Aceite = atNao;
    titulo.DataProcessamento = TCobDateTime{fuDataCobranca(dataServidor)};
    titulo.CarteiraEnvio = tceCedente;
    titulo.SetCarteira(Texto(boleto, "CARTEIRA"));
    titulo.SetNossoNumero(Texto(boleto, "NOSSO_NUMERO_BANCO"));
    titulo.SetValorDocumento(Dinheiro(boleto, "VALOR_TITULO"));

    TCobSacado& sacado = titulo.Sacado;
    sacado.CNPJCPF = Digitos(boleto, "CPF_CNPJ");
    sacado.TipoPessoa = PessoaDoDocumento(sacado.CNPJCPF);
    sacado.NomeSacado = Texto(boleto, "NOME_SACADO");
    sacado.Logradouro = Texto(boleto, "LOGRADOURO");
    sacado.Numero = Texto(boleto, "NUMERO");
    sacado.Bairro = Texto(boleto, "BAIRRO");
    sacado.Cidade = Texto(boleto, "CIDADE");
    sacado.UF = Texto(boleto, "UF");
    sacado.CEP = Digitos(boleto, "CEP");

    titulo.LocalPagamento = Texto(boleto, "LOCAL_PAGAMENTO");
    titulo.ValorMoraJuros = Dinheiro(boleto, "VALOR_MORA_JUROS");
    titulo.ValorDesconto = Dinheiro(boleto, "VALOR_DESCONTO");
    titulo.ValorAbatimento = Dinheiro(boleto, "VALOR_ABATIMENTO");
    titulo.DataMoraJuros = fuDataCobranca(Data(boleto, "DATA_JUROS"));
    titulo.DataDesconto = fuDataCobranca(Data(boleto, "DATA_DESCONTO"));
    titulo.DataAbatimento = fuDataCobranca(Data(boleto, "DATA_ABATIMENTO"));
    titulo.SetDataProtesto(fuDataCobranca(Data(boleto, "DATA_PROTESTO")));
    titulo.PercentualMulta =
        boleto.FieldByName(QStringLiteral("PERCENTUAL_MULTA")).Value().toDouble();

    // Cleared before appending, so lines from an earlier load of the same title do not remain.
    titulo.Mensagem.clear();
    const QString mensagem = boleto.FieldByName(QStringLiteral("MENSAGEM")).AsString();
    // Splits on CR LF, a lone CR or a lone LF and drops empty lines, so a message built by
    // fuMensagemBoleto splits at its "\r" into at least two lines.
    static const QRegularExpression quebras(QStringLiteral("\r\n|\r|\n"));
    for (const QString& linha : mensagem.split(quebras, Qt::SkipEmptyParts))
        titulo.Mensagem.push_back(linha.toStdString());

    titulo.OcorrenciaOriginal.Tipo = toRemessaRegistrar;
    TCobTituloAdicionais& adicionais = titulo.Adicionais.Editar();
    adicionais.Instrucao1 = Instrucao(boleto, "INSTRUCAO_1");
    adicionais.Instrucao2 = Instrucao(boleto, "INSTRUCAO_2");
    const int diasValidade = boleto.FieldByName(QStringLiteral("DIAS_VALIDADE")).AsInteger();
    // The payment limit and the write-off date are both the due date moved by DIAS_VALIDADE days.
    titulo.DataLimitePagto = titulo.Vencimento().AddDays(diasValidade);
    titulo.DataBaixa = titulo.DataLimitePagto;
}

// Company fields come from empresa and account fields from configuracao; the inscription type
// follows the same 14-digit rule as the payer.
void PreencheCedente(TCobBoleto& boleto, const TZfQuery& empresa, const TZfQuery& configuracao)
{
    TCobCedente& cedente = boleto.Cedente();
    const std::string documento = Digitos(empresa, "CPF_CNPJ");
    cedente.TipoInscricao = PessoaDoDocumento(documento);
    cedente.SetCNPJCPF(documento);
    cedente.Nome = Texto(empresa, "NOME");
    cedente.Logradouro = Texto(empresa, "ENDERECO");
    cedente.NumeroRes = Texto(empresa, "NUMERO");
    cedente.Bairro = Texto(empresa, "BAIRRO");
    cedente.Cidade = Texto(empresa, "CIDADE");
    cedente.UF = Texto(empresa, "UF");
    cedente.CEP = Texto(empresa, "CEP");
    cedente.CodigoCedente = Texto(configuracao, "CODIGO_CEDENTE");
    cedente.SetAgencia(Texto(configuracao, "AGENCIA"));
    cedente.AgenciaDigito = Texto(configuracao, "AGENCIA_DIGITO");
    cedente.SetConta(Texto(configuracao, "CONTA"));
    cedente.ContaDigito = Texto(configuracao, "CONTA_DIGITO");
}

TCobLayoutRemessa fuLayoutRemessa(const QString& tipoLayout)
{
    // The text is upper-cased but not trimmed, so "cnab400" is accepted while " CNAB400" stops
    // with the error.
    const QString tipo = tipoLayout.toUpper();
    if (tipo == QLatin1String("CNAB240"))
        return c240;
    if (tipo == QLatin1String("CNAB400"))
        return c400;
    throw EZfErro(QStringLiteral("Tipo de Layout não suportado"));
}

QString fuPrefixoArquivoRemessa(const QString& configurado)
{
    // Whitespace is removed first, so a blank or all-space setting yields "E"; the pattern then
    // allows 1 to 10 ASCII letters or digits and nothing else.
    const QString prefixo = configurado.trimmed();
    if (prefixo.isEmpty())
        return QStringLiteral("E");
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    if (!valido.match(prefixo).hasMatch())
        throw EZfErro(QStringLiteral("O prefixo de arquivo da configuração bancária "
                                     "(PREFIXO_ARQUIVO = \"%1\") deve ter só letras e números, "
                                     "até 10.")
                          .arg(prefixo));
    return prefixo;
}

QString fuNomeArquivoRemessa(const QString& prefixo, const QDate& dia, qint64 numero)
{
    // Only the day of the month enters the name, not the month or year; day 7 becomes "07".
    return prefixo + fuZerosEsquerda(QString::number(dia.day()), 2) +
           fuZerosEsquerda(QString::number(numero), 5) + QStringLiteral(".rem");
}

QString fuProximoSequencial(const QString& atual, const QString& maximo)
{
    const QString texto = atual.trimmed();
    // At most 18 digits, so adding one cannot overflow a qint64: 999999999999999999 + 1 is 10^18,
    // still below its limit.
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,18}$"));
    if (!numero.match(texto).hasMatch())
        throw EZfErro(QStringLiteral("O sequencial do nosso número da configuração bancária "
                                     "(SEQUENCIAL_NOSSO_NUMERO = \"%1\") não é um número.")
                          .arg(texto));
    const qint64 proximo = texto.toLongLong() + 1;
    // The width check comes before the maximum: "999999999999999" becomes 1000000000000000, which
    // has 16 digits and stops here, while "000000000000041" becomes 42 and goes on.
    if (QString::number(proximo).size() > LarguraNossoNumero)
        throw EZfErro(QStringLiteral("O sequencial do nosso número chegou ao fim das suas %1 "
                                     "posições (%2): o banco não aceita números repetidos. "
                                     "Ajuste SEQUENCIAL_NOSSO_NUMERO na configuração bancária.")
                          .arg(LarguraNossoNumero)
                          .arg(texto));
    const QString limite = maximo.trimmed();
    // A blank or non-numeric maximum is ignored. With "500", a counter at "499" gives 500, and a
    // counter at "500" stops.
    if (numero.match(limite).hasMatch() && proximo > limite.toLongLong())
        throw EZfErro(QStringLiteral("O sequencial do nosso número chegou ao máximo configurado "
                                     "(SEQUENCIAL_NOSSO_NUMERO_MAX = %1): o banco não aceita "
                                     "números repetidos.")
                          .arg(limite));
    return fuZerosEsquerda(QString::number(proximo), LarguraNossoNumero);
}

QString fuNossoNumero15(const QString& nossoNumero)
{
    const QString texto = nossoNumero.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,15}$"));
    // "42" gives "000000000000042"; "12A" or a 16-digit text comes back only trimmed.
    return digitos.match(texto).hasMatch() ? fuZerosEsquerda(texto, LarguraNossoNumero) : texto;
}

QStringList fuFormasDoNossoNumero(const QString& nossoNumero15)
{
    const QString numero = fuNossoNumero15(nossoNumero15);
    // A text that fuNossoNumero15 could not widen has one form: itself.
    if (numero.size() != LarguraNossoNumero)
        return {numero};
    qsizetype zeros = 0;
    // Counts the leading zeros but stops one short of the end, so an all-zero number still keeps
    // its last "0" as the shortest form.
    while (zeros < numero.size() - 1 && numero.at(zeros) == QLatin1Char('0'))
        ++zeros;
    QStringList formas;
    // Goes from the shortest form up to the full width. "000000000000042" has 13 leading zeros and
    // gives "42", "042", and so on up to the 15-digit text, 14 forms in all.
    for (qsizetype inicio = zeros; inicio >= 0; --inicio)
        formas << numero.mid(inicio);
    return formas;
}

QString fuMeuNumeroBanco(const QString& contrato, int parcela)
{
    return contrato.trimmed() + fuZerosEsquerda(QString::number(parcela), 3);
}

QString fuMensagemBoleto(int parcela, const QDate& vencimentoParcela, const QString& nota,
                         const QString& quadra, const QString& lote)
{
    // The note follows the carriage return directly, with nothing before "QD", so a non-empty note
    // must bring its own spacing.
    return QStringLiteral("REF A PARCELA %1 %2 %3\r%4QD %5 LT %6")
        .arg(QString::number(parcela), fuMesPorExtenso(vencimentoParcela.month()).toUpper(),
             QString::number(vencimentoParcela.year()), nota, quadra, lote);
}

void fuConsultaEmLotes(const QString& sql, const QVariantMap& fixos, const QVariantList& valores,
                       const std::function<void(QSqlQuery&)>& linha)
{
    // 500 values per statement: 1200 values run three statements of 500, 500 and 200 markers, and
    // an empty list runs none.
    constexpr qsizetype porComando = 500;
    for (qsizetype inicio = 0; inicio < valores.size(); inicio += porComando) {
        // A fresh copy of the fixed values for each slice, so the previous slice's markers are not
        // bound again. Every slice names its markers from :V0, so the fixed values must not use
        // those names.
        QVariantMap ligados = fixos;
        const QString marcadores =
            fuMarcadoresDaLista(QStringLiteral(":V"), valores.mid(inicio, porComando), ligados);
        QSqlQuery query = fuExecutaBanco(sql.arg(marcadores), ligados);
        // With no callback the statement still runs, but its rows are not read.
        while (linha && query.next())
            linha(query);
    }
}
