#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Modal message dialogs with the program's fixed captions. Each returns when
// the user closes the box. The owner is the active window.

// Error icon, OK, caption "Erro".
void MostraErro(const QString& texto);
// Warning icon, OK, caption "Aviso".
void MostraAviso(const QString& texto);

// The message box with the given owner, text, caption, icon and buttons;
// returns the button pressed (Escape gives the escape button, or NoButton).
QMessageBox::StandardButton
CaixaMensagem(QWidget* dono, const QString& texto, const QString& titulo, QMessageBox::Icon icone,
              QMessageBox::StandardButtons botoes = QMessageBox::Ok,
              QMessageBox::StandardButton padrao = QMessageBox::NoButton);
