#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Schema changes after db/schema.sql: the files db/migrations/NNNN_what.sql,
// built into the program, applied in the order of their numbers and each
// recorded in SCHEMA_VERSAO (VERSAO = NNNN). A file holds one change: MySQL
// commits DDL at once, so a file that failed half-way must be safe to run
// again once it is mended.

struct TZfMigracao
{
    int Versao = 0;
    QString Arquivo;   // the file name, e.g. "0002_titulo_retorno_empresa.sql"
    QString Descricao; // its first comment line, else the file name
    QString Sql;
};

// The migrations built into this program, by version. A file name that is
// not NNNN_what.sql, or a number used twice, raises EZfErro.
std::vector<TZfMigracao> fuMigracoesDoPrograma();

// The statements of one of our SQL files: each ends with a semicolon at the
// end of its line; whole-line comments ("--") and blank lines are dropped.
QStringList fuInstrucoesSQL(const QString& texto);

// Versions recorded in SCHEMA_VERSAO of the connected database.
QList<int> fuVersoesAplicadas();

// Applies on the program's connection, in order, the migrations whose
// versions the database lacks; each file's statements and its SCHEMA_VERSAO
// row go in one transaction (DDL commits by itself). Returns the applied
// ones; `relato` gets one line per file. The first failure raises EZfErro
// naming the file; the files before it stay applied.
std::vector<TZfMigracao> AplicaMigracoes(const std::vector<TZfMigracao>& migracoes,
                                         const std::function<void(const QString&)>& relato = {});
std::vector<TZfMigracao> AplicaMigracoes(const std::function<void(const QString&)>& relato = {});

// Raises EZfErro, naming the command "glebrano-admin migrar", when the
// connected database lacks a migration this program needs.
void VerificaVersaoEsquema();
