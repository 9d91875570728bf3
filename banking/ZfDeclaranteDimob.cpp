/*
 * Reads and stores the DIMOB declarant's data in the company's EMPRESA row. fuDeclaranteDimob
 * reads the company register together with the DIMOB-only fields, each trimmed.
 * GravaDadosDeclaranteDimob first passes the typed values through fuDadosDeclaranteConferidos,
 * which normalizes and checks them and throws at the first bad one. The UPDATE therefore runs only
 * when every filled value passes. The state's sigla is looked up in CEP_UF both when checking and
 * when saving, where its code is what gets stored.
 */
#include "banking/ZfDeclaranteDimob.h"

#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"
#include "forms/USysFuncs.h"
#include "forms/ZfDocumento.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

QString Texto(const QSqlQuery& linha, const char* coluna)
{
    return linha.value(QLatin1String(coluna)).toString().trimmed();
}

// QChar::isDigit accepts every Unicode decimal digit, not only ASCII 0-9.
QString Digitos(const QString& texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

// Exact length, and every character a digit: ("1234", 4) is true, while ("12-4", 4) and ("123", 4)
// are false.
bool SoDigitos(const QString& texto, int tamanho)
{
    return texto.size() == tamanho && Digitos(texto) == texto;
}

// Joins street-and-number, complement and district with " - ", skipping empty parts. City and CEP
// are not part of it, and the state is kept apart in Uf.
QString EnderecoEmUmaLinha(const QSqlQuery& linha)
{
    const QString rua = fuConcatenaSeparador(Texto(linha, "ENDERECO"), Texto(linha, "NUMERO"),
                                             QStringLiteral(", "));
    QStringList partes;
    for (const QString& parte : {rua, Texto(linha, "COMPLEMENTO"), Texto(linha, "BAIRRO")})
        if (!parte.isEmpty())
            partes << parte;
    return partes.join(QStringLiteral(" - "));
}

// Empty text becomes a null QVariant, so an empty field is stored as NULL rather than as an empty
// string.
QVariant OuNulo(const QString& valor)
{
    return valor.isEmpty() ? QVariant() : QVariant(valor);
}

} // namespace

// Reads the single row of the user's company. Both CEP_UF joins are LEFT, so a missing or unknown
// state code gives an empty Uf instead of losing the row.
TDeclaranteDimob fuDeclaranteDimob()
{
    QSqlQuery linha = fuExecutaBanco(
        QStringLiteral(
            "SELECT E.TIPO_PESSOA, E.CPF_CNPJ, E.NOME, E.ENDERECO, E.NUMERO,\n"
            "       E.COMPLEMENTO, E.BAIRRO, U.UF, E.CPF_RESPONSAVEL,\n"
            "       E.MUNICIPIO_RECEITA, E.EMPREENDIMENTO_ENDERECO,\n"
            "       E.EMPREENDIMENTO_CEP, UE.UF AS EMPREENDIMENTO_UF,\n"
            "       E.EMPREENDIMENTO_MUNICIPIO_RECEITA, E.EMPREENDIMENTO_ZONA\n"
            "  FROM EMPRESA E\n"
            "  LEFT JOIN CEP_UF U ON U.CODIGO_CEP_UF = E.CODIGO_CEP_UF\n"
            "  LEFT JOIN CEP_UF UE ON UE.CODIGO_CEP_UF = E.EMPREENDIMENTO_CODIGO_CEP_UF\n"
            " WHERE E.ID = :ID_EMPRESA"),
        fuComEmpresa());
    if (!linha.next())
        throw EZfErro(QStringLiteral("Empresa do usuário não encontrada."));
    TDeclaranteDimob declarante;
    declarante.TipoPessoa = Texto(linha, "TIPO_PESSOA");
    declarante.Documento = Texto(linha, "CPF_CNPJ");
    declarante.Nome = Texto(linha, "NOME");
    declarante.Endereco = EnderecoEmUmaLinha(linha);
    declarante.Uf = Texto(linha, "UF");
    // The DIMOB-only fields are copied as stored, only trimmed. They are not checked here.
    TDadosDeclaranteDimob& dados = declarante.Dados;
    dados.CpfResponsavel = Texto(linha, "CPF_RESPONSAVEL");
    dados.Municipio = Texto(linha, "MUNICIPIO_RECEITA");
    dados.EmpreendimentoEndereco = Texto(linha, "EMPREENDIMENTO_ENDERECO");
    dados.EmpreendimentoCep = Texto(linha, "EMPREENDIMENTO_CEP");
    dados.EmpreendimentoUf = Texto(linha, "EMPREENDIMENTO_UF");
    dados.EmpreendimentoMunicipio = Texto(linha, "EMPREENDIMENTO_MUNICIPIO_RECEITA");
    dados.EmpreendimentoZona = Texto(linha, "EMPREENDIMENTO_ZONA");
    return declarante;
}

// Builds a fresh struct so every field is normalized before any check. The checks use the
// normalized values, but the CPF and CEP messages show the text as typed, so the user recognises
// it.
TDadosDeclaranteDimob fuDadosDeclaranteConferidos(const TDadosDeclaranteDimob& digitados)
{
    TDadosDeclaranteDimob dados;
    // CPF and CEP go through fuRemovePontuacao before checking and are returned, and stored, in
    // that form.
    dados.CpfResponsavel = fuRemovePontuacao(digitados.CpfResponsavel.trimmed());
    dados.Municipio = digitados.Municipio.trimmed();
    // simplified also collapses runs of inner whitespace in the address, not only the ends.
    dados.EmpreendimentoEndereco = digitados.EmpreendimentoEndereco.simplified();
    dados.EmpreendimentoCep = fuRemovePontuacao(digitados.EmpreendimentoCep.trimmed());
    dados.EmpreendimentoUf = digitados.EmpreendimentoUf.trimmed().toUpper();
    dados.EmpreendimentoMunicipio = digitados.EmpreendimentoMunicipio.trimmed();
    dados.EmpreendimentoZona = digitados.EmpreendimentoZona.trimmed().toUpper();

    // An empty CPF is allowed here. Only a filled one must pass ValidaCPF.
    if (!dados.CpfResponsavel.isEmpty() && !ValidaCPF(dados.CpfResponsavel))
        throw EZfErro(QStringLiteral("CPF do responsável inválido: %1. Confira os dígitos.")
                          .arg(digitados.CpfResponsavel.trimmed()));
    // Shared check for both municipality codes. Empty passes; otherwise exactly four digits are
    // needed, so "0123" passes while "12345" fails.
    const auto confereCodigo = [](const QString& codigo, const QString& deQue) {
        if (!codigo.isEmpty() && !SoDigitos(codigo, 4))
            throw EZfErro(QStringLiteral("Código do município %1 inválido: %2. Informe os 4 "
                                         "dígitos da tabela de municípios da Receita Federal "
                                         "(não o código do IBGE).")
                              .arg(deQue, codigo));
    };
    confereCodigo(dados.Municipio, QStringLiteral("da empresa"));
    confereCodigo(dados.EmpreendimentoMunicipio, QStringLiteral("do empreendimento"));
    // Only an empty CEP or one of exactly 8 digits passes.
    if (!dados.EmpreendimentoCep.isEmpty() && !SoDigitos(dados.EmpreendimentoCep, 8))
        throw EZfErro(QStringLiteral("CEP do empreendimento inválido: %1. Informe os 8 dígitos.")
                          .arg(digitados.EmpreendimentoCep.trimmed()));
    // The state must exist in CEP_UF. This lookup is not bound to the company.
    if (!dados.EmpreendimentoUf.isEmpty() &&
        !fuExecutaBanco(QStringLiteral("SELECT 1 FROM CEP_UF WHERE UF = :UF"),
                        {{QStringLiteral(":UF"), dados.EmpreendimentoUf}})
             .next())
        throw EZfErro(QStringLiteral("UF do empreendimento inválida: %1. Informe a sigla do "
                                     "estado (por exemplo MG).")
                          .arg(dados.EmpreendimentoUf));
    // The zone was uppercased above, so a typed "u" passes as "U".
    if (!dados.EmpreendimentoZona.isEmpty() && dados.EmpreendimentoZona != QLatin1String("U") &&
        dados.EmpreendimentoZona != QLatin1String("R"))
        throw EZfErro(QStringLiteral("Zona do empreendimento inválida: %1. Informe U (urbana) "
                                     "ou R (rural).")
                          .arg(dados.EmpreendimentoZona));
    return dados;
}

void GravaDadosDeclaranteDimob(const TDadosDeclaranteDimob& digitados)
{
    // The checks throw before the UPDATE, so a bad value leaves the row untouched.
    const TDadosDeclaranteDimob dados = fuDadosDeclaranteConferidos(digitados);
    // An empty UF binds NULL. "UF = NULL" matches no row, so the subselect gives NULL and the
    // development's state code is cleared. A filled UF already passed the CEP_UF check above.
    fuExecutaBanco(
        QStringLiteral(
            "UPDATE EMPRESA SET CPF_RESPONSAVEL = :CPF, MUNICIPIO_RECEITA = :MUNICIPIO,\n"
            "       EMPREENDIMENTO_ENDERECO = :ENDERECO, EMPREENDIMENTO_CEP = :CEP,\n"
            "       EMPREENDIMENTO_CODIGO_CEP_UF =\n"
            "         (SELECT CODIGO_CEP_UF FROM CEP_UF WHERE UF = :UF),\n"
            "       EMPREENDIMENTO_MUNICIPIO_RECEITA = :MUNICIPIO_EMPREENDIMENTO,\n"
            "       EMPREENDIMENTO_ZONA = :ZONA\n"
            " WHERE ID = :ID_EMPRESA"),
        fuComEmpresa(
            {{QStringLiteral(":CPF"), OuNulo(dados.CpfResponsavel)},
             {QStringLiteral(":MUNICIPIO"), OuNulo(dados.Municipio)},
             {QStringLiteral(":ENDERECO"), OuNulo(dados.EmpreendimentoEndereco)},
             {QStringLiteral(":CEP"), OuNulo(dados.EmpreendimentoCep)},
             {QStringLiteral(":UF"), OuNulo(dados.EmpreendimentoUf)},
             {QStringLiteral(":MUNICIPIO_EMPREENDIMENTO"), OuNulo(dados.EmpreendimentoMunicipio)},
             {QStringLiteral(":ZONA"), OuNulo(dados.EmpreendimentoZona)}}));
}
