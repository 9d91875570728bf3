#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

// Reading the audit trail (AUDITORIA) for the "Auditoria" screen and
// "glebrano-admin auditoria".

// Empty or invalid members do not filter.
struct TFiltroAuditoria
{
    QDate Desde;
    QDate Ate;
    QString Login;    // exact, without regard to letter case
    QString Operacao; // exact
    QString Contrato; // the lot's contract, exact
    // Only the rows of this company and those of nobody's (sign-in attempts); 0: every company.
    int IdEmpresa = 0;
};

struct TLinhaAuditoria
{
    qint64 Id = 0;
    QDateTime DataHora;
    QString Login;
    QString Estacao;
    QString Operacao;
    QString Contrato;
    qint64 IdLote = 0;
    qint64 IdTitulo = 0;
    qint64 IdBoleto = 0;
    QString Antes;
    QString Depois;
};

// The rows that pass the filter, oldest first. The contract of a row that
// names only an installment is its installment's lot's. Errors raise EZfErroBanco.
std::vector<TLinhaAuditoria> fuConsultaAuditoria(const TFiltroAuditoria& filtro);
