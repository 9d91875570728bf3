#pragma once

class QWidget;

// Focuses a control after bringing into view every tab page and sub-window
// that holds it.
void FocaControle(QWidget* controle);
