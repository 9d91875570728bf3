#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TZfRelatorio;

// The report classes of the program by name ("TRelLotes"; the leading "T"
// may be left out, letter case is ignored). Throws EZfErro naming the class
// when there is none.
std::unique_ptr<TZfRelatorio> CriaRelatorio(const QString& classe);
QStringList ClassesRelatorios();

// Registers every report as a screen whose window is its preview, so that
// the main window and the print dialog open them by name; also the dialog
// that writes the annual payment statements ("TFrmInformePagamentos"), the DIMOB
// ("TFrmDimob") and the receivables panel ("TFrmPainel").
void RegistraRelatorios();
