/*
 * Registers the four return screens under their class names, each with a factory taking the owner
 * widget, so the Financeiro buttons can open them by name.
 */
#include "banking/RegistraTelasRetorno.h"

#include "banking/UConRetornoBancario.h"
#include "banking/UFrmAlteracaoRetorno.h"
#include "banking/UFrmRetornoBancario.h"
#include "banking/UFrmTituloSemRetorno.h"
#include "forms/ZfRegistroTelas.h"

void RegistraTelasRetorno()
{
    RegistraTela(QStringLiteral("TFrmRetornoBancario"),
                 [](QWidget* dono) { return new TFrmRetornoBancario(dono); });
    RegistraTela(QStringLiteral("TFrmTituloSemRetorno"),
                 [](QWidget* dono) { return new TFrmTituloSemRetorno(dono); });
    RegistraTela(QStringLiteral("TFrmAlteracaoRetorno"),
                 [](QWidget* dono) { return new TFrmAlteracaoRetorno(dono); });
    RegistraTela(QStringLiteral("TConRetornoBancario"),
                 [](QWidget* dono) { return new TConRetornoBancario(dono); });
}
