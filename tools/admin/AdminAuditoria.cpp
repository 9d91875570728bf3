/*
 * Provides two database commands: ExecutaAuditoria prints the rows returned by fuConsultaAuditoria
 * as tab-separated lines, and ExecutaPermissoes rewrites one account's grants into table-by-table
 * rights with AUDITORIA limited to SELECT and INSERT. Privilegios counts existing grants through
 * information_schema with bound parameters, and ExecutaPermissoes uses those counts to decide
 * which REVOKE statements must run before granting. Database and table names enter the GRANT text
 * only after matching a letters, digits and underscore pattern.
 */
#include "tools/admin/AdminAuditoria.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfConsultaAuditoria.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cstdio>

namespace {

int UsoAuditoria()
{
    std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] auditoria [--desde DD/MM/AAAA] "
               "[--contrato C]\n",
               stderr);
    return 2;
}

QDate LeData(const QString& texto)
{
    // DD/MM/AAAA is tried before AAAA-MM-DD; the first format that parses wins, and text matching
    // neither throws.
    for (const QString& formato : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate data = QDate::fromString(texto, formato);
        if (data.isValid())
            return data;
    }
    throw EZfErro(QStringLiteral("Data inválida: %1 (use DD/MM/AAAA).").arg(texto));
}

QString Id(qint64 id)
{
    // Zero or negative ids become empty cells, so a row without that id leaves the column blank.
    return id > 0 ? QString::number(id) : QString();
}

// Tabs and line breaks of a value would break the line into columns.
QString Celula(QString texto)
{
    // Each tab, LF and CR becomes one space, keeping one row per line and the column count fixed
    // at ten.
    return texto.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// The privileges the account holds on the database (SCHEMA_PRIVILEGES) or on
// one of its tables (TABLE_PRIVILEGES).
int Privilegios(const QString& visao, const QString& tabela, const QString& banco,
                const QString& usuario, const QString& host)
{
    // GRANTEE in information_schema has the form 'user'@'host' with the quotes, which the CONCAT
    // rebuilds; the table condition is appended only when a table is given, and the bind order
    // below follows the placeholders.
    QSqlQuery conta = fuPreparaComando(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.%1 WHERE TABLE_SCHEMA = ? AND "
                       "GRANTEE = CONCAT('''', ?, '''@''', ?, '''')%2")
            .arg(visao, tabela.isEmpty() ? QString() : QStringLiteral(" AND TABLE_NAME = ?")));
    conta.addBindValue(banco);
    conta.addBindValue(usuario);
    conta.addBindValue(host);
    if (!tabela.isEmpty())
        conta.addBindValue(tabela);
    fuExecutaPreparada(conta);
    // No result row counts as zero privileges.
    return conta.next() ? conta.value(0).toInt() : 0;
}

} // namespace

int ExecutaAuditoria(const QStringList& opcoes)
{
    TFiltroAuditoria filtro;
    // Options come in pairs; an odd count or an unknown name gives the usage, and a repeated
    // option keeps its last value.
    for (qsizetype i = 0; i < opcoes.size(); i += 2) {
        if (i + 1 >= opcoes.size())
            return UsoAuditoria();
        if (opcoes[i] == QLatin1String("--desde"))
            filtro.Desde = LeData(opcoes[i + 1]);
        else if (opcoes[i] == QLatin1String("--contrato"))
            filtro.Contrato = opcoes[i + 1];
        else
            return UsoAuditoria();
    }
    for (const TLinhaAuditoria& l : fuConsultaAuditoria(filtro)) {
        const QStringList celulas{l.DataHora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  l.Login,
                                  l.Estacao,
                                  l.Operacao,
                                  l.Contrato,
                                  Id(l.IdLote),
                                  Id(l.IdTitulo),
                                  Id(l.IdBoleto),
                                  l.Antes,
                                  l.Depois};
        QStringList linha;
        for (const QString& celula : celulas)
            linha << Celula(celula);
        // Each row is written in UTF-8 whatever the locale.
        std::printf("%s\n", linha.join(QLatin1Char('\t')).toUtf8().constData());
    }
    return 0;
}

int ExecutaPermissoes(const QStringList& opcoes)
{
    if (opcoes.size() != 1) {
        std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] permissoes USUARIO[@HOST]\n",
                   stderr);
        return 2;
    }
    // Everything after the first @ is the host, so "app@%" gives user app and host %; without an @
    // the host becomes localhost.
    const QString usuario = opcoes[0].section(QLatin1Char('@'), 0, 0);
    QString host = opcoes[0].section(QLatin1Char('@'), 1);
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    const QString conta = fuQuotedStr(usuario) + QLatin1Char('@') + fuQuotedStr(host);
    const QString banco = DMPrincipal->ValorSelect(QStringLiteral("SELECT DATABASE()")).toString();
    // Names only of our own kind go between backquotes: GRANT takes no parameters for them.
    static const QRegularExpression nomeSimples(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Checked before the name is placed between backquotes in REVOKE and GRANT text.
    if (!nomeSimples.match(banco).hasMatch())
        throw EZfErro(QStringLiteral("Nome de banco de dados fora do padrão: %1").arg(banco));

    // A grant on the whole database would let the user change the audit rows:
    // it gives way to grants table by table.
    if (Privilegios(QStringLiteral("SCHEMA_PRIVILEGES"), QString(), banco, usuario, host) > 0)
        DMPrincipal->Executa(
            QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM %2").arg(banco, conta));

    QSqlQuery tabelas = fuPreparaComando(QStringLiteral(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? ORDER BY 1"));
    tabelas.addBindValue(banco);
    fuExecutaPreparada(tabelas);
    // All names are read before any statement runs; the size of this list is the count reported at
    // the end.
    QStringList nomes;
    while (tabelas.next())
        nomes << tabelas.value(0).toString();
    for (const QString& tabela : nomes) {
        // A name outside the pattern aborts the run, leaving grants already made on earlier tables
        // in place.
        if (!nomeSimples.match(tabela).hasMatch())
            throw EZfErro(QStringLiteral("Nome de tabela fora do padrão: %1").arg(tabela));
        const bool auditoria = tabela.compare(QLatin1String("AUDITORIA"), Qt::CaseInsensitive) == 0;
        // GRANT only adds rights, so an existing table-level grant on AUDITORIA is revoked first
        // to drop any UPDATE or DELETE it held.
        if (auditoria &&
            Privilegios(QStringLiteral("TABLE_PRIVILEGES"), tabela, banco, usuario, host) > 0)
            DMPrincipal->Executa(QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.`%2` FROM %3")
                                     .arg(banco, tabela, conta));
        DMPrincipal->Executa(QStringLiteral("GRANT %1 ON `%2`.`%3` TO %4")
                                 .arg(auditoria ? QStringLiteral("SELECT, INSERT")
                                                : QStringLiteral("SELECT, INSERT, UPDATE, DELETE"),
                                      banco, tabela, conta));
    }
    std::printf("Permissões de %s@%s em %lld tabela(s) de %s: SELECT e INSERT em AUDITORIA; "
                "SELECT, INSERT, UPDATE e DELETE nas demais.\n",
                usuario.toUtf8().constData(), host.toUtf8().constData(),
                static_cast<long long>(nomes.size()), banco.toUtf8().constData());
    return 0;
}
