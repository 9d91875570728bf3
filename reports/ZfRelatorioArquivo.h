#pragma once

#include "reports/RelPintor.h"

#include <QDate>
#include <QMap>
#include <QString>

// A report rendered without the screen (nightly jobs, administrators): the
// same preparation, rows, groups and totals as the preview.
struct TPedidoRelatorio
{
    // Class name ("TRelLotes").
    QString Classe;
    // FILE.pdf or FILE.xlsx.
    QString Saida;
    // Filter column and the value typed (lists comma-separated).
    QMap<QString, QString> Filtros;
    QDate Inicio;
    QDate Fim;
};

// Signs in the user of the login without a password, as the account the
// report runs for; throws when there is none or it has no company.
void DefineUsuarioRelatorio(const QString& login);

// Prepares the report with the filters and period (through its filter
// dialog, never shown) and writes the file. Errors are EZfErro in Portuguese.
void GeraRelatorioArquivo(const TPedidoRelatorio& pedido, const TRelProgresso& progresso = {});
