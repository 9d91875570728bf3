#pragma once

#include <QString>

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
