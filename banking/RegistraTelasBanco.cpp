/*
 * Registers the four bank screens under their class names, each with a factory that creates the
 * screen owned by the widget passed in, so the main window's buttons can open them by these names.
 */
#include "banking/RegistraTelasBanco.h"

#include "banking/UConBoletosNoBanco.h"
#include "banking/UFrmConfiguracaoEmail.h"
#include "banking/UFrmEnvioBoletos.h"
#include "banking/UFrmRemessaBancaria.h"
#include "forms/ZfRegistroTelas.h"

void RegistraTelasBanco()
{
    RegistraTela(QStringLiteral("TFrmRemessaBancaria"),
                 [](QWidget* dono) { return new TFrmRemessaBancaria(dono); });
    RegistraTela(QStringLiteral("TConBoletosNoBanco"),
                 [](QWidget* dono) { return new TConBoletosNoBanco(dono); });
    RegistraTela(QStringLiteral("TFrmEnvioBoletos"),
                 [](QWidget* dono) { return new TFrmEnvioBoletos(dono); });
    RegistraTela(QStringLiteral("TFrmConfiguracaoEmail"),
                 [](QWidget* dono) { return new TFrmConfiguracaoEmail(dono); });
}
