#pragma once

#include <QString>

class QLineEdit;
class QObject;
class QWidget;
class TZfQuery;

// Which query column an input control shows. The binding is kept in two
// dynamic properties of the control ("ZfQuery" and "ZfCampo"), so that the
// record form and the required-field check find a column's control on any
// screen, whatever the control's class.

void VinculaCampo(QWidget* controle, TZfQuery* query, const QString& campo);
TZfQuery* QueryVinculada(const QObject* controle);
QString CampoVinculado(const QObject* controle);
// The first control under the window bound to that column of the query
// (the column name without regard to case), or null.
QWidget* ControleDoCampo(QWidget* janela, const TZfQuery* query, const QString& campo);

// A single-line edit that shows the column of the query's current row and
// writes what the user types into it (the row is put in edit when needed).
// A value the column refuses is shown by the general error display and the
// edit goes back to the stored value.
void VinculaLineEdit(QLineEdit* edit, TZfQuery* query, const QString& campo);
// Every bound single-line edit under the window shows its column again,
// dropping text that did not reach the query.
void ReleCamposVinculados(QWidget* janela);
