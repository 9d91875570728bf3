// glebrano-admin, the administrator's commands on the program's database,
// reached through the program's settings file (given with --config or found
// beside this tool as "glebrano.ini"):
//   senha LOGIN  sets a user's password, read from standard input (first
//                line), never from the command line, and stored as a salted hash,
//                upper-cased as the login dialog types it (a longer password
//                than the dialog takes is refused)
//   migrar       applies the schema changes this program carries that the
//                database lacks (the settings' user needs ALTER, CREATE, INDEX and TRIGGER)
//   --usuario LOGIN empresa [...]  shows and sets the DIMOB declarant data of
//                the user's company (tools/admin/AdminEmpresa.h)
//   auditoria, permissoes  the audit trail and the program user's grants
//                (tools/admin/AdminAuditoria.h)
//   backup, restaurar  a consistent copy of the database and its checked
//                restore (tools/admin/AdminBackup.h, AdminRestauracao.h)
//   --usuario LOGIN email [...]  sets the e-mail sending settings of the
//                user's company, the password from standard input
//                (tools/admin/AdminEmail.h)
// glebrano-admin atualizacao ...: the maker's keys and signed updates
// (tools/admin/AdminAtualizacao.h).
#include "base/ZfException.h"
#include "base/ZfSenha.h"
#include "base/ZfVersao.h"
#include "data/DMPrincipal.h"
#include "data/ZfMigracoes.h"
#include "tools/admin/AdminAtualizacao.h"
#include "tools/admin/AdminAuditoria.h"
#include "tools/admin/AdminBackup.h"
#include "tools/admin/AdminEmail.h"
#include "tools/admin/AdminEmpresa.h"
#include "tools/admin/AdminRestauracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {

int Uso()
{
    std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] senha LOGIN < arquivo-com-a-senha\n"
               "     glebrano-admin [--config ARQUIVO.ini] migrar\n"
               "     glebrano-admin [--config ARQUIVO.ini] --usuario LOGIN empresa "
               "[--cpf-responsavel N] [--municipio NNNN]\n"
               "         [--endereco-empreendimento TEXTO] [--cep N] [--uf UF] "
               "[--municipio-empreendimento NNNN] [--zona U|R]\n"
               "     glebrano-admin [--config ARQUIVO.ini] auditoria [--desde DD/MM/AAAA] "
               "[--contrato C]\n"
               "     glebrano-admin [--config ARQUIVO.ini] permissoes USUARIO[@HOST]\n"
               "     glebrano-admin [--config ARQUIVO.ini] backup --saida PASTA\n"
               "     glebrano-admin [--config ARQUIVO.ini] restaurar ARQUIVO.sql.gz --banco NOME "
               "[--substituir-banco-existente]\n"
               "     glebrano-admin [--config ARQUIVO.ini] --usuario LOGIN email --host H "
               "--porta P --seguranca starttls|tls|nenhuma\n"
               "         [--login U] --remetente \"Nome <endereco>\" [--responder-para E] "
               "[--certificado-ca ARQUIVO] < arquivo-com-a-senha\n"
               "     glebrano-admin atualizacao chaves|assinar ...\n",
               stderr);
    return 2;
}

QString LeSenha()
{
    QTextStream entrada(stdin);
    return entrada.readLine();
}

void AlteraSenha(const QString& login)
{
    const QString digitada = LeSenha();
    if (digitada.isEmpty())
        throw EZfErro(QStringLiteral("Informe a senha na entrada padrão."));
    // Stored as the login dialog types it, or it could never be typed there.
    const QString senha = fuSenhaComoDigitada(digitada);
    QSqlQuery atualiza =
        fuPreparaComando(QStringLiteral("UPDATE USUARIO SET SENHA = :SENHA WHERE LOGIN = :LOGIN"));
    atualiza.bindValue(QStringLiteral(":SENHA"), fuGeraHashSenha(senha));
    atualiza.bindValue(QStringLiteral(":LOGIN"), login);
    fuExecutaPreparada(atualiza);
    if (atualiza.numRowsAffected() < 1)
        throw EZfErro(QStringLiteral("Usuário %1 não encontrado.").arg(login));
    if (senha != digitada)
        std::puts("A senha foi gravada em letras maiúsculas, como a tela de login a digita.");
    std::printf("Senha do usuário %s alterada.\n", login.toLocal8Bit().constData());
}

void Migra()
{
    const auto aplicadas = AplicaMigracoes([](const QString& linha) {
        std::printf("%s\n", linha.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    if (aplicadas.empty())
        std::printf("O banco de dados já está atualizado.\n");
    else
        std::printf("%zu alteração(ões) aplicada(s).\n", aplicadas.size());
}

} // namespace

int main(int argc, char* argv[])
{
    if (fuMostraVersao(argc, argv, "glebrano-admin"))
        return 0;
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    QString config =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("glebrano.ini"));
    QString usuario;
    while (argumentos.size() >= 2 && (argumentos[0] == QLatin1String("--config") ||
                                      argumentos[0] == QLatin1String("--usuario"))) {
        (argumentos[0] == QLatin1String("--config") ? config : usuario) = argumentos[1];
        argumentos = argumentos.mid(2);
    }
    if (!argumentos.isEmpty() && argumentos[0] == QLatin1String("atualizacao"))
        return ExecutaAtualizacao(argumentos.mid(1));
    const bool senha = argumentos.size() == 2 && argumentos[0] == QLatin1String("senha");
    const bool migrar = argumentos.size() == 1 && argumentos[0] == QLatin1String("migrar");
    const bool empresa = !argumentos.isEmpty() && argumentos[0] == QLatin1String("empresa");
    const bool email = !argumentos.isEmpty() && argumentos[0] == QLatin1String("email");
    if ((empresa || email) && usuario.isEmpty()) {
        std::fputs("Informe o usuário com --usuario LOGIN.\n", stderr);
        return Uso();
    }
    using TComando = int (*)(const QStringList&);
    const std::map<QString, TComando> comandos{{QStringLiteral("auditoria"), &ExecutaAuditoria},
                                               {QStringLiteral("permissoes"), &ExecutaPermissoes},
                                               {QStringLiteral("backup"), &ExecutaBackup},
                                               {QStringLiteral("restaurar"), &ExecutaRestauracao}};
    const auto comando = argumentos.isEmpty() ? comandos.end() : comandos.find(argumentos[0]);
    if (!senha && !migrar && !empresa && !email && comando == comandos.end())
        return Uso();
    try {
        TDMPrincipal modulo;
        DMPrincipal = &modulo;
        modulo.ConectaDBFireDac(config);
        if (empresa)
            return ExecutaEmpresa(usuario, argumentos.mid(1));
        if (email)
            return ExecutaEmail(usuario, argumentos.mid(1));
        if (comando != comandos.end())
            return comando->second(argumentos.mid(1));
        if (senha)
            AlteraSenha(argumentos[1]);
        else
            Migra();
        return 0;
    } catch (const EZfErro& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}
