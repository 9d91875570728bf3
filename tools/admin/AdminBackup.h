#pragma once

#include <QStringList>

// "glebrano-admin backup --saida PASTA": a consistent copy of the settings'
// database while clerks work: the server's mariadb-dump in one transaction
// (--single-transaction), compressed, written as
// "PASTA/glebrano-BANCO-AAAAMMDD-HHMMSS.sql.gz" (under a temporary name until
// whole), and its manifest "...manifesto.json": each table's row count and
// CHECKSUM TABLE as the copy holds them, the file's size and SHA-256.
// Commits are held for the moment it takes the copy's transaction and the
// manifest's to start (FLUSH TABLES WITH READ LOCK), so both see the same
// data. The settings' user needs SELECT, SHOW VIEW, TRIGGER, LOCK TABLES and
// RELOAD. Prints the copy, its tables and rows and its SHA-256 (tab-separated).
// Returns the exit status (2 for a wrong command line); errors raise EZfErro
// and leave no copy.
int ExecutaBackup(const QStringList& opcoes);
