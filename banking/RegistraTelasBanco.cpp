#include "banking/RegistraTelasBanco.h"

#include "banking/UFrmRemessaBancaria.h"
#include "forms/ZfRegistroTelas.h"

void RegistraTelasBanco()
{
    RegistraTela(QStringLiteral("TFrmRemessaBancaria"),
                 [](QWidget* dono) { return new TFrmRemessaBancaria(dono); });
}
