/*
 * Reads a Caixa return file through the collection engine and turns each title the engine reports
 * into a TEventoRetorno, together with the file's size, SHA-256 hash, beneficiary and any
 * remittance rejection. LeArquivoRetorno sets up a TCobBoleto and registers a callback that
 * converts each title as it is parsed. It then feeds the engine the same bytes it hashed. Warnings
 * from payment titles are collected and, once reading ends, refuse the whole file.
 * ConfereBeneficiario compares the file's beneficiary with the company's by digits, and
 * fuChavePagamento builds the text key that identifies one payment.
 */
#include "banking/ZfRetornoLeitura.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfRetornoArquivos.h"
#include "base/ZfException.h"
#include "collection/CobBoleto.h"
#include "collection/CobCedente.h"
#include "collection/CobRejeicaoRemessa.h"
#include "collection/CobTitulo.h"
#include "forms/USysFuncs.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

QString Texto(const std::string& texto)
{
    // Trimming drops the padding spaces a fixed-width field may carry, so stored names and numbers
    // hold no blanks at either end.
    return QString::fromStdString(texto).trimmed();
}

QDate Data(const TCobDate& data)
{
    // An unset engine date becomes a null QDate, so the event keeps "not set" rather than a
    // made-up date.
    if (!data.IsSet())
        return QDate();
    return QDate(data.Ano(), static_cast<int>(data.Mes()), static_cast<int>(data.Dia()));
}

// The reasons the bank gave, each with its description: "8 Nosso Número Inválido; A4 Pagador
// DDA", cut to the column's 250 characters.
QString Rejeicao(const TCobTituloRetorno& retorno)
{
    QStringList motivos;
    // Descriptions are paired with reasons by index. A reason with an empty description, or with
    // no description at that index, is kept as its bare code.
    for (std::size_t i = 0; i < retorno.MotivoRejeicaoComando.size(); ++i) {
        QString motivo = QString::fromStdString(retorno.MotivoRejeicaoComando[i]);
        if (i < retorno.DescricaoMotivoRejeicaoComando.size() &&
            !retorno.DescricaoMotivoRejeicaoComando[i].empty())
            motivo += QLatin1Char(' ') +
                      QString::fromStdString(retorno.DescricaoMotivoRejeicaoComando[i]);
        motivos << motivo;
    }
    // The cut is applied after joining, so the last reason can be cut off in the middle.
    return motivos.join(QStringLiteral("; ")).left(250);
}

// The digits as a number without leading zeros; empty when there are none.
QString Numero(const QString& texto)
{
    // Leading zeros are stripped one at a time, so "0548721" and "548721" compare equal. A value
    // made only of zeros ends up empty.
    QString digitos = fuRemovePontuacao(texto).trimmed();
    while (digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    return digitos;
}

bool Mesmo(const QString& doArquivo, const QString& configurado)
{
    // A blank or all-zero configured value never matches, even against an equally blank file
    // value, so a company without that setting refuses every file.
    return !Numero(configurado).isEmpty() && Numero(doArquivo) == Numero(configurado);
}

QString OuNaoInformado(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QStringLiteral("(não informado)") : texto.trimmed();
}

TCobLayoutRemessa Layout(const QString& tipoLayout)
{
    // Case and surrounding spaces are ignored, so " cnab240 " selects c240. Any other text, empty
    // included, throws; LeArquivoRetorno calls this only after the file has been read.
    const QString tipo = tipoLayout.trimmed().toUpper();
    if (tipo == QLatin1String("CNAB240"))
        return c240;
    if (tipo == QLatin1String("CNAB400"))
        return c400;
    throw EZfErro(QStringLiteral("Tipo de Layout não suportado!"));
}

// The amounts of a payment. CNAB 240: the payer paid U 78-92 (12.3U, C052), the bank credits
// U 93-107 (13.3U, G078) after its fee T 199-213 (27.3T, G076); interest, fine and charges are
// one field, U 18-32 (08.3U, C048). CNAB 400 gives the amount paid at 254-266 (29.1), the fee at
// 176-188 and the interest (267-279, 30.1) and the fine (280-292, 31.1, which the engine keeps as
// its other credits) apart, and no amount credited.
void LeValores(const TCobTitulo& titulo, TCobLayoutRemessa layout, TEventoRetorno& evento)
{
    const TCobTituloRetorno& retorno = *titulo.Retorno;
    evento.ValorPago = retorno.ValorPago.ToDouble();
    evento.ValorTarifa = retorno.ValorDespesaCobranca.ToDouble();
    evento.ValorJuros = titulo.ValorMoraJuros.ToDouble();
    // CNAB 400 adds the other credits to the interest and leaves ValorLiquido null. For example,
    // interest 1.50 and other credits 2.00 give ValorJuros 3.50. CNAB 240 keeps the interest alone
    // and fills ValorLiquido with the amount received.
    if (layout == c400)
        evento.ValorJuros = (titulo.ValorMoraJuros + retorno.ValorOutrosCreditos).ToDouble();
    else
        evento.ValorLiquido = retorno.ValorRecebido.ToDouble();
}

} // namespace

QString fuChavePagamento(const QString& nossoNumero, const QString& meuNumero,
                         const QString& ocorrencia, const QDate& data, double valorPago)
{
    // The amount goes in as whole cents, so 150.5 and 150.499999 both give "15050". The date is in
    // ISO form, and a null date leaves its field empty between the separators.
    return nossoNumero + QLatin1Char('|') + meuNumero + QLatin1Char('|') + ocorrencia +
           QLatin1Char('|') + data.toString(Qt::ISODate) + QLatin1Char('|') +
           QString::number(qRound64(valorPago * 100));
}

QString TBeneficiarioRetorno::Descricao() const
{
    const QString documento = fuRemovePontuacao(Documento).trimmed();
    // The agency as Caixa writes it, 4 digits: the CNAB 240 header holds it with a zero more.
    const QString agencia =
        Numero(Agencia).isEmpty() ? Agencia : fuZerosEsquerda(Numero(Agencia), 4);
    // An agency with no digits is shown as written. A document of 11 digits is labelled CPF; any
    // other length, empty included, is labelled CNPJ.
    return QStringLiteral("agência %1, código do beneficiário %2, %3 %4")
        .arg(OuNaoInformado(agencia), OuNaoInformado(Codigo),
             documento.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"),
             OuNaoInformado(fuFormataCPFCNPJ(documento)));
}

void ConfereBeneficiario(const TArquivoRetornoLido& arquivo, const TBeneficiarioRetorno& empresa)
{
    const TBeneficiarioRetorno& doArquivo = arquivo.Beneficiario;
    // Agency, code and document must all match; one matching field alone still refuses the file.
    if (Mesmo(doArquivo.Agencia, empresa.Agencia) && Mesmo(doArquivo.Codigo, empresa.Codigo) &&
        Mesmo(doArquivo.Documento, empresa.Documento))
        return;
    throw EZfErro(QStringLiteral("O arquivo de retorno %1 é de outra conta ou empresa: %2. A "
                                 "configuração bancária desta empresa é: %3.\nO arquivo não foi "
                                 "processado e continua na pasta de retorno.")
                      .arg(arquivo.Nome, doArquivo.Descricao(), empresa.Descricao()));
}

QString TEventoRetorno::ChavePagamento() const
{
    // The key uses the event's own date and paid amount, so two events whose amounts differ by
    // less than half a cent share a key.
    return fuChavePagamento(NossoNumero, MeuNumero, Ocorrencia, DataBaixa, ValorPago);
}

void SeparaContratoParcela(const QString& meuNumero, QString& contrato, QString& parcela)
{
    // Both outputs are cleared first, so lengths other than 10 or 11 leave them empty rather than
    // keeping the caller's values. Example: "1234567012" gives contract "1234567" and installment
    // "012".
    contrato.clear();
    parcela.clear();
    if (meuNumero.size() == 10) {
        contrato = meuNumero.left(7);
        parcela = meuNumero.mid(7, 3);
    } else if (meuNumero.size() == 11) {
        contrato = meuNumero.left(8);
        parcela = meuNumero.mid(8, 3);
    }
}

TArquivoRetornoLido LeArquivoRetorno(const QString& caminho, const QString& tipoLayout,
                                     const QString& tipoPessoaEmpresa,
                                     const QString& cpfCnpjEmpresa)
{
    TArquivoRetornoLido lido;
    lido.Caminho = caminho;
    lido.Nome = QFileInfo(caminho).fileName();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZfErro(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2")
                          .arg(caminho, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    lido.Tamanho = bytes.size();
    // The hash covers every byte read, so a renamed copy of a file yields the same value.
    lido.Sha256 = fuSha256(bytes);

    TCobBoleto boleto;
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    boleto.LayoutRemessa = Layout(tipoLayout);
    const QString tipoPessoa = tipoPessoaEmpresa.trimmed().toUpper();
    // Any other person type leaves the engine's inscription type as it was.
    if (tipoPessoa == QLatin1String("F"))
        boleto.Cedente().TipoInscricao = pFisica;
    else if (tipoPessoa == QLatin1String("J"))
        boleto.Cedente().TipoInscricao = pJuridica;
    boleto.Cedente().SetCNPJCPF(cpfCnpjEmpresa.toStdString());
    boleto.DirArqRetorno = QFileInfo(caminho).absolutePath().toStdString();
    boleto.NomeArqRetorno = lido.Nome.toStdString();
    // The engine fills the beneficiary from the file, and it is read back into lido.Beneficiario
    // once parsing ends.
    boleto.LeCedenteRetorno = true;
    QStringList avisos;
    // Each title becomes its event as the reader hands it over, and is then freed.
    boleto.AoLerTituloRetorno = [&](const TCobTitulo& titulo) {
        TEventoRetorno evento;
        evento.MeuNumero = Texto(titulo.SeuNumero);
        QString parcela;
        SeparaContratoParcela(evento.MeuNumero, evento.Contrato, parcela);
        // An installment of "012" becomes 12. Text that does not convert, or an empty one, leaves
        // Parcela null.
        bool numero = false;
        const int valorParcela = parcela.toInt(&numero);
        if (numero)
            evento.Parcela = valorParcela;
        evento.Sacado = Texto(titulo.Sacado.NomeSacado);
        evento.CpfCnpj = QString::fromStdString(titulo.Sacado.CNPJCPF);
        evento.Vencimento = Data(titulo.Vencimento());
        evento.DataBaixa = Data(titulo.Retorno->DataOcorrencia);
        evento.ValorTitulo = titulo.ValorDocumento().ToDouble();
        LeValores(titulo, boleto.LayoutRemessa, evento);
        evento.ValorDesconto =
            (titulo.ValorAbatimento + titulo.ValorDesconto + titulo.ValorDesconto2).ToDouble();
        evento.NossoNumero = fuNossoNumero15(Texto(titulo.NossoNumero()));
        evento.Ocorrencia = QString::fromStdString(titulo.Retorno->CodigoOcorrencia);
        evento.Liquidacao = titulo.Retorno->Efeito == efLiquidacao;
        evento.Baixa = titulo.Retorno->Efeito == efBaixa;
        // A code with no original occurrence type is still recorded, with its flag set.
        evento.Desconhecida = titulo.OcorrenciaOriginal.Tipo == toTipoOcorrenciaNenhum;
        evento.Rejeicao = Rejeicao(*titulo.Retorno);
        evento.Descricao = QString::fromStdString(titulo.Retorno->DescricaoOcorrencia);
        evento.Resposta = titulo.Retorno->Resposta;
        // Warnings are gathered only for settlement events; warnings on other events never refuse
        // the file.
        if (evento.Liquidacao)
            for (const std::string& aviso : titulo.Retorno->Avisos)
                avisos << QString::fromStdString(aviso);
        // The callback captures lido by reference, so events are appended in the order the engine
        // reports them.
        lido.Eventos.push_back(std::move(evento));
    };
    // The bytes hashed are the bytes read.
    boleto.LerRetorno(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));

    const TCobCedente& cedente = boleto.Cedente();
    lido.Beneficiario = {QString::fromStdString(cedente.Agencia()),
                         QString::fromStdString(cedente.CodigoCedente),
                         QString::fromStdString(cedente.CNPJCPF())};
    // The remittance rejection text is kept only when the engine marks the remittance as rejected;
    // otherwise RejeicaoBanco stays empty.
    if (boleto.RejeicaoRemessa.Rejeitada)
        lido.RejeicaoBanco =
            QString::fromStdString(TextoRejeicaoRemessa(boleto.RejeicaoRemessa)).trimmed();
    // A payment is settled with its amount and date: never with a 0 or an empty date that
    // stands for a field the file did not hold.
    if (!avisos.isEmpty())
        throw EZfErro(QStringLiteral("O arquivo de retorno %1 não foi processado: há pagamentos "
                                     "com campos que não são números.\n%2")
                          .arg(lido.Nome, avisos.join(QLatin1Char('\n'))));
    return lido;
}
