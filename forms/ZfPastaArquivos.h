#pragma once

#include <QString>

class QWidget;

// Where the program's save dialogs start: the folder of the file the user
// saved last in this run, else the user's documents folder (the home folder
// when there is none).
QString fuPastaParaSalvar();
// Remembers the folder of a file the user chose to save.
void LembraPastaSalva(const QString& arquivo);
// The save dialog, starting at fuPastaParaSalvar() with the suggested file
// name; the folder chosen is remembered. Empty when cancelled.
QString fuEscolheArquivoParaSalvar(QWidget* dono, const QString& titulo, const QString& nome,
                                   const QString& filtro);
