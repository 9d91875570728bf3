#pragma once

#include <QString>

#include <functional>

class QWidget;

// The general error display: a message box captioned with the application
// title; silent for EZfAbort; focuses the control of an EZfValidateError.
void ExibeErroGeral(const std::exception& erro, QWidget* pai = nullptr);

// Runs a user action, showing any error through the general error display.
void ExecutaAcaoComErro(const std::function<void()>& acao, QWidget* pai = nullptr);

// The start-up error dialog: caption "Erro", error icon, OK.
void MostraErroInicio(const QString& mensagem);
