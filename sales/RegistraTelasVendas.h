#pragma once

// Registers the lot sales screens by name (client and lot registers, their
// edit dialogs and the installment dialog). Run once at start-up.
void RegistraTelasVendas();
