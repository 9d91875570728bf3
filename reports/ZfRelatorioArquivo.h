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

// For the signed-in user's company: prepares the report with the filters and period (through its
// filter dialog, never shown) and writes the file. Errors are EZfErro in Portuguese.
void GeraRelatorioArquivo(const TPedidoRelatorio& pedido, const TRelProgresso& progresso = {});
