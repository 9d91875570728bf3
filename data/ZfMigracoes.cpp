/*
 * Finds the schema migrations built into the program, applies the ones the database lacks and
 * checks that none is missing. fuMigracoesDoPrograma reads each NNNN_description.sql file from the
 * resource folder in name order, and fuVersoesAplicadas reads the numbers recorded in
 * SCHEMA_VERSAO. AplicaMigracoes runs each pending file's statements, as split by fuInstrucoesSQL,
 * in its own transaction together with the row that records it. Failures are reported by throwing
 * EZfErro, and SCHEMA_VERSAO must exist before any of this runs.
 */
#include "data/ZfMigracoes.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Where the build puts the files of db/migrations (data/CMakeLists.txt).
const QString PastaRecursos = QStringLiteral(":/migracoes");

// The description is the first non-empty line when that line is a "--" comment, without the dashes
// and cut to 120 characters; otherwise it is the file name.
QString DescricaoDe(const QString& arquivo, const QString& texto)
{
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const QString limpa = linha.trimmed();
        if (limpa.startsWith(QLatin1String("--")))
            return limpa.mid(2).trimmed().left(120);
        if (!limpa.isEmpty())
            break;
    }
    return arquivo;
}

// Four digits, zero-padded as in the file names: 7 gives "0007".
QString Numero(int versao)
{
    return QStringLiteral("%1").arg(versao, 4, 10, QLatin1Char('0'));
}

} // namespace

std::vector<TZfMigracao> fuMigracoesDoPrograma()
{
    // After the number, only lowercase letters, digits and '_' are allowed; any other file in the
    // folder stops the whole list.
    static const QRegularExpression nomeValido(QStringLiteral("^(\\d{4})_[a-z0-9_]+\\.sql$"));
    std::vector<TZfMigracao> migracoes;
    const QStringList arquivos = QDir(PastaRecursos).entryList(QDir::Files, QDir::Name);
    for (const QString& arquivo : arquivos) {
        const QRegularExpressionMatch nome = nomeValido.match(arquivo);
        if (!nome.hasMatch())
            throw EZfErro(QStringLiteral("Migração com nome fora do padrão NNNN_descricao.sql: ") +
                          arquivo);
        QFile entrada(PastaRecursos + QLatin1Char('/') + arquivo);
        if (!entrada.open(QIODevice::ReadOnly))
            throw EZfErro(QStringLiteral("Não foi possível ler a migração ") + arquivo);
        TZfMigracao migracao;
        migracao.Versao = nome.captured(1).toInt();
        migracao.Arquivo = arquivo;
        migracao.Sql = QString::fromUtf8(entrada.readAll());
        migracao.Descricao = DescricaoDe(arquivo, migracao.Sql);
        // Name order puts files with the same number next to each other, so comparing each file
        // with the previous one finds every duplicate.
        if (!migracoes.empty() && migracoes.back().Versao == migracao.Versao)
            throw EZfErro(QStringLiteral("Duas migrações com o número %1: %2 e %3")
                              .arg(Numero(migracao.Versao), migracoes.back().Arquivo, arquivo));
        migracoes.push_back(std::move(migracao));
    }
    return migracoes;
}

// Splits a script into statements at lines whose trimmed text ends with ';', and that ';' is
// removed. Blank lines and whole-line "--" comments are dropped, while other lines keep their
// indentation. "CREATE TABLE T (\n  A INT\n);" gives one statement, and text after the last ';'
// becomes a final statement.
QStringList fuInstrucoesSQL(const QString& texto)
{
    QStringList instrucoes;
    QString atual;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const QString limpa = linha.trimmed();
        if (limpa.isEmpty() || limpa.startsWith(QLatin1String("--")))
            continue;
        atual += linha + QLatin1Char('\n');
        if (limpa.endsWith(QLatin1Char(';'))) {
            instrucoes << atual.trimmed().chopped(1).trimmed();
            atual.clear();
        }
    }
    if (!atual.trimmed().isEmpty())
        instrucoes << atual.trimmed();
    return instrucoes;
}

QList<int> fuVersoesAplicadas()
{
    QSqlQuery consulta(DMPrincipal->ConGeral());
    consulta.setForwardOnly(true);
    // Any failure of this query, not only a missing table, is reported as the table being absent.
    if (!consulta.exec(QStringLiteral("SELECT VERSAO FROM SCHEMA_VERSAO ORDER BY VERSAO")))
        throw EZfErro(QStringLiteral("O banco de dados não tem a tabela SCHEMA_VERSAO: crie-o "
                                     "com db/schema.sql."));
    QList<int> versoes;
    while (consulta.next())
        versoes << consulta.value(0).toInt();
    return versoes;
}

std::vector<TZfMigracao> AplicaMigracoes(const std::vector<TZfMigracao>& migracoes,
                                         const std::function<void(const QString&)>& relato)
{
    const QList<int> aplicadas = fuVersoesAplicadas();
    std::vector<TZfMigracao> feitas;
    for (const TZfMigracao& migracao : migracoes) {
        if (aplicadas.contains(migracao.Versao))
            continue;
        // Each migration commits on its own, so when one fails the earlier ones stay recorded and
        // the later ones are not tried.
        try {
            TZfTransacao transacao;
            for (const QString& instrucao : fuInstrucoesSQL(migracao.Sql))
                DMPrincipal->Executa(instrucao);
            QSqlQuery registra(DMPrincipal->ConGeral());
            registra.prepare(QStringLiteral(
                "INSERT INTO SCHEMA_VERSAO (VERSAO, DESCRICAO) VALUES (:VERSAO, :DESCRICAO)"));
            registra.bindValue(QStringLiteral(":VERSAO"), migracao.Versao);
            registra.bindValue(QStringLiteral(":DESCRICAO"), migracao.Descricao);
            fuExecutaPreparada(registra);
            transacao.Commit();
        } catch (const EZfErro& erro) {
            throw EZfErro(
                QStringLiteral("A migração %1 falhou: %2").arg(migracao.Arquivo, erro.Mensagem()));
        }
        // The report is made only after the commit.
        if (relato)
            relato(QStringLiteral("%1 aplicada: %2").arg(migracao.Arquivo, migracao.Descricao));
        feitas.push_back(migracao);
    }
    return feitas;
}

std::vector<TZfMigracao> AplicaMigracoes(const std::function<void(const QString&)>& relato)
{
    return AplicaMigracoes(fuMigracoesDoPrograma(), relato);
}

void VerificaVersaoEsquema()
{
    // Throws an error listing the missing numbers, e.g. "0003, 0005", rather than applying them.
    const QList<int> aplicadas = fuVersoesAplicadas();
    QStringList faltam;
    for (const TZfMigracao& migracao : fuMigracoesDoPrograma())
        if (!aplicadas.contains(migracao.Versao))
            faltam << Numero(migracao.Versao);
    if (!faltam.isEmpty())
        throw EZfErro(
            QStringLiteral("O banco de dados está desatualizado para esta versão do programa "
                           "(faltam as alterações %1).\rAtualize-o com o comando: "
                           "glebrano-admin migrar")
                .arg(faltam.join(QStringLiteral(", "))));
}
