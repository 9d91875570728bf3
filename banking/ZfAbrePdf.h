#pragma once

#include <QString>

#include <functional>

// Shows a PDF document in the user's PDF viewer (the system's "open").
void AbreArquivoPdf(const QString& arquivo);

// Replaces how documents are opened (tests record them instead); an empty
// function restores the system's viewer.
void DefineAbridorPdf(std::function<void(const QString& arquivo)> abridor);
