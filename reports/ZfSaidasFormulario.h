#pragma once

// Gives every record form its ways out to the reports layer: the grid view
// of the results (Planilha) and the export of the results (F8 "Exportar").
// Run once at start-up, after the QApplication exists.
void InstalaSaidasFormulario();
