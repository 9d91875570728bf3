#pragma once

#include <QStringList>

// "glebrano-admin auditoria [--desde DATA] [--contrato C]": the audit trail of
// every company on the connected database, oldest first, one row per line,
// tab-separated: date and time, login, workstation, operation, contract, lot,
// installment and boleto ids, before, after. DATA is DD/MM/AAAA or AAAA-MM-DD.
// Returns the exit status (2 for a wrong option, with the usage on standard error).
int ExecutaAuditoria(const QStringList& opcoes);

// "glebrano-admin permissoes USUARIO[@HOST]": gives the program's database user
// SELECT, INSERT, UPDATE and DELETE on every table of the database except
// AUDITORIA, where it may only SELECT and INSERT, instead of the grant on the
// whole database (which cannot leave one table out). Run as a user with the
// GRANT OPTION, after every "migrar" (new tables). HOST defaults to localhost.
int ExecutaPermissoes(const QStringList& opcoes);
