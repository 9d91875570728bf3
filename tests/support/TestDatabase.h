#pragma once

#include "data/DMPrincipal.h"

#include <QString>

// A fresh database per test on the throwaway server whose unix socket is in
// GLEBRANO_TEST_SOCKET, created from db/schema.sql, db/seed.sql and db/migrations.
namespace TestDatabase {

// Connection values for a database of the test server (root over the socket).
TConexao Conexao(const QString& banco);

// Drops and recreates the database, loads the schema and the seed, connects
// the program's DMPrincipal to it (creating the module when there is none),
// applies the migrations, then loads the demo data when asked, so every test
// runs on the current schema. Fails the test by throwing.
void Prepara(const QString& banco, bool comDemo = false);

// Runs an SQL file through the mariadb client on the test server.
void CarregaArquivo(const QString& banco, const QString& arquivo);

QString ArquivoDoProjeto(const QString& relativo);

} // namespace TestDatabase
