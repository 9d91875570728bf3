#pragma once

#include <QStringList>

// "glebrano-admin restaurar ARQUIVO --banco NOME [--substituir-banco-existente]":
// restores a copy made by "backup" into the database NOME of the settings'
// server, after checking the file against the SHA-256 of its manifest (a
// corrupted or altered copy is refused with nothing done), and then checks
// each table's row count and CHECKSUM TABLE against the manifest. An existing
// database NOME is never touched unless --substituir-banco-existente says to
// drop it; a restore that fails drops the database it created. Prints the
// result; returns 1 when the restored data differ from the manifest (each
// difference on standard error), 2 for a wrong command line. The settings'
// user needs CREATE and DROP besides the rights of the copy's statements.
int ExecutaRestauracao(const QStringList& opcoes);
