/*
 * Sets one company's e-mail sending settings from option pairs and a password on standard input.
 * The pairs are checked first, then the user is signed in so the company is known. The stored
 * settings, or the defaults, are overlaid with the given values and saved. They are then read back
 * and shown.
 */
#include "tools/admin/AdminEmail.h"

#include "banking/ZfConfiguracaoEmail.h"
#include "banking/ZfUsuarioBanco.h"
#include "base/ZfCofreSenha.h"
#include "base/ZfException.h"

#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

int Uso()
{
    std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] --usuario LOGIN email --host H "
               "--porta P --seguranca starttls|tls|nenhuma [--login U]\n"
               "         --remetente \"Nome <endereco>\" [--responder-para E] "
               "[--certificado-ca ARQUIVO] < arquivo-com-a-senha\n",
               stderr);
    return 2;
}

// "Nome <endereco>" or a bare address.
void LeRemetente(const QString& texto, TConfiguracaoEmail& configuracao)
{
    // The lazy name and the \s* before "<" keep spaces out of both captures. "\"Nome\" <endereco>"
    // gives the name Nome, without its quotes, and the address endereco. Text without angle
    // brackets is taken whole as the address, and the name is cleared.
    static const QRegularExpression comNome(QStringLiteral("^\\s*(.*?)\\s*<([^<>]*)>\\s*$"));
    const QRegularExpressionMatch partes = comNome.match(texto);
    if (partes.hasMatch()) {
        configuracao.RemetenteNome = partes.captured(1).remove(u'"').trimmed();
        configuracao.RemetenteEmail = partes.captured(2).trimmed();
    } else {
        configuracao.RemetenteNome.clear();
        configuracao.RemetenteEmail = texto.trimmed();
    }
}

void Mostra(const char* rotulo, const QString& valor)
{
    // Empty values print as "(não informado)"; text goes out in the local 8-bit encoding.
    std::printf("%s: %s\n", rotulo,
                valor.isEmpty() ? "(não informado)" : valor.toLocal8Bit().constData());
}

} // namespace

int ExecutaEmail(const QString& login, const QStringList& opcoes)
{
    static const QStringList conhecidas = {
        QStringLiteral("--host"),          QStringLiteral("--porta"),
        QStringLiteral("--seguranca"),     QStringLiteral("--login"),
        QStringLiteral("--remetente"),     QStringLiteral("--responder-para"),
        QStringLiteral("--certificado-ca")};
    QMap<QString, QString> valores;
    // Options come in pairs. An unknown name, or a name without its value, ends with the usage. A
    // name given twice keeps its last value.
    for (qsizetype i = 0; i < opcoes.size(); i += 2) {
        if (!conhecidas.contains(opcoes[i]) || i + 1 >= opcoes.size())
            return Uso();
        valores.insert(opcoes[i], opcoes[i + 1]);
    }
    for (const char* obrigatoria : {"--host", "--porta", "--seguranca", "--remetente"})
        if (!valores.contains(QLatin1String(obrigatoria)))
            return Uso();
    EntraComoUsuario(login);

    // Starting from the stored settings keeps the fields no option sets, such as the templates.
    // Optional values left out (--login, --responder-para, --certificado-ca) become empty.
    TConfiguracaoEmail c = fuLeConfiguracaoEmail().value_or(fuConfiguracaoEmailPadrao());
    c.Host = valores.value(QStringLiteral("--host"));
    bool portaValida = false;
    // "587" gives 587; text that is not a number stops here, before anything is saved.
    c.Porta = valores.value(QStringLiteral("--porta")).toInt(&portaValida);
    if (!portaValida)
        throw EZfErro(QStringLiteral("A porta deve ser um número."));
    const auto seguranca = fuSegurancaDoTexto(valores.value(QStringLiteral("--seguranca")));
    if (!seguranca)
        return Uso();
    c.Seguranca = *seguranca;
    c.Usuario = valores.value(QStringLiteral("--login"));
    LeRemetente(valores.value(QStringLiteral("--remetente")), c);
    c.ResponderPara = valores.value(QStringLiteral("--responder-para"));
    c.CertificadoCa = valores.value(QStringLiteral("--certificado-ca"));

    QTextStream entrada(stdin);
    const QString senha = entrada.readLine();
    // The first line is read even without --login. A password given without --login is refused,
    // and without --login a null password is stored.
    if (!senha.isEmpty() && c.Usuario.isEmpty())
        throw EZfErro(QStringLiteral("Uma senha foi dada sem --login: informe o usuário do "
                                     "servidor de e-mail."));
    GravaConfiguracaoEmail(c, c.Usuario.isEmpty() ? QString() : senha);

    // Read back so the output is what was saved; if nothing can be read, the values just given are
    // shown.
    const TConfiguracaoEmail gravada = fuLeConfiguracaoEmail().value_or(c);
    Mostra("Servidor", gravada.Host + QLatin1Char(':') + QString::number(gravada.Porta));
    Mostra("Segurança", fuTextoSeguranca(gravada.Seguranca));
    Mostra("Usuário", gravada.Usuario);
    Mostra("Senha", gravada.TemSenha
                        ? QStringLiteral("gravada cifrada (chave em %1)").arg(fuArquivoChaveCofre())
                        : QString());
    Mostra("Remetente", gravada.RemetenteNome.isEmpty()
                            ? gravada.RemetenteEmail
                            : gravada.RemetenteNome + QStringLiteral(" <") +
                                  gravada.RemetenteEmail + QLatin1Char('>'));
    Mostra("Responder para", gravada.ResponderPara);
    Mostra("Autoridade certificadora", gravada.CertificadoCa);
    return 0;
}
