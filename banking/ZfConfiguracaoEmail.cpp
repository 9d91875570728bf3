/*
 * Keeps the signed-in company's e-mail settings in one EMAIL_CONFIGURACAO row, selected by
 * UsuarioLogado.IdEmpresa in every statement. fuProblemasConfiguracaoEmail checks a configuration,
 * and GravaConfiguracaoEmail refuses to store one that has problems. It then writes the fields
 * and, when asked, the password sealed with a text bound to the company id. fuLeConfiguracaoEmail
 * reads the fields back without the password, which only fuSenhaEmail opens, using the same bound
 * text. The security mode is stored as text through fuTextoSeguranca and fuSegurancaDoTexto.
 */
#include "banking/ZfConfiguracaoEmail.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfMensagemEmail.h"
#include "base/ZfCofreSenha.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"

#include <QHostAddress>
#include <QSqlQuery>

namespace {

// What a sealed password belongs to: it opens only on its company's row.
QByteArray AssociadoDaSenha()
{
    // Company 3 gives "EMAIL_CONFIGURACAO.SENHA_CIFRADA:3"; sealing and opening both pass this
    // text, so both must run with the same company signed in.
    return QByteArrayLiteral("EMAIL_CONFIGURACAO.SENHA_CIFRADA:") +
           QByteArray::number(UsuarioLogado.IdEmpresa);
}

// A blank or all-space text becomes SQL NULL; anything else is stored trimmed.
QVariant TextoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
}

} // namespace

QString fuTextoSeguranca(TSegurancaEmail seguranca)
{
    // Nenhuma breaks out of the switch, so the final return also covers any value outside the
    // three named ones.
    switch (seguranca) {
    case TSegurancaEmail::StartTls:
        return QStringLiteral("starttls");
    case TSegurancaEmail::Tls:
        return QStringLiteral("tls");
    case TSegurancaEmail::Nenhuma:
        break;
    }
    return QStringLiteral("nenhuma");
}

// Compares trimmed and ignoring case, so the upper-case text that GravaConfiguracaoEmail stores
// ("STARTTLS") reads back; "ssl" or a blank text gives nullopt.
std::optional<TSegurancaEmail> fuSegurancaDoTexto(const QString& texto)
{
    for (const TSegurancaEmail s :
         {TSegurancaEmail::StartTls, TSegurancaEmail::Tls, TSegurancaEmail::Nenhuma})
        if (texto.trimmed().compare(fuTextoSeguranca(s), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

const QStringList& fuCamposDoModelo()
{
    // Built once, on the first call, and shared by every later call.
    static const QStringList campos = {
        QStringLiteral("{nome}: nome do comprador"),
        QStringLiteral("{contrato}: número do contrato"),
        QStringLiteral("{quadra}, {lote}: quadra e lote"),
        QStringLiteral("{parcela}: número da parcela"),
        QStringLiteral("{vencimento}: vencimento do boleto (dd/mm/aaaa)"),
        QStringLiteral("{valor}: valor do boleto (1.234,56)"),
        QStringLiteral("{linha_digitavel}: linha digitável"),
        QStringLiteral("{empresa}: nome da empresa"),
    };
    return campos;
}

QString fuAssuntoPadrao()
{
    return QStringLiteral("Boleto da parcela {parcela} - Quadra {quadra} Lote {lote} - "
                          "vencimento {vencimento}");
}

QString fuCorpoPadrao()
{
    return QStringLiteral("Olá, {nome}.\n\n"
                          "Segue em anexo o boleto da parcela {parcela} do contrato {contrato} "
                          "(quadra {quadra}, lote {lote}), com vencimento em {vencimento}, no "
                          "valor de R$ {valor}.\n\n"
                          "Linha digitável para pagamento:\n"
                          "{linha_digitavel}\n\n"
                          "Se o pagamento já foi feito, desconsidere esta mensagem. Em caso de "
                          "dúvida, responda a este e-mail.\n\n"
                          "Atenciosamente,\n"
                          "{empresa}");
}

TConfiguracaoEmail fuConfiguracaoEmailPadrao()
{
    TConfiguracaoEmail configuracao;
    configuracao.Assunto = fuAssuntoPadrao();
    configuracao.Corpo = fuCorpoPadrao();
    return configuracao;
}

bool fuHostLocal(const QString& host)
{
    const QString nome = host.trimmed();
    if (nome.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress endereco(nome);
    return !endereco.isNull() && endereco.isLoopback();
}

QStringList fuProblemasConfiguracaoEmail(const TConfiguracaoEmail& c)
{
    // Collects every problem instead of stopping at the first, so all of them are shown together;
    // an empty list means the configuration may be stored.
    QStringList problemas;
    if (c.Host.trimmed().isEmpty())
        problemas << QStringLiteral("Informe o servidor SMTP.");
    else if (c.Host.trimmed().contains(u' ') || c.Host.contains(u'/'))
        problemas << QStringLiteral("O servidor SMTP deve ser um nome ou endereço, sem espaços "
                                    "nem barras.");
    if (c.Porta < 1 || c.Porta > 65535)
        problemas << QStringLiteral("A porta deve estar entre 1 e 65535.");
    if (c.Seguranca == TSegurancaEmail::Nenhuma && !c.Host.trimmed().isEmpty() &&
        !fuHostLocal(c.Host))
        problemas << QStringLiteral("Sem criptografia, só um servidor deste computador "
                                    "(localhost): use STARTTLS ou TLS.");
    if (!fuEnderecoEmailValido(c.RemetenteEmail.trimmed()))
        problemas << QStringLiteral("Informe um endereço de remetente válido (nome@dominio).");
    // The reply address is optional: only a non-blank one is checked.
    if (!c.ResponderPara.trimmed().isEmpty() && !fuEnderecoEmailValido(c.ResponderPara.trimmed()))
        problemas << QStringLiteral("O endereço de resposta não é válido.");
    if (c.Assunto.trimmed().isEmpty())
        problemas << QStringLiteral("Informe o assunto.");
    else if (c.Assunto.size() > 500)
        problemas << QStringLiteral("O assunto passa de 500 caracteres.");
    if (c.Corpo.trimmed().isEmpty())
        problemas << QStringLiteral("Informe o texto da mensagem.");
    return problemas;
}

std::optional<TConfiguracaoEmail> fuLeConfiguracaoEmail()
{
    QSqlQuery linha = fuExecutaBanco(
        QStringLiteral("SELECT HOST, PORTA, SEGURANCA, USUARIO, SENHA_CIFRADA, REMETENTE_NOME,\n"
                       "       REMETENTE_EMAIL, RESPONDER_PARA, CERTIFICADO_CA, ASSUNTO, CORPO\n"
                       "  FROM EMAIL_CONFIGURACAO\n"
                       "WHERE ID_EMPRESA =:ID_EMPRESA"),
        fuComEmpresa());
    // No row for the company means no configuration, not an error.
    if (!linha.next())
        return std::nullopt;
    TConfiguracaoEmail c;
    c.Host = linha.value(0).toString();
    // A null port reads as 0, which fuProblemasConfiguracaoEmail reports before any save.
    c.Porta = linha.value(1).toInt();
    // An unknown or null security text falls back to StartTls, the structure's default.
    c.Seguranca = fuSegurancaDoTexto(linha.value(2).toString()).value_or(TSegurancaEmail::StartTls);
    c.Usuario = linha.value(3).toString();
    // A null or empty SENHA_CIFRADA counts as no password; the sealed text itself is not kept.
    c.TemSenha = !linha.value(4).toString().isEmpty();
    c.RemetenteNome = linha.value(5).toString();
    c.RemetenteEmail = linha.value(6).toString();
    c.ResponderPara = linha.value(7).toString();
    c.CertificadoCa = linha.value(8).toString();
    c.Assunto = linha.value(9).toString();
    c.Corpo = linha.value(10).toString();
    return c;
}

void GravaConfiguracaoEmail(const TConfiguracaoEmail& c, const std::optional<QString>& senha)
{
    // Validation comes first: on any problem, nothing is sealed or written.
    const QStringList problemas = fuProblemasConfiguracaoEmail(c);
    if (!problemas.isEmpty())
        throw EZfErro(problemas.join(u'\n'));
    // Security is stored upper-case ("STARTTLS"). Optional texts go through TextoOuNulo and become
    // NULL when blank, and the subject and sender name pass through fuTextoDeCabecalho before
    // storage.
    QVariantMap valores = fuComEmpresa({
        {QStringLiteral(":HOST"), c.Host.trimmed()},
        {QStringLiteral(":PORTA"), c.Porta},
        {QStringLiteral(":SEGURANCA"), fuTextoSeguranca(c.Seguranca).toUpper()},
        {QStringLiteral(":USUARIO"), TextoOuNulo(c.Usuario)},
        {QStringLiteral(":REMETENTE_NOME"), TextoOuNulo(fuTextoDeCabecalho(c.RemetenteNome))},
        {QStringLiteral(":REMETENTE_EMAIL"), c.RemetenteEmail.trimmed()},
        {QStringLiteral(":RESPONDER_PARA"), TextoOuNulo(c.ResponderPara)},
        {QStringLiteral(":CERTIFICADO_CA"), TextoOuNulo(c.CertificadoCa)},
        {QStringLiteral(":ASSUNTO"), fuTextoDeCabecalho(c.Assunto)},
        {QStringLiteral(":CORPO"), c.Corpo},
        {QStringLiteral(":USUARIO_ALTERACAO"), UsuarioLogado.Id},
    });
    // Sealed before the transaction: creating the key file is no database work.
    const QVariant selada = !senha ? QVariant()
                            : senha->isEmpty()
                                ? QVariant(QString())
                                : QVariant(fuSelaSegredo(*senha, AssociadoDaSenha()));
    // Both statements run in the one body given to fuExecutaTransacao, so the fields and the
    // password are written together.
    fuExecutaTransacao([&] {
        // Creates the company's row or, when a unique key already holds it, overwrites every
        // listed field. SENHA_CIFRADA is in neither list, so a new row starts without a password
        // and an existing row keeps its own.
        fuExecutaBanco(
            QStringLiteral(
                "INSERT INTO EMAIL_CONFIGURACAO\n"
                "  (ID_EMPRESA, HOST, PORTA, SEGURANCA, USUARIO, REMETENTE_NOME, REMETENTE_EMAIL,\n"
                "   RESPONDER_PARA, CERTIFICADO_CA, ASSUNTO, CORPO, USUARIO_ALTERACAO, "
                "DATA_ALTERACAO)\n"
                "VALUES (:ID_EMPRESA, :HOST, :PORTA, :SEGURANCA, :USUARIO, :REMETENTE_NOME,\n"
                "   :REMETENTE_EMAIL, :RESPONDER_PARA, :CERTIFICADO_CA, :ASSUNTO, :CORPO,\n"
                "   :USUARIO_ALTERACAO, NOW())\n"
                "ON DUPLICATE KEY UPDATE HOST = VALUES(HOST), PORTA = VALUES(PORTA),\n"
                "  SEGURANCA = VALUES(SEGURANCA), USUARIO = VALUES(USUARIO),\n"
                "  REMETENTE_NOME = VALUES(REMETENTE_NOME), REMETENTE_EMAIL = "
                "VALUES(REMETENTE_EMAIL),\n"
                "  RESPONDER_PARA = VALUES(RESPONDER_PARA), CERTIFICADO_CA = "
                "VALUES(CERTIFICADO_CA),\n"
                "  ASSUNTO = VALUES(ASSUNTO), CORPO = VALUES(CORPO),\n"
                "  USUARIO_ALTERACAO = VALUES(USUARIO_ALTERACAO), DATA_ALTERACAO = NOW()"),
            valores);
        // Runs only when a password was given. An empty text stores NULL, because selada is then
        // an empty string, and a sealed text replaces the old one.
        if (senha)
            fuExecutaBanco(QStringLiteral("UPDATE EMAIL_CONFIGURACAO SET SENHA_CIFRADA =:SENHA\n"
                                          "WHERE ID_EMPRESA =:ID_EMPRESA"),
                           fuComEmpresa({{QStringLiteral(":SENHA"),
                                          selada.toString().isEmpty() ? QVariant() : selada}}));
    });
}

QString fuSenhaEmail()
{
    QSqlQuery linha = fuExecutaBanco(QStringLiteral("SELECT SENHA_CIFRADA FROM EMAIL_CONFIGURACAO\n"
                                                    "WHERE ID_EMPRESA =:ID_EMPRESA"),
                                     fuComEmpresa());
    // No row, or a null or empty column, means no password: an empty text is returned without
    // opening anything.
    if (!linha.next() || linha.value(0).toString().isEmpty())
        return {};
    // Opens with the same company-bound text that was used when sealing.
    return fuAbreSegredo(linha.value(0).toString(), AssociadoDaSenha());
}
