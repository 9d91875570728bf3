#pragma once

#include <QString>

class TZfRelatorio;

// Writes a prepared report's rows to an .xlsx workbook (sheet "Plan1"): the
// column captions in a bold first row, then the bands as the preview shows
// them (group headers, details, group totals, summary), numbers as numbers
// and dates as dates. Written under a temporary name and renamed when
// complete; errors raise EZfErro.
void GravaRelatorioXlsx(const TZfRelatorio& relatorio, const QString& arquivo);
