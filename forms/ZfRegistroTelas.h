#pragma once

#include <QString>

#include <functional>

class QWidget;

// Screens registered by name at start-up. The name is the class name without
// its leading "T" ("FRMLOTE" stands for TFrmLote) and is matched without
// regard to letter case. The main window installs how a registered screen is
// opened; lower layers open screens through these functions only.

using TFabricaTela = std::function<QWidget*(QWidget* dono)>;

// Registers a screen class; a later registration under the same name replaces it.
void RegistraTela(const QString& nomeClasse, TFabricaTela fabrica);
bool TelaRegistrada(const QString& nome);
// Creates a registered screen; throws EZfErro with "Formulário não configurado
// para este sistema, contate o suporte!" when the name is not registered.
QWidget* CriaTela(const QString& nome, QWidget* dono);

using TAbridorTelas = std::function<QWidget*(const QString& nome, bool mostrarComoFilha)>;
void DefineAbridorTelas(TAbridorTelas abridor);
// Finds the open window of the screen or opens it (the main window's rules).
QWidget* AbreFormularioPorNome(const QString& nome, bool mostrarComoFilha);

using TAbridorCliente = std::function<void(int idCliente)>;
void DefineAbridorCliente(TAbridorCliente abridor);
// Shows the client register screen on one client (from the lot screen).
void AbreFormCliente(int idCliente);
