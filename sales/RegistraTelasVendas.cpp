/*
 * Binds each sales screen's class name to a factory that builds it with the given owner widget,
 * through RegistraTela. Only the installment dialog's factory depends on state: it reads the
 * global DmLote each time the dialog is requested.
 */
#include "sales/RegistraTelasVendas.h"

#include "base/ZfException.h"
#include "forms/ZfRegistroTelas.h"
#include "sales/UConTitulos.h"
#include "sales/UDmLote.h"
#include "sales/UFrmCliente.h"
#include "sales/UFrmClienteEdit.h"
#include "sales/UFrmIndiceReajuste.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"
#include "sales/UFrmLoteParcelaEdit.h"
#include "sales/UFrmReajusteParcelas.h"

void RegistraTelasVendas()
{
    RegistraTela(QStringLiteral("TFrmCliente"),
                 [](QWidget* dono) { return new TFrmCliente(dono); });
    RegistraTela(QStringLiteral("TFrmClienteEdit"),
                 [](QWidget* dono) { return new TFrmClienteEdit(dono); });
    RegistraTela(QStringLiteral("TFrmLote"), [](QWidget* dono) { return new TFrmLote(dono); });
    RegistraTela(QStringLiteral("TFrmLoteEdit"),
                 [](QWidget* dono) { return new TFrmLoteEdit(dono); });
    // The installment dialog edits the open lot screen's installments.
    RegistraTela(QStringLiteral("TFrmLoteParcelaEdit"), [](QWidget* dono) -> QWidget* {
        // Checked at each creation, not at registration, since DmLote is set and cleared while the
        // program runs. With no lot module the user gets EZfErro instead of a dialog bound to a
        // null module.
        if (!DmLote)
            throw EZfErro(QStringLiteral("Abra o cadastro de lotes para editar uma parcela."));
        return new TFrmLoteParcelaEdit(*DmLote, dono);
    });
    RegistraTela(QStringLiteral("TConTitulos"),
                 [](QWidget* dono) { return new TConTitulos(dono); });
    RegistraTela(QStringLiteral("TFrmIndiceReajuste"),
                 [](QWidget* dono) { return new TFrmIndiceReajuste(dono); });
    RegistraTela(QStringLiteral("TFrmReajusteParcelas"),
                 [](QWidget* dono) { return new TFrmReajusteParcelas(dono); });
}
