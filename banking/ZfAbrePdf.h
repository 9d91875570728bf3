#pragma once

#include <QString>

#include <functional>

// Shows a PDF document in the user's PDF viewer (the system's "open"); false
// when no application could open it.
bool AbreArquivoPdf(const QString& arquivo);
// Shows a folder in the user's file manager; false when none could open it.
bool AbrePasta(const QString& pasta);

// Replaces how documents and folders are opened (tests record them instead);
// an empty function restores the system's applications.
void DefineAbridorPdf(std::function<bool(const QString& caminho)> abridor);
