#pragma once

#include "data/DMPrincipal.h"

#include <QByteArray>
#include <QString>

// A fresh database per test on the throwaway server whose unix socket is in
// GLEBRANO_TEST_SOCKET, created from db/schema.sql, db/seed.sql and db/migrations.
namespace TestDatabase {

// Connection values for a database of the test server (root over the socket).
TConexao Conexao(const QString& banco);

// The [CONEXAO] section of a settings file that reaches the database, its values encrypted as
// the program reads them. root signs in over the socket by its system account, so the password
// written is never checked.
QByteArray SecaoConexao(const TConexao& conexao);
// Writes a settings file holding only that section. Fails the test by throwing.
void GravaConfiguracao(const QString& caminho, const TConexao& conexao);

// Drops and recreates the database, loads the schema and the seed, connects
// the program's DMPrincipal to it (creating the module when there is none),
// applies the migrations, then loads the demo data when asked, so every test
// runs on the current schema. Fails the test by throwing.
void Prepara(const QString& banco, bool comDemo = false);

// Runs an SQL file through the mariadb client on the test server.
void CarregaArquivo(const QString& banco, const QString& arquivo);

QString ArquivoDoProjeto(const QString& relativo);

} // namespace TestDatabase
