#include "tools/cobranca/CobrancaLote.h"

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A JSON value and where it sits in the batch ("Titulos[2].Vencimento"), for the messages.
struct TCampoJson
{
    QJsonValue Valor;
    std::string Caminho;
};

[[noreturn]] void Recusa(const TCampoJson& campo, const std::string& esperado)
{
    throw ECobException("Campo \"" + campo.Caminho + "\": esperado " + esperado);
}

std::string Texto(const TCampoJson& c)
{
    if (c.Valor.isNull())
        return {};
    if (c.Valor.isString())
        return c.Valor.toString().toStdString();
    if (c.Valor.isDouble() && std::trunc(c.Valor.toDouble()) == c.Valor.toDouble() &&
        std::fabs(c.Valor.toDouble()) < 1e15)
        return std::to_string(static_cast<long long>(c.Valor.toDouble()));
    Recusa(c, "texto");
}

int Inteiro(const TCampoJson& c)
{
    if (c.Valor.isDouble()) {
        const double d = c.Valor.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 2e9)
            return static_cast<int>(d);
    } else if (c.Valor.isString()) {
        bool ok = false;
        const int n = c.Valor.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    } else if (c.Valor.isNull()) {
        return 0;
    }
    Recusa(c, "número inteiro");
}

double Decimal(const TCampoJson& c)
{
    if (c.Valor.isDouble())
        return c.Valor.toDouble();
    if (c.Valor.isString()) {
        bool ok = false;
        const double d =
            c.Valor.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    } else if (c.Valor.isNull()) {
        return 0;
    }
    Recusa(c, "número");
}

bool Logico(const TCampoJson& c)
{
    if (!c.Valor.isBool())
        Recusa(c, "true ou false");
    return c.Valor.toBool();
}

TCobMoney Dinheiro(const TCampoJson& c)
{
    try {
        if (c.Valor.isString())
            return TCobMoney::FromText(c.Valor.toString().toStdString());
        if (c.Valor.isDouble())
            return TCobMoney::FromDouble(c.Valor.toDouble());
        if (c.Valor.isNull())
            return TCobMoney();
    } catch (const ECobException& e) {
        throw ECobException("Campo \"" + c.Caminho + "\": " + e.what());
    }
    Recusa(c, "valor em texto decimal ou número");
}

TCobDate Data(const TCampoJson& c)
{
    const std::string texto = Texto(c);
    if (texto.empty())
        return {};
    try {
        return TCobDate::FromIso(texto);
    } catch (const ECobException& e) {
        throw ECobException("Campo \"" + c.Caminho + "\": " + e.what());
    }
}

std::vector<std::string> Linhas(const TCampoJson& c)
{
    std::vector<std::string> linhas;
    if (c.Valor.isArray()) {
        const QJsonArray lista = c.Valor.toArray();
        for (qsizetype i = 0; i < lista.size(); ++i)
            linhas.push_back(Texto({lista.at(i), c.Caminho + "[" + std::to_string(i) + "]"}));
        return linhas;
    }
    // A single text holds its lines separated by line breaks.
    const QString texto = c.Valor.isNull() ? QString() : QString::fromStdString(Texto(c));
    if (texto.isEmpty())
        return linhas;
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        linhas.push_back(linha.endsWith(QLatin1Char('\r')) ? linha.chopped(1).toStdString()
                                                           : linha.toStdString());
    return linhas;
}

template <typename TEnum, std::size_t N>
TEnum Enumeracao(const TCampoJson& c, const std::pair<const char*, TEnum> (&membros)[N])
{
    const std::string nome = Texto(c);
    std::string aceitos;
    for (const auto& [texto, valor] : membros) {
        if (nome == texto)
            return valor;
        aceitos += (aceitos.empty() ? "" : ", ") + std::string(texto);
    }
    Recusa(c, "um de: " + aceitos);
}

const std::pair<const char*, TCobPessoa> Pessoas[] = {
    {"pFisica", pFisica}, {"pJuridica", pJuridica}, {"pOutras", pOutras}, {"pNenhum", pNenhum}};
const std::pair<const char*, TCobAceite> Aceites[] = {{"atSim", atSim}, {"atNao", atNao}};
const std::pair<const char*, TCobCarteiraEnvio> Envios[] = {
    {"tceCedente", tceCedente}, {"tceBanco", tceBanco}, {"tceBancoEmail", tceBancoEmail}};
const std::pair<const char*, TCobResponEmissao> Emissoes[] = {
    {"tbCliEmite", tbCliEmite},
    {"tbBancoEmite", tbBancoEmite},
    {"tbBancoReemite", tbBancoReemite},
    {"tbBancoNaoReemite", tbBancoNaoReemite},
    {"tbBancoPreEmite", tbBancoPreEmite}};
const std::pair<const char*, TCobCaracTitulo> Caracteristicas[] = {{"tcSimples", tcSimples},
                                                                   {"tcVinculada", tcVinculada},
                                                                   {"tcCaucionada", tcCaucionada},
                                                                   {"tcDescontada", tcDescontada},
                                                                   {"tcVendor", tcVendor}};
const std::pair<const char*, TCobIdentDistribuicao> Distribuicoes[] = {
    {"tbBancoDistribui", tbBancoDistribui}, {"tbClienteDistribui", tbClienteDistribui}};
const std::pair<const char*, TCobTipoDiasIntrucao> TiposDias[] = {{"diCorridos", diCorridos},
                                                                  {"diUteis", diUteis}};
const std::pair<const char*, TCobTipoDesconto> Descontos[] = {
    {"tdNaoConcederDesconto", tdNaoConcederDesconto},
    {"tdValorFixoAteDataInformada", tdValorFixoAteDataInformada},
    {"tdPercentualAteDataInformada", tdPercentualAteDataInformada},
    {"tdValorAntecipacaoDiaCorrido", tdValorAntecipacaoDiaCorrido},
    {"tdValorAntecipacaoDiaUtil", tdValorAntecipacaoDiaUtil},
    {"tdPercentualSobreValorNominalDiaCorrido", tdPercentualSobreValorNominalDiaCorrido},
    {"tdPercentualSobreValorNominalDiaUtil", tdPercentualSobreValorNominalDiaUtil},
    {"tdCancelamentoDesconto", tdCancelamentoDesconto}};
const std::pair<const char*, TCobCodigoMoraJuros> Moras[] = {{"cjValorDia", cjValorDia},
                                                             {"cjTaxaMensal", cjTaxaMensal},
                                                             {"cjIsento", cjIsento},
                                                             {"cjValorMensal", cjValorMensal},
                                                             {"cjTaxaDiaria", cjTaxaDiaria}};

TCobTipoOcorrencia Ocorrencia(const TCampoJson& c)
{
    const auto tipo = TipoOcorrenciaPorNome(Texto(c));
    if (!tipo)
        Recusa(c, "o nome de uma ocorrência (ex.: toRemessaRegistrar)");
    return *tipo;
}

// The keys of one JSON object, applied in the order of the table (setters depend on it).
using TAplicacao = std::function<void(const TCampoJson&)>;
using TTabela = std::vector<std::pair<const char*, TAplicacao>>;

void Aplicar(const QJsonValue& valor, const std::string& caminho, const TTabela& tabela)
{
    if (valor.isUndefined() || valor.isNull())
        return;
    if (!valor.isObject())
        Recusa({valor, caminho}, "objeto");
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const std::string chave = it.key().toStdString();
        bool conhecida = false;
        for (const auto& [nome, aplicacao] : tabela)
            conhecida = conhecida || chave == nome;
        if (!conhecida)
            throw ECobException("Campo desconhecido: \"" + caminho + "." + chave + "\"");
    }
    for (const auto& [nome, aplicacao] : tabela) {
        const QJsonValue campo = objeto.value(QLatin1String(nome));
        if (campo.isUndefined())
            continue;
        const TCampoJson c{campo, caminho + "." + nome};
        try {
            aplicacao(c);
        } catch (const ECobException& e) {
            const std::string mensagem = e.what();
            if (mensagem.starts_with("Campo ") || mensagem.find("\n(campo ") != std::string::npos)
                throw;
            // The engine's own message stays whole on its first line.
            throw ECobException(mensagem + "\n(campo \"" + c.Caminho + "\")");
        }
    }
}

TTabela TabelaAvalista(TCobSacadoAvalista& a)
{
    return {
        {"TipoPessoa",
         [&](const TCampoJson& c) {
             a.TipoPessoa = Enumeracao(c, Pessoas);
         }},
        {"NomeAvalista",
         [&](const TCampoJson& c) {
             a.NomeAvalista = Texto(c);
         }},
        {"CNPJCPF",
         [&](const TCampoJson& c) {
             a.CNPJCPF = Texto(c);
         }},
        {"Logradouro",
         [&](const TCampoJson& c) {
             a.Logradouro = Texto(c);
         }},
        {"Numero",
         [&](const TCampoJson& c) {
             a.Numero = Texto(c);
         }},
        {"Complemento",
         [&](const TCampoJson& c) {
             a.Complemento = Texto(c);
         }},
        {"Bairro",
         [&](const TCampoJson& c) {
             a.Bairro = Texto(c);
         }},
        {"Cidade",
         [&](const TCampoJson& c) {
             a.Cidade = Texto(c);
         }},
        {"UF",
         [&](const TCampoJson& c) {
             a.UF = Texto(c);
         }},
        {"CEP",
         [&](const TCampoJson& c) {
             a.CEP = Texto(c);
         }},
        {"Email",
         [&](const TCampoJson& c) {
             a.Email = Texto(c);
         }},
        {"Fone",
         [&](const TCampoJson& c) {
             a.Fone = Texto(c);
         }},
    };
}

TTabela TabelaSacado(TCobSacado& s)
{
    return {
        {"TipoPessoa",
         [&](const TCampoJson& c) {
             s.TipoPessoa = Enumeracao(c, Pessoas);
         }},
        {"NomeSacado",
         [&](const TCampoJson& c) {
             s.NomeSacado = Texto(c);
         }},
        {"CNPJCPF",
         [&](const TCampoJson& c) {
             s.CNPJCPF = Texto(c);
         }},
        {"Logradouro",
         [&](const TCampoJson& c) {
             s.Logradouro = Texto(c);
         }},
        {"Numero",
         [&](const TCampoJson& c) {
             s.Numero = Texto(c);
         }},
        {"Complemento",
         [&](const TCampoJson& c) {
             s.Complemento = Texto(c);
         }},
        {"Bairro",
         [&](const TCampoJson& c) {
             s.Bairro = Texto(c);
         }},
        {"Cidade",
         [&](const TCampoJson& c) {
             s.Cidade = Texto(c);
         }},
        {"UF",
         [&](const TCampoJson& c) {
             s.UF = Texto(c);
         }},
        {"CEP",
         [&](const TCampoJson& c) {
             s.CEP = Texto(c);
         }},
        {"Email",
         [&](const TCampoJson& c) {
             s.Email = Texto(c);
         }},
        {"Fone",
         [&](const TCampoJson& c) {
             s.Fone = Texto(c);
         }},
        {"Mensagem",
         [&](const TCampoJson& c) {
             s.Mensagem = Texto(c);
         }},
        {"SacadoAvalista",
         [&](const TCampoJson& c) {
             Aplicar(c.Valor, c.Caminho, TabelaAvalista(s.SacadoAvalista));
         }},
    };
}

// Protest fields come before the due date: setting the due date links them.
TTabela TabelaTitulo(TCobTitulo& t)
{
    return {
        {"Carteira",
         [&](const TCampoJson& c) {
             t.SetCarteira(Texto(c));
         }},
        {"CarteiraEnvio",
         [&](const TCampoJson& c) {
             t.CarteiraEnvio = Enumeracao(c, Envios);
         }},
        {"NossoNumero",
         [&](const TCampoJson& c) {
             t.SetNossoNumero(Texto(c));
         }},
        {"TipoDiasProtesto",
         [&](const TCampoJson& c) {
             t.TipoDiasProtesto = Enumeracao(c, TiposDias);
         }},
        {"DiasDeProtesto",
         [&](const TCampoJson& c) {
             t.DiasDeProtesto = Inteiro(c);
         }},
        {"DataProtesto",
         [&](const TCampoJson& c) {
             t.SetDataProtesto(Data(c));
         }},
        {"Vencimento",
         [&](const TCampoJson& c) {
             t.SetVencimento(Data(c));
         }},
        {"DataDocumento",
         [&](const TCampoJson& c) {
             t.DataDocumento = Data(c);
         }},
        {"NumeroDocumento",
         [&](const TCampoJson& c) {
             t.NumeroDocumento = Texto(c);
         }},
        {"SeuNumero",
         [&](const TCampoJson& c) {
             t.SeuNumero = Texto(c);
         }},
        {"EspecieDoc",
         [&](const TCampoJson& c) {
             t.EspecieDoc = Texto(c);
         }},
        {"EspecieMod",
         [&](const TCampoJson& c) {
             t.EspecieMod = Texto(c);
         }},
        {"Aceite",
         [&](const TCampoJson& c) {
             t.Aceite = Enumeracao(c, Aceites);
         }},
        {"ValorDocumento",
         [&](const TCampoJson& c) {
             t.SetValorDocumento(Dinheiro(c));
         }},
        {"ValorMoraJuros",
         [&](const TCampoJson& c) {
             t.ValorMoraJuros = Dinheiro(c);
         }},
        {"DataMoraJuros",
         [&](const TCampoJson& c) {
             t.DataMoraJuros = Data(c);
         }},
        {"CodigoMora",
         [&](const TCampoJson& c) {
             t.SetCodigoMora(Texto(c));
         }},
        {"CodigoMoraJuros",
         [&](const TCampoJson& c) {
             t.CodigoMoraJuros = Enumeracao(c, Moras);
         }},
        {"CodigoGeracao",
         [&](const TCampoJson& c) {
             t.SetCodigoGeracao(Texto(c));
         }},
        {"ValorDesconto",
         [&](const TCampoJson& c) {
             t.ValorDesconto = Dinheiro(c);
         }},
        {"DataDesconto",
         [&](const TCampoJson& c) {
             t.DataDesconto = Data(c);
         }},
        {"TipoDesconto",
         [&](const TCampoJson& c) {
             t.TipoDesconto = Enumeracao(c, Descontos);
         }},
        {"ValorAbatimento",
         [&](const TCampoJson& c) {
             t.ValorAbatimento = Dinheiro(c);
         }},
        {"DataAbatimento",
         [&](const TCampoJson& c) {
             t.DataAbatimento = Data(c);
         }},
        {"ValorIOF",
         [&](const TCampoJson& c) {
             t.ValorIOF = Dinheiro(c);
         }},
        {"PercentualMulta",
         [&](const TCampoJson& c) {
             t.PercentualMulta = Decimal(c);
         }},
        {"MultaValorFixo",
         [&](const TCampoJson& c) {
             t.MultaValorFixo = Logico(c);
         }},
        {"DataMulta",
         [&](const TCampoJson& c) {
             t.DataMulta = Data(c);
         }},
        {"DataBaixa",
         [&](const TCampoJson& c) {
             t.DataBaixa = Data(c);
         }},
        {"DataLimitePagto",
         [&](const TCampoJson& c) {
             t.DataLimitePagto = Data(c);
         }},
        {"LocalPagamento",
         [&](const TCampoJson& c) {
             t.LocalPagamento = Texto(c);
         }},
        {"Mensagem",
         [&](const TCampoJson& c) {
             t.Mensagem = Linhas(c);
         }},
        {"Instrucao1",
         [&](const TCampoJson& c) {
             t.Instrucao1 = Texto(c);
         }},
        {"Instrucao2",
         [&](const TCampoJson& c) {
             t.Instrucao2 = Texto(c);
         }},
        {"Instrucao3",
         [&](const TCampoJson& c) {
             t.Instrucao3 = Texto(c);
         }},
        {"OcorrenciaOriginal",
         [&](const TCampoJson& c) {
             t.OcorrenciaOriginal.Tipo = Ocorrencia(c);
         }},
        {"Parcela",
         [&](const TCampoJson& c) {
             t.Parcela = Inteiro(c);
         }},
        {"TotalParcelas",
         [&](const TCampoJson& c) {
             t.TotalParcelas = Inteiro(c);
         }},
        {"Sacado",
         [&](const TCampoJson& c) {
             Aplicar(c.Valor, c.Caminho, TabelaSacado(t.Sacado));
         }},
    };
}

// The registration type comes first: it decides how CNPJCPF is validated.
TTabela TabelaCedente(TCobCedente& ced)
{
    return {
        {"TipoInscricao",
         [&](const TCampoJson& c) {
             ced.TipoInscricao = Enumeracao(c, Pessoas);
         }},
        {"CNPJCPF",
         [&](const TCampoJson& c) {
             ced.SetCNPJCPF(Texto(c));
         }},
        {"Nome",
         [&](const TCampoJson& c) {
             ced.Nome = Texto(c);
         }},
        {"CodigoCedente",
         [&](const TCampoJson& c) {
             ced.CodigoCedente = Texto(c);
         }},
        {"Agencia",
         [&](const TCampoJson& c) {
             ced.SetAgencia(Texto(c));
         }},
        {"AgenciaDigito",
         [&](const TCampoJson& c) {
             ced.AgenciaDigito = Texto(c);
         }},
        {"Conta",
         [&](const TCampoJson& c) {
             ced.SetConta(Texto(c));
         }},
        {"ContaDigito",
         [&](const TCampoJson& c) {
             ced.ContaDigito = Texto(c);
         }},
        {"Logradouro",
         [&](const TCampoJson& c) {
             ced.Logradouro = Texto(c);
         }},
        {"NumeroRes",
         [&](const TCampoJson& c) {
             ced.NumeroRes = Texto(c);
         }},
        {"Complemento",
         [&](const TCampoJson& c) {
             ced.Complemento = Texto(c);
         }},
        {"Bairro",
         [&](const TCampoJson& c) {
             ced.Bairro = Texto(c);
         }},
        {"Cidade",
         [&](const TCampoJson& c) {
             ced.Cidade = Texto(c);
         }},
        {"UF",
         [&](const TCampoJson& c) {
             ced.UF = Texto(c);
         }},
        {"CEP",
         [&](const TCampoJson& c) {
             ced.CEP = Texto(c);
         }},
        {"Telefone",
         [&](const TCampoJson& c) {
             ced.Telefone = Texto(c);
         }},
        {"Modalidade",
         [&](const TCampoJson& c) {
             ced.Modalidade = Texto(c);
         }},
        {"Convenio",
         [&](const TCampoJson& c) {
             ced.Convenio = Texto(c);
         }},
        {"CodigoTransmissao",
         [&](const TCampoJson& c) {
             ced.CodigoTransmissao = Texto(c);
         }},
        {"ResponEmissao",
         [&](const TCampoJson& c) {
             ced.ResponEmissao = Enumeracao(c, Emissoes);
         }},
        {"CaracTitulo",
         [&](const TCampoJson& c) {
             ced.CaracTitulo = Enumeracao(c, Caracteristicas);
         }},
        {"IdentDistribuicao",
         [&](const TCampoJson& c) {
             ced.IdentDistribuicao = Enumeracao(c, Distribuicoes);
         }},
    };
}

TTabela TabelaBanco(TCobBanco& b)
{
    return {
        {"LayoutVersaoArquivo",
         [&](const TCampoJson& c) {
             b.SetLayoutVersaoArquivo(Inteiro(c));
         }},
        {"LayoutVersaoLote",
         [&](const TCampoJson& c) {
             b.SetLayoutVersaoLote(Inteiro(c));
         }},
        {"OrientacoesBanco",
         [&](const TCampoJson& c) {
             b.SetOrientacoesBanco(Linhas(c));
         }},
        {"LocalPagamento",
         [&](const TCampoJson& c) {
             b.SetLocalPagamento(Texto(c));
         }},
    };
}

std::string DescricaoErroJson(QJsonParseError::ParseError erro)
{
    switch (erro) {
    case QJsonParseError::UnterminatedObject:
        return "objeto sem \"}\" de fechamento";
    case QJsonParseError::MissingNameSeparator:
        return "falta \":\" depois do nome do campo";
    case QJsonParseError::UnterminatedArray:
        return "lista sem \"]\" de fechamento";
    case QJsonParseError::MissingValueSeparator:
        return "falta \",\" entre os valores";
    case QJsonParseError::IllegalValue:
        return "valor inválido";
    case QJsonParseError::TerminationByNumber:
        return "o texto termina no meio de um número";
    case QJsonParseError::IllegalNumber:
        return "número inválido";
    case QJsonParseError::IllegalEscapeSequence:
        return "sequência de escape inválida";
    case QJsonParseError::IllegalUTF8String:
        return "texto que não é UTF-8 válido";
    case QJsonParseError::UnterminatedString:
        return "texto sem aspas de fechamento";
    case QJsonParseError::MissingObject:
        return "era esperado um objeto";
    case QJsonParseError::DeepNesting:
        return "aninhamento profundo demais";
    case QJsonParseError::DocumentTooLarge:
        return "documento grande demais";
    case QJsonParseError::GarbageAtEnd:
        return "conteúdo a mais depois do fim do documento";
    case QJsonParseError::NoError:
        break;
    }
    return "erro de sintaxe";
}

} // namespace

void CarregarLote(std::string_view json, TCobBoleto& boleto)
{
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw ECobException("JSON inválido na posição " + std::to_string(erro.offset) + ": " +
                            DescricaoErroJson(erro.error));
    if (!documento.isObject())
        throw ECobException(
            "JSON inválido: o lote deve ser um objeto com \"Cedente\" e \"Titulos\"");
    const QJsonObject raiz = documento.object();
    for (auto it = raiz.begin(); it != raiz.end(); ++it) {
        const QString chave = it.key();
        if (chave != QLatin1String("Banco") && chave != QLatin1String("Cedente") &&
            chave != QLatin1String("Titulos"))
            throw ECobException("Campo desconhecido: \"" + chave.toStdString() + "\"");
    }

    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    Aplicar(raiz.value(QLatin1String("Banco")), "Banco", TabelaBanco(boleto.Banco()));
    Aplicar(raiz.value(QLatin1String("Cedente")), "Cedente", TabelaCedente(boleto.Cedente()));

    const QJsonValue titulos = raiz.value(QLatin1String("Titulos"));
    if (titulos.isUndefined() || titulos.isNull())
        return;
    if (!titulos.isArray())
        Recusa({titulos, "Titulos"}, "lista de títulos");
    const QJsonArray lista = titulos.toArray();
    boleto.ListadeBoletos().Reserve(static_cast<std::size_t>(lista.size()));
    for (qsizetype i = 0; i < lista.size(); ++i) {
        TCobTitulo& titulo = boleto.CriarTituloNaLista();
        const std::string caminho = "Titulos[" + std::to_string(i) + "]";
        if (!lista.at(i).isObject())
            Recusa({lista.at(i), caminho}, "objeto");
        Aplicar(lista.at(i), caminho, TabelaTitulo(titulo));
    }
}
