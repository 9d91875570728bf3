#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application's general error display: the error's text in a message
// box captioned with the application title. A silent abort shows nothing; a
// validation error then focuses its control.
void ExibeErro(const std::exception& erro);

// Every user action runs through here: an error it raises goes to ExibeErro
// instead of unwinding into the event loop. Returns true when the action
// finished without error.
bool ExecutaAcao(const std::function<void()>& acao);

// "glebrano": the caption of the general error display.
QString TituloAplicacao();
